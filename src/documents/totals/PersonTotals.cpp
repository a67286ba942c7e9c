#include "documents/totals/PersonTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/Figures.h"
#include "documents/totals/VisitTotals.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagSealed;
using server::FlagVoid;
using server::kLongTermKind;
using server::kRentalKind;
using server::kReservationKind;

namespace {

namespace f = reports::figures;

// A kept sum: what one document adds before its share (over the row `row`), and whether it is an
// amount.
struct PersonSum {
    QString column;
    std::function<QString(const QString& row)> value;
    bool amount;
    // Kept of the reservations only: an order's change of the column moves nothing.
    bool reservationsOnly = false;
};

const std::vector<PersonSum>& personSums() {
    const auto countOf = [](QString (*condition)(const QString&)) {
        return [condition](const QString& row) { return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(condition(row)); };
    };
    const auto columnOf = [](const QString& column) {
        return [column](const QString& row) { return u"COALESCE(%1.%2, 0)"_s.arg(row, column); };
    };
    static const std::vector<PersonSum> sums = [&] {
        std::vector<PersonSum> out{{u"Docs"_s, [](const QString&) { return u"1"_s; }, false},
                                   {u"SettledDocs"_s, countOf(&f::Settled), false},
                                   {u"SealedDocs"_s, countOf(&f::ReservationTakenUp), false}};
        for (const QString& c : {u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s, u"UsCarNumber"_s})
            out.push_back({c, columnOf(c), false});
        for (const QString& c : {u"SumMoneys"_s, u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,
                                 u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"CBSumMoney"_s})
            out.push_back({c, columnOf(c), true});
        // The reservations' rental amount (预约排行榜 shows it under switch 28).
        out.push_back({u"ZujinMoneys"_s, &ReservationRentalAmount, true, true});
        return out;
    }();
    return sums;
}

const QStringList& personKeys() {
    static const QStringList k{u"CarMonth"_s, u"Role"_s, u"DepartID"_s, u"Person"_s, u"FixType"_s, u"Voided"_s};
    return k;
}

// The columns of what a document (`row`) adds to the person `person` in the role `role` with twice
// his share `shares` (SQL expressions): the key, then the sums with `sign` before each.
QString personValues(const QString& row, const QString& sign, const QString& role, const QString& person,
                     const QString& shares) {
    const QStringList key{u"YearMonth(%1.CarDate)"_s.arg(row), role, row + u".DepartID"_s, person, row + u".FixType"_s,
                          u"CASE WHEN %1 THEN 0 ELSE 1 END"_s.arg(f::NotVoid(row))};
    QStringList values;
    for (qsizetype i = 0; i < key.size(); ++i)
        values << key[i] + u" AS "_s + personKeys()[i];
    for (const PersonSum& s : personSums())
        values << u"%1(%2) * (%3) AS %4"_s.arg(sign, shares, s.value(row), s.column);
    return values.join(u", "_s);
}

// Each slot of the document `row` that counts as one SELECT (`from` names the documents when `row`
// is their alias, `where` what they must be besides, or is empty), `select` making its columns of
// the role, the slot's person and twice his share. A document adds to each person and role once:
// the second slot counts only for someone other than the first.
QString slotSelects(const QString& row, const QString& from, const QString& where,
                    const std::function<QString(const QString& role, const QString& person, const QString& shares)>& select) {
    QStringList selects;
    for (const VisitRoleSlots& r : VisitRoles()) {
        for (const bool secondSlot : {false, true}) {
            const f::SlotShare share = f::SlotShareOf(r.pair, secondSlot, row);
            selects << u"SELECT %1%2 WHERE %3%4"_s.arg(select(QString::number(r.role), share.person, share.twiceShare), from,
                                                      where.isEmpty() ? QString() : where + u" AND "_s, share.counts);
        }
    }
    return selects.join(u" UNION ALL "_s);
}

// What every document adds, for filling the totals: one SELECT over the documents `d` per slot.
QString documentsRows() {
    return slotSelects(u"d"_s, u" FROM CarRepInfo d"_s, KeptDatedDocument(u"d"_s),
                       [](const QString& role, const QString& person, const QString& shares) {
                           return personValues(u"d"_s, {}, role, person, shares);
                       });
}

// What the trigger's row (NEW or OLD) adds: its slots that count made rows first, and the sums
// written once over them (SQLite compiles a trigger with every statement that fires it, and many
// saves are statements prepared anew).
QString triggerRows(const QString& row, const QString& sign) {
    const QString persons = slotSelects(row, {}, {}, [](const QString& role, const QString& person, const QString& shares) {
        return u"%1 AS Role, %2 AS Person, %3 AS Shares"_s.arg(role, person, shares);
    });
    return u"SELECT %1 FROM (%2) s WHERE %3"_s.arg(personValues(row, sign, u"s.Role"_s, u"s.Person"_s, u"s.Shares"_s),
                                                    persons, KeptDatedDocument(row));
}

const db::KeptTotals& personTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s, u"JiesuanDate"_s};
        // Of the flags only the void and taken-up bits move the totals, of the settlement's date
        // only whether there is one.
        QStringList changes{u"%1.FixType"_s, u"%1.DepartID"_s,
                            u"(%1.DanjuFlags & "_s + QString::number(FlagVoid | FlagSealed) + u")"_s, u"%1.CarDate"_s,
                            u"(CASE WHEN %1.JiesuanDate IS NULL THEN 0 ELSE 1 END)"_s};
        for (const PersonSum& s : personSums()) {
            if (s.column.endsWith(u"Docs"_s))
                continue;
            moving << s.column;
            changes << (s.reservationsOnly ? s.value(u"%1"_s) : u"%1."_s + s.column);
        }
        for (const QString& column : VisitSlotColumns()) {
            moving << column;
            changes << u"%1."_s + column;
        }
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoPersons"_s,
                              personKeys(),
                              PersonTotalSums(),
                              &triggerRows,
                              moving,
                              u"trg_CarRepInfo_Persons"_s,
                              u"dorvane_document_persons"_s,
                              changes};
    }();
    return kept;
}

} // namespace

QString KeptDatedDocument(const QString& row) {
    return u"%1.FixType IN (%2, %3, %4) AND %1.CarDate IS NOT NULL AND %1.DepartID IS NOT NULL"_s.arg(row)
        .arg(kRentalKind)
        .arg(kReservationKind)
        .arg(kLongTermKind);
}

QString ReservationRentalAmount(const QString& row) {
    return u"(CASE WHEN %1.FixType = %2 THEN COALESCE(%1.ZujinMoneys, 0) ELSE 0 END)"_s.arg(
        row, QString::number(kReservationKind));
}

const QStringList& PersonTotalSums() {
    static const QStringList columns = [] {
        QStringList out;
        for (const PersonSum& s : personSums())
            out << s.column;
        return out;
    }();
    return columns;
}

void createPersonTotals(db::Connection& conn) {
    QStringList columns;
    for (const PersonSum& s : personSums())
        columns << s.column + (s.amount ? u" {money} NOT NULL DEFAULT 0"_s : u" BIGINT NOT NULL DEFAULT 0"_s);
    // Keyed by the month first: a period's months are one range of it.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoPersons (CarMonth INTEGER NOT NULL, Role INTEGER NOT NULL, "
        "DepartID INTEGER NOT NULL, Person {text} NOT NULL, FixType INTEGER NOT NULL, Voided INTEGER NOT NULL, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (%1))"_s.arg(personKeys().join(u", "_s)),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, personTotals());
    QStringList sums;
    for (const QString& s : PersonTotalSums())
        sums << u"SUM(%1)"_s.arg(s);
    const QString key = personKeys().join(u", "_s);
    db::fillKeptTotals(conn, personTotals(),
                       u"SELECT %1, %2 FROM (%3) u GROUP BY %1"_s.arg(
                           key, sums.join(u", "_s), documentsRows()));
}

// The step may meet the column already (a database made from today's schema and marked older).
void upgradeToPersonRentalAmounts(db::Connection& conn) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(u"zujinmoneys"_s).contains(u"carrepinfopersons"_s))
        conn.execScript(db::translateTypeTokens(
            u"ALTER TABLE CarRepInfoPersons ADD COLUMN ZujinMoneys {money} NOT NULL DEFAULT 0"_s, conn.dialect()));
    conn.forgetColumnTypes();
    createPersonTotals(conn);
}

void dropPersonTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, personTotals());
}

} // namespace documents::totals
