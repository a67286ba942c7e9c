#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The tables only the program's sanctioned writers change: the documents, the money ledger, the
// customers' balances with their movements, the car's affiliation block. Triggers of the database
// refuse every write of them, on both engines, unless the statement carries the mark that a
// sanctioned writer holds around its own statements (SanctionedWrites; a transaction-local
// setting on PostgreSQL set and taken off again, a function of the connection on SQLite). A path
// that bypasses its sanctioned writer then fails at once, in every test that runs it, also when
// it writes in the same transaction after a sanctioned writer. The mark is the program's proof of
// its own paths, not a lock against a login: the workstations' restricted login could set it too
// (its guards are in docs/database/logins.md).
//
// A table is guarded whole (every insert and delete, and every update that writes any column but
// its free ones), or by its columns (an update that names one of them, an insert or delete of a row
// that holds a value there).
// The schema version that gives an older database the guards, the balances that follow their
// movements and the workstations' login its further guards.
inline constexpr int kWriteGuardVersion = 25;

struct GuardedTable {
    QString table;
    // Guarded by columns: the columns, and the condition under which a row holds a value in them,
    // with "%1" for the row (NEW or OLD). Empty: the table is guarded whole.
    QStringList columns = {};
    QString holds = {};
    // Guarded whole: the columns an update may write without the mark (reconciliation, print).
    QStringList freeColumns = {};
    // The schema version whose upgrade gives an older database the guard.
    int since = kWriteGuardVersion;
};

// The guard's triggers on the table (the table's columns read from the catalog when it is
// guarded whole with free columns: a step that adds a column creates the guard again). Replaces
// an older guard.
void createWriteGuard(Connection& conn, const GuardedTable& guarded);

// A sanctioned writer's own statements: the mark holds from here until the object goes, and only
// for the statements run meanwhile. Throws outside a transaction. Only the sanctioned writers
// hold one (the gate of the documents, the ledger's inserter and its links, the customers' ledger,
// the affiliation block; tests/documents/test_write_gate_sources.cpp names their files).
class SanctionedWrites {
public:
    explicit SanctionedWrites(Connection& conn);
    ~SanctionedWrites();
    SanctionedWrites(const SanctionedWrites&) = delete;
    SanctionedWrites& operator=(const SanctionedWrites&) = delete;

private:
    Connection& conn_;
};

// The SQLite function that tells the triggers whether the connection's statement is marked,
// registered on every SQLite connection (db/SqlFunctions.cpp).
inline constexpr const char* kSanctionedFunction = "dorvane_sanctioned";

} // namespace db
