/*
 * Books this time's collection and deposit refund onto the running totals stored on a CarRepInfo
 * row. A stage opens the document through StageCall::openDocument(), which holds the row lock, and
 * reads the totals with ReadStoredTotals(). It checks the amounts with ReadThisTime() and
 * CheckDepositRefund(), then appends the new totals to its columns with AddCollection(),
 * AddDepositOut() and AddLastRefund(). SaveDepositRefund() runs this path for a deposit refund.
 */
#include "documents/server/StageTotals.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"

namespace documents::server {

namespace {

// The position of BenciTuiyajin, the eleventh entry of DepositRefundPositions().
constexpr int kRefund = 11;

} // namespace

Money StoredTotals::remaining(const StageDocument& doc) const {
    // Example: deposit 1000, refunded 300 and taken, leaves 700; if it was not taken, nothing
    // remains, so any positive refund exceeds it.
    return (doc.flags & kDepositTaken) ? deposit - refunded : Money();
}

StoredTotals ReadStoredTotals(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT YajinMoneys, YTYajinMoney, SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    // NULL totals read as zero.
    q.next();
    StoredTotals s;
    s.deposit = q.money(0).value_or(Money());
    s.refunded = q.money(1).value_or(Money());
    s.collected = q.money(2).value_or(Money());
    return s;
}

const DepositRefundWords& RefundWordsOf(StageDocuments serves) {
    static const DepositRefundWords reservation{
        QStringLiteral("未收取定金，不能退定金操作！"), QStringLiteral("退定金金额必须大于零！"),
        QStringLiteral("退定金金额不能为负数！"), QStringLiteral("退定金金额不能大于剩余定金！")};
    static const DepositRefundWords order{
        QStringLiteral("未收取押金，不能退押金操作！"), QStringLiteral("退押金金额必须大于零！"),
        QStringLiteral("退押金金额不能为负数！"), QStringLiteral("退押金金额不能大于剩余押金！")};
    return serves == StageDocuments::Reservations ? reservation : order;
}

void CheckDepositRefund(StageCall& stage, const StageDocument& doc, StageDocuments serves, const StoredTotals& stored,
                        const Money& refund) {
    if (!(doc.flags & kDepositTaken))
        stage.refuse(RefundWordsOf(serves).notTaken);
    // Example: deposit 1000 with 300 refunded leaves 700; a refund of 700 passes and 701 is
    // refused.
    if (refund > stored.remaining(doc))
        stage.refuse(RefundWordsOf(serves).tooLarge);
}

ThisTime ReadThisTime(StageCall& stage, int collectionPosition, int refundPosition, StageDocuments serves,
                      bool paysBackExcess) {
    ThisTime now{stage.amount(collectionPosition).value_or(Money()), stage.amount(refundPosition).value_or(Money())};
    if (now.collection < Money() && !paysBackExcess)
        stage.refuse(QStringLiteral("收款金额不能为负数！"));
    if (now.refund < Money())
        stage.refuse(RefundWordsOf(serves).negative);
    return now;
}

void AddCollection(std::vector<ColumnValue>& values, const QString& operation, const StoredTotals& stored,
                   const Money& amountDue, const Money& collection) {
    const Money collected = stored.collected + collection;
    values.push_back({QStringLiteral("SumShoukMoney"), AmountToDb(operation, collected)});
    // Example: 500 stored, 200 collected now, 1000 due gives SumShoukMoney 700 and SumQKMoney 300.
    // The gate's update then refreshes SumQKMoney by its own rule for rental and long-term kinds.
    values.push_back({QStringLiteral("SumQKMoney"), AmountToDb(operation, amountDue - collected)});
    if (collection > Money())
        values.push_back({QStringLiteral("LastShouMoney"), AmountToDb(operation, collection)});
}

void CheckExcessPaidBack(StageCall& stage, qint64 fixNum, const Money& collectedBefore) {
    // Reads the row as this transaction's write left it, so SumShoukMoney already holds the new
    // total.
    db::Query q(stage.conn(), QStringLiteral("SELECT JiesuanDate, SumMoneys, SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    if (q.isNull(0))
        stage.refuse(QStringLiteral("未结算不能退多收款！"));
    const Money total = q.money(1).value_or(Money());
    // Example: total 1000 with 1200 collected before. Paying back 200 leaves 1000 and passes;
    // paying back 300 leaves 900, which the next check refuses.
    if (collectedBefore <= total)
        stage.refuse(QStringLiteral("没有多收款，不能退多收款！"));
    if (q.money(2).value_or(Money()) < total)
        stage.refuse(QStringLiteral("退多收款金额不能大于多收金额！"));
}

void AddDepositOut(std::vector<ColumnValue>& values, const QString& operation, const StageDocument& doc,
                   const StoredTotals& stored, const Money& amount) {
    const Money refunded = stored.refunded + amount;
    values.push_back({QStringLiteral("YTYajinMoney"), AmountToDb(operation, refunded)});
    // Example: deposit 1000, 300 refunded, 200 now gives YTYajinMoney 500 and SyYajinMoney 500.
    if (doc.flags & kDepositTaken)
        values.push_back({QStringLiteral("SyYajinMoney"), AmountToDb(operation, stored.deposit - refunded)});
}

void AddLastRefund(std::vector<ColumnValue>& values, const QString& operation, const Money& refund) {
    if (!refund.isZero())
        values.push_back({QStringLiteral("LastYajinMoney"), AmountToDb(operation, refund)});
}

const StagePositions& DepositRefundPositions(StageDocuments serves) {
    const auto positions = [](Kept thisTimeRefund) {
        return StagePositions{
            {"FixNum", Kept::No},
            {"CarCode", Kept::No},
            {"TuiyaDate", Kept::DateTime},
            {"TuiyaMan", Kept::Text},
            {"TuiyaNote", Kept::Text},
            {"YTYajinMoney", Kept::ServerTotal}, // the server's total
            {"YYTuiyajinDate", Kept::Date},
            {"UserID", Kept::No},
            {"PcName", Kept::No},
            {"SyYajinMoney", Kept::ServerTotal}, // the server's total
            {"BenciTuiyajin", thisTimeRefund},
            {"LoadedColumns", Kept::LoadedColumns}, // what the refund keeps, as loaded
        };
    };
    // Both lists are built once, on first use; they differ only in how position 11 is kept.
    static const StagePositions reservation = positions(Kept::Amount);
    static const StagePositions order = positions(Kept::No);
    return serves == StageDocuments::Reservations ? reservation : order;
}

void SaveDepositRefund(db::ProcCall& call, const QString& operation, WritePath path, StageDocuments serves) {
    StageCall stage(call, operation);
    const StagePositions& positions = DepositRefundPositions(serves);
    const StageDocument doc = stage.openDocument(positions, path, serves);
    const DepositRefundWords& words = RefundWordsOf(serves);
    // Checked before the amount is read, so a document without a taken deposit hears that refusal
    // first.
    if (!(doc.flags & kDepositTaken))
        stage.refuse(words.notTaken);
    const auto refund = stage.amount(kRefund);
    if (!refund || *refund <= Money())
        stage.refuse(words.notPositive);
    // Read only once openDocument() holds the row lock, so a refund booked elsewhere is already
    // counted.
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    CheckDepositRefund(stage, doc, serves, stored, *refund);

    std::vector<ColumnValue> values = stage.keptValues(positions);
    AddDepositOut(values, operation, doc, stored, *refund);
    AddLastRefund(values, operation, *refund);
    // The gate drops its policy's locked columns when the document's state keeps them, and skips
    // the write when nothing remains.
    stage.gate().update(values);
    call.setReturn(0);
}

} // namespace documents::server
