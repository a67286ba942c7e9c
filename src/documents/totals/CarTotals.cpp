#include "documents/totals/CarTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagVoid;

namespace {

namespace f = reports::figures;

const QStringList& carKeys() {
    static const QStringList k{u"CarMonth"_s, u"Dated"_s, u"CarCPH"_s};
    return k;
}

// The documents a date's rows count (over the row `row`), and the date.
struct KeptDate {
    CarTotalDate dated;
    QString column;
    QString (*documents)(const QString& row);
};

const std::vector<KeptDate>& carDates() {
    static const std::vector<KeptDate> dates{
        {CarTotalByDocumentDate, u"CarDate"_s,
         [](const QString& row) {
             return u"(%1 OR %2) AND %3"_s.arg(f::Reservations(row), f::RentalOrders(row), f::NotVoid(row));
         }},
        {CarTotalBySettlement, u"JiesuanDate"_s,
         [](const QString& row) { return f::RentalOrders(row) + u" AND "_s + f::NotVoid(row); }},
    };
    return dates;
}

// A kept sum: the date whose rows hold it, what one document of them adds (over the row `row`),
// and whether it is an amount.
struct CarSum {
    QString column;
    CarTotalDate dated;
    std::function<QString(const QString& row)> value;
    bool amount;
};

const std::vector<CarSum>& carSums() {
    static const std::vector<CarSum> sums = [] {
        const auto countOf = [](QString (*kind)(const QString&)) {
            return [kind](const QString& row) { return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(kind(row)); };
        };
        const auto columnOf = [](const QString& column) {
            return [column](const QString& row) { return u"COALESCE(%1.%2, 0)"_s.arg(row, column); };
        };
        std::vector<CarSum> out{
            {u"YuyueCs"_s, CarTotalByDocumentDate, countOf(&f::Reservations), false},
            {u"ZulinCs"_s, CarTotalByDocumentDate, countOf([](const QString& row) { return f::RentalOrders(row); }), false}};
        for (const QString& c : {u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s, u"UsCarNumber"_s})
            out.push_back({c, CarTotalBySettlement, columnOf(c), false});
        for (const QString& c : {u"SumMoneys"_s, u"CBSumMoney"_s})
            out.push_back({c, CarTotalBySettlement, columnOf(c), true});
        return out;
    }();
    return sums;
}

// What a document (`row`: NEW, OLD or the documents' alias) adds: a SELECT per date it has and
// counts by (`from` names the documents when `row` is their alias), its key, then its sums with
// `sign` before each (0 where the other date's rows hold the sum).
QString documentRows(const QString& row, const QString& sign, const QString& from = {}) {
    QStringList selects;
    for (const KeptDate& d : carDates()) {
        QStringList values{u"YearMonth(%1.%2) AS CarMonth"_s.arg(row, d.column),
                           u"%1 AS Dated"_s.arg(static_cast<int>(d.dated)),
                           u"COALESCE(%1.CarCPH, '') AS CarCPH"_s.arg(row)};
        for (const CarSum& s : carSums())
            values << (s.dated == d.dated ? u"%1(%2)"_s.arg(sign, s.value(row)) : u"0"_s) + u" AS "_s + s.column;
        selects << u"SELECT %1%2 WHERE %3.%4 IS NOT NULL AND %5"_s.arg(values.join(u", "_s), from, row, d.column,
                                                                      d.documents(row));
    }
    return selects.join(u" UNION ALL "_s);
}

const db::KeptTotals& carTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"CarCPH"_s, u"FixType"_s, u"DanjuFlags"_s};
        // Of the flags only the void bit moves the totals.
        QStringList changes{u"%1.CarCPH"_s, u"%1.FixType"_s, u"(%1.DanjuFlags & "_s + QString::number(FlagVoid) + u")"_s};
        for (const KeptDate& d : carDates()) {
            moving << d.column;
            changes << u"%1."_s + d.column;
        }
        for (const CarSum& s : carSums()) {
            if (s.dated != CarTotalBySettlement)
                continue;
            moving << s.column;
            changes << u"%1."_s + s.column;
        }
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoCarMonth"_s,
                              carKeys(),
                              CarTotalSums(),
                              [](const QString& row, const QString& sign) { return documentRows(row, sign); },
                              moving,
                              u"trg_CarRepInfo_CarMonth"_s,
                              u"dorvane_document_car_months"_s,
                              changes};
    }();
    return kept;
}

} // namespace

const QStringList& CarTotalSums() {
    static const QStringList columns = [] {
        QStringList out;
        for (const CarSum& s : carSums())
            out << s.column;
        return out;
    }();
    return columns;
}

void createCarTotals(db::Connection& conn) {
    QStringList columns;
    for (const CarSum& s : carSums())
        columns << s.column + (s.amount ? u" {money} NOT NULL DEFAULT 0"_s : u" BIGINT NOT NULL DEFAULT 0"_s);
    // Keyed by the month first: a period's months are one range of it, which on SQLite holds the
    // sums too (without a rowid, the key is the table).
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoCarMonth (CarMonth INTEGER NOT NULL, Dated INTEGER NOT NULL, "
        "CarCPH {text} NOT NULL, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (%1))%2"_s.arg(carKeys().join(u", "_s),
                                                                   conn.isSqlite() ? u" WITHOUT ROWID"_s : QString()),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, carTotals());
    QStringList sums;
    for (const QString& s : CarTotalSums())
        sums << u"SUM(%1)"_s.arg(s);
    const QString key = carKeys().join(u", "_s);
    db::fillKeptTotals(conn, carTotals(),
                       u"SELECT %1, %2 FROM (%3) u GROUP BY %1"_s.arg(key, sums.join(u", "_s),
                                                                       documentRows(u"d"_s, {}, u" FROM CarRepInfo d"_s)));
}

void dropCarTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, carTotals());
}

} // namespace documents::totals
