/*
 * Settles a rental order's return and refunds its deposit, as two stored procedures registered by
 * name. Each call opens the document through StageCall, then reads the stored deposit, refunded
 * and collected totals with readStoredMoney and checks any refund against them. It then writes the
 * kept client positions plus running totals computed from the stored values, through
 * UpdateDocument. Positions marked Kept::No are received but not stored as they come; the server
 * either computes them or reads them by position.
 */
#include "rental/server/SettlementSaves.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "rental/server/ChargeableTime.h"
#include "rental/server/StageCall.h"

namespace rental::server {

namespace {

const QString kHCJiesuan = QStringLiteral("P_RepZulinInfoSave_HCJiesuan");
const QString kTuiya = QStringLiteral("P_RepZulinInfoSave_Tuiya");
// A bit of the document's flags. Without it, every nonzero refund is refused and SyYajinMoney is
// not written.
constexpr int kDepositTaken = 8;

// The client's parameter order, counted from 1 by the position constants below. Reordering entries
// shifts those constants' meaning.
const StagePositions& settlementPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"HuanCarDate", Kept::DateTime},
        {"HuanCarMan", Kept::Text},
        {"HuanCarNote", Kept::Text},
        {"HuanCarLichen", Kept::Amount},
        {"HuanCarYoubiao", Kept::Amount},
        {"CheshunInfo", Kept::Text},
        {"CheshunMoney", Kept::Amount},
        {"WeizhangMoney", Kept::Amount},
        {"ShiguMoney", Kept::Amount},
        {"ChaojiaMoney", Kept::Amount},
        {"ChaoqiMoney", Kept::Amount},
        {"QingjieMoney", Kept::Amount},
        {"YoufeeMoney", Kept::Amount},
        {"StopCarMoney", Kept::Amount},
        {"GoLuMoney", Kept::Amount},
        {"ZhushuMoney", Kept::Amount},
        {"OnterMoney", Kept::Amount},
        {"ZhekouMoney", Kept::Amount},
        {"SumMoneys", Kept::Amount},
        {"SumShoukMoney", Kept::No}, // the server's total
        {"YTYajinMoney", Kept::No},  // the server's total
        {"YYTuiyajinDate", Kept::Date},
        {"JiesuanDate", Kept::DateTime},
        {"JiesuanMan", Kept::Text},
        {"WeizhangNote", Kept::Text},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"DaijiaCqMoney", Kept::Amount},
        {"DaijiaSJMoney", Kept::Amount},
        {"SumQKMoney", Kept::No},   // the server's total
        {"SyYajinMoney", Kept::No}, // the server's total
        {"JiesuanNote", Kept::Text},
        {"BenciSkMoney", Kept::No},
        {"BenciTuiyajin", Kept::No},
        {"ZujinSJMoneys", Kept::Amount},
        {"HuanCarAddress", Kept::Text},
    };
    return p;
}
// One-based positions in settlementPositions: 3 is HuanCarDate, 21 SumMoneys, 35 BenciSkMoney
// (this time's collection) and 36 BenciTuiyajin (this time's refund).
constexpr int kReturnDate = 3;
constexpr int kAmountDue = 21;
constexpr int kCollection = 35;
constexpr int kSettlementRefund = 36;

const StagePositions& refundPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"TuiyaDate", Kept::DateTime},
        {"TuiyaMan", Kept::Text},
        {"TuiyaNote", Kept::Text},
        {"YTYajinMoney", Kept::No}, // the server's total
        {"YYTuiyajinDate", Kept::Date},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"SyYajinMoney", Kept::No}, // the server's total
        {"BenciTuiyajin", Kept::No},
    };
    return p;
}
// Position 11 of refundPositions, BenciTuiyajin.
constexpr int kRefund = 11;

// The money state of the document as stored, read under the row lock of openDocument().
struct StoredMoney {
    Money deposit;   // YajinMoneys
    Money refunded;  // YTYajinMoney
    Money collected; // SumShoukMoney
    QDateTime pickedUp; // QucheDate, else CarBeginDate
};

// Missing amounts read as zero, so a document with no deposit yet gives deposit, refunded and
// collected of 0.
StoredMoney readStoredMoney(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT YajinMoneys, YTYajinMoney, SumShoukMoney, QucheDate, CarBeginDate "
                                     "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    StoredMoney s;
    s.deposit = q.money(0).value_or(Money());
    s.refunded = q.money(1).value_or(Money());
    s.collected = q.money(2).value_or(Money());
    s.pickedUp = q.isNull(3) ? q.dateTime(4) : q.dateTime(3);
    return s;
}

// A refund pays back part of a deposit that was taken, never more than what is left of it.
void checkRefund(StageCall& stage, const StageDocument& doc, const StoredMoney& stored, const Money& refund) {
    if (!(doc.flags & kDepositTaken))
        stage.refuse(QStringLiteral("未收取押金，不能退押金操作！"));
    // Example: deposit 1000 with 300 refunded leaves 700, so a refund of 800 is refused and 700
    // passes.
    if (refund > stored.deposit - stored.refunded)
        stage.refuse(QStringLiteral("退押金金额不能大于剩余押金！"));
}

// The deposit totals after a refund (zero for none): refunded so far, the last refund, and what
// is left of a deposit that was taken (a deposit not taken leaves nothing to remain).
void addRefundTotals(std::vector<ColumnValue>& values, const QString& operation, const StageDocument& doc,
                     const StoredMoney& stored, const Money& refund) {
    // Example: 300 refunded before plus 200 now stores YTYajinMoney 500 and, with a 1000 deposit,
    // SyYajinMoney 500.
    const Money refunded = stored.refunded + refund;
    values.push_back({QStringLiteral("YTYajinMoney"), AmountToDb(operation, refunded)});
    if (doc.flags & kDepositTaken)
        values.push_back({QStringLiteral("SyYajinMoney"), AmountToDb(operation, stored.deposit - refunded)});
    if (!refund.isZero())
        values.push_back({QStringLiteral("LastYajinMoney"), AmountToDb(operation, refund)});
}

// A typed null (LongLong) stores NULL rather than a count computed from an invalid time.
QVariant countOrNull(bool counted, qint64 count) {
    return counted ? QVariant(count) : QVariant(QMetaType(QMetaType::LongLong));
}

void saveSettlement(db::ProcCall& call) {
    StageCall stage(call, kHCJiesuan);
    const StageDocument doc = stage.openDocument();
    const Money collection = stage.amount(kCollection).value_or(Money());
    const Money refund = stage.amount(kSettlementRefund).value_or(Money());
    // A zero or missing refund skips checkRefund, so a settlement without a taken deposit still
    // saves.
    if (refund < Money())
        stage.refuse(QStringLiteral("退押金金额不能为负数！"));
    const StoredMoney stored = readStoredMoney(stage.conn(), doc.fixNum);
    if (!refund.isZero())
        checkRefund(stage, doc, stored, refund);

    std::vector<ColumnValue> values = stage.keptValues(settlementPositions());
    // The owed amount is the client's amount due minus the new running total. Example: due 2000,
    // stored collected 500, this collection 300 gives SumShoukMoney 800 and SumQKMoney 1200.
    const Money collected = stored.collected + collection;
    values.push_back({QStringLiteral("SumShoukMoney"), AmountToDb(kHCJiesuan, collected)});
    values.push_back({QStringLiteral("SumQKMoney"),
                      AmountToDb(kHCJiesuan, stage.amount(kAmountDue).value_or(Money()) - collected)});
    // A zero collection leaves the previous LastShouMoney in place.
    if (!collection.isZero())
        values.push_back({QStringLiteral("LastShouMoney"), AmountToDb(kHCJiesuan, collection)});
    addRefundTotals(values, kHCJiesuan, doc, stored, refund);

    const QDateTime returned = stage.dateTime(kReturnDate);
    // Days, hours and minutes are counted only when both the pickup (or begin) and the return are
    // valid dates; otherwise all three are stored as NULL.
    const bool counted = stored.pickedUp.isValid() && returned.isValid();
    values.push_back({QStringLiteral("UsCarDay"), countOrNull(counted, fn_GetSumUseCarDay(stored.pickedUp, returned))});
    values.push_back({QStringLiteral("UsCarHour"), countOrNull(counted, fn_GetSumUseCarHour(stored.pickedUp, returned))});
    values.push_back({QStringLiteral("UsCarMinute"), countOrNull(counted, fn_GetSumUseCarMin(stored.pickedUp, returned))});

    UpdateDocument(stage.conn(), doc.fixNum, values);
    call.setReturn(0);
}

void saveRefund(db::ProcCall& call) {
    StageCall stage(call, kTuiya);
    const StageDocument doc = stage.openDocument();
    if (!(doc.flags & kDepositTaken))
        stage.refuse(QStringLiteral("未收取押金，不能退押金操作！"));
    const auto refund = stage.amount(kRefund);
    // Unlike the settlement, a refund stage must carry a positive amount: missing, zero or
    // negative is refused.
    if (!refund || *refund <= Money())
        stage.refuse(QStringLiteral("退押金金额必须大于零！"));
    const StoredMoney stored = readStoredMoney(stage.conn(), doc.fixNum);
    // checkRefund tests the deposit flag again, then the remaining-deposit limit.
    checkRefund(stage, doc, stored, *refund);

    std::vector<ColumnValue> values = stage.keptValues(refundPositions());
    addRefundTotals(values, kTuiya, doc, stored, *refund);
    UpdateDocument(stage.conn(), doc.fixNum, values);
    call.setReturn(0);
}

} // namespace

// Both parameter lists are built from the same tables the handlers read, so registered positions
// and the handlers' position constants stay aligned.
void registerSettlementSaves(db::ProcRegistry& registry) {
    registry.add(kHCJiesuan, StageParameters(settlementPositions()), &saveSettlement);
    registry.add(kTuiya, StageParameters(refundPositions()), &saveRefund);
}

} // namespace rental::server
