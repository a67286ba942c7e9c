#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

// A failed database operation: the engine's text and the name of the operation that failed.
class Error : public std::runtime_error {
public:
    Error(const QString& operation, const QString& message) : Error(operation, message, QString()) {}

    const QString& operation() const { return operation_; }
    // The engine's (or our procedure's) own message, without the operation name.
    const QString& message() const { return message_; }
    QString text() const { return QString::fromStdString(what()); }
    // What the error file keeps: the message, and the engine's own text when the message is
    // worded for the operator instead.
    QString logText() const { return detail_.isEmpty() ? message_ : message_ + QStringLiteral(" (") + detail_ + QLatin1Char(')'); }

protected:
    Error(const QString& operation, const QString& message, const QString& detail)
        : std::runtime_error((operation + QStringLiteral(": ") + message
                              + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')')))
                                 .toStdString()),
          operation_(operation), message_(message), detail_(detail) {}

private:
    QString operation_;
    QString message_;
    QString detail_;
};

// A server procedure's refusal of what it was asked (a sealed document, a clash): the message is
// written for the operator and shown as it stands; nothing was changed.
class Refused : public Error {
public:
    Refused(const QString& operation, const QString& message) : Error(operation, message) {}

protected:
    Refused(const QString& operation, const QString& message, const QString& detail)
        : Error(operation, message, detail) {}
};

// The database server cannot be reached: the connection was lost (the server stopped, the network
// failed, the session was ended) or could not be opened again. The operator is told so in his
// words; the engine's text (which may carry the statement) goes only to the error file (logText).
// Nothing of the statement's transaction was kept; the next action opens the connection again.
class ConnectionLost : public Refused {
public:
    ConnectionLost(const QString& operation, const QString& engineText);
    static QString text() { return QStringLiteral("无法连接数据库服务器，请检查网络或联系管理员后重试。"); }
};

// True once after a connection was lost and before the operator was told: the message routine
// then tells the loss instead of a form's own wording of the failure ("保存出错, 请检查原因！").
// Clears the mark.
bool takeUntoldConnectionLoss();

// A save of a row another workstation (or any other writer) changed since it was loaded: the row
// no longer carries the version the save was given (db/RowVersion.h). Nothing was written.
class ChangedElsewhere : public Refused {
public:
    explicit ChangedElsewhere(const QString& operation) : Refused(operation, text()) {}
    static QString text() { return QStringLiteral("单据已被其他用户修改，请重新打开"); }
};

// A save of a row that no longer meets what the save asks of it beyond its version (a record
// approved, a coupon used): the message says why. Nothing was written.
class NoLongerMet : public Refused {
public:
    NoLongerMet(const QString& operation, const QString& message) : Refused(operation, message) {}
};

// A save of a row deleted (by another workstation or any other writer) since it was loaded:
// nothing was written, and nothing is put back in its place.
class RowGone : public Refused {
public:
    explicit RowGone(const QString& operation, const QString& message = text()) : Refused(operation, message) {}
    static QString text() { return QStringLiteral("单据不存在，可能已被删除！"); }
};

// The database is busy with another workstation's or process's write (SQLite's lock past the busy
// timeout, a deadlock on PostgreSQL). Nothing of the statement or of its transaction (rolled back
// as the exception leaves it) was changed; the operator may retry.
class Busy : public Refused {
public:
    explicit Busy(const QString& operation) : Refused(operation, QStringLiteral("数据库正忙，请稍后再试")) {}

protected:
    Busy(const QString& operation, const QString& message) : Refused(operation, message) {}
};

// PostgreSQL: a row or table another workstation holds locked stayed locked past the lock
// time-out (ConnectionSettings::lockTimeoutMs), so the statement gave up waiting. As with Busy,
// nothing was changed and the operator may retry. The operator is told by what waited: a write, or
// a read that locks rows to write them, waited for a document another workstation is saving; a
// plain read, which no save holds up, waited for a table being changed as a whole (the schema
// upgrade, maintenance).
class LockTimeout : public Busy {
public:
    enum class Waiter { Write, Read };
    explicit LockTimeout(const QString& operation, Waiter waiter = Waiter::Write) : Busy(operation, text(waiter)) {}
    static QString text(Waiter waiter = Waiter::Write) {
        return waiter == Waiter::Read ? QStringLiteral("数据库正在升级或维护，读取数据超时，请稍后再试！")
                                      : QStringLiteral("单据正在其他工作站保存，请稍后再试！");
    }
};

// A transaction lost whole, nothing of it kept, for a cause that running it again does not meet
// again. Where an action runs its own transaction with what it was given (a procedure call, a
// receipt or a transfer that finds itself booked by its client key), it runs it once more by
// itself; inside a caller's transaction the caller's action is what is lost.
class TransactionLost : public Busy {
protected:
    TransactionLost(const QString& operation, const QString& message) : Busy(operation, message) {}
};

// PostgreSQL: the server broke a circle of transactions waiting for each other's rows by
// ending this one (deadlock_detected).
class Deadlock : public TransactionLost {
public:
    explicit Deadlock(const QString& operation) : TransactionLost(operation, QStringLiteral("数据库正忙，请稍后再试")) {}
};

// PostgreSQL: a statement the connection kept prepared no longer fits its table, whose columns
// another workstation changed meanwhile (a schema upgrade), and the transaction it ran in is lost.
// Nothing was changed. Every kept statement is prepared afresh once the transaction is over.
class TablesChanged : public TransactionLost {
public:
    explicit TablesChanged(const QString& operation) : TransactionLost(operation, text()) {}
    static QString text() { return QStringLiteral("数据库结构已被其他工作站更新，请重新操作！"); }
};

// Throws the error an engine reported for `operation`: ConnectionLost when the server cannot be
// reached, LockTimeout (told as `waiter` waited) when a lock wait timed out, Busy when the database
// was busy, else Error with the engine's text, followed by `context` (the statement) in brackets
// when given.
[[noreturn]] void throwEngineError(const QString& operation, const QSqlError& error, const QString& context = {},
                                   LockTimeout::Waiter waiter = LockTimeout::Waiter::Write);
// The engine's own text of an error (database text, else the driver's).
QString engineText(const QSqlError& error);

// A text longer than its column's declared width, refused by the program on both engines
// (SQLite would keep it, PostgreSQL would fail with its own text).
class TooLong : public Refused {
public:
    TooLong(const QString& table, const QString& column, int width, qsizetype length)
        : Refused(QStringLiteral("save ") + table, wording(column, width, length)), column_(column), width_(width),
          length_(length) {}

    const QString& column() const { return column_; }
    int width() const { return width_; }
    // The refusal naming the field as the operator sees it (its caption) instead of the column.
    QString messageNaming(const QString& field) const { return wording(field, width_, length_); }

private:
    static QString wording(const QString& field, int width, qsizetype length) {
        return QStringLiteral("%1 最多 %2 个字，输入了 %3 个字，请缩短后再保存！").arg(field).arg(width).arg(length);
    }

    QString column_;
    int width_;
    qsizetype length_;
};

} // namespace db
