#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace organisation {

// One row of Department.
struct DepartmentRecord {
    int DepartID = -1;
    QString DepartCode;
    QString DepartName;
    QString PersonFZR;
    QString Telephone;
    int DepartFlag = 0;          // ValueOrder of dictionary list 0; 0 marks a store
    std::optional<int> ParentID; // none for a root
    QString Paths;               // ",7,12," from the root down to the department
    qint64 RowVersion = 0;       // as read; a save of a row changed or deleted since is refused
};

// The data functions of the department tree. Errors propagate as db::Error.
class DepartmentData {
public:
    // Every department, by DepartID.
    static QVector<DepartmentRecord> loadAll(db::Connection& conn);
    static std::optional<DepartmentRecord> load(db::Connection& conn, int departId);

    // True when another department than `departId` (-1: any) has this code (trimmed); an
    // empty code is never taken.
    static bool codeTaken(db::Connection& conn, const QString& code, int departId);

    // Adds a department under `parentId` (a root when no such department exists, -1 for a
    // root) and returns its id. The row and its Paths are written in one transaction; the id
    // is the one the database issued for this insert. A code another department has is
    // refused (core::Refusal).
    static int insert(db::Connection& conn, const DepartmentRecord& record, int parentId);
    // Changes code, name, person in charge, telephone and attribute of the department as loaded
    // (db::updateLoadedRow: one deleted or changed since is refused); never ParentID or Paths. A
    // code another department has is refused (core::Refusal). Returns the stored version.
    static qint64 update(db::Connection& conn, const DepartmentRecord& record);

    // What still refers to the department (its sub-departments, staff, jurisdiction rows,
    // documents and records); empty when it may be deleted.
    static QString referenceOf(db::Connection& conn, int departId);
    // Deletes the department when nothing refers to it; refused (core::Refusal) otherwise.
    static void remove(db::Connection& conn, int departId);

    // The Paths pattern that selects a department and every department below it.
    static QString branchPattern(int departId);
};

} // namespace organisation
