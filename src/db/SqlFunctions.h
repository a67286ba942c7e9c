#pragma once

namespace db {

class Connection;

// Portable SQL functions: the same names and results on both engines, registered on every
// SQLite connection and created once in a PostgreSQL database.
//
//   DaysBetween(a, b)  whole calendar days from the date of a to the date of b (b - a);
//                      NULL when either is NULL.
void registerSqliteFunctions(Connection& conn);
void createPostgresFunctions(Connection& conn);

} // namespace db
