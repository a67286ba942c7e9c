/*
 * Implements the deposit refund dialog on top of StageDialog. OrderDepositRefund fills in a kind's
 * write path, receipt and messages, and the constructor copies that path into the stage kind so
 * the stage saves through the refund's procedure. Subclasses build the fields with
 * addOrderRefundFields and fill them with showOrderRefund. When saving, checkInput validates
 * first; commit then writes the receipt and calls the procedure through WriteWithReceipt, and
 * afterSave empties the refund and reloads the stored totals.
 */
#include "documents/DepositRefundDialog.h"

#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/StageFields.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/WriteGate.h"

#include <QComboBox>
#include <QLineEdit>

namespace documents {

using server::FlagDepositTaken;

namespace {

constexpr int kStaffFinance = 2;

// The refund's stage saves by the refund's path.
StageKind refundStage(StageKind kind, const DepositRefundKind& refund) {
    // The refund's path replaces whatever path the stage kind carried.
    kind.path = refund.path;
    return kind;
}

} // namespace

// refundAsTyped stays false, so an order's refund is sent at position 11 as an amount.
DepositRefundKind OrderDepositRefund(const QString& receiptSummary, int syKind) {
    DepositRefundKind refund;
    refund.path = server::WritePath::DepositRefund;
    refund.receiptSummary = receiptSummary;
    refund.receipt.syKind = syKind;
    refund.notTaken = QStringLiteral("未收取押金，不能退押金操作！");
    refund.staffLabel = QStringLiteral("退押人员");
    refund.noStaff = QStringLiteral("请选择退押人员！");
    refund.noDate = QStringLiteral("请输入退押日期！");
    refund.noRefund = QStringLiteral("请输入本次退押金！");
    refund.notRefunded = QStringLiteral("未退押金，不能打印！");
    return refund;
}

// The base is built before refund_ is initialised, so refundStage still reads the intact `refund`
// before it is moved into the member.
DepositRefundDialog::DepositRefundDialog(StageKind kind, DepositRefundKind refund, QWidget* parent)
    : StageDialog(refundStage(std::move(kind), refund), parent), refund_(std::move(refund)) {}

void DepositRefundDialog::showRemaining() {
    // Example: a deposit of 1000 with 300 already refunded shows 700 remaining.
    ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
}

void DepositRefundDialog::addOrderRefundFields(StageFormGrid& form, const QString& depositLabel) {
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    BenciTuiyajin = NewAmountField(this, "BenciTuiyajin", false, true);
    TuiyaMan = NewStaffField(this, "TuiyaMan", kStaffFinance);
    TuiyaDate = NewDateField(this, "TuiyaDate", true);
    TuiyaNote = NewTextField(this, "TuiyaNote");
    clearOnLoad(BenciTuiyajin);
    startsNow(TuiyaDate);

    form.add(depositLabel, YajinMoneys);
    form.add(QStringLiteral("已退押金"), YTYajinMoney);
    form.add(QStringLiteral("剩余押金"), SyYajinMoney);
    form.add(QStringLiteral("退押金额"), BenciTuiyajin);
    form.add(QStringLiteral("退押人员"), TuiyaMan);
    form.add(QStringLiteral("退押日期"), TuiyaDate);
    form.add(QStringLiteral("预退押日期"), YYTuiyajinDate);
    form.add(QStringLiteral("退押说明"), TuiyaNote, 2);
}

void DepositRefundDialog::showOrderRefund(const StageRow& row) {
    // BenciTuiyajin and SyYajinMoney are left out: this refund is typed fresh and the remaining
    // deposit is computed by showRemaining.
    ShowColumns({YajinMoneys, YTYajinMoney, YYTuiyajinDate, TuiyaDate, TuiyaNote}, row);
    ShowStaff(TuiyaMan, row.text(QStringLiteral("TuiyaMan")));
    showRemaining();
}

bool DepositRefundDialog::mayPrint() {
    return StageRecorded(fixNum(), QStringLiteral("TuiyaDate"), refund_.notRefunded);
}

bool DepositRefundDialog::checkInput() {
    // Checked against the stored DanjuFlags, not the window's, so a deposit taken or undone
    // elsewhere is taken into account.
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
    // Malformed number texts are reported here, before money() is read below.
    if (!core::CheckNumberEdits(this))
        return false;
    // An empty refund gives no amount and is refused; positivity and the cap of the stored
    // remaining deposit are checked by CheckStoredRefund.
    const std::optional<Money> refund = BenciTuiyajin->money();
    if (!refund) {
        StageTell(refund_.noRefund);
        BenciTuiyajin->setFocus();
        return false;
    }
    return CheckStoredRefund(fixNum(), BenciTuiyajin, *refund);
}

void DepositRefundDialog::callProcedure(db::Connection& conn) {
    // Example: refunded 300, remaining 700, refund 50 sends 350 at position 6 and 650 at position
    // 10.
    const Money refund = AmountOf(BenciTuiyajin);
    const std::optional<Money> typed = BenciTuiyajin->money();
    // An empty edit sends null, refundAsTyped sends the trimmed text, and otherwise the amount is
    // sent in its database form.
    const QVariant sentRefund = !typed                  ? QVariant()
                                : refund_.refundAsTyped ? QVariant(BenciTuiyajin->text().trimmed())
                                                        : typed->toDb();
    // Positions 6 and 10 are the totals as this dialog reads them; the server keeps its own.
    stageProcedure(conn)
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

// The procedure runs inside the callback, so it shares the receipt's write.
bool DepositRefundDialog::commit() {
    // The refund is paid out as a negative receipt.
    return WriteWithReceipt(fixNum(), {Money(), AmountOf(BenciTuiyajin)}, refund_.receiptSummary,
                            [this](db::Connection& c) { callProcedure(c); }, refund_.receipt);
}

void DepositRefundDialog::afterSave() {
    // The stored totals already hold this refund: show them, and leave nothing to book twice.
    BenciTuiyajin->clear();
    // Reloads after clearing, so the shown totals are the stored ones that already include this
    // refund.
    reload();
}

} // namespace documents
