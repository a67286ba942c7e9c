/*
 * Shows one rental order's car, period and deposit terms beside the fields of a deposit refund, on
 * the shared DepositRefundDialog. The constructor creates the order fields, lays them out in a
 * three-column grid and then appends the refund's own fields from the base. The base loads the
 * columns named by loadColumns for the chosen order and hands the row to fillFields. fillFields
 * shows the order fields and passes the same row on to showOrderRefund. ShowTuiyajin opens the
 * dialog on an order and runs it modally.
 */
#include "rental/stages/UntTuiyajin.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "rental/lists/UntZulinChaXun.h"

#include <QComboBox>
#include <QLineEdit>

namespace rental {

using documents::DepositRefundDialog;
using documents::DepositTenders;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewModeField;
using documents::NewTextField;
using documents::OrderDepositRefund;
using documents::ShowColumns;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::ZulinPickDepositOpen;
using documents::kPrintDepositRefund;

namespace {

StageKind tuiyajinRefundKind() {
    return {QStringLiteral("退还押金"), QStringLiteral("进入退还押金 单号："), QStringLiteral("退出退还押金单号："),
            kPrintDepositRefund, core::QxZulinTuiyajin, ZulinPickDepositOpen};
}

} // namespace

TFrmTuiyajin::TFrmTuiyajin(QWidget* parent)
    : DepositRefundDialog(tuiyajinRefundKind(), OrderDepositRefund(QStringLiteral("租赁退押金")), parent) {
    setObjectName(QStringLiteral("TFrmTuiyajin"));
    QixianType = NewModeField(this);
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    CarDayPrice = NewAmountField(this, "CarDayPrice", true);
    CarDayXZPrice = NewAmountField(this, "CarDayXZPrice", true);
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    XuzuEndDate = NewDateField(this, "XuzuEndDate", false, true);
    HuanCarDate = NewDateField(this, "HuanCarDate", false, true);
    Notes = NewTextField(this, "Notes", true);
    YajinInfo = NewTextField(this, "YajinInfo", true);

    // A grid of three columns. The deposit tenders take two of them and the notes get a row of
    // their own, as the calls below ask.
    StageFormGrid form(this, body(), 3);
    form.add(QStringLiteral("期限模式"), QixianType);
    form.add(QStringLiteral("车牌号"), CarCPH);
    form.add(QStringLiteral("车辆名称"), CarName);
    form.add(QStringLiteral("车辆颜色"), CarYanse);
    form.add(QStringLiteral("油电"), RanyouType);
    form.add(QStringLiteral("发动机号"), FadongCode);
    form.add(QStringLiteral("车架号"), ChejiaCode);
    form.add(QStringLiteral("租赁单价"), CarDayPrice);
    form.add(QStringLiteral("续租单价"), CarDayXZPrice);
    form.add(QStringLiteral("租车期限"), CarBeginDate);
    form.add(QStringLiteral("至"), CarEndDate);
    form.add(QStringLiteral("续租到期"), XuzuEndDate);
    form.add(QStringLiteral("还车日期"), HuanCarDate);
    form.add(QStringLiteral("收押方式"), YajinInfo, 2);
    form.addRow(QStringLiteral("备注"), Notes);
    // The refund's own fields, labelled with the deposit wording, are placed after all the order
    // fields.
    addOrderRefundFields(form, QStringLiteral("押金"));
    resize(760, 360);
}

// Read by the base when it loads an order. The order columns shown by fillFields come first, then
// the refund and deposit columns, which reach showOrderRefund through the same row.
QString TFrmTuiyajin::loadColumns() const {
    return QStringLiteral("CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, Notes, CarDayPrice, "
                          "QixianType, CarBeginDate, CarEndDate, CarDayXZPrice, XuzuEndDate, HuanCarDate, TuiyaNote, "
                          "YYTuiyajinDate, TuiyaDate, TuiyaMan, YajinMoneys, YTYajinMoney, SyYajinMoney, DanjuFlags");
}

void TFrmTuiyajin::fillFields(const StageRow& row) {
    // Only the order fields go through ShowColumns; the deposit and refund columns stay in the row
    // for showOrderRefund.
    ShowColumns({QixianType, CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, CarDayPrice, CarDayXZPrice,
                 CarBeginDate, CarEndDate, XuzuEndDate, HuanCarDate, Notes},
                row);
    // The tenders come from the loaded order's code rather than the row. With no order found the
    // text is cleared, so nothing from an order shown before remains.
    YajinInfo->setText(row.found() ? DepositTenders(carCode()) : QString());
    showOrderRefund(row);
}

// Built on the stack, so each call gets a fresh dialog that is gone once execDialog returns.
void ShowTuiyajin(qint64 fixNum, core::DataGrid* list) {
    TFrmTuiyajin dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
