#include "db/Error.h"

#include <QSqlError>

namespace db {

namespace {

// PostgreSQL's lock_not_available: a lock wait past lock_timeout.
bool isLockTimeout(const QSqlError& error) {
    return error.nativeErrorCode() == QLatin1String("55P03");
}

// SQLite reports another connection's lock as SQLITE_BUSY (5, extended codes in the upper bits);
// PostgreSQL a deadlock as deadlock_detected.
bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    if (numeric)
        return (sqliteCode & 0xff) == 5;
    return code == QLatin1String("40P01");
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
    if (isLockTimeout(error))
        throw LockTimeout(operation);
    if (isBusy(error))
        throw Busy(operation);
    QString text = engineText(error);
    if (!context.isEmpty())
        text += QStringLiteral(" [") + context + QLatin1Char(']');
    throw Error(operation, text);
}

} // namespace db
