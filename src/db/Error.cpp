#include "db/Error.h"

#include <QSqlError>

namespace db {

namespace {

// SQLite reports another connection's lock as SQLITE_BUSY (5, extended codes in the upper bits);
// PostgreSQL as lock_not_available (a lock time-out) or a deadlock.
bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    if (numeric)
        return (sqliteCode & 0xff) == 5;
    return code == QLatin1String("55P03") || code == QLatin1String("40P01");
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
