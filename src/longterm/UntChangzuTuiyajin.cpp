/*
 * Refunds a long-term order's deposit, using the shared DepositRefundDialog. The constructor
 * creates the order's display fields, lays them out in a three-column form, and lets the base
 * append its refund fields. fillFields shows the order columns, looks up how the deposit was
 * taken, and hands the whole row to showOrderRefund for the refund part. ShowChangzuTuiyajin opens
 * the dialog modally on one order.
 */
#include "longterm/UntChangzuTuiyajin.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/StageFields.h"
#include "finance/Receipt.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"

#include <QComboBox>
#include <QLineEdit>

namespace longterm {

using documents::NewAmountField;
using documents::NewDateField;
using documents::NewTextField;

namespace {

// Needs QxChangzuTuiyajin and offers only the orders that ChangZuPickDepositOpen admits.
documents::StageKind refundKind() {
    return LongTermStageKind(QStringLiteral("退还押金"), QStringLiteral("进入退还押金 单号："),
                             QStringLiteral("退出退还押金单号："), kPrintDepositRefund, core::QxChangzuTuiyajin,
                             ChangZuPickDepositOpen);
}

} // namespace

TFrmChangzuTuiyajin::TFrmChangzuTuiyajin(QWidget* parent)
    : DepositRefundDialog(refundKind(), documents::OrderDepositRefund(QStringLiteral("长租退押金"), finance::SyKindLongTerm),
                          parent) {
    setObjectName(QStringLiteral("TFrmChangzuTuiyajin"));
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    QixianType = documents::NewModeField(this, "QixianType", documents::TermBillingModes());
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    HuanCarDate = NewDateField(this, "HuanCarDate", false, true);
    Notes = NewTextField(this, "Notes", true);
    YajinInfo = NewTextField(this, "YajinInfo", true);

    documents::StageFormGrid form(this, body(), 3);
    form.add(QStringLiteral("车 牌 号"), CarCPH);
    form.add(QStringLiteral("车辆名称"), CarName);
    form.add(QStringLiteral("计费模式"), QixianType);
    form.add(QStringLiteral("车辆颜色"), CarYanse);
    form.add(QStringLiteral("油    电"), RanyouType);
    form.add(QStringLiteral("发动机号"), FadongCode);
    form.add(QStringLiteral("车 架 号"), ChejiaCode);
    form.add(QStringLiteral("租车期限"), documents::NewPeriodField(this, CarBeginDate, CarEndDate), 2);
    form.add(QStringLiteral("还车日期"), HuanCarDate);
    form.add(QStringLiteral("收押方式"), YajinInfo, 2);
    form.addRow(QStringLiteral("备    注"), Notes);
    // The base adds the refund fields below the order rows, labelled 押    金.
    addOrderRefundFields(form, QStringLiteral("押    金"));
    resize(760, 360);
}

// The columns from TuiyaNote on are not among those fillFields shows itself. They reach the dialog
// through the row passed to showOrderRefund.
QString TFrmChangzuTuiyajin::loadColumns() const {
    return QStringLiteral("CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, QixianType, CarBeginDate, "
                          "CarEndDate, HuanCarDate, Notes, TuiyaNote, YYTuiyajinDate, TuiyaDate, TuiyaMan, YajinMoneys, "
                          "YTYajinMoney");
}

void TFrmChangzuTuiyajin::fillFields(const documents::StageRow& row) {
    documents::ShowColumns({CarCPH, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, QixianType, CarBeginDate,
                         CarEndDate, HuanCarDate, Notes},
                        row);
    // The deposit tenders are looked up by the order's number among long-term documents. When no
    // order was found, the field is emptied.
    YajinInfo->setText(row.found() ? documents::DepositTenders(carCode(), documents::server::KindLongTerm) : QString());
    showOrderRefund(row);
}

void ShowChangzuTuiyajin(qint64 fixNum, core::DataGrid* list) {
    TFrmChangzuTuiyajin dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
