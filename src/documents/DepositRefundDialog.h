#pragma once

#include "documents/StageDialog.h"
#include "documents/StageReceipt.h"

class QComboBox;
class QLineEdit;

namespace documents {

// What tells an order's deposit refund (押金) from a reservation's (定金): the write path (whose
// procedure saves it), the receipt's summary and ledger, and the words of the checks.
struct DepositRefundKind {
    std::optional<server::WritePath> path; // DepositRefund: P_RepZulinInfoSave_Tuiya
    QString receiptSummary; // "租赁退押金"
    StageReceiptKind receipt;
    // The refund (position 11) is sent as typed rather than as an amount.
    bool refundAsTyped = false;
    QString notTaken;   // "未收取押金，不能退押金操作！"
    QString staffLabel; // "退押人员"
    QString noStaff;    // "请选择退押人员！"
    QString noDate;     // "请输入退押日期！"
    QString noRefund;   // "请输入本次退押金！"
    // The print's refusal while nothing was refunded; empty when the dialog decides itself.
    QString notRefunded; // "未退押金，不能打印！"
};

// An order's deposit refund (押金, P_RepZulinInfoSave_Tuiya): its receipt carries `receiptSummary`
// and is booked in the ledger `syKind`.
DepositRefundKind OrderDepositRefund(const QString& receiptSummary, int syKind = finance::SyKindRental);

// The deposit refund of an order or a reservation: pays back all or part of a deposit that was
// taken and records who refunded how much when. The refund must be positive and at most the
// deposit remaining as stored; the server adds it to the deposit refunded so far and takes it
// from the deposit remaining; with switch 8 on, it goes through the receipt dialog as a
// negative receipt written in the same transaction. After a save the dialog shows the stored
// totals with the refund emptied, so nothing is booked twice.
// A refund dialog creates these fields in its own form (in its own order) in its constructor,
// and shows the document's columns itself.
class DepositRefundDialog : public StageDialog {
    Q_OBJECT
public:
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;
    QComboBox* TuiyaMan = nullptr;
    core::TDateEdit* TuiyaDate = nullptr;
    core::TDateEdit* YYTuiyajinDate = nullptr;
    QLineEdit* TuiyaNote = nullptr;

protected:
    DepositRefundDialog(StageKind kind, DepositRefundKind refund, QWidget* parent);

    // The deposit remaining shown: the deposit less what was refunded.
    void showRemaining();

    // The refund fields of an order's deposit, created and added to `form` in this order: the
    // deposit (captioned `depositLabel`), refunded, remaining, this refund, who, when, the expected
    // refund date and the note.
    void addOrderRefundFields(StageFormGrid& form, const QString& depositLabel);
    // Shows those fields from `row` but this refund, with the deposit remaining.
    void showOrderRefund(const StageRow& row);

    bool checkInput() override;
    bool commit() override;
    void afterSave() override;
    // Needs the refund's date stored; refused with the kind's notRefunded.
    bool mayPrint() override;

private:
    void callProcedure(db::Connection& conn);

    DepositRefundKind refund_;
};

} // namespace documents
