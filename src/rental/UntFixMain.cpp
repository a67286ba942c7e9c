/*
 * Implements the rental order window, a document window combined with the shared order form. The
 * constructor builds the controls, fills the lists and passes navigation to finishForm. Loading
 * reads the stored record and lets OrderPricing display it, then applies the stored terms, the
 * seal and deposit flags and the settled lock. Saving validates the form, recalculates the money
 * and collects a record whose opening total and plate are derived here. It then writes the record
 * after a car and schedule check, and clears the form. Side launchers open the stage dialogs from
 * the feature registry on the current order, and a typed or picked reservation number is imported
 * into the form once per number.
 */
#include "rental/UntFixMain.h"

#include "documents/OrderDue.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "documents/OrderMessages.h"
#include "documents/OrderMoney.h"
#include "documents/OrderPricing.h"
#include "documents/OrderPrint.h"
#include "documents/OrderSave.h"
#include "documents/ScheduleCheck.h"
#include "documents/SharedRoutines.h"
#include "documents/UntFixOnther.h"
#include "documents/server/DocumentFlags.h"
#include "fleet/PlateText.h"
#include "rental/OrderChecks.h"
#include "rental/ReservationImport.h"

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

namespace rental {

using documents::AskCarSchedule;
using documents::CheckOrderCar;
using documents::DocumentAction;
using documents::DocumentWindow;
using documents::GateNeed;
using documents::LoadStoredOrderTerms;
using documents::OrderDue;
using documents::OrderForm;
using documents::OrderPricing;
using documents::OrderSms;
using documents::PricingFields;
using documents::PrintRentalContract;
using documents::PrintRentalSettlement;
using documents::SaveOrder;
using documents::ScheduleAnswer;
using documents::SendOrderSms;
using documents::server::FlagDepositTaken;
using documents::server::FlagSealed;
using documents::server::KindRental;

namespace {

// This is the window title, and runAction also receives it for the document actions.
const QString kOrderCaption = QStringLiteral("租赁单");
// 租赁开单: saving a new order.
constexpr int kNewOrderRight = 200100;
// Dictionary lists only the order window has.
constexpr int kDictAccessories = 26;

} // namespace

// finishForm takes btnPrior and btnNext, which only exist once buildForm has run. The three steps
// must therefore stay in this order.
TFrmFixInfo::TFrmFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate)
    : DocumentWindow(kOrderCaption), OrderForm(this, phone, callId, plate) {
    setObjectName(QStringLiteral("TFrmFixInfo"));
    setCurrentId(id);
    buildForm();
    fillLists();
    finishForm(list, btnPrior, btnNext, QSize(1000, 760));
}

// Creates every control first, then arranges them into groups, the side column and the bottom row.
// It hands the price controls to OrderPricing last, because every field it is given must already
// exist.
void TFrmFixInfo::buildForm() {
    line(CarCode, "CarCode", true);
    line(YdCarCode, "YdCarCode");
    combo(DepartID, "DepartID");
    stateLabel();
    moneyLine();
    line(CustomCode, "CustomCode");
    line(UserName, "UserName");
    combo(UserType, "UserType");
    line(MobilePhone, "MobilePhone");
    line(UserTele, "UserTele");
    line(UserAddress, "UserAddress");
    combo(ZhengjianType, "ZhengjianType");
    line(ZhengjianCode, "ZhengjianCode");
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
    // ChejiaCode is still created and passed to pricing below; it is only hidden from view.
    ChejiaCode->hide();
    date(CarDate, "CarDate");
    CarDate->setReadOnly(true);
    modeList();
    date(CarBeginDate, "CarBeginDate");
    date(CarEndDate, "CarEndDate");
    money(CarDayPrice, "CarDayPrice");
    money(DayMaxLichen, "DayMaxLichen");
    money(LichenPrice, "LichenPrice");
    count(UsHourBegin, "UsHourBegin");
    money(UsHourCaoPrice, "UsHourCaoPrice");
    count(UsMinBegin, "UsMinBegin");
    money(UsMinCaoPrice, "UsMinCaoPrice");
    count(UsCarNumber, "UsCarNumber");
    money(DaijiaPrice, "DaijiaPrice");
    money(DaijiaMoney, "DaijiaMoney");
    money(YajinMoneys, "YajinMoneys");
    money(ZujinMoneys, "ZujinMoneys");
    money(KDSumMoney, "KDSumMoney");
    KDSumMoney->setReadOnly(true);
    combo(YewuMan, "YewuMan");
    combo(YewuMan2, "YewuMan2");
    combo(JSMan, "JSMan");
    combo(DaijiaMan, "DaijiaMan");
    combo(DaijiaMan2, "DaijiaMan2");
    accessoriesList();
    line(TeshuNote, "TeshuNote");
    notesField();
    line(QuCarAddress, "QuCarAddress");
    line(HuanCarAddress, "HuanCarAddress");

    // Totals drive prices (switch 28): the operator types rent and driver fee and the unit
    // prices follow; otherwise the unit prices drive the totals.
    const bool totalsDrive = core::GetSysbaseValue(28) == 1;
    // With switch 28 at 1, the unit prices are read-only and the rent and driver fee can be typed.
    // With any other value, the reverse holds.
    CarDayPrice->setReadOnly(totalsDrive);
    DaijiaPrice->setReadOnly(totalsDrive);
    ZujinMoneys->setReadOnly(!totalsDrive);
    DaijiaMoney->setReadOnly(!totalsDrive);

    QHBoxLayout* header = headerRow({{QStringLiteral("租赁单号"), CarCode},
                                     {QStringLiteral("预约单号"), YdCarCode},
                                     {QStringLiteral("服务门店"), DepartID},
                                     {QStringLiteral("租赁日期"), CarDate}});
    // The status label takes the row's spare width; its text ("已结算") is what the settled lock and
    // usageLocked compare against.
    header->addWidget(LabelFlag, 1);
    QGroupBox* customer = customerGroup();
    QGroupBox* car = carGroup(QStringLiteral("油电类型"), {{QStringLiteral("发动机号"), FadongCode}});
    QGroupBox* billing = group(QStringLiteral("租赁信息"),
                               modeAndPeriodRows()
                                   + QList<FormRow>{{QStringLiteral("租赁单价"), CarDayPrice},
                                                   {QStringLiteral("日限里程"), DayMaxLichen},
                                                   {QStringLiteral("超限单价"), LichenPrice},
                                                   {QStringLiteral("可用小时"), UsHourBegin},
                                                   {QStringLiteral("超时单价"), UsHourCaoPrice},
                                                   {QStringLiteral("可用分钟"), UsMinBegin},
                                                   {QStringLiteral("超分单价"), UsMinCaoPrice},
                                                   {QStringLiteral("用车次数"), UsCarNumber},
                                                   {QStringLiteral("代驾单价"), DaijiaPrice},
                                                   {QStringLiteral("应收代驾"), DaijiaMoney},
                                                   {QStringLiteral("应收押金"), YajinMoneys},
                                                   {QStringLiteral("应收租金"), ZujinMoneys},
                                                   {QStringLiteral("合计应收"), KDSumMoney}},
                               3);
    QGroupBox* staff = group(QStringLiteral("人员信息"),
                             staffRows() + QList<FormRow>{{QStringLiteral("代驾人员"), DaijiaMan},
                                                          {QStringLiteral("代驾人员2"), DaijiaMan2}},
                             3);
    QGroupBox* other = group(QStringLiteral("其他信息"),
                             {{QStringLiteral("随车附件"), SuicarFujian},
                              {QStringLiteral("特殊要求"), TeshuNote},
                              {QStringLiteral("取车地址"), QuCarAddress},
                              {QStringLiteral("还车地址"), HuanCarAddress},
                              {QStringLiteral("备    注"), Notes}},
                             1);

    btnRent = core::NewPushButton(this, "btnRent", QStringLiteral("租金收银"));
    btnDeposit = core::NewPushButton(this, "btnDeposit", QStringLiteral("押金收银"));
    connect(btnRent, &QPushButton::clicked, this, &TFrmFixInfo::CollectRentClick);
    btnRefundExcess = core::NewPushButton(this, "btnRefundExcess", QStringLiteral("退多收款"));
    connect(btnDeposit, &QPushButton::clicked, this, &TFrmFixInfo::CollectDepositClick);
    connect(btnRefundExcess, &QPushButton::clicked, this, &TFrmFixInfo::RefundExcessClick);
    // The side column holds the money buttons, then the info buttons, then the launchers. The SMS
    // button is inserted after btnDeposit later, in buildActionMenus.
    auto* side = new QVBoxLayout;
    side->addWidget(btnRent);
    side->addWidget(btnDeposit);
    side->addWidget(btnRefundExcess);
    addInfoButtons(side);
    buildLaunchers(side);
    side->addStretch();

    // buildWindowButtons creates btnPrior, btnNew, btnNext, btnSave and btnClose, which the bottom
    // row and finishForm use.
    buildWindowButtons([this] { btnSaveClick(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelMoneys, 1);
    for (QWidget* b : std::initializer_list<QWidget*>{btnPrior, btnNew, btnNext, btnSave, btnClose})
        bottom->addWidget(b);

    auto* body = new QVBoxLayout;
    for (QWidget* box : {customer, car, billing, staff, other})
        body->addWidget(box);
    auto* middle = new QHBoxLayout;
    middle->addLayout(body, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    // This must follow the layout code: it inserts widgets at the indexOf positions of btnDeposit
    // and btnSave, which need those buttons to already be in side and bottom.
    buildActionMenus(side, bottom);

    // A picked customer fills the customer fields. A picked car is priced as "car entered" (reason
    // 0).
    connectPickers([this](const QString& code) { FillCustomer(code); },
                   [this] { FillCarPrice(CarCPH->text().trimmed(), 0); });

    // Pricing connects its own triggers: leaving the plate, choosing a mode, the prices, amounts,
    // use count and period dates.
    PricingFields fields;
    fields.CarCPH = CarCPH;
    fields.QixianType = QixianType;
    fields.CarBeginDate = CarBeginDate;
    fields.CarEndDate = CarEndDate;
    fields.CustomCode = CustomCode;
    fields.CarPmtype = CarPmtype;
    fields.CarName = CarName;
    fields.CarYanse = CarYanse;
    fields.RanyouType = RanyouType;
    fields.FadongCode = FadongCode;
    fields.ChejiaCode = ChejiaCode;
    fields.DayMaxLichen = DayMaxLichen;
    fields.LichenPrice = LichenPrice;
    fields.CarDayPrice = CarDayPrice;
    fields.UsHourBegin = UsHourBegin;
    fields.UsHourCaoPrice = UsHourCaoPrice;
    fields.UsMinBegin = UsMinBegin;
    fields.UsMinCaoPrice = UsMinCaoPrice;
    fields.UsCarNumber = UsCarNumber;
    fields.DaijiaPrice = DaijiaPrice;
    fields.DaijiaMoney = DaijiaMoney;
    fields.YajinMoneys = YajinMoneys;
    fields.ZujinMoneys = ZujinMoneys;
    fields.KDSumMoney = KDSumMoney;
    // Pricing asks this to decide whether the usage fields may change; it uses the same label test
    // as LockSettledFields.
    fields.usageLocked = [this] { return LabelFlag->text() == QStringLiteral("已结算"); };
    // The pricing object is owned by the window through its QObject parent. ClearOrderForm,
    // LoadOrder and LockSettledFields dereference pricing_, so none of them may run before
    // buildForm.
    pricing_ = new OrderPricing(fields, core::DM_data->conn(), this);
}

void TFrmFixInfo::fillLists() {
    fillSharedLists();
    fillOrderLists();
}

void TFrmFixInfo::clearForm(bool keepCustomer) {
    ClearOrderForm(keepCustomer);
}

void TFrmFixInfo::showStoredState() {
    RefreshOrderStatus();
}

// The reservation marker is cleared, so the same reservation number can be imported again into the
// fresh form. Pricing state is reset before LoadOrder runs, so a new order (id below 1) starts
// unpriced, and LoadOrder then only re-enables the usage fields and the buttons.
void TFrmFixInfo::ClearOrderForm(bool keepCustomer) {
    resetFields(keepCustomer, phone_);
    importedReservation_.clear();
    sealed_ = false;
    pricing_->setPriced({}, QixianType->currentText());
    pricing_->setStoredTerms({});
    clearOrderFields();
    LockSettledFields();
    // A plate preset by the opener is priced into every fresh form as "car entered".
    presetPlate([this](const QString& plate) { FillCarPrice(plate, 0); });
    LoadOrder(currentId());
    settleForm();
}

void TFrmFixInfo::showRecord(const documents::server::DocumentRecord& r) {
    showIdentityCustomerCar(r);
    showOrderFields(r);
    showAmount(DayMaxLichen, r.DayMaxLichen);
    showAmount(LichenPrice, r.LichenPrice);
    showAmount(YajinMoneys, r.YajinMoneys);
    showAmount(ZujinMoneys, r.ZujinMoneys);
    showAmount(KDSumMoney, r.KDSumMoney);
    showAmount(DaijiaMoney, r.DaijiaMoney);
    showAmount(CarDayPrice, r.CarDayPrice);
    showAmount(DaijiaPrice, r.DaijiaPrice);
    showStaffAndNotes(r);
}

// An id of 0 or less loads nothing, but the usage fields and buttons are still refreshed at the
// end.
void TFrmFixInfo::LoadOrder(qint64 id) {
    if (id > 0) {
        const auto record = documents::server::LoadDocument(core::DM_data->conn(), id);
        // A record of another kind is treated as missing, the same as no record.
        if (record && record->FixType == KindRental) {
            takeLoaded(*record);
            // showRecord runs as a callback of pricing_->showStored, so the stored values are put
            // into the fields under pricing's control. setPriced then records the plate and mode
            // they were priced with.
            pricing_->showStored([&] { showRecord(*record); });
            pricing_->setPriced(record->CarCPH, QixianType->currentText());
            // An extended order shows the end in force; 合计应收 is what the order is due now (its
            // extensions, once settled the settlement's total) with the deposit.
            pricing_->setStoredTerms(LoadStoredOrderTerms(core::DM_data->conn(), id));
            // The end field then shows extendedEnd. collect writes contractEnd back, so saving
            // does not move the contract's end.
            if (pricing_->storedTerms().extended())
                CarEndDate->setDateTime(pricing_->storedTerms().extendedEnd);
            pricing_->showTotalDue();
            importedReservation_ = record->YdCarCode;
            // Each flag is a bit in DanjuFlags. sealed_ drives updateButtons, and a taken deposit
            // makes YajinMoneys read-only, which ImportReservation later checks before overwriting
            // the deposit.
            sealed_ = (record->DanjuFlags & FlagSealed) != 0;
            YajinMoneys->setReadOnly((record->DanjuFlags & FlagDepositTaken) != 0);
            RefreshOrderStatus();
        } else {
            documentMissing();
        }
    }
    pricing_->enableUsageFields();
    updateButtons();
}

// The sealed state is passed with the list of audit, split, delete and print rights, so those
// actions follow the seal of the loaded order.
void TFrmFixInfo::updateButtons() {
    enableActions({core::QxZulinCheck, core::QxZulinFendan, core::QxZulinFendanEdit, core::QxZulinDel,
                   core::QxZulinPrint},
                  sealed_);
}

bool TFrmFixInfo::FillCustomer(const QString& code) {
    if (!fillCustomerFields(code))
        return false;
    // A filled customer reprices only when switch 19 is 1, switch 28 is 0 and a plate is present.
    // For example, with totals driving prices (28 = 1) the car is not repriced.
    if (core::GetSysbaseValue(19) == 1 && core::GetSysbaseValue(28) == 0 && !CarCPH->text().trimmed().isEmpty())
        FillCarPrice(CarCPH->text().trimmed(), 2);
    return true;
}

void TFrmFixInfo::RefreshOrderStatus() {
    // The fields are locked only when showMoneyState returns true.
    if (showMoneyState())
        LockSettledFields();
}

// The lock is decided from the status label's text alone, so the label must be refreshed before
// calling this.
void TFrmFixInfo::LockSettledFields() {
    // A settled order keeps the car, period, prices and accessories it was settled on.
    const bool settled = LabelFlag->text() == QStringLiteral("已结算");
    // The rent and driver fee too, which the operator types while totals drive prices: the save
    // keeps all of them as settled.
    for (QWidget* w : std::initializer_list<QWidget*>{CarCPH, CarDayPrice, QixianType, CarBeginDate, CarEndDate,
                                                      DayMaxLichen, LichenPrice, DaijiaPrice, YajinMoneys,
                                                      SuicarFujian, ZujinMoneys, DaijiaMoney})
        w->setEnabled(!settled);
    // An extended order shows the extension's end, which only the extension moves.
    if (pricing_->storedTerms().extended())
        CarEndDate->setEnabled(false);
    // The usage fields have their own rule in pricing and are re-evaluated after every lock.
    pricing_->enableUsageFields();
}

void TFrmFixInfo::buildLaunchers(QVBoxLayout* side) {
    // Each launcher creates a button, connects the click and appends the button to the side column
    // in call order.
    const auto launcher = [this, side](const char* name, const QString& caption, std::function<void()> click) {
        auto* button = core::NewPushButton(this, name, caption);
        connect(button, &QPushButton::clicked, this, std::move(click));
        side->addWidget(button);
        return button;
    };
    // Each launcher acts on the saved order shown, after the gate with its right; the stages
    // refuse a void order, looking at its pictures, calls and visits does not.
    launcher("btnImage", QStringLiteral("图片管理"), [this] { openImages(core::QxZulinImage); });
    launcher("btnCalls", QStringLiteral("来电记录"), [this] { openCalls(core::QxZulinTel); });
    launcher("btnVisit", QStringLiteral("回访处理"), [this] { openVisit(core::QxZulinHuifang); });

    // The stage dialogs register themselves by their show procedure's name; a stage not yet
    // available leaves its button disabled. Afterwards only the status line is refreshed: the
    // stage changed the row itself.
    struct Stage {
        const char* name;
        const char16_t* caption;
        core::RightFlag right;
        const char* key;
    };
    // Each key must match a name used with registry.addDocument. The button is enabled only if
    // that name is registered when the window is built.
    static const Stage stages[] = {
        {"btnYanche", u"验车取车", core::QxZulinYanche, "ShowYanche"},
        {"btnXuzu", u"续租管理", core::QxZulinXuzu, "ShowXuzu"},
        {"btnBaoting", u"车辆报停", core::QxZulinBaoting, "ShowBaoting"},
        {"btnJiuyuan", u"救援管理", core::QxZulinJiuyuan, "ShowJiuyuan"},
        {"btnJiesuan", u"还车结算", core::QxZulinJiesuan, "ShowHuanCarJiesuan"},
        {"btnTuiyajin", u"退还押金", core::QxZulinTuiyajin, "ShowTuiyajin"},
    };
    auto& registry = core::FeatureRegistry::instance();
    for (const Stage& stage : stages) {
        const QString key = QString::fromLatin1(stage.key);
        const core::RightFlag right = stage.right;
        // key and right are captured by value, because the loop's stage reference does not outlive
        // this iteration.
        auto* button = launcher(stage.name, QString::fromUtf16(stage.caption), [this, key, right] {
            if (!CheckAction(right, GateNeed::NotVoid))
                return;
            // Refunding a deposit needs a further check besides the right and a non-void order.
            if (key == QLatin1String("ShowTuiyajin") && !depositRefundable())
                return;
            // The stage dialog works on the saved order id. The window then reloads the order if
            // the row changed and refreshes the status and lock.
            core::FeatureRegistry::instance().openDocument(key, currentId());
            reloadIfChanged();
            RefreshOrderStatus();
            // Only the inspection stage may change the stored accessories, so only it reloads the
            // check list.
            if (key == QLatin1String("ShowYanche"))
                reloadAccessories();
        });
        button->setEnabled(registry.hasDocument(key));
    }
}

void TFrmFixInfo::reloadAccessories() {
    // Reads the accessory text straight from the order row for the current id and ticks the
    // dictionary 26 list to match it.
    const QString stored = core::DM_data->conn()
                               .scalar(QStringLiteral("SELECT SuicarFujian FROM CarRepInfo WHERE FixNum = ?"),
                                       {currentId()})
                               .toString();
    core::FillSBCheckList(SuicarFujian, stored, kDictAccessories);
}

bool TFrmFixInfo::CheckAction(core::RightFlag right, GateNeed need) {
    return checkAction(right, need);
}

bool TFrmFixInfo::ValidateOrder() {
    // In use-count mode an empty count becomes 1 before the checks run.
    if (modeIndex() == kModeUse && UsCarNumber->text().trimmed().isEmpty())
        UsCarNumber->setText(QStringLiteral("1"));
    // The order's own checks, as an imported order passes them.
    const QString problem = OrderOpeningProblem(collect());
    // An empty problem passes. Otherwise the message is shown, and the result is whatever tell
    // returns.
    return problem.isEmpty() || tell(problem);
}

documents::server::DocumentRecord TFrmFixInfo::collect() const {
    // Starts from the shared collector, then overrides the fields that the rental order derives
    // itself.
    documents::server::DocumentRecord r = collectOrder(KindRental);
    // The period's end field shows an extended order's end in force; the contract's end stays.
    if (pricing_->storedTerms().extended())
        r.CarEndDate = pricing_->storedTerms().contractEnd;
    // Stored is what the order was due at opening (开单应收): rent, driver fee and deposit; the
    // window shows it with the extensions and, once settled, the settlement's total.
    const Money opening = OrderDue{r.ZujinMoneys.value_or(Money()), r.DaijiaMoney.value_or(Money())}.withDeposit(
        r.YajinMoneys.value_or(Money()));
    // A zero opening total is stored as NULL rather than 0.
    r.KDSumMoney = opening.isZero() ? std::nullopt : std::optional<Money>(opening);
    r.CarCPH = fleet::NormalizePlate(r.CarCPH); // as the register keeps it
    // The unit prices are taken from their edits, replacing whatever collectOrder put in these
    // fields.
    r.CarDayPrice = CarDayPrice->money();
    r.DayMaxLichen = DayMaxLichen->money();
    r.LichenPrice = LichenPrice->money();
    r.DaijiaPrice = DaijiaPrice->money();
    return r;
}

bool TFrmFixInfo::Save() {
    // Number edits are checked before the order checks, so ValidateOrder never sees a malformed
    // number.
    if (!core::CheckNumberEdits(this) || !ValidateOrder())
        return false;
    // The stored rent and total always follow the prices shown.
    CalcOrderMoney();
    documents::server::DocumentRecord order = collect();
    const qint64 before = currentId();
    // A current id below 1 makes this a new order, which needs right 200100. The lambda's false
    // aborts the write.
    const bool saved = writeDocument(QStringLiteral("UntFixMain"), before < 1, kNewOrderRight, [&] {
        if (!CheckOrderCar(core::DM_data->conn(), order.CarCPH))
            return false;
        // The plate is checked in the register first, then the schedule is asked. Stop aborts the
        // save, and ClashAccepted lets SaveOrder store a clash the operator accepted.
        const ScheduleAnswer schedule = AskCarSchedule(KindRental, int(order.FixNum), order.CarCPH,
                                                       CarBeginDate->text(), CarEndDate->text(), order.YdCarCode);
        if (schedule == ScheduleAnswer::Stop)
            return false;
        takeSaved(SaveOrder(core::DM_data->conn(), order, callId_, schedule == ScheduleAnswer::ClashAccepted,
                            loadedForSave()));
        return true;
    });
    if (!saved)
        return false;
    // After a save the form is rebuilt from scratch, without keeping the customer, and the current
    // order is reloaded.
    ClearOrderForm(false);
    return true;
}

void TFrmFixInfo::btnSaveClick() {
    Save();
}

void TFrmFixInfo::CollectRentClick() {
    if (collectShownRent(core::QxZulinShouyin, KindRental))
        RefreshOrderStatus();
}

void TFrmFixInfo::RefundExcessClick() {
    if (refundShownExcess(core::QxZulinShouyin, KindRental))
        RefreshOrderStatus();
}

void TFrmFixInfo::CollectDepositClick() {
    if (collectShownDeposit(core::QxZulinYayin, GateNeed::NotVoid, KindRental))
        RefreshOrderStatus();
}

void TFrmFixInfo::buildActionMenus(QBoxLayout* side, QBoxLayout* bottom) {
    QMenu* sms = menuButton(btnSms, "btnSms", QStringLiteral("短信发送"));
    // Each item sends the message of its kind for the current id and order number.
    const auto smsItem = [this, sms](const char* name, const QString& text, OrderSms item) {
        core::AddMenuAction(sms, name, text, this, [this, item] { SendOrderSms(currentId(), CarCode->text(), item); });
    };
    smsItem("N_SmsCustomer", QStringLiteral("用户短信"), OrderSms::Customer);
    smsItem("N_SmsDrivers", QStringLiteral("代驾短信"), OrderSms::Drivers);
    smsItem("N_SmsSettlement", QStringLiteral("结算短信"), OrderSms::Settlement);
    smsItem("N_SmsAffiliation", QStringLiteral("挂靠短信"), OrderSms::Affiliation);
    btnSms->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // as wide as the buttons around it
    // The SMS button goes directly below the deposit button.
    side->insertWidget(side->indexOf(btnDeposit) + 1, btnSms);

    buildOrderMenus([this] { PrintContractClick(); }, [this] { PrintSettlementClick(); },
                    [this](DocumentAction a) { DocumentActionClick(a); });
    // Every insert uses the same index, so each one pushes the earlier ones right. The row ends as
    // Print, Check, Delete, Save.
    const int at = bottom->indexOf(btnSave);
    bottom->insertWidget(at, btnDelete);
    bottom->insertWidget(at, btnCheck);
    bottom->insertWidget(at, btnPrint);

    // The reservation taken up: picked, or typed and left. The picker closed without a choice
    // leaves the reservation the order takes up.
    addPicker(
        YdCarCode,
        [] {
            // A picker closed without a choice returns nullopt, so the reservation already taken
            // stays.
            const QString number = PickOpenReservation();
            return number.isEmpty() ? std::nullopt : std::optional<QString>(number);
        },
        [this](const QString&) { importTypedReservation(); });
    // Leaving the field also imports. importTypedReservation ignores a number that is already
    // imported, so repeated focus changes do nothing.
    connect(YdCarCode, &QLineEdit::editingFinished, this, &TFrmFixInfo::importTypedReservation);
}

void TFrmFixInfo::addInfoButtons(QVBoxLayout* side) {
    buildInfoButtons([this] { OntherClick(); }, [this] { GenClick(); }, [this] { GaiClick(); });
    for (QPushButton* b : {btnOnther, btnGen, btnGai})
        side->addWidget(b);
}

void TFrmFixInfo::OntherClick() {
    editMoreInfo();
}

void TFrmFixInfo::GenClick() {
    openTrackingNotes(core::QxZulinGen);
}

void TFrmFixInfo::GaiClick() {
    openChangeLog(core::QxZulinGai);
}

void TFrmFixInfo::DocumentActionClick(DocumentAction action) {
    runAction(action, kOrderCaption, KindRental, [this](qint64 id) { LoadOrder(id); });
}

void TFrmFixInfo::PrintContractClick() {
    // With no order number there is nothing to print.
    if (CarCode->text().trimmed().isEmpty())
        return;
    PrintRentalContract(currentId());
    // The print is recorded on the order, so the shown order is reloaded if its row changed.
    reloadIfChanged(); // the print is recorded on the order
}

void TFrmFixInfo::PrintSettlementClick() {
    if (CarCode->text().trimmed().isEmpty())
        return;
    PrintRentalSettlement(currentId());
    reloadIfChanged();
}

void TFrmFixInfo::importTypedReservation() {
    const QString number = YdCarCode->text().trimmed();
    // An empty number, or the one already imported, does nothing.
    if (!number.isEmpty() && number != importedReservation_)
        ImportReservation(number);
}

bool TFrmFixInfo::ImportReservation(const QString& number) {
    std::optional<ReservationImport> found;
    try {
        found = ReadReservationForImport(core::DM_data->conn(), number, core::DM_data->DepartFilter);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntFixMain"), QStringLiteral("ImportReservation"), number);
        return false;
    }
    if (!found) {
        // The order keeps what it had, including the reservation it took up before.
        YdCarCode->setText(importedReservation_);
        return tell(QStringLiteral("预约单 %1 不存在、已取消或已被使用！").arg(number.trimmed()));
    }
    const ReservationImport& r = *found;
    core::SelectStoredID(DepartID, r.DepartID);
    selectText(UserType, r.UserType);
    CustomCode->setText(r.CustomCode);
    UserName->setText(r.UserName);
    UserAddress->setText(r.UserAddress);
    MobilePhone->setText(r.MobilePhone);
    UserTele->setText(r.UserTele);
    selectText(ZhengjianType, r.ZhengjianType);
    ZhengjianCode->setText(r.ZhengjianCode);
    selectText(InfoCome, r.InfoCome);
    selectText(Yongtu, r.Yongtu);
    JieshaoPenson->setText(r.JieshaoPenson);
    CarCPH->setText(r.CarCPH);
    // A stored mode that is not in kModes gives -1 and leaves no mode selected.
    QixianType->setCurrentIndex(kModes.indexOf(r.QixianType));
    showUsage(r.UsHourBegin, r.UsHourCaoPrice, r.UsMinBegin, r.UsMinCaoPrice, r.UsCarNumber);
    CarBeginDate->setDateTime(r.CarBeginDate);
    CarEndDate->setDateTime(r.CarEndDate);
    // The car's list price is filled first so that the agreed price below can overwrite it.
    // CalcOrderMoney then recomputes the totals from the result.
    FillCarPrice(r.CarCPH, 0);
    // The price agreed on the reservation wins over the car's list price.
    if (core::GetSysbaseValue(28) == 1)
        showAmount(ZujinMoneys, r.ZujinMoneys);
    else
        showAmount(CarDayPrice, r.CarDayPrice);
    // A deposit already taken stays: the order keeps it whatever the reservation expected.
    if (r.YjYajinMoneys && !r.YjYajinMoneys->isZero() && !YajinMoneys->isReadOnly())
        showAmount(YajinMoneys, r.YjYajinMoneys);
    CalcOrderMoney();
    // The order date becomes the server's current time, not the reservation's date.
    CarDate->setDateTime(core::GetServerDateTime());
    core::SelectStoredCode(YewuMan, r.YewuMan);
    core::SelectStoredCode(YewuMan2, r.YewuMan2);
    core::SelectStoredCode(JSMan, r.JSMan);
    TeshuNote->setText(r.TeshuNote);
    Notes->setPlainText(r.Notes);
    // These contact and guarantor fields have no controls. They are kept in loaded_ so that saving
    // writes them with the order.
    loaded_.Email = r.Email;
    loaded_.WeixinCode = r.WeixinCode;
    loaded_.QQCode = r.QQCode;
    loaded_.BankInfo = r.BankInfo;
    loaded_.Zhifubao = r.Zhifubao;
    loaded_.DanbaoRen = r.DanbaoRen;
    loaded_.DanbaoTel = r.DanbaoTel;
    loaded_.DanbaoAdder = r.DanbaoAdder;
    loaded_.DanbaoZJ = r.DanbaoZJ;
    loaded_.DanbaoGs = r.DanbaoGs;
    loaded_.DanbaoZJCode = r.DanbaoZJCode;
    QuCarAddress->setText(r.QuCarAddress);
    HuanCarAddress->setText(r.HuanCarAddress);
    // The marker is set before the text, so the text change that follows is not imported a second
    // time.
    importedReservation_ = r.CarCode;
    YdCarCode->setText(r.CarCode);
    pricing_->enableUsageFields();
    return true;
}

void TFrmFixInfo::FillCarPrice(const QString& plate, int reason) {
    pricing_->FillCarPrice(plate, reason);
}

void TFrmFixInfo::CalcOrderMoney() {
    pricing_->CalcOrderMoney();
}

TFrmFixInfo* ShowFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate) {
    // Each call creates and shows a new window. Nothing here looks for an open one.
    auto* window = new TFrmFixInfo(id, list, phone, callId, plate);
    window->show();
    return window;
}

TFrmFixInfo* OpenFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate) {
    // Forwards to ShowFixInfo unchanged.
    return ShowFixInfo(id, list, phone, callId, plate);
}

} // namespace rental
