#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace documents::server {

// Marks other parts of the program set on a document, each through the write gate of its path,
// in a transaction of its own (a savepoint inside the caller's).

// A print counted: PrintNum raised, the first printer and date kept, the printed bit set.
void RecordDocumentPrint(db::Connection& conn, qint64 fixNum, const QString& operatorId, const QDateTime& now);

// An order's return visit done: its result, the salesman's result, the date and visitor, bit 32.
void MarkOrderVisited(db::Connection& conn, qint64 fixNum, const QVariant& result, const QVariant& salesmanResult,
                      const QDateTime& now, const QString& operatorId);

// The owner's messages: bit `bit` of GuakaoFlag set (128: the owner told of a rental; on a
// contract, 128: its owner has no mobile to tell).
void MarkOwnerMessage(db::Connection& conn, qint64 fixNum, const QString& operatorId, int bit);

} // namespace documents::server
