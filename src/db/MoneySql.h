#pragma once

#include <QString>

// SQL expressions that compute with amounts as Money does, exactly and alike on both engines
// (SQLite would multiply REALs; a SQL ROUND rounds halves away from zero). Amounts are handled as
// whole numbers of ten-thousandths; the results are the same numbers Money's operators give.
namespace db::moneysql {

// A {money} expression as a whole number of ten-thousandths (NULL stays NULL).
QString raw(const QString& amount);
// A whole number of ten-thousandths as an amount.
QString amount(const QString& rawValue);
// round(a * b / 10^digits), halves to even, for whole numbers a and b: the raw product of two
// amounts (digits 4, as Money * Money) or of an amount and a rate in percent (digits 6, as
// Money::percent). Exact while |b| * 10^digits stays below 9 * 10^18. Each operand is read more
// than once: pass columns or expressions, never a "?" placeholder.
QString product(const QString& a, const QString& b, int digits);

} // namespace db::moneysql
