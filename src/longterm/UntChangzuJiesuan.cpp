/*
 * The long-term return and settlement dialog is built here on the shared SettlementDialog. The
 * constructor creates the order, return and money fields, lays them out in three groups, and
 * connects recalculation to the charges, the discount, the return date and this time's amounts.
 * fillFields shows a loaded order with recalculation switched off. It then works out the used
 * days, the totals and this time's net once, and switches recalculation back on. writeSettlement
 * sends the edited values, followed by the values the order had when loaded, to the stage
 * procedure by position.
 */
#include "longterm/UntChangzuJiesuan.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "documents/ChargeableTime.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "finance/Receipt.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"
#include "longterm/server/OrderSave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace longterm {

using documents::AmountOf;
using documents::ChosenStaffCode;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::ShowAmount;
using documents::StageFormGrid;
using documents::StageProcedure;
using documents::TotalAfter;

namespace {

// Staff kinds for the handler, driver and settler lists, and the dictionary that fills the
// accessories checklist.
constexpr int kChangzuJiesuanStaffAll = -1;
constexpr int kStaffDriver = 0;
constexpr int kStaffFinance = 2;
constexpr int kDictAccessories = 26;

// The settlement stage goes on the LongTermSettlement write path and needs QxChangzuJiesuan. The
// operator can pick only orders that ChangZuPickNotSettled admits.
documents::StageKind settlementKind() {
    return documents::OnPath(LongTermStageKind(QStringLiteral("长租结算"), QStringLiteral("进入长租结算 单号："),
                                            QStringLiteral("退出长租结算单号："), kPrintSettlement,
                                            core::QxChangzuJiesuan, ChangZuPickNotSettled),
                          documents::server::WritePath::LongTermSettlement);
}

// Receipt texts and ledger kind: a collection is summarized as 长租结算收款. A deposit refund and a
// refund of an excess collection each get their own summary. All three are booked under the
// long-term ledger kind.
documents::SettlementKind longTermSettlement() {
    documents::SettlementKind settlement;
    settlement.returnStaffLabel = QStringLiteral("办 理 人");
    settlement.receiptSummary = QStringLiteral("长租结算收款");
    settlement.receipt.syKind = finance::SyKindLongTerm;
    settlement.receipt.refundSummary = QStringLiteral("长租退押金");
    settlement.receipt.excessRefundSummary = QStringLiteral("长租退多收款");
    // With no collection now and no deposit refunded before, this is a return only.
    settlement.refundNowSettles = false;
    return settlement;
}

} // namespace

TFrmChangzuJiesuan::TFrmChangzuJiesuan(QWidget* parent)
    : SettlementDialog(settlementKind(), longTermSettlement(), parent) {
    setObjectName(QStringLiteral("TFrmChangzuJiesuan"));
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    QixianType = documents::NewModeField(this, "QixianType", documents::TermBillingModes());
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    DaijiaMan = NewStaffField(this, "DaijiaMan", kStaffDriver);
    // The driver and the accessories come from the order and are disabled, so a settlement cannot
    // change them.
    DaijiaMan->setEnabled(false);
    SuicarFujian = documents::NewCheckListField(this, "SuicarFujian", QStringLiteral("随车物品"));
    SuicarFujian->setEnabled(false);
    Notes = NewTextField(this, "Notes", true);
    YajinInfo = NewTextField(this, "YajinInfo", true);

    HuanCarMan = NewStaffField(this, "HuanCarMan", kChangzuJiesuanStaffAll);
    HuanCarDate = NewDateField(this, "HuanCarDate");
    Sumday = NewCountField(this, "Sumday");
    HuanCarNote = NewTextField(this, "HuanCarNote");
    CheshunInfo = NewTextField(this, "CheshunInfo");
    WeizhangNote = NewTextField(this, "WeizhangNote");

    // The two lambdas differ only in the third argument of NewAmountField. "shown" is used for
    // amounts this dialog fills itself, from the order or by calculation. "typed" is used for the
    // amounts the operator enters.
    const auto shown = [this](const char* column) { return NewAmountField(this, column, true, true); };
    const auto typed = [this](const char* column) { return NewAmountField(this, column, false, true); };
    JiuyuanMoneys = shown("JiuyuanMoneys");
    ZujinMoneys = shown("ZujinMoneys");
    DaijiaMoney = typed("DaijiaMoney");
    CheshunMoney = typed("CheshunMoney");
    WeizhangMoney = typed("WeizhangMoney");
    ShiguMoney = typed("ShiguMoney");
    YoufeeMoney = typed("YoufeeMoney");
    StopCarMoney = typed("StopCarMoney");
    QingjieMoney = typed("QingjieMoney");
    GoLuMoney = typed("GoLuMoney");
    ZhushuMoney = typed("ZhushuMoney");
    OnterMoney = typed("OnterMoney");
    ZhekouMoney = typed("ZhekouMoney");
    SumMoneys = shown("SumMoneys");
    SumShoukMoney = shown("SumShoukMoney");
    SumQKMoney = shown("SumQKMoney");
    YajinMoneys = shown("YajinMoneys");
    YTYajinMoney = shown("YTYajinMoney");
    SyYajinMoney = shown("SyYajinMoney");
    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    BenciSkMoney = typed("BenciSkMoney");
    BenciTuiyajin = typed("BenciTuiyajin");
    BenciShishou = shown("BenciShishou");
    JiesuanMan = NewStaffField(this, "JiesuanMan", kStaffFinance);
    JiesuanDate = NewDateField(this, "JiesuanDate");
    JiesuanNote = NewTextField(this, "JiesuanNote");

    // The three groups are added to body() in order, so the form reads top to bottom as the order,
    // then the return, then the settlement.
    StageFormGrid order(this, documents::NewFieldGroup(this, body(), QStringLiteral("长租信息")), 4);
    order.add(QStringLiteral("车 牌 号"), CarCPH);
    order.add(QStringLiteral("车辆名称"), CarName);
    order.add(QStringLiteral("车辆颜色"), CarYanse);
    order.add(QStringLiteral("油    电"), RanyouType);
    order.add(QStringLiteral("发动机号"), FadongCode);
    order.add(QStringLiteral("车 架 号"), ChejiaCode);
    order.add(QStringLiteral("计费模式"), QixianType);
    order.add(QStringLiteral("代驾人员"), DaijiaMan);
    order.add(QStringLiteral("租车期限"), documents::NewPeriodField(this, CarBeginDate, CarEndDate), 2);
    order.add(QStringLiteral("收押方式"), YajinInfo, 2);
    order.addRow(QStringLiteral("随车物品"), SuicarFujian);
    order.addRow(QStringLiteral("备    注"), Notes);

    StageFormGrid back(this, documents::NewFieldGroup(this, body(), QStringLiteral("还车信息")), 4);
    back.add(QStringLiteral("办 理 人"), HuanCarMan);
    back.add(QStringLiteral("还车日期"), HuanCarDate);
    back.add(QStringLiteral("用车天数"), Sumday);
    back.add(QStringLiteral("还车说明"), HuanCarNote);
    back.add(QStringLiteral("车损情况"), CheshunInfo, 2);
    back.add(QStringLiteral("违章情况"), WeizhangNote, 2);

    StageFormGrid money(this, documents::NewFieldGroup(this, body(), QStringLiteral("结算信息")), 4);
    money.add(QStringLiteral("救援费用"), JiuyuanMoneys);
    money.add(QStringLiteral("合同租金"), ZujinMoneys);
    money.add(QStringLiteral("应收代驾"), DaijiaMoney);
    money.add(QStringLiteral("车损金额"), CheshunMoney);
    money.add(QStringLiteral("违章金额"), WeizhangMoney);
    money.add(QStringLiteral("事故金额"), ShiguMoney);
    money.add(QStringLiteral("油 电 费"), YoufeeMoney);
    money.add(QStringLiteral("停 车 费"), StopCarMoney);
    money.add(QStringLiteral("清 洁 费"), QingjieMoney);
    money.add(QStringLiteral("过 路 费"), GoLuMoney);
    money.add(QStringLiteral("还 车 费"), ZhushuMoney);
    money.add(QStringLiteral("其 他 费"), OnterMoney);
    money.add(QStringLiteral("折扣金额"), ZhekouMoney);
    money.add(QStringLiteral("总 应 收"), SumMoneys);
    money.add(QStringLiteral("总 已 收"), SumShoukMoney);
    money.add(QStringLiteral("总 欠 款"), SumQKMoney);
    money.add(QStringLiteral("押    金"), YajinMoneys);
    money.add(QStringLiteral("已退押金"), YTYajinMoney);
    money.add(QStringLiteral("剩余押金"), SyYajinMoney);
    money.add(QStringLiteral("预退押日期"), YYTuiyajinDate);
    money.add(QStringLiteral("本次收款"), BenciSkMoney);
    money.add(QStringLiteral("本次退押金"), BenciTuiyajin);
    money.add(QStringLiteral("本次实收"), BenciShishou);
    money.add(QStringLiteral("结算人员"), JiesuanMan);
    money.add(QStringLiteral("结算日期"), JiesuanDate);
    money.add(QStringLiteral("结算说明"), JiesuanNote, 3);

    // Any amount of the total changes it, the driver fee too.
    auto changed = [this] {
        // recalculate_ is false while fillFields writes the loaded values. This keeps every
        // textChanged from recomputing totals out of a half-filled form; fillFields does the sums
        // once itself at the end.
        if (recalculate_)
            SumChangzuJiesuan();
    };
    // Only the twelve charges and the discount are connected. The amount collected so far enters
    // the total only when fillFields recomputes.
    for (core::TMoneyEdit* charge : charges())
        connect(charge, &QLineEdit::textChanged, this, changed);
    connect(ZhekouMoney, &QLineEdit::textChanged, this, changed);
    // A new return date recounts the used days, except while an order is being loaded.
    connect(HuanCarDate, &QLineEdit::textChanged, this, [this] {
        if (recalculate_)
            showDays();
    });
    // This time's net follows its two amounts always.
    connect(BenciSkMoney, &QLineEdit::textChanged, this, &TFrmChangzuJiesuan::showNet);
    connect(BenciTuiyajin, &QLineEdit::textChanged, this, &TFrmChangzuJiesuan::showNet);
    // 结算日期 is the last row of a long form: it is dated as soon as the save settles.
    connect(BenciSkMoney, &QLineEdit::textChanged, this, [this] {
        // This is gated by recalculate_ like the totals, so loading an order does not date it
        // through this signal. fillFields dates a found order itself.
        if (recalculate_)
            dateTheSettlement();
    });

    resize(960, 700);
}

// The twelve charge fields are kept in one list for the sum, the signal wiring, the loading and
// the settled read-only switch. They include the shown rescue fee and rent, so both count in the
// total. SumChangzuJiesuan keys each charge by its objectName.
QList<core::TMoneyEdit*> TFrmChangzuJiesuan::charges() const {
    return {JiuyuanMoneys, ZujinMoneys,  DaijiaMoney, CheshunMoney, WeizhangMoney, ShiguMoney,
            YoufeeMoney,   StopCarMoney, QingjieMoney, GoLuMoney,   ZhushuMoney,   OnterMoney};
}

// The columns read for the order; most names match the objectName of a field that fillFields
// fills.
QString TFrmChangzuJiesuan::loadColumns() const {
    return QStringLiteral(
        "CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, QixianType, CarBeginDate, CarEndDate, "
        "DaijiaMan, SuicarFujian, Notes, HuanCarMan, HuanCarDate, HuanCarNote, CheshunInfo, WeizhangNote, "
        "YYTuiyajinDate, JiesuanDate, JiesuanMan, JiesuanNote, JiuyuanMoneys, ZujinMoneys, DaijiaMoney, "
        "CheshunMoney, WeizhangMoney, ShiguMoney, YoufeeMoney, StopCarMoney, QingjieMoney, GoLuMoney, "
        "ZhushuMoney, OnterMoney, ZhekouMoney, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, "
        "SyYajinMoney, DanjuFlags");
}

void TFrmChangzuJiesuan::fillFields(const documents::StageRow& row) {
    // Recalculation goes off before any field is written. loaded_ keeps the row for the positions
    // of writeSettlement that name what the save rests on.
    recalculate_ = false;
    loaded_ = row;
    forgetThisTimeOfOtherOrder();

    documents::ShowColumns({CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, QixianType, CarBeginDate,
                         CarEndDate, Notes, HuanCarDate, HuanCarNote, CheshunInfo, WeizhangNote, YYTuiyajinDate,
                         JiesuanDate, JiesuanNote, ZhekouMoney, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys,
                         YTYajinMoney},
                        row);
    // ZujinMoneys is first shown as stored here, then replaced just below by the rent of the whole
    // term.
    for (core::TMoneyEdit* charge : charges())
        documents::ShowColumn(charge, row);
    // 合同租金 is the rent of the whole term, as the receivable counts it.
    ShowAmount(ZujinMoneys, server::ChangzuTermRent(row.money(QStringLiteral("ZujinMoneys")), row.text(QStringLiteral("QixianType")),
                                                    row.dateTime(QStringLiteral("CarBeginDate")),
                                                    row.dateTime(QStringLiteral("CarEndDate"))));
    showDepositAndStaff(row);
    // Ticks the accessories stored on the order in the dictionary's checklist.
    core::FillSBCheckList(SuicarFujian, row.text(QStringLiteral("SuicarFujian")), kDictAccessories);
    // What can be paid back: a deposit only asked for is not held.
    ShowAmount(YajinMoneys, documents::DepositHeld(row));
    // Remaining deposit is the deposit held minus the deposit already refunded. For example, 3000
    // held and 1000 refunded shows 2000.
    ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
    // A settled order keeps the charges and the discount it was settled on (the server keeps
    // them too): only this time's collection and refund, the notes and the dates stay open.
    const bool settled = row.dateTime(QStringLiteral("JiesuanDate")).isValid();
    // The rescue fee and the rent are left out of the settled switch and keep the state they were
    // created with.
    for (core::TMoneyEdit* charge : charges())
        if (charge != JiuyuanMoneys && charge != ZujinMoneys)
            charge->setReadOnly(settled);
    ZhekouMoney->setReadOnly(settled);
    // The order matters: first the days, then the totals, then the net, all from the values just
    // shown. Only a found order is dated. recalculate_ comes back on last, so that later edits
    // recompute.
    showDays();
    SumChangzuJiesuan();
    showNet();
    if (row.found())
        dateTheSettlement();
    recalculate_ = true;
}

void TFrmChangzuJiesuan::showDays() {
    // The days the settlement stores, counted by the one rule of every settlement.
    const auto days =
        CarBeginDate->hasValue() && HuanCarDate->hasValue()
            ? documents::SettlementUsedTime(QixianType->currentText(), CarBeginDate->text(), HuanCarDate->text()).days
            : std::nullopt;
    // If either date is empty, or the used time has no day count, the field is emptied instead of
    // showing 0.
    if (days)
        Sumday->setText(QString::number(*days));
    else
        Sumday->clear();
}

// A fresh ChangzuSettlement is built from the screen on each call, so nothing carries over between
// calls. 总应收 and 总欠款 are both read back from it.
void TFrmChangzuJiesuan::SumChangzuJiesuan() {
    ChangzuSettlement settlement;
    for (core::TMoneyEdit* charge : charges())
        settlement.setCharge(charge->objectName(), charge->money());
    settlement.setDiscount(ZhekouMoney->money());
    settlement.setCollected(SumShoukMoney->money());
    ShowAmount(SumMoneys, settlement.total());
    ShowAmount(SumQKMoney, settlement.owed());
}

// Only this time's collection and refund go into a fresh settlement, whose net is shown as 本次实收.
void TFrmChangzuJiesuan::showNet() {
    ChangzuSettlement settlement;
    settlement.setThisTime(BenciSkMoney->money(), BenciTuiyajin->money());
    ShowAmount(BenciShishou, settlement.net());
}

// Positions 1 to 31 carry the settlement as edited. Positions 32 to 40 carry the values fillFields
// showed, taken from loaded_, not from the screen.
void TFrmChangzuJiesuan::writeSettlement(db::Connection& conn) {
    // This time's collection raises 总已收 and lowers 总欠款; this time's refund raises 已退押金 and lowers
    // 剩余押金. The signs are as passed to TotalAfter.
    const Money collected = AmountOf(BenciSkMoney);
    const Money refund = AmountOf(BenciTuiyajin);
    // With no settler chosen, position 23 gets a null typed as a string. The return handler at
    // position 4 falls back to the login user instead.
    const std::optional<QString> settledBy = ChosenStaffCode(JiesuanMan);
    // Positions 19, 20, 27 and 28 are the totals as this dialog reads them; the server keeps its own.
    stageProcedure(conn)
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, documents::DateOrServerTime(HuanCarDate))
        .text(4, ChosenStaffCode(HuanCarMan).value_or(core::DM_data->LoginUserID))
        .text(5, HuanCarNote->text())
        .amount(6, DaijiaMoney->money())
        .text(7, CheshunInfo->text())
        .amount(8, CheshunMoney->money())
        .amount(9, WeizhangMoney->money())
        .amount(10, ShiguMoney->money())
        .amount(11, QingjieMoney->money())
        .amount(12, YoufeeMoney->money())
        .amount(13, StopCarMoney->money())
        .amount(14, GoLuMoney->money())
        .amount(15, ZhushuMoney->money())
        .amount(16, OnterMoney->money())
        .amount(17, ZhekouMoney->money())
        .amount(18, SumMoneys->money())
        .amount(19, TotalAfter(SumShoukMoney, collected))
        .amount(20, TotalAfter(YTYajinMoney, refund))
        .dateTime(21, YYTuiyajinDate)
        .dateTime(22, JiesuanDate)
        .value(23, settledBy ? QVariant(*settledBy) : QVariant(QMetaType::fromType<QString>()))
        .text(24, WeizhangNote->text())
        .operatorAndComputer(25, 26)
        .amount(27, TotalAfter(SumQKMoney, -collected))
        .amount(28, TotalAfter(SyYajinMoney, -refund))
        .text(29, JiesuanNote->text())
        .amount(30, BenciSkMoney->money())
        .amount(31, BenciTuiyajin->money())
        .amount(32, loaded_.money(QStringLiteral("ZujinMoneys")))
        .value(33, loaded_.storedDateTime(QStringLiteral("CarBeginDate")))
        .value(34, loaded_.storedDateTime(QStringLiteral("CarEndDate")))
        .amount(35, loaded_.money(QStringLiteral("DaijiaMoney")))
        .amount(36, loaded_.money(QStringLiteral("JiuyuanMoneys")))
        .amount(37, loaded_.money(QStringLiteral("SumShoukMoney")))
        .amount(38, loaded_.money(QStringLiteral("YTYajinMoney")))
        .value(39, loaded_.storedDateTime(QStringLiteral("HuanCarDate")))
        .value(40, loaded_.storedDateTime(QStringLiteral("JiesuanDate")))
        .exec();
}

// Builds a new dialog on the stack for the given order and blocks until it closes.
void ShowChangzuJiesuan(qint64 fixNum, core::DataGrid* list) {
    TFrmChangzuJiesuan dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
