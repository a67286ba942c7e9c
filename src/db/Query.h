#pragma once

#include "db/Connection.h"
#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>

namespace db {

// A text as the database layer binds it: without the control characters other than tab, line
// feed and carriage return. PostgreSQL cannot take a NUL inside a text (the statement breaks off
// there) while SQLite keeps it; the others are invisible on screen and in prints. Dropping them
// where every text is bound keeps both engines alike, whether the text was typed, pasted or
// imported.
QString plainText(const QString& text);

// A prepared statement: bind values by position ("?"), execute, read rows.
// Every failure becomes a db::Error carrying the engine's text.
// On PostgreSQL a read or write of rows stays prepared on the connection when the query is done,
// for the next query of the same text (db::PreparedStatements): its result set is closed then,
// so read what you need before the query goes.
class Query {
public:
    Query(Connection& conn, const QString& sql);
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    // A text is bound as plainText().
    Query& bind(const QVariant& value);
    Query& bind(const QString& value) { return bind(QVariant(value)); }
    Query& bind(const char16_t* value) { return bind(QVariant(QString::fromUtf16(value))); }
    Query& bind(int value) { return bind(QVariant(value)); }
    Query& bind(qint64 value) { return bind(QVariant(value)); }
    // An amount outside Money's range raises db::Error: the column would not keep it exactly.
    Query& bind(const Money& value);
    Query& bind(const std::optional<Money>& value) { return value ? bind(*value) : bind(moneyToDb(value)); }
    Query& bind(const QDateTime& value);
    Query& bind(const QDate& value);
    Query& bindNull();
    Query& bindAll(const QVariantList& values);

    // Executes with the values bound so far; the bound values are then cleared. A read (SELECT)
    // whose connection died under it outside a transaction runs once more on the connection
    // opened again; a write is never run again (it may have been done).
    Query& exec();
    bool next();
    int rowsAffected() const;

    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    bool isNull(int column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // Text of a column; NULL gives an empty text.
    QString text(int column) const { return value(column).toString(); }
    QString text(const QString& column) const { return value(column).toString(); }
    // Whole number; NULL gives 0.
    qint64 integer(int column) const { return value(column).toLongLong(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    std::optional<Money> money(int column) const { return Money::fromDb(value(column)); }
    std::optional<Money> money(const QString& column) const { return Money::fromDb(value(column)); }
    QDateTime dateTime(int column) const;
    QDateTime dateTime(const QString& column) const;
    QDate date(int column) const { return dateTime(column).date(); }
    QDate date(const QString& column) const { return dateTime(column).date(); }
    QSqlRecord record() const { return query_.record(); }

    QSqlQuery& raw() { return query_; }

    // Called with each statement as it is executed, with its connection and bound values, on
    // the thread that executes it (a background reader's too): the benchmarks run what the
    // program ran straight on the engine beside it. None unless set; set it while no statement
    // runs.
    using Observer = std::function<void(const Connection& conn, const QString& sql, const QVariantList& values)>;
    static void setObserver(Observer observer);

private:
    [[noreturn]] void fail(const QString& what) const;
    // Outside a transaction, after this statement failed: when the connection died under it,
    // opens it again and starts the statement afresh there (to be prepared again); false when
    // the connection is alive or inside a transaction.
    bool reopenAfterLoss();

    Connection* conn_;
    QSqlQuery query_;
    QString sql_;
    QVariantList bound_;
    // Whether the statement goes back to the connection's kept ones when done: a read or write
    // of rows on PostgreSQL, prepared under `generation_` of them, whose last run did not fail.
    bool keep_ = false;
    // Whether the statement was taken from the kept ones rather than prepared for this query.
    bool reused_ = false;
    quint64 generation_ = 0;
};

} // namespace db
