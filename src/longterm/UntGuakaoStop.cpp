/*
 * Shows one affiliation contract for its termination, takes the car's return and the money paid
 * now, and writes both through a stored procedure run inside the owner-payment write. The
 * constructor builds three field groups on the StageDialog body: contract, return and termination.
 * The overrides give the StageDialog base the columns to read, fill the fields from the row it
 * read, check the input, write, and refresh after a save. loaded_ holds back the recalculation of
 * the remaining amount while fields are being filled.
 */
#include "longterm/UntGuakaoStop.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/Affiliation.h"
#include "longterm/GuakaoJiesuanPayment.h"
#include "longterm/LongTermPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace longterm {

using documents::AmountOf;
using documents::ChosenStaffCode;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::StageFormGrid;
using documents::StageTell;

namespace {

// These values are passed unchanged to NewStaffField and FillSBCheckList; what they select is up
// to those helpers.
constexpr int kGuakaoStopStaffAll = -1;
constexpr int kGuakaoStopStaffFinance = 2;
constexpr int kGuakaoStopDictAccessories = 26;

// The finder turns a typed contract number into its id through FindGuakaoByCode, and the picker
// opens the affiliation picker in the mode it is given. The kind also carries the print kind, the
// right QxGuakaoStop and the not-ended pick mode.
documents::StageKind stopKind() {
    documents::StageKind kind{QStringLiteral("挂靠终止"), QStringLiteral("进入挂靠终止 单号："),
                           QStringLiteral("退出挂靠终止单号："), kPrintGuakaoStop, core::QxGuakaoStop,
                           GuakaoPickNotEnded};
    kind.document = documents::server::KindAffiliation;
    kind.finder = [](const QString& number) { return FindGuakaoByCode(number); };
    kind.picker = [](int mode) { return ShowGuakaoChaXunSelect(mode); };
    kind.path = documents::server::WritePath::AffiliationStop;
    return kind;
}

// The list is built once, on the first call, and every dialog shares it; the settlement-mode combo
// offers its two entries in this order.
const QStringList& settlementModes() {
    static const QStringList modes{QStringLiteral("租赁费比列"), QStringLiteral("固定结算价")};
    return modes;
}

} // namespace

TFrmGuakaoStop::TFrmGuakaoStop(QWidget* parent) : StageDialog(stopKind(), parent) {
    setObjectName(QStringLiteral("TFrmGuakaoStop"));
    UserName = NewTextField(this, "UserName", true);
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    // The accessories list is filled from the stored text in fillFields and is disabled here, so
    // it is shown but cannot be changed.
    SuicarFujian = documents::NewCheckListField(this, "SuicarFujian", QStringLiteral("随车物品"));
    SuicarFujian->setEnabled(false);
    QixianType = documents::NewModeField(this, "QixianType", settlementModes());
    CarBeginDate = NewDateField(this, "CarBeginDate", true, true);
    CarEndDate = NewDateField(this, "CarEndDate", true, true);
    GuakaoBl = NewAmountField(this, "GuakaoBl", true);
    DayMaxLichen = NewTextField(this, "DayMaxLichen", true);
    GuakaoCxPrice = NewAmountField(this, "GuakaoCxPrice", true);
    CarDayPrice = NewAmountField(this, "CarDayPrice", true);
    FacheLichen = NewTextField(this, "FacheLichen", true);
    Notes = NewTextField(this, "Notes", true);

    // The return group's fields are created without the flag the contract fields pass, so the
    // return can be entered.
    HuanCarMan = NewStaffField(this, "HuanCarMan", kGuakaoStopStaffAll);
    HuanCarDate = NewDateField(this, "HuanCarDate");
    HuanCarLichen = NewAmountField(this, "HuanCarLichen", false, true);
    // This field is computed by showMileage and is not a loaded column.
    SumLichen = NewCountField(this, "SumLichen");
    CheshunInfo = NewTextField(this, "CheshunInfo");
    WeizhangNote = NewTextField(this, "WeizhangNote");
    HuanCarNote = NewTextField(this, "HuanCarNote");

    // The dialog shows SyYajinMoney as YajinMoneys minus YTYajinMoney; BenciTuiyajin is the amount
    // paid now and starts empty on every load.
    GuakaoInputMoney = NewAmountField(this, "GuakaoInputMoney", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys");
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    BenciTuiyajin = NewAmountField(this, "BenciTuiyajin", false, true);

    TuiyaMan = NewStaffField(this, "TuiyaMan", kGuakaoStopStaffFinance);
    TuiyaDate = NewDateField(this, "TuiyaDate");
    TuiyaNote = NewTextField(this, "TuiyaNote");

    // Each grid lays its fields four to a row. add() takes an optional span, and addRow() fills a
    // whole row.
    StageFormGrid contract(this, documents::NewFieldGroup(this, body(), QStringLiteral("挂靠信息")), 4);
    contract.add(QStringLiteral("车主名称"), UserName);
    contract.add(QStringLiteral("车 牌 号"), CarCPH);
    contract.add(QStringLiteral("车辆名称"), CarName);
    contract.add(QStringLiteral("车辆颜色"), CarYanse);
    contract.add(QStringLiteral("油    电"), RanyouType);
    contract.add(QStringLiteral("发动机号"), FadongCode);
    contract.add(QStringLiteral("车 架 号"), ChejiaCode);
    contract.add(QStringLiteral("结算模式"), QixianType);
    contract.add(QStringLiteral("挂靠期限"), documents::NewPeriodField(this, CarBeginDate, CarEndDate), 2);
    contract.add(QStringLiteral("挂靠比列"), GuakaoBl);
    contract.add(QStringLiteral("结算单价"), CarDayPrice);
    contract.add(QStringLiteral("日限里程"), DayMaxLichen);
    contract.add(QStringLiteral("超限单价"), GuakaoCxPrice);
    contract.add(QStringLiteral("发车里程"), FacheLichen);
    contract.addRow(QStringLiteral("随车物品"), SuicarFujian);
    contract.addRow(QStringLiteral("备    注"), Notes);

    StageFormGrid back(this, documents::NewFieldGroup(this, body(), QStringLiteral("还车信息")), 4);
    back.add(QStringLiteral("办 理 人"), HuanCarMan);
    back.add(QStringLiteral("还车日期"), HuanCarDate);
    back.add(QStringLiteral("还车里程"), HuanCarLichen);
    back.add(QStringLiteral("行驶里程"), SumLichen);
    back.add(QStringLiteral("车损情况"), CheshunInfo, 2);
    back.add(QStringLiteral("违章情况"), WeizhangNote, 2);
    back.addRow(QStringLiteral("还车说明"), HuanCarNote);

    StageFormGrid money(this, documents::NewFieldGroup(this, body(), QStringLiteral("终止信息")), 4);
    money.add(QStringLiteral("总已结算"), GuakaoInputMoney);
    money.add(QStringLiteral("其他付款"), YajinMoneys);
    money.add(QStringLiteral("其他已付"), YTYajinMoney);
    money.add(QStringLiteral("剩余付款"), SyYajinMoney);
    money.add(QStringLiteral("本次付款"), BenciTuiyajin);
    money.add(QStringLiteral("终止人员"), TuiyaMan);
    money.add(QStringLiteral("终止日期"), TuiyaDate);
    money.addRow(QStringLiteral("终止说明"), TuiyaNote);

    // The driven distance follows every change of the return mileage, including changes made while
    // fillFields shows a row.
    connect(HuanCarLichen, &QLineEdit::textChanged, this, &TFrmGuakaoStop::showMileage);
    // The remaining amount is recomputed only after a contract is fully shown. For example,
    // YajinMoneys 800 and YTYajinMoney 300 give SyYajinMoney 500; while filling, fillFields calls
    // showRemaining itself once both are in place.
    connect(YajinMoneys, &QLineEdit::textChanged, this, [this] {
        if (loaded_)
            showRemaining();
    });
    resize(900, 620);
}

// These are the stored columns the base reads for fillFields. SumLichen, SyYajinMoney and
// BenciTuiyajin are absent because they are computed or entered.
QString TFrmGuakaoStop::loadColumns() const {
    return QStringLiteral(
        "UserName, CarCPH, CarName, FadongCode, CarYanse, RanyouType, ChejiaCode, SuicarFujian, QixianType, "
        "CarBeginDate, CarEndDate, GuakaoBl, DayMaxLichen, GuakaoCxPrice, CarDayPrice, FacheLichen, Notes, "
        "HuanCarMan, HuanCarDate, HuanCarLichen, CheshunInfo, WeizhangNote, HuanCarNote, GuakaoInputMoney, "
        "YajinMoneys, YTYajinMoney, TuiyaMan, TuiyaDate, TuiyaNote");
}

// loaded_ is cleared first, so that filling YajinMoneys does not recompute the remaining amount
// from half-shown values.
void TFrmGuakaoStop::fillFields(const documents::StageRow& row) {
    loaded_ = false;
    documents::ShowColumns({UserName, CarCPH, CarName, FadongCode, CarYanse, RanyouType, ChejiaCode, QixianType,
                         CarBeginDate, CarEndDate, Notes, HuanCarDate, CheshunInfo, WeizhangNote, HuanCarNote,
                         TuiyaDate, TuiyaNote, HuanCarLichen, GuakaoInputMoney, GuakaoBl, GuakaoCxPrice, CarDayPrice,
                         YajinMoneys, YTYajinMoney},
                        row);
    core::FillSBCheckList(SuicarFujian, row.text(QStringLiteral("SuicarFujian")), kGuakaoStopDictAccessories);
    // The daily mileage limit and the starting mileage sit in plain text edits, so their stored
    // values are shown through ShowStoredValue.
    documents::ShowStoredValue(DayMaxLichen, row.money(QStringLiteral("DayMaxLichen")));
    documents::ShowStoredValue(FacheLichen, row.money(QStringLiteral("FacheLichen")));
    // When no contract row was found, both staff pickers are left with no choice, so checkInput
    // makes the user pick.
    if (row.found()) {
        documents::ShowStaff(HuanCarMan, row.text(QStringLiteral("HuanCarMan")));
        documents::ShowStaff(TuiyaMan, row.text(QStringLiteral("TuiyaMan")));
    } else {
        HuanCarMan->setCurrentIndex(-1);
        TuiyaMan->setCurrentIndex(-1);
    }
    // The amount paid now is cleared on every load, so an amount never carries over to another
    // contract.
    BenciTuiyajin->clear();
    showRemaining();
    showMileage();
    // loaded_ stays off for an empty dialog, so typing other payments there computes nothing.
    loaded_ = row.found();
}

void TFrmGuakaoStop::showRemaining() {
    documents::ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
}

// This is the return mileage less the starting mileage: 12000 at the start and 12850 at return
// give 850.
void TFrmGuakaoStop::showMileage() {
    documents::ShowDifference(SumLichen, HuanCarLichen->money(), Money::parse(FacheLichen->text().trimmed()));
}

// The checks run in order: return handler, return date, termination staff, termination date, then
// every number edit. The first failure stops the save, and the date checks also move the focus to
// the missing field.
bool TFrmGuakaoStop::checkInput() {
    if (!documents::CheckStaffChoice(HuanCarMan, QStringLiteral("办理人"), QStringLiteral("请选择办理人！")))
        return false;
    if (!HuanCarDate->hasValue()) {
        StageTell(QStringLiteral("请输入还车日期！"));
        HuanCarDate->setFocus();
        return false;
    }
    // Saving terminates the contract, which then names who ended it and when.
    if (!documents::CheckStaffChoice(TuiyaMan, QStringLiteral("终止人员"), QStringLiteral("请选择终止人员！")))
        return false;
    if (!TuiyaDate->hasValue()) {
        StageTell(QStringLiteral("请输入终止日期！"));
        TuiyaDate->setFocus();
        return false;
    }
    return core::CheckNumberEdits(this);
}

// Parameter 3 uses the return date or the server time. Parameter 4 falls back to the logged-in
// user when no handler is chosen. Parameter 13 is a null string when no termination staff is
// chosen. For example, already paid 200, remaining 300 and 100 paid now send 300 at position 10
// and 200 at position 11.
void TFrmGuakaoStop::callProcedure(db::Connection& conn) {
    const Money paidNow = AmountOf(BenciTuiyajin);
    // Positions 10 and 11 are the totals as this dialog reads them; the server keeps its own.
    stageProcedure(conn)
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, documents::DateOrServerTime(HuanCarDate))
        .text(4, ChosenStaffCode(HuanCarMan).value_or(core::DM_data->LoginUserID))
        .text(5, HuanCarNote->text())
        .amount(6, HuanCarLichen->money())
        .text(7, WeizhangNote->text())
        .text(8, CheshunInfo->text())
        .amount(9, YajinMoneys->money())
        .amount(10, documents::TotalAfter(YTYajinMoney, paidNow))
        .amount(11, documents::TotalAfter(SyYajinMoney, -paidNow))
        .dateTime(12, TuiyaDate)
        .value(13, ChosenStaffCode(TuiyaMan) ? QVariant(*ChosenStaffCode(TuiyaMan)) : QVariant(QMetaType::fromType<QString>()))
        .text(14, TuiyaNote->text())
        .amount(15, BenciTuiyajin->money())
        .operatorAndComputer(16, 17)
        .text(18, CarCPH->text())
        .exec();
}

// WriteWithOwnerPayment gets the contract id, the amount paid now, the payment caption, the
// message for a cancelled payment, and the procedure call to run. This method returns its result
// unchanged, so a cancelled payment leaves the save undone.
bool TFrmGuakaoStop::commit() {
    return WriteWithOwnerPayment(fixNum(), AmountOf(BenciTuiyajin), QStringLiteral("挂靠终止付款"),
                                 QStringLiteral("付款取消，如需要继续操作请重新点保存！"),
                                 [this](db::Connection& c) { callProcedure(c); });
}

void TFrmGuakaoStop::afterSave() {
    // The stored totals hold this payment now: show them, and leave nothing to pay twice.
    BenciTuiyajin->clear();
    // reload() reads the contract again, so the totals on screen are the ones the server stored.
    reload();
}

// The dialog lives on the stack and is opened on the given contract id with the list it came from,
// then run modally until it closes.
void ShowGuakaoStop(qint64 fixNum, core::DataGrid* list) {
    TFrmGuakaoStop dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
