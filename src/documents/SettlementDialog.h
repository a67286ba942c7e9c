#pragma once

#include "documents/StageDialog.h"
#include "documents/StageReceipt.h"

class QComboBox;
class QLineEdit;

namespace documents {

// What tells one order's return and settlement from another's: the wording of the return's
// staff, the receipt's summary and ledger, and what makes the save a settlement.
struct SettlementKind {
    QString returnStaffLabel; // "办理人"
    QString receiptSummary;   // "租赁结算收款"
    StageReceiptKind receipt;
    // Whether a deposit refund typed now makes the save a settlement by itself (else only a
    // collection now or a deposit refunded before does).
    bool refundNowSettles = true;
};

// The return of an order's car and the settlement of the order: who took the car back when,
// this time's collection and deposit refund, and who settled it when. A save with no money
// moving (nor deposit refunded before) is a return only: who settled it and when are not needed
// then. A refund must fit the deposit remaining as stored; a negative collection pays back what
// the order collected beyond its total (总欠款 below zero), never more, booked as a refund of it
// ("租赁退多收款"). With switch 8 on, this time's net (the
// collection less the refund) goes through the receipt dialog, written in the same transaction
// as the settlement; the server adds this time's amounts to the order's running totals, and the
// dialog shows them again after the save with this time's amounts emptied, so nothing is booked
// twice. The print needs a settlement date.
// A settlement dialog creates these fields in its own form (in its own order) in its
// constructor, and shows the order's columns and writes its procedure itself.
class SettlementDialog : public StageDialog {
    Q_OBJECT
public:
    QComboBox* DaijiaMan = nullptr;
    QLineEdit* YajinInfo = nullptr;
    QComboBox* HuanCarMan = nullptr;
    core::TDateEdit* HuanCarDate = nullptr;
    core::TMoneyEdit* SumQKMoney = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* BenciSkMoney = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;
    core::TMoneyEdit* BenciShishou = nullptr;
    QComboBox* JiesuanMan = nullptr;
    core::TDateEdit* JiesuanDate = nullptr;

protected:
    SettlementDialog(StageKind kind, SettlementKind settlement, QWidget* parent);

    // This time's amounts belong to the order they were typed for: emptied when the row shown
    // is of another order than the one shown before.
    void forgetThisTimeOfOtherOrder();
    // How the deposit was taken (收押方式), and the order's driver, who took the car back and who
    // settled it, from `row`.
    void showDepositAndStaff(const StageRow& row);
    // Whether the save settles the order (and so needs who settled it and when): money collected
    // now, a refund now where that settles, or a deposit refunded before.
    bool settles() const;
    // A save that settles needs the settlement time: once it does, an empty 结算日期 shows the
    // server's time, which the operator changes only when it differs. A dialog whose 结算日期
    // sits low in its form calls this whenever its amounts change.
    void dateTheSettlement();

    // The settlement's procedure on `conn` (inside the receipt's transaction when there is one).
    virtual void writeSettlement(db::Connection& conn) = 0;

    bool checkInput() override;
    bool commit() override;
    void afterSave() override;
    bool mayPrint() override;
    // Without a settlement date the save records the return only, and says so.
    QString savedText() const override;

private:
    SettlementKind settlement_;
    qint64 shownOrder_ = 0;
};

} // namespace documents
