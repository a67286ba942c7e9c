#include "longterm/UntChangZu.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntHuifangEdit.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "longterm/ChangzuPricing.h"
#include "longterm/ChangzuSave.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "rental/CarRent.h"
#include "rental/DocumentFlags.h"
#include "rental/DocumentStatus.h"
#include "rental/OrderMoney.h"
#include "rental/ScheduleCheck.h"
#include "rental/server/ScheduleCheck.h"
#include "rental/UntFixOnther.h"
#include "rental/UntRepChangeEdit.h"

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

using rental::DocumentAction;
using rental::GateNeed;

namespace {

const QString kCaption = QStringLiteral("长租单");
const QString kTitle = QStringLiteral("系统提示");
constexpr int kDictAccessories = 26;
constexpr int kDiscountSwitch = 19;
// Staff kinds of the staff lists.
constexpr int kStaffDriver = 0;
constexpr int kStaffAll = -1;

const QStringList& longTermModes() {
    static const QStringList modes{kModeMonth, kModeYear};
    return modes;
}

} // namespace

TFrmChangZu::TFrmChangZu(qint64 id, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId)
    : DocumentWindow(kCaption), DocumentForm(this), phone_(phone.trimmed()), plate_(plate.trimmed()), callId_(callId) {
    setObjectName(QStringLiteral("TFrmChangZu"));
    setCurrentId(id);
    buildForm();
    fillLists();
    finishForm(list, btnPrior, btnNext);
    ResetChangZu(false);
    resize(sizeHint().expandedTo(QSize(1000, 720)));
}

void TFrmChangZu::buildForm() {
    line(CarCode, "CarCode", true);
    line(YdCarCode, "YdCarCode");
    combo(DepartID, "DepartID");
    date(CarDate, "CarDate");
    CarDate->setReadOnly(true);
    stateLabel();
    LabelMoneys = new QLabel(this);
    LabelMoneys->setObjectName(QStringLiteral("LabelMoneys"));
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
    CarBeginDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarBeginDate->setObjectName(QStringLiteral("CarBeginDate"));
    CarEndDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarEndDate->setObjectName(QStringLiteral("CarEndDate"));
    SuicarFujian = new QListWidget(this);
    SuicarFujian->setObjectName(QStringLiteral("SuicarFujian"));
    SuicarFujian->setFlow(QListView::LeftToRight);
    SuicarFujian->setWrapping(true);
    SuicarFujian->setMaximumHeight(60);
    combo(YancheMan, "YancheMan");
    date(YancheDate, "YancheDate");
    date(QucheDate, "QucheDate");
    money(YajinMoneys, "YajinMoneys");
    money(ZujinMoneys, "ZujinMoneys");
    money(DaijiaMoney, "DaijiaMoney");
    money(KDSumMoney, "KDSumMoney");
    KDSumMoney->setReadOnly(true);
    combo(YewuMan, "YewuMan");
    combo(YewuMan2, "YewuMan2");
    combo(JSMan, "JSMan");
    line(TeshuNote, "TeshuNote");
    notesField();

    // The usage days are kept as loaded; their boxes are not shown.
    WeekLabel = new QLabel(QStringLiteral("用车范围"), this);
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
    header->addWidget(LabelFlag, 1);
    QGroupBox* customer = group(QStringLiteral("客户信息"),
                                {{QStringLiteral("客户编号"), CustomCode},
                                 {QStringLiteral("客户名称"), UserName},
                                 {QStringLiteral("客户类型"), UserType},
                                 {QStringLiteral("手机号码"), MobilePhone},
                                 {QStringLiteral("备用电话"), UserTele},
                                 {QStringLiteral("联系地址"), UserAddress},
                                 {QStringLiteral("证件类型"), ZhengjianType},
                                 {QStringLiteral("证件号码"), ZhengjianCode},
                                 {QStringLiteral("信息来源"), InfoCome},
                                 {QStringLiteral("租赁用途"), Yongtu},
                                 {QStringLiteral("介 绍 人"), JieshaoPenson}},
                                3);
    QGroupBox* car = group(QStringLiteral("车辆信息"),
                           {{QStringLiteral("车 牌 号"), CarCPH},
                            {QStringLiteral("车辆类型"), CarPmtype},
                            {QStringLiteral("车辆名称"), CarName},
                            {QStringLiteral("车辆颜色"), CarYanse},
                            {QStringLiteral("油电类型"), RanyouType},
                            {QStringLiteral("发动机号"), FadongCode},
                            {QStringLiteral("车 架 号"), ChejiaCode},
                            {QStringLiteral("代驾人员"), DaijiaMan},
                            {QStringLiteral("代驾人员2"), DaijiaMan2}},
                           3);
    QGroupBox* billing = group(QStringLiteral("租赁信息"),
                               {{QStringLiteral("计费模式"), QixianType},
                                {QStringLiteral("租车期限"), CarBeginDate},
                                {QStringLiteral("至"), CarEndDate},
                                {QStringLiteral("应收押金"), YajinMoneys},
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
                             {{QStringLiteral("业务人员"), YewuMan},
                              {QStringLiteral("业务人员2"), YewuMan2},
                              {QStringLiteral("经 手 人"), JSMan},
                              {QStringLiteral("特殊要求"), TeshuNote},
                              {QStringLiteral("备    注"), Notes}},
                             3);

    auto* side = new QVBoxLayout;
    buildSide(side);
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
    connectFields();
}

void TFrmChangZu::buildSide(QVBoxLayout* side) {
    const auto button = [this, side](QPushButton*& b, const char* name, const QString& text, void (TFrmChangZu::*click)()) {
        b = core::NewPushButton(this, name, text);
        connect(b, &QPushButton::clicked, this, click);
        side->addWidget(b);
    };
    button(btnShouyin, "btnShouyin", QStringLiteral("租金收银"), &TFrmChangZu::CollectRentClick);
    button(btnYayin, "btnYayin", QStringLiteral("押金收银"), &TFrmChangZu::CollectDepositClick);
    button(btnTuiyajin, "btnTuiyajin", QStringLiteral("退还押金"), &TFrmChangZu::TuiyajinClick);
    button(btnBance, "btnBance", QStringLiteral("还车结算"), &TFrmChangZu::JiesuanClick);
    button(btnJiuyuan, "btnJiuyuan", QStringLiteral("救援管理"), &TFrmChangZu::JiuyuanClick);
    button(btnHui, "btnHui", QStringLiteral("回访处理"), &TFrmChangZu::HuifangClick);
    button(btnImage, "btnImage", QStringLiteral("图片管理"), &TFrmChangZu::ImageClick);
    buildInfoButtons([this] { editMoreInfo(); }, [this] { GenClick(); }, [this] { GaiClick(); });
    side->addWidget(btnGen);
    side->addWidget(btnGai);
    button(btnTel, "btnTel", QStringLiteral("来电记录"), &TFrmChangZu::TelClick);
    side->addWidget(btnOnther);
    side->addStretch();
}

void TFrmChangZu::buildMenus() {
    QMenu* print = menuButton(btnPrint, "btnPrint", QStringLiteral("打印"));
    core::AddMenuAction(print, "N_PrintContract", QStringLiteral("打印合同"), this, [this] { PrintContractClick(); });
    core::AddMenuAction(print, "N_PrintSettlement", QStringLiteral("打印结算"), this, [this] { PrintSettlementClick(); });
    QMenu* check = menuButton(btnCheck, "btnCheck", QStringLiteral("审核"));
    const auto act = [this](DocumentAction a) { return [this, a] { DocumentActionClick(a); }; };
    N_Check = core::AddMenuAction(check, "N_Check", QStringLiteral("审核"), this, act(DocumentAction::Audit));
    N_Uncheck = core::AddMenuAction(check, "N_Uncheck", QStringLiteral("反审核"), this, act(DocumentAction::Unaudit));
    N_Seal = core::AddMenuAction(check, "N_Seal", QStringLiteral("封单"), this, act(DocumentAction::Seal));
    N_Unseal = core::AddMenuAction(check, "N_Unseal", QStringLiteral("反封单"), this, act(DocumentAction::Unseal));
    QMenu* del = menuButton(btnDelete, "btnDelete", QStringLiteral("删除"));
    core::AddMenuAction(del, "N_Void", QStringLiteral("作废"), this, act(DocumentAction::Void));
    core::AddMenuAction(del, "N_Delete", QStringLiteral("彻底删除"), this, act(DocumentAction::Delete));
}

void TFrmChangZu::connectFields() {
    connectPickers([this](const QString& code) { LoadChangzuCustom(code); },
                   [this] { FillChangzuPrice(CarCPH->text(), true); });
    connect(CarCPH, &QLineEdit::editingFinished, this, [this] { FillChangzuPrice(CarCPH->text(), true); });
    connect(QixianType, &QComboBox::activated, this, [this] { FillChangzuPrice(CarCPH->text(), false); });
    for (core::TMoneyEdit* amount : {YajinMoneys, ZujinMoneys, DaijiaMoney})
        connect(amount, &QLineEdit::textChanged, this, [this] { CalcChangzuSum(); });
    for (core::TDateEdit* term : {CarBeginDate, CarEndDate})
        connect(term, &QLineEdit::editingFinished, this, [this] { CalcChangzuSum(); });
}

void TFrmChangZu::fillLists() {
    fillSharedLists(QStringLiteral("and DepartFlag = 0"));
    core::FillPensonCombo(DaijiaMan, kStaffDriver);
    core::FillPensonCombo(DaijiaMan2, kStaffDriver);
    core::FillPensonCombo(YancheMan, kStaffAll);
    core::FillSBCheckList(SuicarFujian, QString(), kDictAccessories);
}

void TFrmChangZu::clearForm(bool keepCustomer) {
    ResetChangZu(keepCustomer);
}

void TFrmChangZu::ResetChangZu(bool keepCustomer) {
    resetFields(keepCustomer, phone_);
    for (QCheckBox* day : WeekDays)
        day->setChecked(false);
    loadedContract_.clear();
    sealed_ = false;
    pricedPlate_.clear();
    pricedMode_ = QixianType->currentText();
    for (int i = 0; i < SuicarFujian->count(); ++i)
        SuicarFujian->item(i)->setCheckState(Qt::Unchecked);
    LabelMoneys->clear();
    LockSettledChangzu();
    if (!plate_.isEmpty()) {
        CarCPH->setText(plate_);
        FillChangzuPrice(plate_, true);
    }
    LoadChangZu(currentId());
    Onther->SetInfo(rental::FixOntherInfo::of(loaded_));
    markSaved();
}

void TFrmChangZu::showRecord(const rental::server::DocumentRecord& r, const server::ChangzuExtras& extras) {
    showIdentityCustomerCar(r);
    YdCarCode->setText(r.YdCarCode);
    FadongCode->setText(r.FadongCode);
    ChejiaCode->setText(r.ChejiaCode);
    core::SelectComboCode(DaijiaMan, r.DaijiaMan);
    core::SelectComboCode(DaijiaMan2, r.DaijiaMan2);
    core::FillSBCheckList(SuicarFujian, r.SuicarFujian, kDictAccessories);
    core::SelectComboCode(YancheMan, extras.YancheMan);
    YancheDate->setDateTime(extras.YancheDate);
    QucheDate->setDateTime(extras.QucheDate);
    for (int i = 0; i < 7; ++i)
        WeekDays[i]->setChecked(extras.WeekFlag & (1 << i));
    showAmount(YajinMoneys, r.YajinMoneys);
    showAmount(ZujinMoneys, r.ZujinMoneys);
    showAmount(DaijiaMoney, r.DaijiaMoney);
    showAmount(KDSumMoney, r.KDSumMoney);
    showStaffAndNotes(r);
}

void TFrmChangZu::LoadChangZu(qint64 id) {
    if (id > 0) {
        auto& conn = core::DM_data->conn();
        const auto record = rental::server::LoadDocument(conn, id);
        const auto extras = server::LoadChangzuExtras(conn, id);
        if (record && extras && record->FixType == rental::KindLongTerm) {
            loaded_ = *record;
            showRecord(*record, *extras);
            pricedPlate_ = record->CarCPH.trimmed();
            pricedMode_ = QixianType->currentText().trimmed();
            loadedContract_ = record->YdCarCode;
            sealed_ = (record->DanjuFlags & rental::FlagSealed) != 0;
            YajinMoneys->setReadOnly((record->DanjuFlags & rental::FlagDepositTaken) != 0);
            ShowChangzuMoneyState();
        } else {
            setCurrentId(-1);
            tell(QStringLiteral("单据不存在，可能已被删除！"));
        }
    }
    SetChangZuButtons();
}

void TFrmChangZu::SetChangZuButtons() {
    const auto& rights = core::DM_data->RightFlags;
    const bool saved = currentId() > 0;
    const bool audited = (loaded_.DanjuFlags & rental::FlagAudited) != 0;
    N_Check->setEnabled(rights[core::QxChangzuCheck] && !sealed_ && !audited);
    N_Uncheck->setEnabled(rights[core::QxChangzuCheck] && !sealed_ && audited);
    N_Seal->setEnabled(rights[core::QxChangzuFendan] && !sealed_);
    N_Unseal->setEnabled(rights[core::QxChangzuFendan] && sealed_);
    btnCheck->setEnabled(saved && (N_Check->isEnabled() || N_Uncheck->isEnabled() || N_Seal->isEnabled()
                                   || N_Unseal->isEnabled()));
    btnDelete->setEnabled(rights[core::QxChangzuDel] && saved && !sealed_);
    btnSave->setEnabled(rights[core::QxChangzuFendanEdit] || !sealed_);
    btnPrint->setEnabled(rights[core::QxChangzuPrint]);
}

bool TFrmChangZu::LoadChangzuCustom(const QString& code) {
    if (!fillCustomerFields(code))
        return false;
    const QString plate = CarCPH->text().trimmed();
    if (core::GetSysbaseValue(kDiscountSwitch) == 1 && !plate.isEmpty()) {
        showAmount(ZujinMoneys, rental::GetCarRent(code.trimmed(), plate, QixianType->currentText()));
        CalcChangzuSum();
    }
    return true;
}

void TFrmChangZu::FillChangzuPrice(const QString& plateText, bool copyCar) {
    const QString plate = plateText.trimmed();
    const QString mode = QixianType->currentText().trimmed();
    const QString customer = CustomCode->text().trimmed();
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
            showAmount(YajinMoneys, car->deposit);
        showAmount(ZujinMoneys, car->rent);
    }
    CalcChangzuSum();
    pricedPlate_ = plate;
    pricedMode_ = mode;
}

void TFrmChangZu::CalcChangzuSum() {
    Money sum;
    for (const core::TMoneyEdit* amount : {YajinMoneys, ZujinMoneys, DaijiaMoney})
        sum += amount->money().value_or(Money());
    showAmount(KDSumMoney, sum);
}

void TFrmChangZu::ShowChangzuMoneyState() {
    auto& conn = core::DM_data->conn();
    db::Query q(conn, QStringLiteral("SELECT DanjuFlags, SumMoneys, SumShoukMoney, SumQKMoney, YTYajinMoney, SyYajinMoney "
                                     "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(currentId()).exec();
    if (!q.next())
        return;
    rental::OrderMoneyState s;
    s.danjuFlags = int(q.integer(0));
    s.sumMoneys = q.money(1).value_or(Money());
    s.collected = q.money(2).value_or(Money());
    s.owed = q.money(3).value_or(Money());
    s.refunded = q.money(4).value_or(Money());
    s.remaining = q.money(5).value_or(Money());
    LabelMoneys->setText(rental::OrderMoneyText(s));
    if (const auto status = rental::LoadDocumentStatus(conn, currentId()))
        LabelFlag->setText(rental::OrderStateText(*status, core::GetServerDateTime()));
    LockSettledChangzu();
}

void TFrmChangZu::LockSettledChangzu() {
    const bool settled = LabelFlag->text().trimmed() == QStringLiteral("已结算");
    for (QWidget* w : std::initializer_list<QWidget*>{CarCPH, QixianType, CarBeginDate, CarEndDate, YajinMoneys,
                                                      ZujinMoneys, DaijiaMoney, SuicarFujian})
        w->setEnabled(!settled);
}

bool TFrmChangZu::CheckChangzuAction(core::RightFlag right, GateNeed need) {
    if (CarCode->text().trimmed().isEmpty())
        return false;
    return rental::CheckDocumentAction(currentId(), right, need);
}

bool TFrmChangZu::CheckChangzuInput() {
    if (DepartID->currentIndex() < 0)
        return tell(QStringLiteral("请选择服务门店！"));
    if (UserName->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入客户名称！"));
    if (MobilePhone->text().trimmed().isEmpty())
        return tell(QStringLiteral("手机号码必须输入！"));
    if (CarCPH->text().trimmed().isEmpty())
        return tell(QStringLiteral("请选择车辆信息！"));
    if (!CarBeginDate->hasValue() || !CarEndDate->hasValue())
        return tell(QStringLiteral("请输入正确的租车期限！"));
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

rental::server::DocumentRecord TFrmChangZu::collect() const {
    rental::server::DocumentRecord r = loaded_;
    rental::FixOntherInfo::of(loaded_).trimmed().applyTo(r);
    r.FixNum = currentId() > 0 ? currentId() : -1;
    r.FixType = rental::KindLongTerm;
    collectShared(r);
    r.YdCarCode = YdCarCode->text().trimmed();
    r.FadongCode = FadongCode->text().trimmed();
    r.ChejiaCode = ChejiaCode->text().trimmed();
    r.DaijiaMan = staffCode(DaijiaMan);
    r.DaijiaMan2 = staffCode(DaijiaMan2);
    r.SuicarFujian = core::GetCheckListText(SuicarFujian);
    r.ZujinMoneys = ZujinMoneys->money();
    r.DaijiaMoney = DaijiaMoney->money();
    r.KDSumMoney = KDSumMoney->money();
    return r;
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
    if (sealed_ && !core::DM_data->RightFlags[core::QxChangzuFendanEdit])
        return tell(QStringLiteral("已经封单不能在修改！"));
    if (!core::CheckNumberEdits(this) || !CheckChangzuInput())
        return false;
    CalcChangzuSum();
    rental::server::DocumentRecord order = collect();
    const server::ChangzuExtras extras = collectExtras();
    const bool saved = writeDocument(QStringLiteral("UntChangZu"), currentId() < 1, [&] {
        // The schedule's document kind covers the rental and the long-term orders alike.
        if (!rental::CheckCarRecord(rental::server::kScheduleRental, order.FixNum, order.CarCPH, CarBeginDate->text(),
                                    CarEndDate->text()))
            return false;
        const rental::server::SavedDocument written = SaveChangzuOrder(core::DM_data->conn(), order, extras, callId_);
        setCurrentId(written.fixNum);
        CarCode->setText(written.carCode);
        // The call is linked once.
        if (callId_ > 0) {
            callId_ = 0;
            phone_.clear();
        }
        return true;
    });
    if (!saved)
        return false;
    ResetChangZu(false);
    return true;
}

bool TFrmChangZu::depositTaken() {
    return core::DM_data->conn()
               .scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {currentId()})
               .toInt()
           & rental::FlagDepositTaken;
}

void TFrmChangZu::CollectRentClick() {
    if (!CheckChangzuAction(core::QxChangzuShouyin))
        return;
    if (rental::CollectRent(currentId(), ZujinMoneys->money(), DaijiaMoney->money(), rental::KindLongTerm))
        ShowChangzuMoneyState();
}

void TFrmChangZu::CollectDepositClick() {
    if (!CheckChangzuAction(core::QxChangzuYayin))
        return;
    if (rental::CollectDeposit(currentId(), YajinMoneys->money(), rental::KindLongTerm)) {
        YajinMoneys->setReadOnly(true);
        ShowChangzuMoneyState();
    }
}

void TFrmChangZu::TuiyajinClick() {
    if (!CheckChangzuAction(core::QxChangzuTuiyajin))
        return;
    if (!depositTaken())
        return void(tell(QStringLiteral("未收取押金，不能退押金操作！")));
    ShowChangzuTuiyajin(currentId(), nullptr);
    ShowChangzuMoneyState();
}

void TFrmChangZu::JiesuanClick() {
    if (!CheckChangzuAction(core::QxChangzuJiesuan))
        return;
    ShowChangzuJiesuan(currentId(), nullptr);
    ShowChangzuMoneyState();
}

void TFrmChangZu::JiuyuanClick() {
    if (CheckChangzuAction(core::QxChangzuJiuyuan))
        ShowCzJiuyuan(currentId(), nullptr);
}

void TFrmChangZu::HuifangClick() {
    if (CheckChangzuAction(core::QxChangzuHuifang, GateNeed::AnyState))
        customers::ShowHuifangEdit(currentId(), 0);
}

void TFrmChangZu::ImageClick() {
    if (CheckChangzuAction(core::QxChangzuImage, GateNeed::AnyState))
        core::ShowFixImageInfo(int(currentId()), CarCode->text().trimmed(), core::ImgOwnerDocument, 0);
}

void TFrmChangZu::GenClick() {
    if (CheckChangzuAction(core::QxChangzuGen, GateNeed::AnyState))
        rental::ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), rental::TFrmFixChangeEdit::ModeTrackingNotes);
}

void TFrmChangZu::GaiClick() {
    if (CheckChangzuAction(core::QxChangzuGai, GateNeed::AnyState))
        rental::ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), rental::TFrmFixChangeEdit::ModeChangeLog);
}

void TFrmChangZu::TelClick() {
    if (CheckChangzuAction(core::QxChangzuTel, GateNeed::AnyState))
        customers::ShowFixComeTelCx(CarCode->text().trimmed(), MobilePhone->text().trimmed(),
                                    UserTele->text().trimmed());
}

void TFrmChangZu::PrintContractClick() {
    if (!CarCode->text().trimmed().isEmpty())
        PrintChangzuContract(currentId());
}

void TFrmChangZu::PrintSettlementClick() {
    if (!CarCode->text().trimmed().isEmpty())
        PrintChangzuSettlement(currentId());
}

void TFrmChangZu::DocumentActionClick(DocumentAction action) {
    const qint64 id = currentId();
    if (id < 1 || CarCode->text().trimmed().isEmpty())
        return;
    const QString number = CarCode->text().trimmed();
    if (action == DocumentAction::Void
        && core::ShowBox(kTitle, QStringLiteral("确定要作废长租单 %1 吗？").arg(number), ui::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (action == DocumentAction::Delete
        && core::ShowBox(kTitle, QStringLiteral("确定要彻底删除长租单 %1 吗？删除后不能恢复！").arg(number),
                         ui::Icon::Question, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    const QString failure = rental::ApplyDocumentAction(id, action);
    if (!failure.isEmpty()) {
        tell(failure);
        return;
    }
    tell(rental::DocumentActionDoneText(action, rental::KindLongTerm));
    if (action == DocumentAction::Delete) {
        setCurrentId(-1);
        ResetChangZu(false);
    } else {
        LoadChangZu(id);
    }
}

TFrmChangZu* OpenChangZu(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate,
                         qint64 callId) {
    auto* window = new TFrmChangZu(fixNum, list, phone, plate, callId);
    window->show();
    return window;
}

void ShowChangZu(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId) {
    OpenChangZu(fixNum, list, phone, plate, callId);
}

} // namespace longterm
