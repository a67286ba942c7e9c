/*
 * Dialog stage that books a deposit refund on a document. checkInput refuses the refund unless the
 * stored flags show the deposit was taken and the staff, date and amount are given. commit writes
 * a negative receipt together with the stage procedure, and afterSave reloads so the stored totals
 * are shown.
 */
#include "rental/DepositRefundDialog.h"

#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "rental/DocumentFlags.h"
#include "rental/StageFields.h"

#include <QComboBox>
#include <QLineEdit>

namespace rental {

DepositRefundDialog::DepositRefundDialog(StageKind kind, DepositRefundKind refund, QWidget* parent)
    : StageDialog(std::move(kind), parent), refund_(std::move(refund)) {}

void DepositRefundDialog::showRemaining() {
    // The remaining deposit is the taken total less what has already been refunded: 3000 taken and
    // 1000 refunded shows 2000.
    ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
}

// Checks run in order and stop at the first failure, each leaving its message and, where there is
// a field to fix, the focus on it. The deposit flag is read from the stored document, not from the
// screen.
bool DepositRefundDialog::checkInput() {
    if (!(StoredDanjuFlags(fixNum()) & FlagDepositTaken)) {
        StageTell(refund_.notTaken);
        return false;
    }
    if (!CheckStaffChoice(TuiyaMan, refund_.staffLabel, refund_.noStaff))
        return false;
    if (!TuiyaDate->hasValue()) {
        StageTell(refund_.noDate);
        TuiyaDate->setFocus();
        return false;
    }
    if (!core::CheckNumberEdits(this))
        return false;
    const std::optional<Money> refund = BenciTuiyajin->money();
    if (!refund) {
        StageTell(refund_.noRefund);
        BenciTuiyajin->setFocus();
        return false;
    }
    return CheckStoredRefund(fixNum(), BenciTuiyajin, *refund);
}

void DepositRefundDialog::callProcedure(db::Connection& conn) {
    const Money refund = AmountOf(BenciTuiyajin);
    const std::optional<Money> typed = BenciTuiyajin->money();
    // Null when no amount was typed; otherwise either the trimmed text as typed or the amount in
    // database form, as refundAsTyped chooses.
    const QVariant sentRefund = !typed                  ? QVariant()
                                : refund_.refundAsTyped ? QVariant(BenciTuiyajin->text().trimmed())
                                                        : typed->toDb();
    // Positions 6 and 10 are the totals as this dialog reads them; the server keeps its own.
    StageProcedure(conn, refund_.procedure)
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(TuiyaDate))
        .text(4, ChosenStaffCode(TuiyaMan).value_or(core::DM_data->LoginUserID))
        .text(5, TuiyaNote->text())
        .amount(6, TotalAfter(YTYajinMoney, refund))
        .dateTime(7, YYTuiyajinDate)
        .operatorAndComputer(8, 9)
        .amount(10, TotalAfter(SyYajinMoney, -refund))
        .value(11, sentRefund)
        .exec();
}

bool DepositRefundDialog::commit() {
    // The refund is paid out as a negative receipt.
    return WriteWithReceipt(fixNum(), -AmountOf(BenciTuiyajin), refund_.receiptSummary,
                            [this](db::Connection& c) { callProcedure(c); }, refund_.receipt);
}

void DepositRefundDialog::afterSave() {
    // The stored totals already hold this refund: show them, and leave nothing to book twice.
    BenciTuiyajin->clear();
    reload();
}

} // namespace rental
