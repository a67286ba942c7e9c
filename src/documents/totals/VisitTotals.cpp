#include "documents/totals/VisitTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagVisited;
using server::FlagVoid;

namespace {

namespace f = reports::figures;

// What one document (`row`: NEW, OLD or the documents' alias) adds, one SELECT per slot that counts
// (`from` names the documents when `row` is their alias): the person, role, month, visited, result,
// then twice the share with `sign` before it. A document adds to each person and role once: the
// second slot counts only for someone other than the first.
QString documentRows(const QString& row, const QString& sign, const QString& from = {}) {
    const QString visited = u"(%1.DanjuFlags & %2) <> 0"_s.arg(row).arg(FlagVisited);
    QStringList selects;
    for (const VisitRoleSlots& r : VisitRoles()) {
        for (const bool secondSlot : {false, true}) {
            const f::SlotShare share = f::SlotShareOf(r.pair, secondSlot, row);
            selects << u"SELECT %1 AS Person, %2 AS Role, YearMonth(%3.CarDate) AS CarMonth, "
                       "CASE WHEN %4 THEN 1 ELSE 0 END AS Visited, "
                       "CASE WHEN %4 THEN TRIM(COALESCE(%3.%5, '')) ELSE '' END AS Result, %6(%7) AS Shares%8 "
                       "WHERE %9 AND %10 AND %3.CarDate IS NOT NULL AND %11"_s.arg(share.person)
                           .arg(r.role)
                           .arg(row, visited, r.result, sign, share.twiceShare, from, f::RentalOrders(row),
                                f::NotVoid(row), share.counts);
        }
    }
    return selects.join(u" UNION ALL "_s);
}

const db::KeptTotals& visitTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"FixType"_s, u"DanjuFlags"_s, u"CarDate"_s};
        // Of the flags only the void and visited bits move the totals.
        const QString flags = u"(%1.DanjuFlags & "_s + QString::number(FlagVoid | FlagVisited) + u")"_s;
        QStringList changes{u"%1.FixType"_s, flags, u"%1.CarDate"_s};
        for (const VisitRoleSlots& r : VisitRoles())
            for (const QString& column : {r.pair.first, r.pair.second, r.result}) {
                moving << column;
                changes << u"%1."_s + column;
            }
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoVisits"_s,
                              {u"Person"_s, u"Role"_s, u"CarMonth"_s, u"Visited"_s, u"Result"_s},
                              {u"Shares"_s},
                              [](const QString& row, const QString& sign) { return documentRows(row, sign); },
                              moving,
                              u"trg_CarRepInfo_Visits"_s,
                              u"dorvane_document_visits"_s,
                              changes};
    }();
    return kept;
}

} // namespace

const std::vector<VisitRoleSlots>& VisitRoles() {
    static const std::vector<VisitRoleSlots> roles{{VisitSalesman, f::SalesmanSlots(), u"YewuHuifangResult"_s},
                                                   {VisitDriver, f::DriverSlots(), u"HuifangEnd"_s}};
    return roles;
}

QStringList VisitSlotColumns() {
    QStringList columns;
    for (const VisitRoleSlots& r : VisitRoles())
        columns << r.pair.first << r.pair.second;
    return columns;
}

void createVisitTotals(db::Connection& conn) {
    // Keyed by the month first: a period's months are one range of it.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoVisits (CarMonth INTEGER NOT NULL, Role INTEGER NOT NULL, "
        "Person {text} NOT NULL, Visited INTEGER NOT NULL, Result {text} NOT NULL, Shares BIGINT NOT NULL DEFAULT 0, "
        "PRIMARY KEY (CarMonth, Role, Person, Visited, Result))"_s,
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, visitTotals());
    db::fillKeptTotals(conn, visitTotals(),
                       u"SELECT Person, Role, CarMonth, Visited, Result, SUM(Shares) FROM (%1) u "
                       "GROUP BY Person, Role, CarMonth, Visited, Result"_s.arg(
                           documentRows(u"d"_s, {}, u" FROM CarRepInfo d"_s)));
}

void dropVisitTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, visitTotals());
}

} // namespace documents::totals
