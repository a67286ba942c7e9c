#include "db/Error.h"

#include <QSqlError>

namespace db {

namespace {

// SQLite reports another connection's lock as SQLITE_BUSY (5, extended codes in the upper bits);
// PostgreSQL as lock_not_available (a lock time-out) or a deadlock. PostgreSQL's codes have five
// characters, some of them all digits ("42501", a right the login lacks); SQLite's have at most
// four digits.
bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code.size() == 5)
        return code == QLatin1String("55P03") || code == QLatin1String("40P01");
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    return numeric && (sqliteCode & 0xff) == 5;
}

} // namespace

QString engineText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void throwEngineError(const QString& operation, const QSqlError& error, const QString& context) {
    if (isBusy(error))
        throw Busy(operation);
    QString text = engineText(error);
    if (!context.isEmpty())
        text += QStringLiteral(" [") + context + QLatin1Char(']');
    throw Error(operation, text);
}

} // namespace db
