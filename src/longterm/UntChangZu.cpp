/*
 * Implements the long-term order window. It shares most of its form, money state, actions and
 * saving with the other order windows through DocumentWindow and OrderForm, and adds the term, the
 * mode list, the pickup fields and the hidden weekday flags. ResetChangZu clears the form and
 * reloads the current id; saving and the stage dialogs come back through it or through
 * reloadIfChanged. Prices and the contract total are recomputed from the plate, the mode and the
 * term. pricedPlate_, pricedMode_ and summedTerm_ record what was last priced and summed, so
 * passing through a field without changing it recomputes nothing.
 */
#include "longterm/UntChangZu.h"

#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "documents/CarRent.h"
#include "documents/OrderMoney.h"
#include "documents/ScheduleCheck.h"
#include "documents/UntFixOnther.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/ScheduleCheck.h"
#include "longterm/ChangzuPricing.h"
#include "longterm/ChangzuSave.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace longterm {

using documents::DocumentAction;
using documents::GateNeed;

namespace {

// The window's caption, also passed to runAction for the document actions.
const QString kCaption = QStringLiteral("长租单");
// 长租单: saving a new order.
constexpr int kNewOrderRight = 800100;
// With system switch 19 set to 1, the customer's own price for the car and mode is used: both
// LoadChangzuCustom and FillChangzuPrice pass the customer only then.
constexpr int kDiscountSwitch = 19;
// Staff kind of the inspectors' list.
constexpr int kStaffAll = -1;

// An amount as stored: two decimals, or every stored decimal (up to four) when it has more, so
// that what is shown is what is compared when collecting and what a save writes back.
void showStoredAmount(core::TMoneyEdit* edit, const std::optional<Money>& value) {
    // No value, or zero, leaves the box empty instead of showing 0.00.
    if (!value || value->isZero()) {
        edit->clear();
        return;
    }
    const QString cents = value->toText2();
    // For example, 1234.5 gives "1234.50", which parses back equal and is shown; 12.3456 gives
    // "12.35", which differs, so "12.3456" is shown.
    edit->setText(Money::parse(cents) == value ? cents : value->toText4());
}

const QStringList& longTermModes() {
    // The modes in list order, month first; the list is built once and shared.
    static const QStringList modes{kModeMonth, kModeYear};
    return modes;
}

} // namespace

TFrmChangZu::TFrmChangZu(qint64 id, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId)
    : DocumentWindow(kCaption), OrderForm(this, phone, callId, plate) {
    setObjectName(QStringLiteral("TFrmChangZu"));
    setCurrentId(id);
    buildForm();
    fillLists();
    // The opener's list and the prior/next buttons let the window walk that list; the window opens
    // at 1000 by 720.
    finishForm(list, btnPrior, btnNext, QSize(1000, 720));
}

void TFrmChangZu::buildForm() {
    line(CarCode, "CarCode", true);
    line(YdCarCode, "YdCarCode");
    combo(DepartID, "DepartID");
    date(CarDate, "CarDate");
    // The rental date is shown but not typed.
    CarDate->setReadOnly(true);
    stateLabel();
    moneyLine();
    combo(UserType, "UserType");
    line(CustomCode, "CustomCode");
    line(UserName, "UserName");
    line(UserAddress, "UserAddress");
    line(MobilePhone, "MobilePhone");
    combo(ZhengjianType, "ZhengjianType");
    line(ZhengjianCode, "ZhengjianCode");
    line(UserTele, "UserTele");
    combo(InfoCome, "InfoCome");
    combo(Yongtu, "Yongtu");
    line(JieshaoPenson, "JieshaoPenson");
    line(CarCPH, "CarCPH");
    line(CarPmtype, "CarPmtype", true);
    line(CarName, "CarName", true);
    line(CarYanse, "CarYanse", true);
    line(RanyouType, "RanyouType", true);
    line(FadongCode, "FadongCode", true);
    line(ChejiaCode, "ChejiaCode", true);
    combo(DaijiaMan, "DaijiaMan");
    combo(DaijiaMan2, "DaijiaMan2");
    modeList(longTermModes());
    // The term's edits hold dates only, since the term counts whole days (see CheckChangzuInput).
    CarBeginDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarBeginDate->setObjectName(QStringLiteral("CarBeginDate"));
    CarEndDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarEndDate->setObjectName(QStringLiteral("CarEndDate"));
    accessoriesList();
    combo(YancheMan, "YancheMan");
    date(YancheDate, "YancheDate");
    date(QucheDate, "QucheDate");
    money(YajinMoneys, "YajinMoneys");
    money(ZujinMoneys, "ZujinMoneys");
    money(DaijiaMoney, "DaijiaMoney");
    money(KDSumMoney, "KDSumMoney");
    // The contract total is only ever filled by CalcChangzuSum.
    KDSumMoney->setReadOnly(true);
    combo(YewuMan, "YewuMan");
    combo(YewuMan2, "YewuMan2");
    combo(JSMan, "JSMan");
    line(TeshuNote, "TeshuNote");
    notesField();

    // The usage days are kept as loaded; their boxes are not shown.
    WeekLabel = new QLabel(QStringLiteral("用车范围"), this);
    // The hidden boxes still carry the stored WeekFlag through a save. Bit i is box i, Monday at
    // bit 0, so Monday and Sunday give 1 + 64 = 65.
    WeekLabel->hide();
    static const char16_t* const kDays[] = {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"};
    for (int i = 0; i < 7; ++i) {
        WeekDays[i] = new QCheckBox(QString::fromUtf16(kDays[i]), this);
        WeekDays[i]->setObjectName(QStringLiteral("WeekDay%1").arg(i + 1));
        WeekDays[i]->hide();
    }

    QHBoxLayout* header = headerRow({{QStringLiteral("租赁单号"), CarCode},
                                     {QStringLiteral("合同编号"), YdCarCode},
                                     {QStringLiteral("服务门店"), DepartID},
                                     {QStringLiteral("租赁日期"), CarDate}});
    // LabelFlag takes the header's spare width; its text also decides whether the priced fields
    // are locked (LockSettledChangzu).
    header->addWidget(LabelFlag, 1);
    QGroupBox* customer = customerGroup();
    QGroupBox* car = carGroup(QStringLiteral("油电类型"), {{QStringLiteral("发动机号"), FadongCode},
                                                          {QStringLiteral("车 架 号"), ChejiaCode},
                                                          {QStringLiteral("代驾人员"), DaijiaMan},
                                                          {QStringLiteral("代驾人员2"), DaijiaMan2}});
    QGroupBox* billing = group(QStringLiteral("租赁信息"),
                               modeAndPeriodRows()
                                   + QList<FormRow>{{QStringLiteral("应收押金"), YajinMoneys},
                                                    {QStringLiteral("应收租金"), ZujinMoneys},
                                                    {QStringLiteral("应收代驾"), DaijiaMoney},
                                                    {QStringLiteral("合同应收"), KDSumMoney}},
                               3);
    QGroupBox* pickup = group(QStringLiteral("验车取车"),
                              {{QStringLiteral("验 车 人"), YancheMan},
                               {QStringLiteral("验车时间"), YancheDate},
                               {QStringLiteral("取车时间"), QucheDate},
                               {QStringLiteral("随车附件"), SuicarFujian}},
                              3);
    QGroupBox* staff = group(QStringLiteral("人员信息"),
                             staffRows() + QList<FormRow>{{QStringLiteral("特殊要求"), TeshuNote},
                                                          {QStringLiteral("备    注"), Notes}},
                             3);

    auto* side = new QVBoxLayout;
    buildSide(side);
    // The window's save button runs Save.
    buildWindowButtons([this] { Save(); });
    buildMenus();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("收款总揽"), this));
    bottom->addWidget(LabelMoneys, 1);
    for (QWidget* b : std::initializer_list<QWidget*>{btnPrior, btnNew, btnNext, btnPrint, btnCheck, btnDelete, btnSave,
                                                      btnClose})
        bottom->addWidget(b);

    auto* body = new QVBoxLayout;
    for (QWidget* box : {customer, car, billing, pickup, staff})
        body->addWidget(box);
    auto* middle = new QHBoxLayout;
    middle->addLayout(body, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    // The fields are connected last, once every widget they refer to exists.
    connectFields();
}

void TFrmChangZu::buildSide(QVBoxLayout* side) {
    // Each side button is created, wired to its handler and added in the order of the calls below.
    const auto button = [this, side](QPushButton*& b, const char* name, const QString& text, void (TFrmChangZu::*click)()) {
        b = core::NewPushButton(this, name, text);
        connect(b, &QPushButton::clicked, this, click);
        side->addWidget(b);
    };
    button(btnShouyin, "btnShouyin", QStringLiteral("租金收银"), &TFrmChangZu::CollectRentClick);
    button(btnYayin, "btnYayin", QStringLiteral("押金收银"), &TFrmChangZu::CollectDepositClick);
    button(btnRefundExcess, "btnRefundExcess", QStringLiteral("退多收款"), &TFrmChangZu::RefundExcessClick);
    button(btnTuiyajin, "btnTuiyajin", QStringLiteral("退还押金"), &TFrmChangZu::TuiyajinClick);
    button(btnBance, "btnBance", QStringLiteral("还车结算"), &TFrmChangZu::JiesuanClick);
    button(btnJiuyuan, "btnJiuyuan", QStringLiteral("救援管理"), &TFrmChangZu::JiuyuanClick);
    button(btnHui, "btnHui", QStringLiteral("回访处理"), &TFrmChangZu::HuifangClick);
    button(btnImage, "btnImage", QStringLiteral("图片管理"), &TFrmChangZu::ImageClick);
    // buildInfoButtons creates btnGen and btnGai; they are placed here among the side buttons.
    buildInfoButtons([this] { editMoreInfo(); }, [this] { GenClick(); }, [this] { GaiClick(); });
    side->addWidget(btnGen);
    side->addWidget(btnGai);
    button(btnTel, "btnTel", QStringLiteral("来电记录"), &TFrmChangZu::TelClick);
    side->addWidget(btnOnther);
    side->addStretch();
}

void TFrmChangZu::buildMenus() {
    buildOrderMenus([this] { PrintContractClick(); }, [this] { PrintSettlementClick(); },
                    [this](DocumentAction a) { DocumentActionClick(a); });
}

void TFrmChangZu::connectFields() {
    // A picked customer is loaded with his discount, and a picked car is priced with its details
    // copied into the form.
    connectPickers([this](const QString& code) { LoadChangzuCustom(code); },
                   [this] { FillChangzuPrice(CarCPH->text(), true); });
    // Leaving the plate enters the car only when it holds another car than the one priced, and
    // leaving a date of the term recomputes only another term: a field passed through re-reads and
    // recomputes nothing, so it neither overwrites what was typed nor counts as input.
    connect(CarCPH, &QLineEdit::editingFinished, this, [this] {
        if (CarCPH->text().trimmed() != pricedPlate_)
            FillChangzuPrice(CarCPH->text(), true);
    });
    // Choosing another mode reprices the rent and deposit but keeps the car fields. activated
    // fires only on the operator's choice, not when code sets the combo.
    connect(QixianType, &QComboBox::activated, this, [this] { FillChangzuPrice(CarCPH->text(), false); });
    // Any change to these three amounts, including one made while loading, recomputes the contract
    // total.
    for (core::TMoneyEdit* amount : {YajinMoneys, ZujinMoneys, DaijiaMoney})
        connect(amount, &QLineEdit::textChanged, this, [this] { CalcChangzuSum(); });
    for (core::TDateEdit* term : {CarBeginDate, CarEndDate})
        connect(term, &QLineEdit::editingFinished, this, [this] {
            if (termText() != summedTerm_)
                CalcChangzuSum();
        });
}

void TFrmChangZu::fillLists() {
    fillSharedLists(QStringLiteral("and DepartFlag = 0"));
    fillOrderLists();
    // The inspector list offers staff of every kind.
    core::FillPensonCombo(YancheMan, kStaffAll);
}

// The shared form's hooks: clearing runs ResetChangZu, and showing the stored state refreshes the
// money state.
void TFrmChangZu::clearForm(bool keepCustomer) {
    ResetChangZu(keepCustomer);
}

void TFrmChangZu::showStoredState() {
    ShowChangzuMoneyState();
}

void TFrmChangZu::ResetChangZu(bool keepCustomer) {
    // The order matters. Fields and local state are cleared, a preset plate is priced, and the
    // current id is loaded; only then is the shown term taken as summed, so a loaded term is not
    // recomputed.
    resetFields(keepCustomer, phone_);
    for (QCheckBox* day : WeekDays)
        day->setChecked(false);
    loadedContract_.clear();
    loadedExtras_ = {};
    sealed_ = false;
    pricedPlate_.clear();
    // The priced mode starts as the combo's current text, so a fresh form reprices on a new plate
    // but not on a repeated one.
    pricedMode_ = QixianType->currentText();
    clearOrderFields();
    LockSettledChangzu();
    presetPlate([this](const QString& plate) { FillChangzuPrice(plate, true); });
    LoadChangZu(currentId());
    summedTerm_ = termText(); // the term shown counts as summed
    settleForm();
}

void TFrmChangZu::showRecord(const documents::server::DocumentRecord& r, const server::ChangzuExtras& extras) {
    showIdentityCustomerCar(r);
    showOrderFields(r);
    core::SelectStoredCode(YancheMan, extras.YancheMan);
    YancheDate->setDateTime(extras.YancheDate);
    QucheDate->setDateTime(extras.QucheDate);
    for (int i = 0; i < 7; ++i)
        WeekDays[i]->setChecked(extras.WeekFlag & (1 << i));
    showStoredAmount(YajinMoneys, r.YajinMoneys);
    showStoredAmount(ZujinMoneys, r.ZujinMoneys);
    showStoredAmount(DaijiaMoney, r.DaijiaMoney);
    showStoredAmount(KDSumMoney, r.KDSumMoney);
    showStaffAndNotes(r);
}

void TFrmChangZu::LoadChangZu(qint64 id) {
    // An id of 0 or less is a new order: nothing is loaded, but the buttons are still set.
    if (id > 0) {
        auto& conn = core::DM_data->conn();
        const auto record = documents::server::LoadDocument(conn, id);
        const auto extras = server::LoadChangzuExtras(conn, id);
        // Only a record and extras that both load and are of the long-term kind are shown;
        // anything else goes to documentMissing.
        if (record && extras && record->FixType == documents::server::KindLongTerm) {
            takeLoaded(*record);
            loadedExtras_ = *extras;
            showRecord(*record, *extras);
            // Recording the loaded plate and mode as priced keeps the stored prices until the
            // operator changes either one.
            pricedPlate_ = record->CarCPH.trimmed();
            pricedMode_ = QixianType->currentText().trimmed();
            loadedContract_ = record->YdCarCode;
            sealed_ = (record->DanjuFlags & documents::server::FlagSealed) != 0;
            // Once the deposit is taken, its box is read-only, so repricing and editing leave it
            // as taken.
            YajinMoneys->setReadOnly((record->DanjuFlags & documents::server::FlagDepositTaken) != 0);
            ShowChangzuMoneyState();
        } else {
            documentMissing();
        }
    }
    SetChangZuButtons();
}

void TFrmChangZu::SetChangZuButtons() {
    enableActions({core::QxChangzuCheck, core::QxChangzuFendan, core::QxChangzuFendanEdit, core::QxChangzuDel,
                   core::QxChangzuPrint},
                  sealed_);
}

bool TFrmChangZu::LoadChangzuCustom(const QString& code) {
    // If the customer cannot be filled, nothing is priced.
    if (!fillCustomerFields(code))
        return false;
    const QString plate = CarCPH->text().trimmed();
    // With switch 19 and a plate entered, only the rent is replaced by the customer's price for
    // that car and mode; the deposit stays.
    if (core::GetSysbaseValue(kDiscountSwitch) == 1 && !plate.isEmpty()) {
        showStoredAmount(ZujinMoneys, documents::GetCarRent(code.trimmed(), plate, QixianType->currentText()));
        CalcChangzuSum();
    }
    return true;
}

void TFrmChangZu::FillChangzuPrice(const QString& plateText, bool copyCar) {
    const QString plate = plateText.trimmed();
    const QString mode = QixianType->currentText().trimmed();
    const QString customer = CustomCode->text().trimmed();
    // With the switch off, the car is priced with no customer, which gives the plain price.
    const QString discountCustomer = core::GetSysbaseValue(kDiscountSwitch) == 1 ? customer : QString();
    const auto car = ReadChangzuCarPrice(core::DM_data->conn(), plate, mode, discountCustomer);
    if (!car)
        return; // an unknown plate changes nothing
    if (copyCar) {
        CarPmtype->setText(car->CarPmtype);
        CarName->setText(car->CarName);
        CarYanse->setText(car->CarYanse);
        RanyouType->setText(car->RanyouType);
        FadongCode->setText(car->FadongCode);
        ChejiaCode->setText(car->ChejiaCode);
    }
    // A loaded order keeps its prices until its car or mode changes; a deposit already taken
    // stays as it was taken.
    if (plate != pricedPlate_ || mode != pricedMode_) {
        if (!YajinMoneys->isReadOnly())
            showStoredAmount(YajinMoneys, car->deposit);
        showStoredAmount(ZujinMoneys, car->rent);
    }
    // The total is recomputed even when the prices were kept, and the plate and mode are then
    // recorded as priced.
    CalcChangzuSum();
    pricedPlate_ = plate;
    pricedMode_ = mode;
}

QString TFrmChangZu::termText() const {
    // The two date texts are joined with '|', so a change in either date gives a different text.
    return CarBeginDate->text() + QLatin1Char('|') + CarEndDate->text();
}

// 合同应收: the deposit, the rent of the whole term (the rent per period times its started
// periods) and the driver fee, as the save stores it.
void TFrmChangZu::CalcChangzuSum() {
    // The term is recorded before summing, so a later editingFinished on the same term does
    // nothing.
    summedTerm_ = termText();
    const Money sum = server::ChangzuContractTotal(YajinMoneys->money(), ZujinMoneys->money(), DaijiaMoney->money(),
                                                   QixianType->currentText(), CarBeginDate->dateTime(),
                                                   CarEndDate->dateTime());
    showStoredAmount(KDSumMoney, sum);
}

void TFrmChangZu::ShowChangzuMoneyState() {
    // The form is locked only when showMoneyState returns true.
    if (showMoneyState())
        LockSettledChangzu();
}

void TFrmChangZu::LockSettledChangzu() {
    // The lock is decided by the status label's text "已结算". Once settled, the car, mode, term,
    // amounts and accessories can no longer change.
    const bool settled = LabelFlag->text().trimmed() == QStringLiteral("已结算");
    for (QWidget* w : std::initializer_list<QWidget*>{CarCPH, QixianType, CarBeginDate, CarEndDate, YajinMoneys,
                                                      ZujinMoneys, DaijiaMoney, SuicarFujian})
        w->setEnabled(!settled);
}

bool TFrmChangZu::CheckChangzuAction(core::RightFlag right, GateNeed need) {
    return checkAction(right, need);
}

bool TFrmChangZu::CheckChangzuInput() {
    // The shared checks come first; a failure there stops before the term is checked.
    if (!checkSharedInput(true))
        return false;
    // The term is of whole days: a time typed into it would be dropped, and the days counted from
    // midnight.
    for (core::TDateEdit* term : {CarBeginDate, CarEndDate})
        if (const QDateTime typed = core::TDateEdit::parseValue(term->text(), core::TDateEdit::DateTime);
            typed.isValid() && typed.time() != QTime(0, 0)) {
            term->setFocus();
            return tell(QStringLiteral("请输入正确的租车期限！"));
        }
    // The end must be strictly later than the start, so a term that begins and ends on the same
    // day is refused.
    if (CarEndDate->dateTime() <= CarBeginDate->dateTime())
        return tell(QStringLiteral("租车期限的结束日期必须晚于开始日期！"));
    return true;
}

int TFrmChangZu::weekFlag() const {
    int bits = 0;
    for (int i = 0; i < 7; ++i)
        if (WeekDays[i]->isChecked())
            bits |= 1 << i;
    return bits;
}

documents::server::DocumentRecord TFrmChangZu::collect() const {
    return collectOrder(documents::server::KindLongTerm);
}

server::ChangzuExtras TFrmChangZu::collectExtras() const {
    server::ChangzuExtras e;
    e.WeekFlag = weekFlag();
    e.YancheMan = staffCode(YancheMan);
    e.YancheDate = YancheDate->dateTime();
    e.QucheDate = QucheDate->dateTime();
    return e;
}

bool TFrmChangZu::Save() {
    // A sealed order can still be saved, but only with QxChangzuFendanEdit.
    if (sealed_ && !core::HasRight(core::QxChangzuFendanEdit))
        return tell(QStringLiteral("已经封单不能在修改！"));
    // The number edits are checked before the order's own input.
    if (!core::CheckNumberEdits(this) || !CheckChangzuInput())
        return false;
    // The total is recomputed before collecting, so the stored KDSumMoney matches the amounts and
    // term being saved.
    CalcChangzuSum();
    documents::server::DocumentRecord order = collect();
    const server::ChangzuExtras extras = collectExtras();
    // The second argument marks an order with no id yet as new.
    const bool saved = writeDocument(QStringLiteral("UntChangZu"), currentId() < 1, kNewOrderRight, [&] {
        // The schedule's document kind covers the rental and the long-term orders alike.
        const documents::ScheduleAnswer schedule = documents::AskCarSchedule(
            documents::server::kScheduleRental, order.FixNum, order.CarCPH, CarBeginDate->text(), CarEndDate->text());
        // A Stop answer from the schedule check ends the save with nothing written. A clash the
        // operator accepts is passed on to the save.
        if (schedule == documents::ScheduleAnswer::Stop)
            return false;
        // The loaded record and its extras are passed together, or both null for a new order.
        const documents::server::DocumentRecord* loaded = loadedForSave();
        takeSaved(SaveChangzuOrder(core::DM_data->conn(), order, extras, callId_,
                                   schedule == documents::ScheduleAnswer::ClashAccepted, loaded,
                                   loaded ? &loadedExtras_ : nullptr));
        return true;
    });
    if (!saved)
        return false;
    // A successful save clears the form and loads the current id again.
    ResetChangZu(false);
    return true;
}

void TFrmChangZu::CollectRentClick() {
    // The money state is refreshed only when the collection went through.
    if (collectShownRent(core::QxChangzuShouyin, documents::server::KindLongTerm))
        ShowChangzuMoneyState();
}

void TFrmChangZu::RefundExcessClick() {
    if (refundShownExcess(core::QxChangzuShouyin, documents::server::KindLongTerm))
        ShowChangzuMoneyState();
}

void TFrmChangZu::CollectDepositClick() {
    if (collectShownDeposit(core::QxChangzuYayin, GateNeed::NotVoid, documents::server::KindLongTerm))
        ShowChangzuMoneyState();
}

void TFrmChangZu::TuiyajinClick() {
    // A refund needs both the right and a deposit that is still refundable.
    if (!CheckChangzuAction(core::QxChangzuTuiyajin) || !depositRefundable())
        return;
    // The stage dialog is modal, so the reload and refresh run after it closes.
    ShowChangzuTuiyajin(currentId(), nullptr);
    reloadIfChanged();
    ShowChangzuMoneyState();
}

void TFrmChangZu::JiesuanClick() {
    if (!CheckChangzuAction(core::QxChangzuJiesuan))
        return;
    ShowChangzuJiesuan(currentId(), nullptr);
    reloadIfChanged();
    ShowChangzuMoneyState();
}

void TFrmChangZu::JiuyuanClick() {
    if (!CheckChangzuAction(core::QxChangzuJiuyuan))
        return;
    ShowCzJiuyuan(currentId(), nullptr);
    // A rescue changes no money, so only the order is reloaded.
    reloadIfChanged();
}

void TFrmChangZu::HuifangClick() {
    openVisit(core::QxChangzuHuifang);
}

void TFrmChangZu::ImageClick() {
    openImages(core::QxChangzuImage);
}

void TFrmChangZu::GenClick() {
    openTrackingNotes(core::QxChangzuGen);
}

void TFrmChangZu::GaiClick() {
    openChangeLog(core::QxChangzuGai);
}

void TFrmChangZu::TelClick() {
    openCalls(core::QxChangzuTel);
}

void TFrmChangZu::PrintContractClick() {
    // An order with no number has not been saved yet, and nothing is printed.
    if (CarCode->text().trimmed().isEmpty())
        return;
    PrintChangzuContract(currentId());
    reloadIfChanged(); // the print is recorded on the order
}

void TFrmChangZu::PrintSettlementClick() {
    if (CarCode->text().trimmed().isEmpty())
        return;
    PrintChangzuSettlement(currentId());
    reloadIfChanged();
}

void TFrmChangZu::DocumentActionClick(DocumentAction action) {
    // After an action, runAction reloads the order through LoadChangZu with the id it gives.
    runAction(action, kCaption, documents::server::KindLongTerm, [this](qint64 id) { LoadChangZu(id); });
}

TFrmChangZu* OpenChangZu(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate,
                         qint64 callId) {
    // The window has no parent and is shown non-modally; it is returned for callers that need it.
    auto* window = new TFrmChangZu(fixNum, list, phone, plate, callId);
    window->show();
    return window;
}

void ShowChangZu(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId) {
    // The window's pointer is dropped here; the window stays open on its own.
    OpenChangZu(fixNum, list, phone, plate, callId);
}

} // namespace longterm
