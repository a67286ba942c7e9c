/*
 * Builds the suspension stage dialog on StageDialog. The constructor creates one widget per column
 * and lays them out, and the four overrides name the columns to read, fill the widgets from the
 * loaded row, check the entry and pass it to the stage procedure. fillFields also keeps rentDue_,
 * the loaded order's rent plus extension rent, which checkInput uses as the ceiling for the
 * relief, so that check only means something after a row has been filled. ShowBaoting is the entry
 * point the registry calls.
 */
#include "rental/stages/UntBaoting.h"

#include "core/base/UiHooks.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "rental/lists/UntZulinChaXun.h"

#include <QComboBox>
#include <QLineEdit>

namespace rental {

using documents::CheckStaffChoice;
using documents::ChosenStaffCode;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewModeField;
using documents::NewPeriodField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::ShowColumns;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::StageDialog;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::StageTell;
using documents::ZulinPickAny;
using documents::kPrintSuspension;

namespace {

// Next to the texts, print kind and right, the picker ZulinPickAny allows any order, where the
// settlement dialog uses ZulinPickNotSettled; the write path Suspension is set on the kind before
// it is returned.
StageKind suspensionKind() {
    StageKind kind{QStringLiteral("报停"), QStringLiteral("进入报停 单号："), QStringLiteral("退出报停单号："),
                   kPrintSuspension, core::QxZulinBaoting, ZulinPickAny};
    kind.path = documents::server::WritePath::Suspension;
    return kind;
}

} // namespace

TFrmBaoting::TFrmBaoting(QWidget* parent) : StageDialog(suspensionKind(), parent) {
    setObjectName(QStringLiteral("TFrmBaoting"));
    // Each widget's object name is its column name, the same names loadColumns lists.
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    QixianType = NewModeField(this, "QixianType");
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    CarDayPrice = NewAmountField(this, "CarDayPrice", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    ZujinMoneys = NewAmountField(this, "ZujinMoneys", true);
    XuzuEndDate = NewDateField(this, "XuzuEndDate", false, true);
    ZujinXZMoneys = NewAmountField(this, "ZujinXZMoneys", true);
    BaotingDate = NewDateField(this, "BaotingDate");
    BaotingMan = NewStaffField(this, "BaotingMan");
    BaotingBeginDate = NewDateField(this, "BaotingBeginDate");
    BaotingEndDate = NewDateField(this, "BaotingEndDate");
    BaotingNote = NewTextField(this, "BaotingNote");
    BaotingJMMoneys = NewAmountField(this, "BaotingJMMoneys");

    StageFormGrid form(this, body());
    form.add(QStringLiteral("车 牌 号"), CarCPH);
    form.add(QStringLiteral("车辆名称"), CarName);
    form.add(QStringLiteral("期限模式"), QixianType);
    form.add(QStringLiteral("租赁单价"), CarDayPrice);
    // NewPeriodField joins a begin and an end edit into one widget so each period sits on one
    // labelled row.
    form.addRow(QStringLiteral("租车期限"), NewPeriodField(this, CarBeginDate, CarEndDate));
    form.add(QStringLiteral("应收押金"), YajinMoneys);
    form.add(QStringLiteral("应收租金"), ZujinMoneys);
    form.add(QStringLiteral("续租结束期"), XuzuEndDate);
    form.add(QStringLiteral("续租租金"), ZujinXZMoneys);
    form.add(QStringLiteral("办理日期"), BaotingDate);
    form.add(QStringLiteral("报停办理人"), BaotingMan);
    form.addRow(QStringLiteral("报停时间段"), NewPeriodField(this, BaotingBeginDate, BaotingEndDate));
    form.addRow(QStringLiteral("报停原因"), BaotingNote);
    form.add(QStringLiteral("减免费用"), BaotingJMMoneys);
    resize(600, 360);
}

QString TFrmBaoting::loadColumns() const {
    return QStringLiteral("CarBeginDate, CarEndDate, QixianType, CarCPH, CarName, CarDayPrice, YajinMoneys, "
                          "ZujinMoneys, XuzuEndDate, ZujinXZMoneys, BaotingDate, BaotingMan, BaotingBeginDate, "
                          "BaotingEndDate, BaotingNote, BaotingJMMoneys");
}

void TFrmBaoting::fillFields(const StageRow& row) {
    ShowColumns({CarCPH, CarName, QixianType, CarBeginDate, CarEndDate, CarDayPrice, YajinMoneys, ZujinMoneys,
                 XuzuEndDate, ZujinXZMoneys, BaotingBeginDate, BaotingEndDate, BaotingNote, BaotingJMMoneys},
                row);
    // A missing column counts as Money(). For rent 3000 and extension rent 1200 the ceiling is
    // 4200, so checkInput refuses a relief of 4500.
    rentDue_ = row.money(QStringLiteral("ZujinMoneys")).value_or(Money()) +
               row.money(QStringLiteral("ZujinXZMoneys")).value_or(Money());

    ShowHandlingDate(BaotingDate, row.dateTime(QStringLiteral("BaotingDate")));
    ShowStaff(BaotingMan, row.text(QStringLiteral("BaotingMan")));
}

// Checks run in a fixed order and stop at the first failure: handling date, both period ends,
// period order, handler, number edits, then the relief ceiling.
bool TFrmBaoting::checkInput() {
    if (!BaotingDate->hasValue()) {
        StageTell(QStringLiteral("请输入报停办理日期！"));
        BaotingDate->setFocus();
        return false;
    }
    if (!BaotingBeginDate->hasValue() || !BaotingEndDate->hasValue()) {
        StageTell(QStringLiteral("请输入报停时间范围！"));
        (BaotingBeginDate->hasValue() ? BaotingEndDate : BaotingBeginDate)->setFocus();
        return false;
    }
    // Equal begin and end times pass; only an end strictly earlier than the begin is refused.
    if (BaotingEndDate->dateTime() < BaotingBeginDate->dateTime()) {
        StageTell(QStringLiteral("报停结束时间不能早于开始时间！"));
        BaotingEndDate->setFocus();
        return false;
    }
    if (!CheckStaffChoice(BaotingMan, QStringLiteral("报停办理人"), QStringLiteral("请选择报停办理人！")))
        return false;
    if (!core::CheckNumberEdits(this))
        return false;
    // The relief is taken off the rent at the settlement: it cannot waive more than the rent.
    if (BaotingJMMoneys->money().value_or(Money()) > rentDue_) {
        StageTell(QStringLiteral("减免费用不能大于应收租金！"));
        BaotingJMMoneys->setFocus();
        return false;
    }
    return true;
}

// Parameters are positional: order id, car code, handling date, handler code (empty text when no
// code is chosen), period, reason, relief, operator and computer in 9 and 10, and the settlement
// date as loaded in 11.
bool TFrmBaoting::commit() {
    stageProcedure()
        .id(1, fixNum())
        .text(2, carCode())
        .dateTime(3, BaotingDate)
        .text(4, ChosenStaffCode(BaotingMan).value_or(QString()))
        .dateTime(5, BaotingBeginDate)
        .dateTime(6, BaotingEndDate)
        .text(7, BaotingNote->text())
        .amount(8, BaotingJMMoneys->money())
        .operatorAndComputer(9, 10)
        .value(11, loadedSettlementDate())
        .exec();
    return true;
}

// The dialog lives on the stack and is destroyed when execDialog returns; open receives the order
// and list before it is run.
void ShowBaoting(qint64 fixNum, core::DataGrid* list) {
    TFrmBaoting dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
