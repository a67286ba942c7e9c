#include "documents/totals/DayTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"
#include "documents/totals/PersonTotals.h"
#include "documents/totals/VisitTotals.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagVoid;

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
            add(DayPersonKey(r.role), u"0"_s, share.person, share.twiceShare, share.counts);
        }
    for (const TextKind kind : kTextKinds) {
        const QString text = row + u'.' + TextKindColumn(kind);
        add(DayTextKey(kind), u"0"_s, text, u"2"_s, u"TRIM(COALESCE(%1, '')) <> ''"_s.arg(text));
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
        for (const TextKind kind : kTextKinds) {
            moving << TextKindColumn(kind);
            changes << u"%1."_s + TextKindColumn(kind);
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

// The car of a document `row` as the car grouping keys it, '' without a plate.
QString carKeyOf(const QString& row) {
    return u"COALESCE(%1, '')"_s.arg(f::CarKey(row));
}

const QStringList& carMonthKeys() {
    static const QStringList k{u"CarMonth"_s, u"FixType"_s, u"Voided"_s, u"Car"_s};
    return k;
}

// The documents (alias x, from `documents`: their SELECT of the key, the day of the month dd and
// the amount) added to the days' columns, each with `sign` before it; `summed` wraps each in SUM.
QString carMonthSelect(const QString& documents, const QString& sign, bool summed) {
    QStringList values;
    for (const QString& k : carMonthKeys())
        values << u"x."_s + k;
    const auto added = [&](const QString& value) {
        const QString one = sign + u"(CASE WHEN x.dd = %1 THEN "_s + value + u" ELSE 0 END)"_s;
        return summed ? u"SUM("_s + one + u')' : one;
    };
    for (int day = 1; day <= kCarMonthDays; ++day)
        values << added(u"1"_s).arg(day) + u" AS "_s + CarMonthDocsColumn(day);
    for (int day = 1; day <= kCarMonthDays; ++day)
        values << added(u"x.Amount"_s).arg(day) + u" AS "_s + CarMonthSumColumn(day);
    // The WHERE keeps SQLite from reading the upsert's ON CONFLICT as a join's ON.
    return u"SELECT "_s + values.join(u", "_s) + u" FROM ("_s + documents + u") x WHERE x.CarMonth IS NOT NULL"_s;
}

// What the document `row` is, as carMonthSelect reads it, with `from` naming the documents when
// `row` is their alias.
QString carMonthDocuments(const QString& row, const QString& from) {
    return u"SELECT YearMonth(%1.CarDate) AS CarMonth, %1.FixType AS FixType, CASE WHEN %2 THEN 0 ELSE 1 END AS Voided, "
           "%3 AS Car, DayOfMonth(%1.CarDate) AS dd, COALESCE(%1.SumMoneys, 0) AS Amount"_s.arg(row, f::NotVoid(row),
                                                                                              carKeyOf(row))
         + from + u" WHERE "_s + KeptDatedDocument(row);
}

QString carMonthTriggerRows(const QString& row, const QString& sign) {
    return carMonthSelect(carMonthDocuments(row, {}), sign, false);
}

QStringList carMonthSums() {
    QStringList sums;
    for (int day = 1; day <= kCarMonthDays; ++day)
        sums << CarMonthDocsColumn(day);
    for (int day = 1; day <= kCarMonthDays; ++day)
        sums << CarMonthSumColumn(day);
    return sums;
}

const db::KeptTotals& carMonthTotals() {
    static const db::KeptTotals kept{u"CarRepInfo"_s,
                                     u"CarRepInfoCarDays"_s,
                                     carMonthKeys(),
                                     carMonthSums(),
                                     &carMonthTriggerRows,
                                     {u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s, u"SumMoneys"_s,
                                      u"CarCPH"_s, u"CarName"_s},
                                     u"trg_CarRepInfo_CarDays"_s,
                                     u"dorvane_document_car_days"_s,
                                     // Of the store only whether there is one.
                                     {u"%1.FixType"_s, u"(CASE WHEN %1.DepartID IS NULL THEN 0 ELSE 1 END)"_s,
                                      u"(%1.DanjuFlags & "_s + QString::number(FlagVoid) + u")"_s, u"%1.CarDate"_s,
                                      u"%1.SumMoneys"_s, u"%1.CarCPH"_s, u"%1.CarName"_s}};
    return kept;
}

} // namespace

QString CarMonthDocsColumn(int day) {
    return u"Docs%1"_s.arg(day);
}

QString CarMonthSumColumn(int day) {
    return u"Sums%1"_s.arg(day);
}

DayTotalKey DayPersonKey(VisitRole role) {
    return role == VisitDriver ? DayDriver : DaySalesman;
}

DayTotalKey DayTextKey(TextKind kind) {
    return static_cast<DayTotalKey>(static_cast<int>(DayPurpose) + static_cast<int>(kind));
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

    QStringList columns;
    for (int day = 1; day <= kCarMonthDays; ++day)
        columns << CarMonthDocsColumn(day) + u" BIGINT NOT NULL DEFAULT 0"_s;
    for (int day = 1; day <= kCarMonthDays; ++day)
        columns << CarMonthSumColumn(day) + u" {money} NOT NULL DEFAULT 0"_s;
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoCarDays (CarMonth INTEGER NOT NULL, FixType INTEGER NOT NULL, "
        "Voided INTEGER NOT NULL, Car {text} NOT NULL, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (%1))"_s.arg(carMonthKeys().join(u", "_s)),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, carMonthTotals());
    QStringList groupBy;
    for (const QString& k : carMonthKeys())
        groupBy << u"x."_s + k;
    db::fillKeptTotals(conn, carMonthTotals(),
                       carMonthSelect(carMonthDocuments(u"d"_s, u" FROM CarRepInfo d"_s), {}, true) + u" GROUP BY "_s
                           + groupBy.join(u", "_s));
}

void dropDayTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, dayTotals());
    db::dropKeptTotalsTriggers(conn, carMonthTotals());
}

} // namespace documents::totals
