#include "documents/server/DayTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"
#include "documents/server/PersonTotals.h"
#include "documents/server/VisitTotals.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace rental::server {

namespace {

namespace f = reports::figures;

const QStringList& dayKeys() {
    static const QStringList k{u"KeyKind"_s, u"CarDay"_s, u"DepartID"_s, u"FixType"_s, u"Voided"_s, u"GroupKey"_s};
    return k;
}

const QStringList& daySums() {
    static const QStringList s{u"Shares"_s, u"SumMoneys"_s};
    return s;
}

// Every key the document `row` adds to, one SELECT each (`from` names the documents when `row` is
// their alias, `where` what they must be besides, or is empty), `select` making its columns of the
// key's kind, store, group key and twice the share. The second slot of a pair counts only for
// someone other than the first.
QString dayKeySelects(const QString& row, const QString& from, const QString& where,
                      const std::function<QString(int kind, const QString& store, const QString& key,
                                                  const QString& shares)>& select) {
    QStringList selects;
    const auto add = [&](int kind, const QString& store, const QString& key, const QString& shares,
                         const QString& counts) {
        QStringList conditions;
        if (!where.isEmpty())
            conditions << where;
        if (!counts.isEmpty())
            conditions << counts;
        selects << u"SELECT "_s + select(kind, store, key, shares) + from
                       + (conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s));
    };
    const QString store = row + u".DepartID"_s;
    add(DayDocuments, store, u"''"_s, u"2"_s, {});
    for (const VisitRoleSlots& r : VisitRoles())
        for (const bool secondSlot : {false, true}) {
            const f::SlotShare share = f::SlotShareOf(r.pair, secondSlot, row);
            add(DayPersonKey(r.role, false), store, share.person, share.twiceShare, share.counts);
            add(DayPersonKey(r.role, true), u"0"_s, share.person, share.twiceShare, share.counts);
        }
    return selects.join(u" UNION ALL "_s);
}

// The columns of what the document `row` adds to the key of kind `kind`, store `store`, group key
// `key` and twice the share `shares` (SQL expressions): the key, then the sums with `sign` before
// each.
QString dayValues(const QString& row, const QString& sign, const QString& kind, const QString& store,
                  const QString& key, const QString& shares) {
    return u"%1 AS KeyKind, YearMonth(%2.CarDate) * 100 + DayOfMonth(%2.CarDate) AS CarDay, %3 AS DepartID, "
           "%2.FixType AS FixType, CASE WHEN %4 THEN 0 ELSE 1 END AS Voided, %5 AS GroupKey, %6(%7) AS Shares, "
           "%6(%7) * COALESCE(%2.SumMoneys, 0) AS SumMoneys"_s.arg(kind, row, store, f::NotVoid(row), key, sign, shares);
}

// What the trigger's row (NEW or OLD) adds: its keys made rows first, the values written once over
// them (SQLite compiles a trigger with every statement that fires it).
QString dayTriggerRows(const QString& row, const QString& sign) {
    const QString keys =
        dayKeySelects(row, {}, {}, [](int kind, const QString& store, const QString& key, const QString& shares) {
            return u"%1 AS KeyKind, %2 AS DepartID, %3 AS GroupKey, %4 AS Shares"_s.arg(kind).arg(store, key, shares);
        });
    return u"SELECT %1 FROM (%2) s WHERE %3"_s.arg(
        dayValues(row, sign, u"s.KeyKind"_s, u"s.DepartID"_s, u"s.GroupKey"_s, u"s.Shares"_s), keys,
        KeptDatedDocument(row));
}

// What every document adds, for filling the totals: one SELECT over the documents `d` per key.
QString dayDocumentsRows() {
    return dayKeySelects(u"d"_s, u" FROM CarRepInfo d"_s, KeptDatedDocument(u"d"_s),
                         [](int kind, const QString& store, const QString& key, const QString& shares) {
                             return dayValues(u"d"_s, {}, QString::number(kind), store, key, shares);
                         });
}

const db::KeptTotals& dayTotals() {
    static const db::KeptTotals kept = [] {
        // Of the flags only the void bit moves the totals.
        QStringList moving{u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s, u"SumMoneys"_s};
        QStringList changes{u"%1.FixType"_s, u"%1.DepartID"_s, u"(%1.DanjuFlags & "_s + QString::number(FlagVoid) + u")"_s,
                            u"%1.CarDate"_s, u"%1.SumMoneys"_s};
        for (const QString& column : VisitSlotColumns()) {
            moving << column;
            changes << u"%1."_s + column;
        }
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoDays"_s,
                              dayKeys(),
                              daySums(),
                              &dayTriggerRows,
                              moving,
                              u"trg_CarRepInfo_Days"_s,
                              u"dorvane_document_days"_s,
                              changes};
    }();
    return kept;
}

} // namespace

DayTotalKey DayPersonKey(VisitRole role, bool everyStore) {
    if (role == VisitDriver)
        return everyStore ? DayDriverEveryStore : DayDriver;
    return everyStore ? DaySalesmanEveryStore : DaySalesman;
}

int CarDayOf(const QDate& day) {
    return day.year() * 10000 + day.month() * 100 + day.day();
}

void createDayTotals(db::Connection& conn) {
    // Keyed by the kind of key and the day first: a period's days of one kind are one range of it.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoDays (KeyKind INTEGER NOT NULL, CarDay INTEGER NOT NULL, "
        "DepartID INTEGER NOT NULL, FixType INTEGER NOT NULL, Voided INTEGER NOT NULL, GroupKey {text} NOT NULL, "
        "Shares BIGINT NOT NULL DEFAULT 0, SumMoneys {money} NOT NULL DEFAULT 0, PRIMARY KEY (%1))"_s.arg(
            dayKeys().join(u", "_s)),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, dayTotals());
    QStringList sums;
    for (const QString& s : daySums())
        sums << u"SUM(%1)"_s.arg(s);
    const QString key = dayKeys().join(u", "_s);
    db::fillKeptTotals(conn, dayTotals(),
                       u"SELECT %1, %2 FROM (%3) u GROUP BY %1"_s.arg(key, sums.join(u", "_s), dayDocumentsRows()));
}

void dropDayTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, dayTotals());
}

} // namespace rental::server
