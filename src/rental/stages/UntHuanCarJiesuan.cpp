/*
 * Builds the return-and-settlement dialog on SettlementDialog and ties its amount edits to a
 * SettlementCalculation. The constructor lays out the widgets, then maps each calculation field to
 * the edit of the same object name and forwards every text change to calc_. fillFields shows a
 * loaded order with filling_ set so those changes are ignored, then loadCalculation seeds calc_
 * from the edits and shows its results. After that each operator edit goes through calc_->edit,
 * and only the fields it returns are rewritten, with signals blocked. writeSettlement sends the
 * edits, this time's totals and the row as loaded to the stage procedure.
 */
#include "rental/stages/UntHuanCarJiesuan.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "documents/OrderMessages.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "rental/lists/UntZulinChaXun.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rental {

using documents::AmountOf;
using documents::ChosenStaffCode;
using documents::DateOrServerTime;
using documents::DepositHeld;
using documents::NewAmountField;
using documents::NewCountField;
using documents::NewDateField;
using documents::NewFieldGroup;
using documents::NewModeField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::OrderSms;
using documents::SendOrderSms;
using documents::SettlementDialog;
using documents::SettlementKind;
using documents::ShowAmount;
using documents::ShowColumn;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::TotalAfter;
using documents::ZulinPickNotSettled;
using documents::kPrintSettlement;

namespace {

// Staff filters passed as NewStaffField's third argument: kStaffAll for the return handler,
// kStaffDriver for the driver, kHuanCarJiesuanStaffFinance for the settling staff.
constexpr int kStaffAll = -1;
constexpr int kStaffDriver = 0;
constexpr int kHuanCarJiesuanStaffFinance = 2;

// Unlike the suspension kind, this one uses the picker ZulinPickNotSettled and the write path
// ReturnSettlement.
StageKind settlementKind() {
    StageKind kind{QStringLiteral("还车结算"), QStringLiteral("进入还车结算 单号："), QStringLiteral("退出还车结算单号："),
                   kPrintSettlement, core::QxZulinJiesuan, ZulinPickNotSettled};
    kind.path = documents::server::WritePath::ReturnSettlement;
    return kind;
}

// Texts SettlementDialog uses for this dialog: the return staff label, and the summaries of the
// settlement receipt, the deposit refund and the excess refund.
SettlementKind returnSettlement() {
    SettlementKind settlement;
    settlement.returnStaffLabel = QStringLiteral("办理人");
    settlement.receiptSummary = QStringLiteral("租赁结算收款");
    settlement.receipt.refundSummary = QStringLiteral("租赁退押金");
    settlement.receipt.excessRefundSummary = QStringLiteral("租赁退多收款");
    return settlement;
}

} // namespace

TFrmHuanCarJiesuan::TFrmHuanCarJiesuan(QWidget* parent)
    : SettlementDialog(settlementKind(), returnSettlement(), parent), calc_(std::make_unique<SettlementCalculation>()) {
    setObjectName(QStringLiteral("TFrmHuanCarJiesuan"));
    QixianType = NewModeField(this);
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    // These two are filled from the row but added to no grid below; without hide they would sit
    // unmanaged on the dialog.
    FadongCode->hide();
    ChejiaCode->hide();
    SuicarFujian = NewTextField(this, "SuicarFujian", true);
    QuCarAddress = NewTextField(this, "QuCarAddress", true);
    Notes = NewTextField(this, "Notes", true);
    YajinInfo = NewTextField(this, "YajinInfo", true);
    DaijiaMan = NewStaffField(this, "DaijiaMan", kStaffDriver);
    // The driver is only shown from the order; the combo is disabled so it cannot be changed here.
    DaijiaMan->setEnabled(false);
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    XuzuEndDate = NewDateField(this, "XuzuEndDate", false, true);
    UsHourBegin = NewTextField(this, "UsHourBegin", true);
    UsHourCaoPrice = NewAmountField(this, "UsHourCaoPrice", true);
    UsMinBegin = NewTextField(this, "UsMinBegin", true);
    UsMinCaoPrice = NewAmountField(this, "UsMinCaoPrice", true);
    UsCarNumber = NewTextField(this, "UsCarNumber", true);
    FacheLichen = NewAmountField(this, "FacheLichen", true);
    DqYouliang = NewAmountField(this, "DqYouliang", true);

    HuanCarMan = NewStaffField(this, "HuanCarMan", kStaffAll);
    HuanCarDate = NewDateField(this, "HuanCarDate");
    HuanCarAddress = NewTextField(this, "HuanCarAddress");
    WeizhangNote = NewTextField(this, "WeizhangNote");
    CheshunInfo = NewTextField(this, "CheshunInfo");
    HuanCarNote = NewTextField(this, "HuanCarNote");

    // shown and typed differ only in NewAmountField's third argument; fillFields later toggles
    // read-only on two of the typed ones, ChaoqiMoney and DaijiaCqMoney.
    const auto shown = [this](const char* column) { return NewAmountField(this, column, true, true); };
    const auto typed = [this](const char* column) { return NewAmountField(this, column, false, true); };
    CarDayPrice = shown("CarDayPrice");
    CarDayXZPrice = shown("CarDayXZPrice");
    DaijiaPrice = shown("DaijiaPrice");
    DaijiaXZPrice = shown("DaijiaXZPrice");
    DayMaxLichen = shown("DayMaxLichen");
    LichenPrice = shown("LichenPrice");
    HuanCarLichen = typed("HuanCarLichen");
    HuanCarYoubiao = typed("HuanCarYoubiao");
    ZujinMoneys = shown("ZujinMoneys");
    ZujinXZMoneys = shown("ZujinXZMoneys");
    DaijiaMoney = shown("DaijiaMoney");
    DaijiaXZMoney = shown("DaijiaXZMoney");
    ChaoqiMoney = typed("ChaoqiMoney");
    DaijiaCqMoney = typed("DaijiaCqMoney");
    ZujinSJMoneys = typed("ZujinSJMoneys");
    DaijiaSJMoney = typed("DaijiaSJMoney");
    ChaojiaMoney = typed("ChaojiaMoney");
    CheshunMoney = typed("CheshunMoney");
    WeizhangMoney = typed("WeizhangMoney");
    ShiguMoney = typed("ShiguMoney");
    JiuyuanMoneys = shown("JiuyuanMoneys");
    QingjieMoney = typed("QingjieMoney");
    YoufeeMoney = typed("YoufeeMoney");
    StopCarMoney = typed("StopCarMoney");
    GoLuMoney = typed("GoLuMoney");
    ZhushuMoney = typed("ZhushuMoney");
    OnterMoney = typed("OnterMoney");
    ZhekouMoney = typed("ZhekouMoney");
    BaotingJMMoneys = shown("BaotingJMMoneys");
    SumMoneys = shown("SumMoneys");
    SumShoukMoney = shown("SumShoukMoney");
    SumQKMoney = shown("SumQKMoney");
    YajinMoneys = shown("YajinMoneys");
    YTYajinMoney = shown("YTYajinMoney");
    SyYajinMoney = shown("SyYajinMoney");
    BenciSkMoney = typed("BenciSkMoney");
    BenciTuiyajin = typed("BenciTuiyajin");
    // BenciShishou is also one of loadCalculation's derived fields, so it is recomputed for each
    // order rather than loaded.
    BenciShishou = shown("BenciShishou");
    // Counts worked out by the calculation; loadCalculation empties them on every load.
    Sumday = NewCountField(this, "Sumday");
    sumHour = NewCountField(this, "sumHour");
    sumMin = NewCountField(this, "sumMin");
    SumLichen = NewCountField(this, "SumLichen");
    SumYouliang = NewCountField(this, "SumYouliang");

    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    JiesuanMan = NewStaffField(this, "JiesuanMan", kHuanCarJiesuanStaffFinance);
    JiesuanDate = NewDateField(this, "JiesuanDate");
    startsNow(JiesuanDate);
    JiesuanNote = NewTextField(this, "JiesuanNote");

    StageFormGrid order(this, NewFieldGroup(this, body(), QStringLiteral("租赁信息")), 4);
    order.add(QStringLiteral("计费模式"), QixianType);
    order.add(QStringLiteral("车牌号"), CarCPH);
    order.add(QStringLiteral("车辆名称"), CarName);
    // Colour and fuel share one labelled cell through a margin-free row widget.
    auto* colour = new QWidget(this);
    auto* colourRow = new QHBoxLayout(colour);
    colourRow->setContentsMargins(0, 0, 0, 0);
    colourRow->addWidget(CarYanse);
    colourRow->addWidget(RanyouType);
    order.add(QStringLiteral("颜色油电"), colour);
    order.add(QStringLiteral("代驾人员"), DaijiaMan);
    order.add(QStringLiteral("租车期限"), CarBeginDate);
    order.add(QStringLiteral("至"), CarEndDate);
    order.add(QStringLiteral("续租到期"), XuzuEndDate);
    order.add(QStringLiteral("租赁单价"), CarDayPrice);
    order.add(QStringLiteral("续租单价"), CarDayXZPrice);
    order.add(QStringLiteral("代驾单价"), DaijiaPrice);
    order.add(QStringLiteral("续租代价"), DaijiaXZPrice);
    order.add(QStringLiteral("可用小时"), UsHourBegin);
    order.add(QStringLiteral("超时单价"), UsHourCaoPrice);
    order.add(QStringLiteral("可用分钟"), UsMinBegin);
    order.add(QStringLiteral("超分单价"), UsMinCaoPrice);
    order.add(QStringLiteral("用车次数"), UsCarNumber);
    order.add(QStringLiteral("日限里程"), DayMaxLichen);
    order.add(QStringLiteral("超限单价"), LichenPrice);
    order.add(QStringLiteral("收押方式"), YajinInfo);
    order.add(QStringLiteral("随车物品"), SuicarFujian, 2);
    order.add(QStringLiteral("取车地址"), QuCarAddress, 2);
    order.add(QStringLiteral("备注"), Notes, 4);

    StageFormGrid back(this, NewFieldGroup(this, body(), QStringLiteral("还车信息")), 4);
    back.add(QStringLiteral("办理人"), HuanCarMan);
    back.add(QStringLiteral("还车日期"), HuanCarDate);
    back.add(QStringLiteral("还车地址"), HuanCarAddress, 2);
    back.add(QStringLiteral("发车里程"), FacheLichen);
    back.add(QStringLiteral("还车里程"), HuanCarLichen);
    back.add(QStringLiteral("行驶里程"), SumLichen);
    back.add(QStringLiteral("用车天数"), Sumday);
    back.add(QStringLiteral("发车油电"), DqYouliang);
    back.add(QStringLiteral("还车油电"), HuanCarYoubiao);
    back.add(QStringLiteral("用油电量"), SumYouliang);
    back.add(QStringLiteral("用车小时"), sumHour);
    back.add(QStringLiteral("违章情况"), WeizhangNote, 2);
    back.add(QStringLiteral("用车分钟"), sumMin);
    back.add(QStringLiteral("车损情况"), CheshunInfo, 2);
    back.add(QStringLiteral("还车说明"), HuanCarNote, 4);

    StageFormGrid money(this, NewFieldGroup(this, body(), QStringLiteral("结算信息")), 4);
    money.add(QStringLiteral("应收租金"), ZujinMoneys);
    money.add(QStringLiteral("续租租金"), ZujinXZMoneys);
    money.add(QStringLiteral("超期金额"), ChaoqiMoney);
    money.add(QStringLiteral("实际租金"), ZujinSJMoneys);
    money.add(QStringLiteral("应收代驾"), DaijiaMoney);
    money.add(QStringLiteral("续租代驾"), DaijiaXZMoney);
    money.add(QStringLiteral("超期代驾"), DaijiaCqMoney);
    money.add(QStringLiteral("实际代驾"), DaijiaSJMoney);
    money.add(QStringLiteral("超驾金额"), ChaojiaMoney);
    money.add(QStringLiteral("车损金额"), CheshunMoney);
    money.add(QStringLiteral("违章金额"), WeizhangMoney);
    money.add(QStringLiteral("事故金额"), ShiguMoney);
    money.add(QStringLiteral("救援费用"), JiuyuanMoneys);
    money.add(QStringLiteral("清洁费"), QingjieMoney);
    money.add(QStringLiteral("油电费"), YoufeeMoney);
    money.add(QStringLiteral("停车费"), StopCarMoney);
    money.add(QStringLiteral("过路费"), GoLuMoney);
    money.add(QStringLiteral("还车费"), ZhushuMoney);
    money.add(QStringLiteral("其他费"), OnterMoney);
    money.add(QStringLiteral("折扣金额"), ZhekouMoney);
    money.add(QStringLiteral("报停减免"), BaotingJMMoneys);
    money.add(QStringLiteral("总应收"), SumMoneys);
    money.add(QStringLiteral("总已收"), SumShoukMoney);
    money.add(QStringLiteral("总欠款"), SumQKMoney);
    money.add(QStringLiteral("押金"), YajinMoneys);
    money.add(QStringLiteral("已退押金"), YTYajinMoney);
    money.add(QStringLiteral("剩余押金"), SyYajinMoney);
    money.add(QStringLiteral("预退押日期"), YYTuiyajinDate);
    money.add(QStringLiteral("本次收款"), BenciSkMoney);
    money.add(QStringLiteral("本次退押金"), BenciTuiyajin);
    money.add(QStringLiteral("本次实收"), BenciShishou);
    money.add(QStringLiteral("结算人员"), JiesuanMan);
    money.add(QStringLiteral("结算日期"), JiesuanDate);
    money.add(QStringLiteral("结算说明"), JiesuanNote, 3);

    // The SMS button shows only when the login holds QxZulinMsg; sendMessage itself only checks
    // that an order is loaded.
    BtnMsg = new QPushButton(QStringLiteral("发送短信"), this);
    BtnMsg->setObjectName(QStringLiteral("BtnMsg"));
    // Not auto-default, so it never becomes the default button that Enter presses.
    BtnMsg->setAutoDefault(false);
    BtnMsg->setVisible(core::DM_data->RightFlags[core::QxZulinMsg]);
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    extra->addWidget(BtnMsg);
    body()->addLayout(extra);
    connect(BtnMsg, &QPushButton::clicked, this, &TFrmHuanCarJiesuan::sendMessage);

    // Every field of the calculation but the billing mode is an edit named after it.
    for (SettlementField field : settlementFields()) {
        // findChild finds nothing for QixianType, a combo, so it never enters calcFields_ and its
        // changes are not forwarded; loadCalculation reads it from the combo instead.
        auto* edit = findChild<QLineEdit*>(settlementFieldName(field));
        if (!edit)
            continue;
        calcFields_.insert(int(field), edit);
        // The lambda captures the field by value, so each edit reports its own field to
        // calculatedFieldChanged.
        connect(edit, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { calculatedFieldChanged(field, text); });
    }

    resize(1000, 720);
}

TFrmHuanCarJiesuan::~TFrmHuanCarJiesuan() = default;

QString TFrmHuanCarJiesuan::loadColumns() const {
    return QStringLiteral(
        "CarCPH, CarName, SuicarFujian, CarYanse, RanyouType, FadongCode, ChejiaCode, DqYouliang, FacheLichen, "
        "DaijiaMan, Notes, QixianType, UsHourBegin, UsHourCaoPrice, UsMinBegin, UsMinCaoPrice, UsCarNumber, "
        "CarBeginDate, CarEndDate, XuzuEndDate, HuanCarMan, HuanCarDate, HuanCarLichen, HuanCarYoubiao, CheshunInfo, "
        "WeizhangNote, HuanCarNote, QuCarAddress, HuanCarAddress, YYTuiyajinDate, JiesuanDate, JiesuanMan, "
        "JiesuanNote, CarDayPrice, CarDayXZPrice, DaijiaPrice, DaijiaXZPrice, DayMaxLichen, LichenPrice, ZujinMoneys, "
        "ZujinXZMoneys, DaijiaMoney, DaijiaXZMoney, ChaoqiMoney, DaijiaCqMoney, ZujinSJMoneys, DaijiaSJMoney, "
        "ChaojiaMoney, CheshunMoney, WeizhangMoney, ShiguMoney, JiuyuanMoneys, QingjieMoney, YoufeeMoney, "
        "StopCarMoney, GoLuMoney, ZhushuMoney, OnterMoney, ZhekouMoney, BaotingJMMoneys, SumMoneys, SumShoukMoney, "
        "SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, DanjuFlags");
}

void TFrmHuanCarJiesuan::fillFields(const StageRow& row) {
    // filling_ stays set until loadCalculation has run, so the textChanged signals from showing
    // the row are not sent to calc_ as edits.
    filling_ = true;
    // loaded_ keeps the row for writeSettlement, which sends several of its amounts and dates as
    // loaded.
    loaded_ = row;
    forgetThisTimeOfOtherOrder();

    // Plain columns are shown straight from the row; the calculation's amounts follow separately
    // below.
    for (QWidget* field : std::initializer_list<QWidget*>{
             QixianType, CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, SuicarFujian, QuCarAddress,
             Notes, CarBeginDate, CarEndDate, XuzuEndDate, HuanCarDate, YYTuiyajinDate, JiesuanDate, HuanCarAddress,
             WeizhangNote, CheshunInfo, HuanCarNote, JiesuanNote, FacheLichen, DqYouliang})
        ShowColumn(field, row);
    showDepositAndStaff(row);

    // The hour, minute and use details only in their own modes.
    const int mode = QixianType->currentIndex();
    // In other modes these fields are cleared, so values from an order of another mode shown
    // before do not linger.
    UsHourBegin->setText(mode == SettlementCalculation::ModeHour ? row.text(QStringLiteral("UsHourBegin")) : QString());
    ShowAmount(UsHourCaoPrice,
               mode == SettlementCalculation::ModeHour ? row.money(QStringLiteral("UsHourCaoPrice")) : std::nullopt);
    UsMinBegin->setText(mode == SettlementCalculation::ModeMinute ? row.text(QStringLiteral("UsMinBegin")) : QString());
    ShowAmount(UsMinCaoPrice,
               mode == SettlementCalculation::ModeMinute ? row.money(QStringLiteral("UsMinCaoPrice")) : std::nullopt);
    UsCarNumber->setText(mode == SettlementCalculation::ModeUse ? row.text(QStringLiteral("UsCarNumber")) : QString());

    // The stored amounts go through calcFields_, the same edits the calculation watches.
    for (SettlementField field : settlementStoredAmounts())
        ShowColumn(calcFields_.value(int(field)), row);
    // What can be paid back: a deposit only asked for is not held.
    ShowAmount(YajinMoneys, DepositHeld(row));

    // By use there is no overdue: both overdue amounts are empty and shown only.
    const bool byUse = mode == SettlementCalculation::ModeUse;
    if (byUse) {
        ChaoqiMoney->clear();
        DaijiaCqMoney->clear();
    }
    // Read-only is set for every order, not only by use, so an edit locked for one order is
    // released for the next.
    ChaoqiMoney->setReadOnly(byUse);
    DaijiaCqMoney->setReadOnly(byUse);

    // Runs after every field is filled, because it reads the edits' current text.
    loadCalculation();
    filling_ = false;
}

void TFrmHuanCarJiesuan::loadCalculation() {
    calc_->beginLoad();
    // The derived fields first, emptied: they are worked out from the order, never kept from the
    // one shown before.
    const QList<SettlementField> derived{SettlementField::Sumday,    SettlementField::sumHour,
                                         SettlementField::sumMin,    SettlementField::SumLichen,
                                         SettlementField::SumYouliang, SettlementField::BenciShishou};
    // The derived.contains test below keeps the edits' old text from overwriting these empty
    // loads.
    for (SettlementField field : derived)
        calc_->load(field, QString());
    for (SettlementField field : settlementFields()) {
        // The billing mode goes in as the combo's text, not its index.
        if (field == SettlementField::QixianType)
            calc_->load(field, QixianType->currentText());
        else if (QLineEdit* edit = calcFields_.value(int(field)); edit && !derived.contains(field))
            calc_->load(field, edit->text());
    }
    // After finishLoad every field is shown, since any of them may differ from what its edit
    // holds.
    calc_->finishLoad();
    showCalculated(settlementFields());
}

// calc_->edit returns the fields the change affected; only those are passed on to be shown.
void TFrmHuanCarJiesuan::calculatedFieldChanged(SettlementField field, const QString& text) {
    if (filling_)
        return;
    showCalculated(calc_->edit(field, text));
}

void TFrmHuanCarJiesuan::showCalculated(const QList<SettlementField>& fields) {
    for (SettlementField field : fields) {
        QLineEdit* edit = calcFields_.value(int(field));
        // Fields without an edit, and edits already showing the value, are left alone.
        if (!edit || edit->text() == calc_->text(field))
            continue;
        // Without the blocker, setText would emit textChanged and feed the result back into calc_
        // as if the operator had typed it.
        const QSignalBlocker quiet(edit);
        edit->setText(calc_->text(field));
    }
}

// Parameters are positional. This time's collection and refund are also folded into the running
// totals: collected goes into the received total and, negated, into the debt; refund goes into the
// refunded deposit and, negated, into the remaining deposit.
void TFrmHuanCarJiesuan::writeSettlement(db::Connection& conn) {
    // AmountOf turns the two edits into Money for those totals, while positions 35 and 36 send the
    // edits' own values.
    const Money collected = AmountOf(BenciSkMoney);
    const Money refund = AmountOf(BenciTuiyajin);
    stageProcedure(conn)
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(HuanCarDate))
        .text(4, ChosenStaffCode(HuanCarMan).value_or(core::DM_data->LoginUserID))
        .text(5, HuanCarNote->text())
        .amount(6, HuanCarLichen->money())
        .amount(7, HuanCarYoubiao->money())
        .text(8, CheshunInfo->text())
        .amount(9, CheshunMoney->money())
        .amount(10, WeizhangMoney->money())
        .amount(11, ShiguMoney->money())
        .amount(12, ChaojiaMoney->money())
        .amount(13, ChaoqiMoney->money())
        .amount(14, QingjieMoney->money())
        .amount(15, YoufeeMoney->money())
        .amount(16, StopCarMoney->money())
        .amount(17, GoLuMoney->money())
        .amount(18, ZhushuMoney->money())
        .amount(19, OnterMoney->money())
        .amount(20, ZhekouMoney->money())
        .amount(21, SumMoneys->money())
        .amount(22, TotalAfter(SumShoukMoney, collected))
        .amount(23, TotalAfter(YTYajinMoney, refund))
        .dateTime(24, YYTuiyajinDate)
        .dateTime(25, JiesuanDate)
        .value(26, ChosenStaffCode(JiesuanMan) ? QVariant(*ChosenStaffCode(JiesuanMan))
                                               : QVariant(QMetaType::fromType<QString>()))
        .text(27, WeizhangNote->text())
        .operatorAndComputer(28, 29)
        .amount(30, DaijiaCqMoney->money())
        .amount(31, DaijiaSJMoney->money())
        .amount(32, TotalAfter(SumQKMoney, -collected))
        .amount(33, TotalAfter(SyYajinMoney, -refund))
        .text(34, JiesuanNote->text())
        .amount(35, BenciSkMoney->money())
        .amount(36, BenciTuiyajin->money())
        .amount(37, ZujinSJMoneys->money())
        .text(38, HuanCarAddress->text())
        .amount(39, loaded_.money(QStringLiteral("ZujinMoneys")))
        .amount(40, loaded_.money(QStringLiteral("ZujinXZMoneys")))
        .amount(41, loaded_.money(QStringLiteral("DaijiaMoney")))
        .amount(42, loaded_.money(QStringLiteral("DaijiaXZMoney")))
        .amount(43, loaded_.money(QStringLiteral("JiuyuanMoneys")))
        .amount(44, loaded_.money(QStringLiteral("BaotingJMMoneys")))
        .value(45, loaded_.storedDateTime(QStringLiteral("HuanCarDate")))
        .value(46, loadedSettlementDate())
        .exec();
}

void TFrmHuanCarJiesuan::sendMessage() {
    // A fixNum below 1 means no order is loaded, so nothing is sent.
    if (fixNum() < 1)
        return;
    SendOrderSms(fixNum(), carCode(), OrderSms::Settlement);
}

void ShowHuanCarJiesuan(qint64 fixNum, core::DataGrid* list) {
    // Same pattern as ShowBaoting: a stack dialog, given its order before execDialog runs it.
    TFrmHuanCarJiesuan dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
