#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
}

namespace core {

// Base records that other records name by their key. A base record is deleted only while no
// registered column holds its key.
enum class RecordKind {
    Staff,           // DepartPeson.C_code (also the operator id)
    Department,      // Department.DepartID
    Partner,         // ClientInfo.ClientID
    Car,             // CarListInfo.CarCPH
    DictionaryValue, // a value of one SBItem list, stored as its ValueOrder or as its text
};

// How a column stores a dictionary value.
enum class DictionaryStore { Order, Text, TextList /* texts joined by "," */ };

// One column that holds keys of one kind. `where` limits it to the rows where a fixed
// condition on the table's own columns holds (a column whose meaning depends on the row's kind).
struct ReferenceColumn {
    RecordKind kind = RecordKind::Staff;
    const char* column = nullptr;
    const char* where = nullptr;
    int list = -1; // dictionary values: the SBItem list
    DictionaryStore store = DictionaryStore::Order;
    QString label; // what the operator is told when it differs from the table's label
};

// The column with its own label ("下级部门" for the parent column of the departments).
ReferenceColumn labelled(ReferenceColumn column, const QString& label);

ReferenceColumn staffColumn(const char* column, const char* where = nullptr);
ReferenceColumn departmentColumn(const char* column, const char* where = nullptr);
ReferenceColumn partnerColumn(const char* column, const char* where = nullptr);
ReferenceColumn carColumn(const char* column, const char* where = nullptr);
ReferenceColumn dictionaryColumn(int list, const char* column, DictionaryStore store = DictionaryStore::Order,
                                 const char* where = nullptr);

// Every column of one table that names a base record, declared once by the subsystem that owns
// the table, with what the operator is told refers to the record ("车辆事务记录").
struct TableReferences {
    const char* table;
    QString label;
    std::vector<ReferenceColumn> columns;
};

// The registry: each subsystem registers its tables at start-up; core asks it before deleting.
class RecordReferences {
public:
    // Registers a table's columns; a table registered again replaces its earlier declaration.
    static void registerTable(TableReferences table);
    static const std::vector<TableReferences>& tables();

    // The label of the first table with a row that names the record; empty when none. One
    // statement over all the tables. Errors propagate (db::Error).
    static QString firstReference(db::Connection& conn, RecordKind kind, const QVariant& value);
    // The same for a dictionary value: its list, its number and its text.
    static QString firstDictionaryReference(db::Connection& conn, int list, int order, const QString& text);
};

} // namespace core
