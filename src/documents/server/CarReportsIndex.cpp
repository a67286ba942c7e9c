/*
 * Builds the statement for a partial index over a fixed column list and checks whether a statement
 * reads only columns in that list.
 */
#include "documents/server/CarReportsIndex.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace documents::server {

namespace {

const QStringList& columns() {
    // The order is the index's key order: plate first, then document date, then the covered
    // columns.
    static const QStringList c{u"CarCPH"_s,        u"CarDate"_s,       u"FixType"_s,      u"DanjuFlags"_s,
                               u"DepartID"_s,      u"CarName"_s,       u"UsCarDay"_s,     u"UsCarHour"_s,
                               u"UsCarMinute"_s,   u"UsCarNumber"_s,   u"SumMoneys"_s,    u"SumShoukMoney"_s,
                               u"SumQKMoney"_s,    u"YajinMoneys"_s,   u"YTYajinMoney"_s, u"SyYajinMoney"_s,
                               u"CBSumMoney"_s,    u"ZujinMoneys"_s,   u"CarBeginDate"_s, u"CarEndDate"_s,
                               u"XuzuDate"_s,      u"XuzuEndDate"_s,   u"HuanCarDate"_s};
    return c;
}

} // namespace

QString CarReportsIndexSql() {
    return u"CREATE INDEX IF NOT EXISTS %1 ON CarRepInfo (%2) WHERE CarCPH IS NOT NULL OR CarCPH IS NULL"_s.arg(
        kCarReportsIndex, columns().join(u", "_s));
}

bool CarReportsIndexCovers(const QString& sql) {
    // Only names qualified by alias "a." as a whole word are checked, case-insensitively; for
    // example, "a.CarName" passes. Unqualified names and other aliases are never rejected.
    static const QRegularExpression named(u"\\ba\\.(\\w+)"_s);
    for (auto it = named.globalMatch(sql); it.hasNext();)
        if (!columns().contains(it.next().captured(1), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace documents::server
