#pragma once

#include "db/Connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <map>
#include <memory>

namespace bench {

// The generators' transaction: they fill and restore the guarded tables (the documents, the
// ledger, the balances; db/WriteGuard.h) in the program's stead, marked as a sanctioned writer.
// On PostgreSQL it commits synchronously even on a server set to commit asynchronously (the
// benchmark's throwaway one): until the commit is on disk the server may not mark the new rows
// committed in their pages, so a VACUUM right after it would leave every new page out of the
// visibility map, and index-only scans of the reports would read the table.
class SeedTransaction {
public:
    explicit SeedTransaction(db::Connection& conn) : tx_(conn) {
        conn.sanctionGuardedWrites();
        if (!conn.isSqlite())
            conn.execScript(QStringLiteral("SET LOCAL synchronous_commit TO on"));
    }
    void commit() { tx_.commit(); }

private:
    db::Transaction tx_;
};

// Multi-row inserts of one table, many rows per statement, in the caller's transaction: the
// generators fill a million rows in seconds this way rather than one statement per row. Rows
// still pending are written by flush() or when the inserter goes.
class BulkInsert {
public:
    BulkInsert(db::Connection& conn, QString table, QStringList columns, int rowsPerStatement = 200);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row: a value for each column, in the order of the columns.
    void add(QVariantList row);
    void flush();

private:
    QSqlQuery& statementFor(int rows);

    db::Connection& conn_;
    QString table_;
    QStringList columns_;
    int perStatement_;
    QVector<QVariantList> pending_;
    std::map<int, std::unique_ptr<QSqlQuery>> statements_;
};

} // namespace bench
