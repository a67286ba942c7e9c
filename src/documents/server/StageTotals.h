#pragma once

#include "db/Money.h"
#include "documents/server/StageCall.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
class ProcCall;
} // namespace db

namespace documents::server {

// The running totals a money stage books onto (a settlement, a cancellation, a deposit refund or
// transfer), as stored: read under the row lock of StageCall::openDocument(), so that this
// time's amounts are added to what another workstation may have booked since the client read.
struct StoredTotals {
    Money deposit;   // YajinMoneys
    Money refunded;  // YTYajinMoney: refunded (and, on a reservation, transferred)
    Money collected; // SumShoukMoney

    // What is left of a deposit that was taken; nothing of one that was not.
    Money remaining(const StageDocument& doc) const;
};

StoredTotals ReadStoredTotals(db::Connection& conn, qint64 fixNum);

// The refusals of a deposit refund, in the words of the documents served: a reservation's
// deposit is its 定金, an order's its 押金.
struct DepositRefundWords {
    QString notTaken;    // "未收取押金，不能退押金操作！"
    QString notPositive; // "退押金金额必须大于零！"
    QString negative;    // "退押金金额不能为负数！"
    QString tooLarge;    // "退押金金额不能大于剩余押金！"
};
const DepositRefundWords& RefundWordsOf(StageDocuments serves);

// This time's collection and deposit refund of a settlement or a cancellation (0 when not
// given). A refund is never negative; neither is a collection ("收款金额不能为负数！") unless
// `paysBackExcess`: a settlement's negative collection pays back what the order collected beyond
// its total, which CheckExcessPaidBack() holds it to.
struct ThisTime {
    Money collection;
    Money refund;
};
ThisTime ReadThisTime(StageCall& stage, int collectionPosition, int refundPosition, StageDocuments serves,
                      bool paysBackExcess = false);

// After a settlement's write that paid back (a negative collection), as stored: the order is
// settled ("未结算不能退多收款！"), had collected more than its total before ("没有多收款，不能退多收款！")
// and has not collected less than it now ("退多收款金额不能大于多收金额！"). `collectedBefore` is
// the collected total as read under the row lock before the write.
void CheckExcessPaidBack(StageCall& stage, qint64 fixNum, const Money& collectedBefore);

// A refund pays back part of a deposit that was taken, never more than what is left of it.
void CheckDepositRefund(StageCall& stage, const StageDocument& doc, StageDocuments serves, const StoredTotals& stored,
                        const Money& refund);

// This time's collection: the collected total grows by it (falls, when it pays back), the amount
// owed is `amountDue` less that total, and a collection made is the last one.
void AddCollection(std::vector<ColumnValue>& values, const QString& operation, const StoredTotals& stored,
                   const Money& amountDue, const Money& collection);

// An amount leaves the deposit (refunded or transferred): the deposit refunded so far grows by
// it and the deposit remaining of a deposit that was taken follows.
void AddDepositOut(std::vector<ColumnValue>& values, const QString& operation, const StageDocument& doc,
                   const StoredTotals& stored, const Money& amount);

// A refund made (none for zero) is the last one.
void AddLastRefund(std::vector<ColumnValue>& values, const QString& operation, const Money& refund);

// The positions of a deposit refund procedure (12): the refund's date, operator and note, the
// totals (6, 10; the server's own), the planned refund date, this time's refund (11), which
// a reservation's refund keeps in BenciTuiyajin and an order's does not, and the fingerprint of the
// columns it keeps as the dialog loaded them (12).
const StagePositions& DepositRefundPositions(StageDocuments serves);

// A deposit refund procedure: a refund (11) of a deposit that was taken, above zero and at most
// the deposit remaining, added to the stored totals.
void SaveDepositRefund(db::ProcCall& call, const QString& operation, WritePath path, StageDocuments serves);

} // namespace documents::server
