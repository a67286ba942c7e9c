/*
 * Shows an order's rental and return data read-only beside nine cost items, a cost date, a costing
 * staff member and a note, and writes the costs through the stage's procedure. StageDialog drives
 * the calls: loadColumns names the columns read, fillFields shows one row, checkInput gates the
 * save and commit binds the parameters. The nine items come from costItems in one fixed order. The
 * total, the loading and the procedure's parameter positions all share that order, so reordering
 * the array moves amounts between stored columns. The total is recomputed from the items after
 * loading and on every later edit of an item.
 */
#include "documents/UntCarChengben.h"

#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/ChargeableTime.h"
#include "documents/KindWindows.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace documents {

namespace {

// Two staff lists handed to NewStaffField: one for the order's driver field, one for the costing
// staff field.
constexpr int kCostDriverStaff = 0;
constexpr int kCostFinanceStaff = 2;

// The menu's kind of this dialog: its title, the texts for entering and leaving an order with its
// number, the cost print layout and ZulinPickAny.
StageKind costKind() {
    // Opened from the menu only: the menu entry carries the right.
    return {QStringLiteral("租赁成本"), QStringLiteral("进入租赁成本 单号："), QStringLiteral("退出租赁成本单号："),
            kPrintCost, std::nullopt, ZulinPickAny};
}

} // namespace

// Delegates with the menu kind and every mode from BillingModes(). dateFromServer keeps the
// struct's default of true.
TFrmCarChengben::TFrmCarChengben(QWidget* parent) : TFrmCarChengben({costKind(), BillingModes()}, parent) {}

// Only kind.stage is moved. That is why kind.modes can still be read in the body and
// kind.dateFromServer in the next initializer.
TFrmCarChengben::TFrmCarChengben(CostDialogKind kind, QWidget* parent)
    : StageDialog(OnPath(std::move(kind.stage), server::WritePath::Cost), parent), dateFromServer_(kind.dateFromServer) {
    setObjectName(QStringLiteral("TFrmCarChengben"));
    QixianType = NewModeField(this, "QixianType", kind.modes);
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    // The driver comes from the order and is only shown: the combo is disabled, and commit sends
    // no driver.
    DaijiaMan = NewStaffField(this, "DaijiaMan", kCostDriverStaff);
    DaijiaMan->setEnabled(false);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    XuzuEndDate = NewDateField(this, "XuzuEndDate", false, true);
    HuanCarDate = NewDateField(this, "HuanCarDate", false, true);
    HuanCarNote = NewTextField(this, "HuanCarNote", true);
    WeizhangNote = NewTextField(this, "WeizhangNote", true);
    CheshunInfo = NewTextField(this, "CheshunInfo", true);
    FacheLichen = NewAmountField(this, "FacheLichen", true);
    DqYouliang = NewAmountField(this, "DqYouliang", true);
    Notes = NewTextField(this, "Notes", true);
    CarDayPrice = NewAmountField(this, "CarDayPrice", true);
    CarDayXZPrice = NewAmountField(this, "CarDayXZPrice", true);
    DaijiaPrice = NewAmountField(this, "DaijiaPrice", true);
    DaijiaXZPrice = NewAmountField(this, "DaijiaXZPrice", true);
    DayMaxLichen = NewAmountField(this, "DayMaxLichen", true);
    LichenPrice = NewAmountField(this, "LichenPrice", true);
    HuanCarLichen = NewAmountField(this, "HuanCarLichen", true);
    HuanCarYoubiao = NewAmountField(this, "HuanCarYoubiao", true);
    SumMoneys = NewAmountField(this, "SumMoneys", true, true);
    Sumday = NewCountField(this, "Sumday");
    SumLichen = NewCountField(this, "SumLichen");
    SumYouliang = NewCountField(this, "SumYouliang");

    CBGukaoMoney = NewAmountField(this, "CBGukaoMoney", false, true);
    CBDaijiaMoney = NewAmountField(this, "CBDaijiaMoney", false, true);
    CBYewuMoney = NewAmountField(this, "CBYewuMoney", false, true);
    CBCheshunMoney = NewAmountField(this, "CBCheshunMoney", false, true);
    CBWeizhangMoney = NewAmountField(this, "CBWeizhangMoney", false, true);
    CBGulufeiMoney = NewAmountField(this, "CBGulufeiMoney", false, true);
    CBYoufeiMoney = NewAmountField(this, "CBYoufeiMoney", false, true);
    CBStopcheMoney = NewAmountField(this, "CBStopcheMoney", false, true);
    CBOntherMoney = NewAmountField(this, "CBOntherMoney", false, true);
    CBSumMoney = NewAmountField(this, "CBSumMoney", true, true);
    CBDate = NewDateField(this, "CBDate");
    CBMan = NewStaffField(this, "CBMan", kCostFinanceStaff);
    CBNote = NewTextField(this, "CBNote");

    // Two group boxes of four columns each. The trailing 2 or 4 on a free-text field widens it, so
    // the longer notes take half or all of a row.
    StageFormGrid order(this, NewFieldGroup(this, body(), QStringLiteral("租赁信息")), 4);
    order.add(QStringLiteral("计费模式"), QixianType);
    order.add(QStringLiteral("车牌号"), CarCPH);
    order.add(QStringLiteral("车辆名称"), CarName);
    order.add(QStringLiteral("代驾人员"), DaijiaMan);
    order.add(QStringLiteral("颜色"), CarYanse);
    order.add(QStringLiteral("油电"), RanyouType);
    order.add(QStringLiteral("发动机号"), FadongCode);
    order.add(QStringLiteral("车架号"), ChejiaCode);
    order.add(QStringLiteral("租车期限"), CarBeginDate);
    order.add(QStringLiteral("至"), CarEndDate);
    order.add(QStringLiteral("续租到期"), XuzuEndDate);
    order.add(QStringLiteral("还车日期"), HuanCarDate);
    order.add(QStringLiteral("租赁单价"), CarDayPrice);
    order.add(QStringLiteral("续租单价"), CarDayXZPrice);
    order.add(QStringLiteral("代驾单价"), DaijiaPrice);
    order.add(QStringLiteral("续租代价"), DaijiaXZPrice);
    order.add(QStringLiteral("日限里程"), DayMaxLichen);
    order.add(QStringLiteral("超限单价"), LichenPrice);
    order.add(QStringLiteral("总应收"), SumMoneys);
    order.add(QStringLiteral("用车天数"), Sumday);
    order.add(QStringLiteral("发车里程"), FacheLichen);
    order.add(QStringLiteral("还车里程"), HuanCarLichen);
    order.add(QStringLiteral("行驶里程"), SumLichen);
    order.add(QStringLiteral("发车油电"), DqYouliang);
    order.add(QStringLiteral("还车油电"), HuanCarYoubiao);
    order.add(QStringLiteral("用油电量"), SumYouliang);
    order.add(QStringLiteral("违章情况"), WeizhangNote, 2);
    order.add(QStringLiteral("车损情况"), CheshunInfo, 2);
    order.add(QStringLiteral("还车说明"), HuanCarNote, 2);
    order.add(QStringLiteral("备注"), Notes, 4);

    StageFormGrid costs(this, NewFieldGroup(this, body(), QStringLiteral("成本核算")), 4);
    costs.add(QStringLiteral("挂靠成本"), CBGukaoMoney);
    costs.add(QStringLiteral("代驾成本"), CBDaijiaMoney);
    costs.add(QStringLiteral("业务提成"), CBYewuMoney);
    costs.add(QStringLiteral("车损成本"), CBCheshunMoney);
    costs.add(QStringLiteral("违章成本"), CBWeizhangMoney);
    costs.add(QStringLiteral("过路费用"), CBGulufeiMoney);
    costs.add(QStringLiteral("油电成本"), CBYoufeiMoney);
    costs.add(QStringLiteral("停车费用"), CBStopcheMoney);
    costs.add(QStringLiteral("其他成本"), CBOntherMoney);
    costs.add(QStringLiteral("总成本"), CBSumMoney);
    costs.add(QStringLiteral("核算日期"), CBDate);
    costs.add(QStringLiteral("核算人员"), CBMan);
    costs.add(QStringLiteral("成本说明"), CBNote, 4);

    // Editing any item recomputes the total, but only once loaded_ is set. fillFields fills the
    // nine items one after another, and a sum taken partway would be shown and then overwritten.
    for (core::TMoneyEdit* item : costItems())
        connect(item, &QLineEdit::textChanged, this, [this] {
            if (loaded_)
                SumChengben();
        });
    resize(900, 520);
}

// The fixed order of the nine items, shared by SumChengben, fillFields and commit's parameters 6
// to 14.
std::array<core::TMoneyEdit*, 9> TFrmCarChengben::costItems() const {
    return {CBGukaoMoney,    CBDaijiaMoney,  CBYewuMoney,    CBCheshunMoney, CBWeizhangMoney,
            CBGulufeiMoney, CBYoufeiMoney, CBStopcheMoney, CBOntherMoney};
}

// An empty item counts as zero through value_or rather than stopping the sum. Example: 300, empty
// and 45.5 give 345.5.
void TFrmCarChengben::SumChengben() {
    Money sum;
    for (const core::TMoneyEdit* item : costItems())
        sum += item->money().value_or(Money());
    ShowAmount(CBSumMoney, sum);
}

QString TFrmCarChengben::loadColumns() const {
    return QStringLiteral("CarCPH, CarName, DaijiaMan, CarYanse, RanyouType, FadongCode, ChejiaCode, QixianType, "
                          "CarBeginDate, CarEndDate, XuzuEndDate, HuanCarDate, HuanCarNote, WeizhangNote, CheshunInfo, "
                          "FacheLichen, DqYouliang, Notes, CarDayPrice, CarDayXZPrice, DaijiaPrice, DaijiaXZPrice, "
                          "DayMaxLichen, LichenPrice, HuanCarLichen, HuanCarYoubiao, SumMoneys, CBGukaoMoney, "
                          "CBDaijiaMoney, CBYewuMoney, CBCheshunMoney, CBWeizhangMoney, CBGulufeiMoney, CBYoufeiMoney, "
                          "CBStopcheMoney, CBOntherMoney, CBSumMoney, CBDate, CBMan, CBNote");
}

// loaded_ is cleared first so the item handlers stay quiet while fields are filled. It is set
// again only as the last step.
void TFrmCarChengben::fillFields(const StageRow& row) {
    loaded_ = false;
    for (QWidget* field : std::initializer_list<QWidget*>{
             QixianType, CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, CarBeginDate, CarEndDate,
             XuzuEndDate, HuanCarDate, HuanCarNote, WeizhangNote, CheshunInfo, FacheLichen, DqYouliang, Notes,
             CarDayPrice, CarDayXZPrice, DaijiaPrice, DaijiaXZPrice, DayMaxLichen, LichenPrice, HuanCarLichen,
             HuanCarYoubiao, SumMoneys, CBNote})
        ShowColumn(field, row);
    // The driver is selected by the stored staff code, not shown as plain text.
    core::SelectStoredCode(DaijiaMan, row.text(QStringLiteral("DaijiaMan")));
    // With dateFromServer_ the cost date goes through ShowHandlingDate with the row's date and
    // time. Otherwise the stored column is shown as it stands.
    if (dateFromServer_)
        ShowHandlingDate(CBDate, row.dateTime(QStringLiteral("CBDate")));
    else
        ShowColumn(CBDate, row);
    ShowStaff(CBMan, row.text(QStringLiteral("CBMan")));
    // The stored total is shown next, then replaced by SumChengben below. After loading, the
    // dialog shows the sum of the items rather than the saved total.
    for (core::TMoneyEdit* item : costItems())
        ShowColumn(item, row);
    ShowColumn(CBSumMoney, row);

    // What the car was used for: days from the begin to the return whatever the billing mode,
    // the mileage driven and the charge used.
    if (CarBeginDate->hasValue() && HuanCarDate->hasValue())
        Sumday->setText(QString::number(SumUseCarDay(CarBeginDate->text(), HuanCarDate->text())));
    else
        Sumday->clear();
    // The two pairs of readings are passed in opposite orders. The mileage puts the return reading
    // first and the charge puts the departure reading first, matching an odometer that rises and a
    // charge that falls over the rental.
    ShowDifference(SumLichen, HuanCarLichen->money(), FacheLichen->money());
    ShowDifference(SumYouliang, DqYouliang->money(), HuanCarYoubiao->money());

    // Computed once here while loaded_ is still false; the edit handlers take over only after the
    // next line.
    SumChengben();
    loaded_ = true;
}

// Stops at the first failure, which is told to the operator: first the costing staff, then the
// cost date (focused), then every number edit in the dialog.
bool TFrmCarChengben::checkInput() {
    if (!CheckStaffChoice(CBMan, QStringLiteral("核算人员"), QStringLiteral("请选择核算人员！")))
        return false;
    if (!CBDate->hasValue()) {
        StageTell(QStringLiteral("请输入核算日期！"));
        CBDate->setFocus();
        return false;
    }
    return core::CheckNumberEdits(this);
}

bool TFrmCarChengben::commit() {
    StageProcedure call = stageProcedure();
    // Positions: 1 the order id, 2 the car code, 3 the cost date, 4 the costing staff, 5 the note.
    // Parameter 4 falls back to the logged-in user's ID when ChosenStaffCode gives none.
    call.id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(CBDate))
        .text(4, ChosenStaffCode(CBMan).value_or(core::DM_data->LoginUserID))
        .text(5, CBNote->text());
    // The items take 6 to 14 in costItems order; position ends at 15 (6 + 9), which is why the
    // total is bound to 15 and operator and computer to 16 and 17.
    int position = 6;
    for (const core::TMoneyEdit* item : costItems())
        call.amount(position++, item->money());
    call.amount(15, CBSumMoney->money()).operatorAndComputer(16, 17).exec();
    return true;
}

// The dialog lives on the stack: open loads the order before execDialog blocks until it closes.
// The caller gets no result back.
void ShowCarChengben(qint64 fixNum, core::DataGrid* list) {
    TFrmCarChengben dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace documents
