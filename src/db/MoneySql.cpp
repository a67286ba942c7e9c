#include "db/MoneySql.h"

namespace db::moneysql {

QString raw(const QString& amount) {
    // A REAL with four decimals lies well within 0.5 of its whole number of ten-thousandths.
    return QStringLiteral("CAST(ROUND((%1) * 10000) AS BIGINT)").arg(amount);
}

QString amount(const QString& rawValue) {
    return QStringLiteral("((%1) / 10000.0)").arg(rawValue);
}

QString product(const QString& a, const QString& b, int digits) {
    QString divisor = QStringLiteral("1");
    for (int i = 0; i < digits; ++i)
        divisor += QLatin1Char('0');
    // a = high * divisor + low, so no partial product leaves 64 bits: a * b / divisor is
    // high * b plus low * b / divisor, whose remainder decides the rounding.
    const QString low = QStringLiteral("((%1) % %2 * (%3))").arg(a, divisor, b);
    const QString whole = QStringLiteral("((%1) / %2 * (%3) + %4 / %2)").arg(a, divisor, b, low);
    const QString rest = QStringLiteral("(%1 % %2)").arg(low, divisor);
    return QStringLiteral("(%1 + CASE WHEN 2 * ABS(%2) > %3 OR (2 * ABS(%2) = %3 AND %1 % 2 <> 0) "
                          "THEN CASE WHEN %2 > 0 THEN 1 ELSE -1 END ELSE 0 END)")
        .arg(whole, rest, divisor);
}

} // namespace db::moneysql
