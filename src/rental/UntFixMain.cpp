#include "rental/UntFixMain.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "core/shell/FeatureRegistry.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntHuifangEdit.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "rental/DocumentFlags.h"
#include "rental/DocumentStatus.h"
#include "rental/OrderMessages.h"
#include "rental/OrderMoney.h"
#include "rental/OrderPricing.h"
#include "rental/OrderPrint.h"
#include "rental/OrderSave.h"
#include "rental/ReservationImport.h"
#include "rental/ScheduleCheck.h"
#include "rental/SharedRoutines.h"
#include "rental/UntFixOnther.h"
#include "rental/UntRepChangeEdit.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rental {

namespace {

const QString kCaption = QStringLiteral("租赁单");
const QString kTitle = QStringLiteral("系统提示");
// Dictionary lists only the order window has.
constexpr int kDictAccessories = 26;

// Staff kind of the drivers' lists.
constexpr int kStaffDriver = 0;

} // namespace

TFrmFixInfo::TFrmFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate)
    : DocumentWindow(kCaption), DocumentForm(this), phone_(phone.trimmed()), callId_(callId), plate_(plate.trimmed()) {
    setObjectName(QStringLiteral("TFrmFixInfo"));
    setCurrentId(id);
    buildForm();
    fillLists();
    finishForm(list, btnPrior, btnNext);
    ClearOrderForm(false);
    resize(sizeHint().expandedTo(QSize(1000, 760)));
}

void TFrmFixInfo::buildForm() {
    line(CarCode, "CarCode", true);
    line(YdCarCode, "YdCarCode");
    combo(DepartID, "DepartID");
    stateLabel();
    LabelMoneys = new QLabel(this);
    LabelMoneys->setObjectName(QStringLiteral("LabelMoneys"));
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
    SuicarFujian = new QListWidget(this);
    SuicarFujian->setObjectName(QStringLiteral("SuicarFujian"));
    SuicarFujian->setFlow(QListView::LeftToRight);
    SuicarFujian->setWrapping(true);
    SuicarFujian->setMaximumHeight(60);
    line(TeshuNote, "TeshuNote");
    notesField();
    line(QuCarAddress, "QuCarAddress");
    line(HuanCarAddress, "HuanCarAddress");

    // Totals drive prices (switch 28): the operator types rent and driver fee and the unit
    // prices follow; otherwise the unit prices drive the totals.
    const bool totalsDrive = core::GetSysbaseValue(28) == 1;
    CarDayPrice->setReadOnly(totalsDrive);
    DaijiaPrice->setReadOnly(totalsDrive);
    ZujinMoneys->setReadOnly(!totalsDrive);
    DaijiaMoney->setReadOnly(!totalsDrive);

    QHBoxLayout* header = headerRow({{QStringLiteral("租赁单号"), CarCode},
                                     {QStringLiteral("预约单号"), YdCarCode},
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
                            {QStringLiteral("发动机号"), FadongCode}},
                           3);
    QGroupBox* billing = group(QStringLiteral("租赁信息"),
                               {{QStringLiteral("计费模式"), QixianType},
                                {QStringLiteral("租车期限"), CarBeginDate},
                                {QStringLiteral("至"), CarEndDate},
                                {QStringLiteral("租赁单价"), CarDayPrice},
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
                             {{QStringLiteral("业务人员"), YewuMan},
                              {QStringLiteral("业务人员2"), YewuMan2},
                              {QStringLiteral("经 手 人"), JSMan},
                              {QStringLiteral("代驾人员"), DaijiaMan},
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
    connect(btnDeposit, &QPushButton::clicked, this, &TFrmFixInfo::CollectDepositClick);
    auto* side = new QVBoxLayout;
    side->addWidget(btnRent);
    side->addWidget(btnDeposit);
    addInfoButtons(side);
    buildLaunchers(side);
    side->addStretch();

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
    buildActionMenus(side, bottom);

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
    fields.usageLocked = [this] { return LabelFlag->text() == QStringLiteral("已结算"); };
    pricing_ = new OrderPricing(fields, core::DM_data->conn(), this);
}

void TFrmFixInfo::fillLists() {
    fillSharedLists();
    core::FillPensonCombo(DaijiaMan, kStaffDriver);
    core::FillPensonCombo(DaijiaMan2, kStaffDriver);
    core::FillSBCheckList(SuicarFujian, {}, kDictAccessories);
}

void TFrmFixInfo::clearForm(bool keepCustomer) {
    ClearOrderForm(keepCustomer);
}

void TFrmFixInfo::ClearOrderForm(bool keepCustomer) {
    resetFields(keepCustomer, phone_);
    importedReservation_.clear();
    sealed_ = false;
    pricing_->setPriced({}, QixianType->currentText());
    for (int i = 0; i < SuicarFujian->count(); ++i)
        SuicarFujian->item(i)->setCheckState(Qt::Unchecked);
    LabelMoneys->clear();
    LockSettledFields();
    if (!plate_.isEmpty()) {
        CarCPH->setText(plate_);
        FillCarPrice(plate_, 0);
    }
    LoadOrder(currentId());
    Onther->SetInfo(FixOntherInfo::of(loaded_));
    markSaved();
}

void TFrmFixInfo::showRecord(const server::DocumentRecord& r) {
    showIdentityCustomerCar(r);
    YdCarCode->setText(r.YdCarCode);
    FadongCode->setText(r.FadongCode);
    ChejiaCode->setText(r.ChejiaCode);
    showAmount(DayMaxLichen, r.DayMaxLichen);
    showAmount(LichenPrice, r.LichenPrice);
    showAmount(YajinMoneys, r.YajinMoneys);
    showAmount(ZujinMoneys, r.ZujinMoneys);
    showAmount(KDSumMoney, r.KDSumMoney);
    showAmount(DaijiaMoney, r.DaijiaMoney);
    showPrice(CarDayPrice, r.CarDayPrice);
    showPrice(DaijiaPrice, r.DaijiaPrice);
    showStaffAndNotes(r);
    core::SelectComboCode(DaijiaMan, r.DaijiaMan);
    core::SelectComboCode(DaijiaMan2, r.DaijiaMan2);
    core::FillSBCheckList(SuicarFujian, r.SuicarFujian, kDictAccessories);
}

void TFrmFixInfo::LoadOrder(qint64 id) {
    if (id > 0) {
        const auto record = server::LoadDocument(core::DM_data->conn(), id);
        if (record && record->FixType == KindRental) {
            loaded_ = *record;
            showRecord(*record);
            pricing_->setPriced(record->CarCPH, QixianType->currentText());
            importedReservation_ = record->YdCarCode;
            sealed_ = (record->DanjuFlags & FlagSealed) != 0;
            YajinMoneys->setReadOnly((record->DanjuFlags & FlagDepositTaken) != 0);
            RefreshOrderStatus();
        } else {
            setCurrentId(-1);
            tell(QStringLiteral("单据不存在，可能已被删除！"));
        }
    }
    pricing_->enableUsageFields();
    updateButtons();
}

void TFrmFixInfo::updateButtons() {
    const auto& rights = core::DM_data->RightFlags;
    btnSave->setEnabled(rights[core::QxZulinFendanEdit] || !sealed_);
    updateActionMenus();
}

bool TFrmFixInfo::FillCustomer(const QString& code) {
    if (!fillCustomerFields(code))
        return false;
    if (core::GetSysbaseValue(19) == 1 && core::GetSysbaseValue(28) == 0 && !CarCPH->text().trimmed().isEmpty())
        FillCarPrice(CarCPH->text().trimmed(), 2);
    return true;
}

void TFrmFixInfo::RefreshOrderStatus() {
    db::Query q(core::DM_data->conn(),
                QStringLiteral("SELECT DanjuFlags, SumMoneys, SumShoukMoney, SumQKMoney, YTYajinMoney, SyYajinMoney "
                               "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(currentId()).exec();
    if (!q.next())
        return;
    OrderMoneyState s;
    s.danjuFlags = int(q.integer(0));
    s.sumMoneys = q.money(1).value_or(Money());
    s.collected = q.money(2).value_or(Money());
    s.owed = q.money(3).value_or(Money());
    s.refunded = q.money(4).value_or(Money());
    s.remaining = q.money(5).value_or(Money());
    LabelMoneys->setText(OrderMoneyText(s));
    if (const auto status = LoadDocumentStatus(core::DM_data->conn(), currentId()))
        LabelFlag->setText(OrderStateText(*status, core::GetServerDateTime()));
    LockSettledFields();
}

void TFrmFixInfo::LockSettledFields() {
    // A settled order keeps the car, period, prices and accessories it was settled on.
    const bool settled = LabelFlag->text() == QStringLiteral("已结算");
    for (QWidget* w : std::initializer_list<QWidget*>{CarCPH, CarDayPrice, QixianType, CarBeginDate, CarEndDate,
                                                      DayMaxLichen, LichenPrice, DaijiaPrice, YajinMoneys,
                                                      SuicarFujian})
        w->setEnabled(!settled);
    pricing_->enableUsageFields();
}

void TFrmFixInfo::buildLaunchers(QVBoxLayout* side) {
    // Each launcher acts on the saved order shown, after the gate with its right; the stages
    // refuse a void order, looking at its pictures, calls and visits does not.
    const auto launcher = [this, side](const char* name, const QString& caption, core::RightFlag right,
                                       std::function<void()> open, GateNeed need = GateNeed::AnyState) {
        auto* button = core::NewPushButton(this, name, caption);
        connect(button, &QPushButton::clicked, this, [this, right, need, open = std::move(open)] {
            if (CheckAction(right, need))
                open();
        });
        side->addWidget(button);
        return button;
    };
    launcher("btnImage", QStringLiteral("图片管理"), core::QxZulinImage,
             [this] { core::ShowFixImageInfo(int(currentId()), CarCode->text().trimmed(), core::ImgOwnerDocument, 0); });
    launcher("btnCalls", QStringLiteral("来电记录"), core::QxZulinTel, [this] {
        customers::ShowFixComeTelCx(CarCode->text().trimmed(), MobilePhone->text().trimmed(),
                                    UserTele->text().trimmed());
    });
    launcher("btnVisit", QStringLiteral("回访处理"), core::QxZulinHuifang,
             [this] { customers::ShowHuifangEdit(currentId(), 0); });

    // The stage dialogs register themselves by their show procedure's name; a stage not yet
    // available leaves its button disabled. Afterwards only the status line is refreshed: the
    // stage changed the row itself.
    struct Stage {
        const char* name;
        const char16_t* caption;
        core::RightFlag right;
        const char* key;
    };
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
        auto* button = launcher(stage.name, QString::fromUtf16(stage.caption), stage.right, [this, key] {
            if (key == QLatin1String("ShowTuiyajin") && !depositTaken())
                return void(tell(QStringLiteral("未收取押金，不能退押金操作！")));
            core::FeatureRegistry::instance().openDocument(key, currentId());
            RefreshOrderStatus();
            if (key == QLatin1String("ShowYanche"))
                reloadAccessories();
        }, GateNeed::NotVoid);
        button->setEnabled(registry.hasDocument(key));
    }
}

bool TFrmFixInfo::depositTaken() {
    return core::DM_data->conn()
               .scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {currentId()})
               .toInt()
           & FlagDepositTaken;
}

void TFrmFixInfo::reloadAccessories() {
    const QString stored = core::DM_data->conn()
                               .scalar(QStringLiteral("SELECT SuicarFujian FROM CarRepInfo WHERE FixNum = ?"),
                                       {currentId()})
                               .toString();
    core::FillSBCheckList(SuicarFujian, stored, kDictAccessories);
}

bool TFrmFixInfo::CheckAction(core::RightFlag right, GateNeed need) {
    if (CarCode->text().trimmed().isEmpty())
        return false;
    return CheckDocumentAction(currentId(), right, need);
}

bool TFrmFixInfo::ValidateOrder() {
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
    const int mode = modeIndex();
    if (mode == kModeHour && UsHourBegin->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入可用小时！"));
    if (mode == kModeMinute && UsMinBegin->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入可用分钟！"));
    if (mode == kModeUse && UsCarNumber->text().trimmed().isEmpty())
        UsCarNumber->setText(QStringLiteral("1"));
    return true;
}

server::DocumentRecord TFrmFixInfo::collect() const {
    server::DocumentRecord r = loaded_;
    FixOntherInfo::of(loaded_).trimmed().applyTo(r);
    r.FixNum = currentId() > 0 ? currentId() : -1;
    r.FixType = KindRental;
    collectShared(r);
    r.YdCarCode = YdCarCode->text().trimmed();
    r.FadongCode = FadongCode->text().trimmed();
    r.ChejiaCode = ChejiaCode->text().trimmed();
    r.DaijiaMan = staffCode(DaijiaMan);
    r.DaijiaMan2 = staffCode(DaijiaMan2);
    r.SuicarFujian = core::GetCheckListText(SuicarFujian);
    r.CarDayPrice = CarDayPrice->money();
    r.DayMaxLichen = DayMaxLichen->money();
    r.LichenPrice = LichenPrice->money();
    r.ZujinMoneys = ZujinMoneys->money();
    r.KDSumMoney = KDSumMoney->money();
    r.DaijiaPrice = DaijiaPrice->money();
    r.DaijiaMoney = DaijiaMoney->money();
    return r;
}

bool TFrmFixInfo::Save() {
    if (!core::CheckNumberEdits(this) || !ValidateOrder())
        return false;
    if (CarEndDate->dateTime() <= CarBeginDate->dateTime())
        return tell(QStringLiteral("还车时间必须晚于取车时间！"));
    // The stored rent and total always follow the prices shown.
    CalcOrderMoney();
    server::DocumentRecord order = collect();
    const qint64 before = currentId();
    const bool saved = writeDocument(QStringLiteral("UntFixMain"), before < 1, [&] {
        if (!CheckOrderCar(core::DM_data->conn(), order.CarCPH))
            return false;
        if (!CheckCarRecord(KindRental, int(order.FixNum), order.CarCPH, CarBeginDate->text(), CarEndDate->text(),
                            order.YdCarCode))
            return false;
        const server::SavedDocument written = SaveOrder(core::DM_data->conn(), order, callId_);
        setCurrentId(written.fixNum);
        CarCode->setText(written.carCode);
        if (callId_ > 0) {
            callId_ = 0;
            phone_.clear();
        }
        return true;
    });
    if (!saved)
        return false;
    ClearOrderForm(false);
    return true;
}

void TFrmFixInfo::btnSaveClick() {
    Save();
}

void TFrmFixInfo::CollectRentClick() {
    if (!CheckAction(core::QxZulinShouyin))
        return;
    if (CollectRent(currentId(), ZujinMoneys->money(), DaijiaMoney->money()))
        RefreshOrderStatus();
}

void TFrmFixInfo::CollectDepositClick() {
    if (!CheckAction(core::QxZulinYayin))
        return;
    if (CollectDeposit(currentId(), YajinMoneys->money())) {
        YajinMoneys->setReadOnly(true);
        RefreshOrderStatus();
    }
}

void TFrmFixInfo::buildActionMenus(QBoxLayout* side, QBoxLayout* bottom) {
    QMenu* sms = menuButton(btnSms, "btnSms", QStringLiteral("短信发送"));
    const auto smsItem = [this, sms](const char* name, const QString& text, OrderSms item) {
        core::AddMenuAction(sms, name, text, this, [this, item] { SendOrderSms(currentId(), CarCode->text(), item); });
    };
    smsItem("N_SmsCustomer", QStringLiteral("用户短信"), OrderSms::Customer);
    smsItem("N_SmsDrivers", QStringLiteral("代驾短信"), OrderSms::Drivers);
    smsItem("N_SmsSettlement", QStringLiteral("结算短信"), OrderSms::Settlement);
    smsItem("N_SmsAffiliation", QStringLiteral("挂靠短信"), OrderSms::Affiliation);
    btnSms->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // as wide as the buttons around it
    side->insertWidget(side->indexOf(btnDeposit) + 1, btnSms);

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
    const int at = bottom->indexOf(btnSave);
    bottom->insertWidget(at, btnDelete);
    bottom->insertWidget(at, btnCheck);
    bottom->insertWidget(at, btnPrint);

    // The reservation taken up: picked, or typed and left.
    QAction* pick = YdCarCode->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this] {
        YdCarCode->setText(PickOpenReservation());
        importTypedReservation();
    });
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
    if (CheckAction(core::QxZulinGen, GateNeed::AnyState))
        ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeTrackingNotes);
}

void TFrmFixInfo::GaiClick() {
    if (CheckAction(core::QxZulinGai, GateNeed::AnyState))
        ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeChangeLog);
}

void TFrmFixInfo::updateActionMenus() {
    const auto& rights = core::DM_data->RightFlags;
    const bool saved = currentId() > 0;
    const bool audited = (loaded_.DanjuFlags & FlagAudited) != 0;
    N_Check->setEnabled(rights[core::QxZulinCheck] && !sealed_ && !audited);
    N_Uncheck->setEnabled(rights[core::QxZulinCheck] && !sealed_ && audited);
    N_Seal->setEnabled(rights[core::QxZulinFendan] && !sealed_);
    N_Unseal->setEnabled(rights[core::QxZulinFendan] && sealed_);
    btnCheck->setEnabled(saved && (N_Check->isEnabled() || N_Uncheck->isEnabled() || N_Seal->isEnabled()
                                   || N_Unseal->isEnabled()));
    btnDelete->setEnabled(rights[core::QxZulinDel] && saved && !sealed_);
    btnPrint->setEnabled(rights[core::QxZulinPrint]);
}

void TFrmFixInfo::DocumentActionClick(DocumentAction action) {
    const qint64 id = currentId();
    if (id < 1 || CarCode->text().trimmed().isEmpty())
        return;
    const QString number = CarCode->text().trimmed();
    if (action == DocumentAction::Void
        && core::ShowBox(kTitle, QStringLiteral("确定要作废租赁单 %1 吗？").arg(number), ui::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (action == DocumentAction::Delete
        && core::ShowBox(kTitle, QStringLiteral("确定要彻底删除租赁单 %1 吗？删除后不能恢复！").arg(number),
                         ui::Icon::Question, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    const QString failure = ApplyDocumentAction(id, action);
    if (!failure.isEmpty()) {
        tell(failure);
        return;
    }
    tell(DocumentActionDoneText(action));
    if (action == DocumentAction::Delete) {
        setCurrentId(-1);
        ClearOrderForm(false);
    } else {
        LoadOrder(id);
    }
}

void TFrmFixInfo::PrintContractClick() {
    if (!CarCode->text().trimmed().isEmpty())
        PrintRentalContract(currentId());
}

void TFrmFixInfo::PrintSettlementClick() {
    if (!CarCode->text().trimmed().isEmpty())
        PrintRentalSettlement(currentId());
}

void TFrmFixInfo::importTypedReservation() {
    const QString number = YdCarCode->text().trimmed();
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
    DepartID->setCurrentIndex(r.DepartID ? core::FindComboID(DepartID, *r.DepartID) : -1);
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
    QixianType->setCurrentIndex(kModes.indexOf(r.QixianType));
    showUsage(r.UsHourBegin, r.UsHourCaoPrice, r.UsMinBegin, r.UsMinCaoPrice, r.UsCarNumber);
    CarBeginDate->setDateTime(r.CarBeginDate);
    CarEndDate->setDateTime(r.CarEndDate);
    FillCarPrice(r.CarCPH, 0);
    // The price agreed on the reservation wins over the car's list price.
    if (core::GetSysbaseValue(28) == 1)
        showAmount(ZujinMoneys, r.ZujinMoneys);
    else
        showAmount(CarDayPrice, r.CarDayPrice);
    if (r.YjYajinMoneys && !r.YjYajinMoneys->isZero())
        showAmount(YajinMoneys, r.YjYajinMoneys);
    CalcOrderMoney();
    CarDate->setDateTime(core::GetServerDateTime());
    core::SelectComboCode(YewuMan, r.YewuMan);
    core::SelectComboCode(YewuMan2, r.YewuMan2);
    core::SelectComboCode(JSMan, r.JSMan);
    TeshuNote->setText(r.TeshuNote);
    Notes->setPlainText(r.Notes);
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
    auto* window = new TFrmFixInfo(id, list, phone, callId, plate);
    window->show();
    return window;
}

TFrmFixInfo* OpenFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate) {
    return ShowFixInfo(id, list, phone, callId, plate);
}

} // namespace rental
