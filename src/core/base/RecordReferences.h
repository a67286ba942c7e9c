#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

namespace core {

// The columns of one table that may hold a key of a base record.
struct ReferenceColumns {
    const char* table;
    QStringList columns;
    QString label; // what the operator is told refers to the record ("租赁单据")
};

// Base records (departments, staff, partners) are deleted only while no document or record
// refers to them. These are the tables and columns that hold their keys.
class RecordReferences {
public:
    static const QVector<ReferenceColumns>& department();
    static const QVector<ReferenceColumns>& staff();
    static const QVector<ReferenceColumns>& partner();

    // The label of the first table with a row whose columns hold the value; empty when none.
    // One statement for all the tables. Errors propagate.
    static QString firstReference(db::Connection& conn, const QVector<ReferenceColumns>& refs, const QVariant& value);
};

} // namespace core
