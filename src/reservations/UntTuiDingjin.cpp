/*
 * Implements the reservation's deposit refund dialog as a DepositRefundDialog configured by two
 * kinds. refundKind gives the titles, print kind 22, the refund right and the picker of
 * reservations with deposit left. reservationRefund picks the server write path, the receipt's
 * ledger kind and summary, and the operator messages. The constructor adds the shared car fields
 * and the cancellation and refund fields. loadColumns and fillFields read and show them, and
 * printing goes through MayPrintReservationSheet.
 */
#include "reservations/UntTuiDingjin.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "documents/StageReceipt.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/Reservations.h"

#include <QComboBox>
#include <QLineEdit>

namespace reservations {

using documents::DepositRefundDialog;
using documents::DepositRefundKind;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::ShowColumns;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::server::KindReservation;

namespace {

// Staff list kind for the refund person, the same value the deposit transfer uses.
constexpr int kTuiDingjinStaffFinance = 2;

StageKind refundKind() {
    StageKind kind{QStringLiteral("退还定金"), QStringLiteral("进入退还定金 单号："), QStringLiteral("退出退还定金单号："),
                   kPrintReservationRefund, core::QxYuyueTuiDingjin, YuyuePickDepositOpen};
    kind.document = KindReservation;
    return kind;
}

DepositRefundKind reservationRefund() {
    DepositRefundKind refund;
    refund.path = documents::server::WritePath::ReservationDepositRefund;
    refund.receiptSummary = QStringLiteral("预约退定金");
    // Receipts go under the reservation ledger kind, which the deposit receipts query lists.
    refund.receipt.syKind = finance::SyKindReservation;
    refund.receipt.cancelText = QStringLiteral("退定金取消, 如需要调整数据请重新保存！");
    refund.receipt.cancelIcon = ui::Icon::Critical;
    refund.refundAsTyped = true;
    refund.notTaken = QStringLiteral("未收取定金，不能退定金操作！");
    refund.staffLabel = QStringLiteral("退定人员");
    refund.noStaff = QStringLiteral("请选择退定人员！");
    refund.noDate = QStringLiteral("请输入退定日期！");
    refund.noRefund = QStringLiteral("请输入本次退定金！");
    return refund;
}

} // namespace

TFrmTuiDingjin::TFrmTuiDingjin(QWidget* parent)
    : DepositRefundDialog(refundKind(), reservationRefund(), parent), car(this) {
    setObjectName(QStringLiteral("TFrmTuiDingjin"));
    BaotingDate = NewDateField(this, "BaotingDate", false, true);
    // Created without the finance staff kind and disabled, so it only displays who cancelled.
    BaotingMan = NewStaffField(this, "BaotingMan"); // whoever cancelled, as the cancellation offers
    BaotingMan->setEnabled(false);
    BaotingNote = NewTextField(this, "BaotingNote", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true, true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    BenciTuiyajin = NewAmountField(this, "BenciTuiyajin", false, true);
    TuiyaMan = NewStaffField(this, "TuiyaMan", kTuiDingjinStaffFinance);
    TuiyaDate = NewDateField(this, "TuiyaDate", true);
    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    TuiyaNote = NewTextField(this, "TuiyaNote");

    StageFormGrid form(this, body(), 3);
    // true selects the refund wording for the fuel and mode labels.
    car.addTo(form, true);
    form.add(QStringLiteral("取消日期"), BaotingDate);
    form.add(QStringLiteral("取消人员"), BaotingMan);
    form.add(QStringLiteral("取消说明"), BaotingNote);
    form.add(QStringLiteral("定    金"), YajinMoneys);
    form.add(QStringLiteral("已退定金"), YTYajinMoney);
    form.add(QStringLiteral("剩余定金"), SyYajinMoney);
    form.add(QStringLiteral("退定金额"), BenciTuiyajin);
    form.add(QStringLiteral("退定人员"), TuiyaMan);
    form.add(QStringLiteral("退定日期"), TuiyaDate);
    form.add(QStringLiteral("预退定日期"), YYTuiyajinDate);
    form.add(QStringLiteral("退定说明"), TuiyaNote, 2);
    resize(820, 380);
}

QString TFrmTuiDingjin::loadColumns() const {
    // The car columns plus the cancellation and refund columns; SyYajinMoney is not read, and
    // fillFields ends with showRemaining instead.
    return ReservationCarFields::columns()
           + QStringLiteral(", BaotingDate, BaotingMan, BaotingNote, TuiyaNote, YYTuiyajinDate, TuiyaDate, TuiyaMan, "
                            "YajinMoneys, YTYajinMoney");
}

void TFrmTuiDingjin::fillFields(const StageRow& row) {
    // The refund starts empty on every reservation shown (and after a save).
    BenciTuiyajin->clear();
    car.show(row);
    ShowColumns({BaotingDate, BaotingNote, TuiyaNote, YYTuiyajinDate, YajinMoneys, YTYajinMoney}, row);
    // The canceller is selected by its stored code in the disabled combo, while the refund person
    // goes through ShowStaff.
    core::SelectStoredCode(BaotingMan, row.text(QStringLiteral("BaotingMan")));
    ShowHandlingDate(TuiyaDate, row.dateTime(QStringLiteral("TuiyaDate")));
    ShowStaff(TuiyaMan, row.text(QStringLiteral("TuiyaMan")));
    showRemaining();
}

bool TFrmTuiDingjin::mayPrint() {
    // For a chosen reservation this passes the QxYuyuePrint gate first, then requires a recorded
    // TuiyaDate.
    return MayPrintReservationSheet(fixNum(), QStringLiteral("TuiyaDate"), QStringLiteral("未收退定金，不能打印！"));
}

void ShowTuiDingjin(qint64 fixNum, core::DataGrid* list) {
    // Same modal pattern as the other money dialogs: a stack dialog is opened on fixNum and the
    // list, then run with execDialog.
    TFrmTuiDingjin dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace reservations
