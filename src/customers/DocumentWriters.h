#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

namespace customers {

// What the customers' forms change on the rental-family documents, written by the documents'
// own code (every write to a document passes its write gate there); registered at start-up.
struct DocumentWriters {
    // A customer's code renamed: every document naming the old code names the new one.
    std::function<void(db::Connection&, const QString& from, const QString& to)> renameCustomer;
    // An order's return visit done: its result, salesman's result, date and visitor, and bit 32.
    std::function<void(db::Connection&, qint64 fixNum, const QVariant& result, const QVariant& salesmanResult,
                       const QDateTime& now, const QString& operatorId)>
        markVisited;
};

void SetDocumentWriters(DocumentWriters writers);
// The registered writers; throws db::Error when none were registered.
const DocumentWriters& RegisteredDocumentWriters();

} // namespace customers
