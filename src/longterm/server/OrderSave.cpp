/*
 * Saves a long-term rental order and keeps its receivable in step with its term. After the term
 * check, a new order is inserted with a CarCode drawn from series 21; an existing one is read
 * through a write gate, keeps the columns its stored state locks, and has its record saved against
 * the window's snapshot or the stored row. A second gate then writes the extras (usage days,
 * inspection, pickup), and UpdateChangzuReceivable recomputes SumMoneys and SumQKMoney from the
 * stored columns. Affiliation marks are set only while the order is neither picked up nor settled,
 * all within one transaction.
 */
#include "longterm/server/OrderSave.h"
#include "documents/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/StageCall.h"
#include "longterm/server/LongTermServer.h"

namespace longterm::server {

namespace {

// Names the operation in every refusal, conflict and write gate raised here.
const QString kOperation = QStringLiteral("P_RepChangzuInfoSave");
constexpr int kLongTermSeries = 21;

// Blank or space-only text is written as a typed NULL string; other text is written trimmed.
QVariant textOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// Invalid dates and dates on or before 1901-01-01 are written as a typed NULL: 1901-01-01 becomes
// NULL, 1901-01-02 is kept.
QVariant dateOrNull(const QDateTime& value) {
    return value.isValid() && value.date() > QDate(1901, 1, 1) ? QVariant(value)
                                                                : QVariant(QMetaType(QMetaType::QDateTime));
}

// What an update reads of the stored order under the gate besides the figures it keeps: a
// deposit once taken stays; a settled order's car, term, amounts and accessories are the write
// policy's locked columns.
struct StoredState {
    bool booksCarAnew = false; // the order holds its car and its car or period changes
    bool marksFrozen = false;  // picked up or settled: the affiliation marks stay
    documents::server::DocumentRecord record;
};

// The row-version check runs only when the caller asks for it. A deposit already taken overwrites
// the client's deposit unless the order is settled. Whether the order is void or returned is
// passed to BooksCarAnew, and the marks freeze once it is settled or picked up.
StoredState readStored(documents::server::WriteGate& gate, documents::server::DocumentRecord& order, bool compareVersion) {
    const documents::server::DocumentRecord& stored = gate.stored();
    if (compareVersion && stored.RowVersion != order.RowVersion)
        throw db::ChangedElsewhere(kOperation);
    const documents::server::GatedState& s = gate.state();
    if ((stored.DanjuFlags & documents::server::kDepositTaken) && !s.settled)
        order.YajinMoneys = stored.YajinMoneys;
    const bool released = (stored.DanjuFlags & documents::server::kVoid) || s.returned;
    return {documents::server::BooksCarAnew(order, stored, released), s.settled || s.pickedUp, stored};
}

// The extras to write: the window's, merged with what another writer stored since the window
// loaded them (read under the order's row lock). A field the window left as loaded keeps the
// stored value; one both changed to different values refuses (db::ChangedElsewhere).
ChangzuExtras mergeExtras(db::Connection& conn, qint64 fixNum, const ChangzuExtras& edited,
                          const ChangzuExtras& loaded) {
    const auto stored = LoadChangzuExtras(conn, fixNum);
    if (!stored)
        throw db::Refused(kOperation, QStringLiteral("单据不存在，可能已被删除！"));
    ChangzuExtras merged = edited;
    // Three-way merge of one field: loaded 3, stored 5, window 3 takes 5; window 5 keeps 5; window
    // 7 refuses, as both sides changed it differently.
    const auto merge = [](auto& mine, const auto& was, const auto& now) {
        if (now == was || mine == now)
            return;
        if (mine != was)
            throw db::ChangedElsewhere(kOperation);
        mine = now; // only the other writer changed it
    };
    merge(merged.WeekFlag, loaded.WeekFlag, stored->WeekFlag);
    // The loaded inspector is trimmed to match the stored one, which LoadChangzuExtras trims, so
    // padding alone never counts as a change.
    merge(merged.YancheMan, loaded.YancheMan.trimmed(), stored->YancheMan);
    merge(merged.YancheDate, loaded.YancheDate, stored->YancheDate);
    merge(merged.QucheDate, loaded.QucheDate, stored->QucheDate);
    return merged;
}

// Runs before the transaction opens; an end equal to the begin is refused as well.
void checkTerm(const documents::server::DocumentRecord& order) {
    if (!order.CarBeginDate.isValid() || !order.CarEndDate.isValid())
        throw db::Refused(kOperation, QStringLiteral("请输入正确的租车期限！"));
    if (order.CarEndDate <= order.CarBeginDate)
        throw db::Refused(kOperation, QStringLiteral("租车期限的结束日期必须晚于开始日期！"));
}

} // namespace

std::optional<ChangzuExtras> LoadChangzuExtras(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT WeekFlag, YancheMan, YancheDate, QucheDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    ChangzuExtras e;
    e.WeekFlag = int(q.integer(0));
    e.YancheMan = q.text(1).trimmed();
    // A NULL date becomes an invalid QDateTime, which dateOrNull writes back as NULL.
    e.YancheDate = q.isNull(2) ? QDateTime() : q.dateTime(2);
    e.QucheDate = q.isNull(3) ? QDateTime() : q.dateTime(3);
    return e;
}

// Finds the smallest n with begin plus n periods not before the end. 12-01 09:00 to 03-01 09:00:
// 01-01 and 02-01 are before the end, 03-01 09:00 is not, so 3. Any mode but 包年 counts months; an
// end at or before the begin gives 1.
int ChangzuPeriods(const QString& mode, const QDateTime& begin, const QDateTime& end) {
    if (!begin.isValid() || !end.isValid())
        return 1;
    const bool yearly = mode.trimmed() == QStringLiteral("包年");
    int n = 1;
    while ((yearly ? begin.addYears(n) : begin.addMonths(n)) < end)
        ++n;
    return n;
}

const QStringList& ChangzuChargeColumns() {
    // Built once; its order fixes the result columns from index 4 onward in
    // UpdateChangzuReceivable.
    static const QStringList columns{
        QStringLiteral("JiuyuanMoneys"), QStringLiteral("ZujinMoneys"),  QStringLiteral("DaijiaMoney"),
        QStringLiteral("CheshunMoney"),  QStringLiteral("WeizhangMoney"), QStringLiteral("ShiguMoney"),
        QStringLiteral("YoufeeMoney"),   QStringLiteral("StopCarMoney"), QStringLiteral("QingjieMoney"),
        QStringLiteral("GoLuMoney"),     QStringLiteral("ZhushuMoney"),  QStringLiteral("OnterMoney")};
    return columns;
}

Money ChangzuTermRent(const std::optional<Money>& rent, const QString& mode, const QDateTime& begin,
                      const QDateTime& end) {
    // A missing rent counts as zero, so the term rent is zero whatever the periods.
    return rent.value_or(Money()) * ChangzuPeriods(mode, begin, end);
}

Money ChangzuContractTotal(const std::optional<Money>& deposit, const std::optional<Money>& rent,
                           const std::optional<Money>& driverFee, const QString& mode, const QDateTime& begin,
                           const QDateTime& end) {
    return deposit.value_or(Money()) + ChangzuTermRent(rent, mode, begin, end) + driverFee.value_or(Money());
}

// A missing order is skipped silently.
void UpdateChangzuReceivable(db::Connection& conn, documents::server::WritePath path, const QString& operatorId,
                             qint64 fixNum, bool settledToo) {
    // The column names are the declared charges, never input.
    db::Query q(conn, QStringLiteral("SELECT QixianType, CarBeginDate, CarEndDate, ZhekouMoney, %1 FROM CarRepInfo "
                                     "WHERE FixNum = ?")
                          .arg(ChangzuChargeColumns().join(QStringLiteral(", "))));
    q.bind(fixNum).exec();
    if (!q.next())
        return;
    // Starts from minus the discount: discount 100, rent 2000 a month over three started months
    // and driver fee 300 give -100 + 6000 + 300 = 6200.
    Money receivable = Money() - q.money(3).value_or(Money());
    Money termRent;
    for (int i = 0; i < ChangzuChargeColumns().size(); ++i) {
        const std::optional<Money> amount = q.money(4 + i);
        // The rent column holds the rent per period, so it is multiplied out by the started
        // periods and remembered for ZujinSJMoneys.
        if (ChangzuChargeColumns()[i] == QStringLiteral("ZujinMoneys")) {
            termRent = ChangzuTermRent(amount, q.text(0), q.dateTime(1), q.dateTime(2));
            receivable += termRent;
        } else {
            receivable += amount.value_or(Money());
        }
    }
    documents::server::WriteGate gate(conn, {path, fixNum, operatorId, {}, {}, std::nullopt});
    if (!settledToo) {
        // The condition leaves a settled order's figures untouched on an ordinary save.
        gate.updateSet(QStringLiteral("SumMoneys = ?, SumQKMoney = ? - COALESCE(SumShoukMoney, 0)"),
                       {receivable.toDb(), receivable.toDb()}, QStringLiteral("JiesuanDate IS NULL"));
        return;
    }
    // The settlement fixes the rent actually charged (实收租金): the rent of the term.
    gate.updateSet(QStringLiteral("SumMoneys = ?, SumQKMoney = ? - COALESCE(SumShoukMoney, 0), ZujinSJMoneys = ?"),
                   {receivable.toDb(), receivable.toDb(), termRent.toDb()});
}

documents::server::SavedDocument P_RepChangzuInfoSave(db::Connection& conn, documents::server::DocumentRecord& order,
                                                   const ChangzuExtras& extras, const QString& operatorId,
                                                   bool clashAccepted, const documents::server::DocumentRecord* loaded,
                                                   const ChangzuExtras* loadedExtras) {
    using documents::server::WritePath;
    // Checked before the transaction, so a bad term never takes a lock or a number.
    checkTerm(order);
    db::Transaction tx(conn);
    // 合同应收 follows the term, whatever the window worked out.
    const auto contractTotal = [&order] {
        const Money total = ChangzuContractTotal(order.YajinMoneys, order.ZujinMoneys, order.DaijiaMoney,
                                                 order.QixianType, order.CarBeginDate, order.CarEndDate);
        // A zero total is stored as NULL rather than 0.
        order.KDSumMoney = total.isZero() ? std::nullopt : std::optional<Money>(total);
    };
    order.FixType = documents::server::kLongTermKind;
    order.YdCarCode = order.YdCarCode.trimmed();
    order.CarCPH = core::server::NormalizePlate(order.CarCPH);
    const bool isNew = order.FixNum < 1;
    const auto checkSchedule = [&] {
        documents::server::RefuseScheduleClash(conn, kOperation,
                                            documents::server::BookingOf(order, documents::server::kScheduleRental),
                                            clashAccepted);
    };
    bool marksFrozen = false;
    ChangzuExtras written = extras;
    if (isNew) {
        documents::server::RefuseUnknownCustomer(conn, kOperation, order.CustomCode);
        documents::server::RefuseStoreOutside(conn, kOperation, operatorId, order);
        checkSchedule();
        order.InputMan = operatorId;
        // The number is drawn from the server's clock, not the client's.
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kLongTermSeries);
        contractTotal();
        documents::server::InsertDocument(conn, order);
    } else {
        documents::server::WriteGate gate(conn, {WritePath::LongTermSave, order.FixNum, operatorId, kOperation, {},
                                              std::nullopt});
        // With a window snapshot, conflicts are judged by saveRecord against that snapshot;
        // without one, the stored row version must match exactly.
        const StoredState stored = readStored(gate, order, !loaded);
        documents::server::RefuseUnknownCustomer(conn, kOperation, order.CustomCode, stored.record.CustomCode);
        documents::server::RefuseStoreOutside(conn, kOperation, operatorId, order, &stored.record, loaded);
        // An update passes the schedule check only when it books the car anew.
        if (stored.booksCarAnew)
            checkSchedule();
        marksFrozen = stored.marksFrozen;
        // A settled order keeps its stored contract total.
        if (!gate.state().settled)
            contractTotal();
        // Without the loaded extras, the window's extras overwrite the stored ones as sent.
        if (loadedExtras)
            written = mergeExtras(conn, order.FixNum, extras, *loadedExtras);
        gate.saveRecord(order, loaded ? *loaded : stored.record);
        // The stored CarCode is returned, whatever the client sent.
        order.CarCode = stored.record.CarCode.trimmed();
    }
    {
        // Opened after the insert or update so it addresses the order's FixNum in both branches;
        // the block closes it before the receivable is recomputed.
        documents::server::WriteGate gate(conn, {WritePath::LongTermSave, order.FixNum, operatorId, kOperation, {},
                                              std::nullopt});
        gate.updateSet(QStringLiteral("WeekFlag = ?, YancheMan = ?, YancheDate = ?, QucheDate = ?"),
                       {written.WeekFlag, textOrNull(written.YancheMan), dateOrNull(written.YancheDate),
                        dateOrNull(written.QucheDate)});
    }
    // Only unsettled orders are recomputed here; the settlement recomputes with settledToo.
    UpdateChangzuReceivable(conn, WritePath::LongTermSave, operatorId, order.FixNum, false);
    if (!marksFrozen) // the owner's share was fixed when the car left
        documents::server::markAffiliation(conn, WritePath::LongTermSave, operatorId, order.FixNum, order.CarCPH, isNew);
    // Read before the commit so the returned record carries the version the window's next save
    // compares against.
    order.RowVersion = documents::server::DocumentRowVersion(conn, order.FixNum);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace longterm::server
