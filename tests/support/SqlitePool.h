#pragma once

#include "db/Connection.h"

#include <functional>
#include <memory>

namespace testsupport {

// The tests' own in-memory SQLite databases. A new connection reads the whole schema in again
// and compiles again every statement it runs, with the triggers each fires: for most tests that
// is a large share of their time. So the connection a test is done with is kept for the next
// test when the test left it as a new one would be, its database put back: every table the test
// wrote (itself or through triggers) is given the template's rows again. A connection whose
// definitions or settings the test changed, or whose rows cannot be put back exactly, is closed
// and the next test gets a new one.
namespace sqlitePool {

// A connection to an in-memory database equal to a fresh copy of `tpl`: the one the previous
// test gave back, or a new one `openFresh` opens.
std::unique_ptr<db::Connection> takeConnection(db::Connection& tpl,
                                               const std::function<std::unique_ptr<db::Connection>()>& openFresh);
// Takes back a connection from takeConnection() once the test is done with it; closes any other.
void release(std::unique_ptr<db::Connection> conn);
// The test gave `conn` an authorizer (the engine cannot tell): it is not kept.
void noteAuthorizer(const db::Connection& conn);
// Closes the kept connections: called once, after the last test.
void finish();

} // namespace sqlitePool

} // namespace testsupport
