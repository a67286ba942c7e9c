#include "db/Error.h"

#include <QSqlError>
#include <atomic>

namespace db {

namespace {

// PostgreSQL's lock_not_available: a lock wait past lock_timeout.
bool isLockTimeout(const QSqlError& error) {
    return error.nativeErrorCode() == QLatin1String("55P03");
}

// SQLite reports another connection's lock as SQLITE_BUSY (5, extended codes in the upper bits);
// PostgreSQL a deadlock as deadlock_detected (its lock time-out is LockTimeout). PostgreSQL's codes
// have five characters, some of them all digits ("42501", a right the login lacks); SQLite's have
// at most four digits.
bool isDeadlock(const QSqlError& error) {
    return error.nativeErrorCode() == QLatin1String("40P01");
}

bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code.size() == 5)
        return false;
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    return numeric && (sqliteCode & 0xff) == 5;
}

// The server is gone or ended the session: connection_exception (class 08), or the server's
// shutdown or termination of the backend (57P01 to 57P03); libpq's own texts when the client found
// the connection closed before any server answer. (Not QSqlError::ConnectionError: the SQLite
// driver reports every failed step with that type.)
bool isConnectionLost(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    const QString text = error.text();
    return text.contains(QLatin1String("server closed the connection unexpectedly"))
        || text.contains(QLatin1String("no connection to the server"))
        || text.contains(QLatin1String("terminating connection"));
}

std::atomic<bool> g_untoldLoss{false};

} // namespace

ConnectionLost::ConnectionLost(const QString& operation, const QString& engineText)
    : Refused(operation, text(), engineText) {
    g_untoldLoss = true;
}

bool takeUntoldConnectionLoss() {
    return g_untoldLoss.exchange(false);
}

QString engineText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void throwEngineError(const QString& operation, const QSqlError& error, const QString& context,
                      LockTimeout::Waiter waiter) {
    if (isConnectionLost(error)) {
        QString text = engineText(error);
        if (!context.isEmpty())
            text += QStringLiteral(" [") + context + QLatin1Char(']');
        throw ConnectionLost(operation, text);
    }
    if (isLockTimeout(error))
        throw LockTimeout(operation, waiter);
    if (isDeadlock(error))
        throw Deadlock(operation);
    if (isBusy(error))
        throw Busy(operation);
    QString text = engineText(error);
    if (!context.isEmpty())
        text += QStringLiteral(" [") + context + QLatin1Char(']');
    throw Error(operation, text);
}

} // namespace db
