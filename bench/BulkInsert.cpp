/*
 * Buffers rows for one table and writes them as multi-row INSERT statements. Add collects rows and
 * flushes when a batch is full, flush binds each value in row order into a statement prepared for
 * that many rows, and the destructor writes whatever is left. Statements are cached per row count.
 */
#include "BulkInsert.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace bench {

BulkInsert::BulkInsert(db::Connection& conn, QString table, QStringList columns, int rowsPerStatement)
    : conn_(conn), table_(std::move(table)), columns_(std::move(columns)), perStatement_(rowsPerStatement) {}

BulkInsert::~BulkInsert() {
    flush();
}

void BulkInsert::add(QVariantList row) {
    pending_.push_back(std::move(row));
    // A batch is written exactly when it reaches perStatement_ rows; a shorter last batch waits
    // for flush or the destructor.
    if (pending_.size() == perStatement_)
        flush();
}

void BulkInsert::flush() {
    if (pending_.isEmpty())
        return;
    QSqlQuery& q = statementFor(pending_.size());
    // Positions run across the whole statement: with 15 columns, the second row's first value
    // binds at 15.
    int at = 0;
    for (const auto& row : pending_)
        for (const auto& v : row)
            q.bindValue(at++, v);
    if (!q.exec())
        throw db::Error(u"bench insert"_s, table_ + u": "_s + q.lastError().text());
    // Cleared only after a successful exec, so on failure the rows stay pending.
    pending_.clear();
}

QSqlQuery& BulkInsert::statementFor(int rows) {
    auto it = statements_.find(rows);
    if (it != statements_.end())
        return *it->second;
    QStringList marks;
    for (int i = 0; i < columns_.size(); ++i)
        marks << u"?"_s;
    const QString one = u"("_s + marks.join(u", "_s) + u")"_s;
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    auto q = std::make_unique<QSqlQuery>(conn_.database());
    if (!q->prepare(u"INSERT INTO %1 (%2) VALUES "_s.arg(table_, columns_.join(u", "_s)) + all.join(u", "_s)))
        throw db::Error(u"bench prepare"_s, q->lastError().text());
    // Keyed by row count: full batches and a short last batch, say 150 and 37, each get their own
    // statement.
    return *statements_.emplace(rows, std::move(q)).first->second;
}

} // namespace bench
