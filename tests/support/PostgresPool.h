#pragma once

#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace testsupport {

// The settings of the PostgreSQL test database `name` on the server DORVANE_TEST_PG names.
db::ConnectionSettings postgresTestSettings(const QString& name);

// The tests' databases on PostgreSQL. Every test gets a database equal to a fresh copy of the
// process's template. Copying and dropping a database costs the server far more than a short
// test does, so a used database is put back instead: the tables the test wrote are emptied and
// given the template's rows again and every sequence its template position. A database whose
// definitions, statistics or own settings a test changed cannot be put back cheaply: it is
// dropped and a new copy takes its place. The put-back or copy for the next test runs while the
// current test does, on a thread of its own and on sessions the pool keeps open from one put-back
// to the next (a new session costs the server more than a put-back). The test's own session on a
// database is kept with it in the same way when the test leaves it as it was new.
namespace postgresPool {

// The name of a database equal to a fresh copy of the template.
QString take();
// An open connection to a database equal to a fresh copy of the template, in the state of a new
// session: often the session the previous test on that database used, kept open.
std::unique_ptr<db::Connection> takeConnection();
// Gives back a connection from takeConnection() and its database once the test is done with it.
void release(std::unique_ptr<db::Connection> conn);
// A fresh copy of the database built once as `name` from the template by `build`.
QString takeBuilt(const QString& name, const std::function<void(db::Connection&)>& build);
// Gives back a database from take() or takeBuilt() once the test has closed its connections.
void release(const QString& name);
// Waits for the work still running and drops the databases the process made.
void finish();

// The name of the process's template database.
QString templateName();
// Puts the database `name` from take(), its connections closed, back at once; false when it
// could not be put back, and is dropped instead.
bool putBackNow(const QString& name);

} // namespace postgresPool

} // namespace testsupport
