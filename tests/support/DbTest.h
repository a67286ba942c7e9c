#pragma once

#include "db/Connection.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// True when DORVANE_TEST_PG names a PostgreSQL server for the database tests.
bool usingPostgres();
// A connection to a fresh database with the full schema and seed rows: a SQLite database in
// memory, or a PostgreSQL database, equal to a copy of a template built once per test process,
// its connection in the state of a new one (often the connection of the test before it, kept,
// its database put back).
std::unique_ptr<db::Connection> openFreshDatabase();
// SQLite: a new connection to a new in-memory copy of the template, as nothing uses it before;
// openFreshDatabase gives one equal to it, often the connection of an earlier test, put back.
std::unique_ptr<db::Connection> openNewSqliteDatabase();
// A fresh database that a second connection can join: PostgreSQL, or a SQLite file in `folder`.
std::unique_ptr<db::Connection> openSharedDatabase(const QString& folder);
// A second connection to the same database as `conn` (PostgreSQL, or a SQLite file).
std::unique_ptr<db::Connection> openSecondConnection(const db::Connection& conn);
// A fresh database that a second connection (a background reader, another workstation) reaches:
// the PostgreSQL test database, or a SQLite file named `file` (in a folder the test owns), as the
// program uses it. Give it back with dropFreshDatabase.
std::unique_ptr<db::Connection> openFreshSharedDatabase(const QString& file);
// Gives back a connection made by openFreshDatabase, and its database, for the next test.
void dropFreshDatabase(std::unique_ptr<db::Connection> conn);
// Waits for the databases still being copied or dropped and drops what the tests left: called
// once, after the last test.
void finishDatabases();

// A fixture's own write by plain SQL on `conn` (the test's connection or another workstation's):
// it seeds rows, or plays a writer the test does not run. It runs marked as a sanctioned writer of
// the guarded tables (db/WriteGuard.h), in a transaction of its own (or the caller's, which then
// stays marked). Every write a test makes through the program must pass the program's own
// sanctioned writers instead, so each test detects a path that bypasses them.
int seedExec(db::Connection& conn, const QString& sql, const QVariantList& params = {});
// The same for a write that returns a value (INSERT ... RETURNING).
QVariant seedScalar(db::Connection& conn, const QString& sql, const QVariantList& params = {});

// A fresh database that is a copy of one built once per test program: the full schema and seed
// rows, then `build` (rows that many tests read alike, and their statistics). The first call of a
// `name` builds it; every call gives a copy of its own.
std::unique_ptr<db::Connection> openCopyOfBuiltDatabase(const QString& name,
                                                        const std::function<void(db::Connection&)>& build);

// While `refuse` holds, a SQLite connection refuses every statement that reads or writes a table
// (but the engine's own) as it prepares it, as if the tables were gone. Either way it forgets the
// statements it prepared before.
void refuseTableAccess(db::Connection& conn, bool refuse);

// Frees the feature forms a test left docked (without a main window each is a window of its own,
// kept for the next opening of its class): every test starts with none open, as after a login.
void closeDockedForms();

} // namespace testsupport

// Fixture: each test gets a fresh database with the full schema and seed rows.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The test's database; a fixture that shares rows built once opens a copy of them here.
    virtual std::unique_ptr<db::Connection> openDatabase() { return testsupport::openFreshDatabase(); }

    db::Connection& conn() { return *conn_; }
    // The other workstation of a two-workstation test: a connection of its own on PostgreSQL,
    // the test's own on SQLite (an in-memory database takes no second connection).
    db::Connection& otherWorkstation();
    bool isPostgres() const { return testsupport::usingPostgres(); }

    // The fixture's statements on the test's connection: a write among them is a seeding write
    // (testsupport::seedExec), a read is a plain read.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int exec(const QString& sql, const QVariantList& params = {});
    int countRows(const QString& table);
    // From now on every insert into and update of `table` fails with the engine's error
    // `message` (plain letters only): a trigger on either engine.
    void refuseWrites(const QString& table, const QString& message);
    // Fails the test for every column (compared without regard to case) the table lacks.
    void expectColumns(const QString& table, const std::vector<const char*>& columns);
    void expectColumns(const char* table, const std::vector<const char*>& columns) {
        expectColumns(QString::fromUtf8(table), columns);
    }

private:
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::Connection> other_;
};
