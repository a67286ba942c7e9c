#pragma once

namespace db {

class Connection;

// Portable SQL functions: the same names and results on both engines, registered on every
// SQLite connection and created once in a PostgreSQL database.
//
//   DaysBetween(a, b)  whole calendar days from the date of a to the date of b (b - a);
//                      NULL when either is NULL.
//   ChargeableDays(a, b) the chargeable days from a to b as fn_GetSumUseCarDay counts them:
//                      with m the started minutes between the clock readings, ceil(m / 1440);
//                      0 when b is not after a; NULL when either is NULL.
//   YearMonth(a)       year * 100 + month of a date-time (202403); NULL for NULL.
//   DayOfMonth(a)      day of the month of a date-time, 1 to 31; NULL for NULL.
//   MonthDay(a)        month * 100 + day of a date-time (1231 for 31 December), in the order the
//                      days fall in a year; NULL for NULL and, on SQLite, for text that is no date
//                      (an empty text). Indexes on MonthDay(column) serve the birthday windows.
//   lower(text)        every letter in lower case, not only A-Z (as QString::toLower). SQLite's
//                      built-in is replaced on each connection; PostgreSQL's own lower() does the
//                      same in a UTF-8 database with a UTF-8 locale. Indexes on lower(column)
//                      keep serving the queries; a SQLite file written by a program that lacks
//                      this lower() must be re-indexed (REINDEX) before it is used here.
//   likelihood(x, p)   x itself; p (a constant between 0 and 1) tells SQLite's planner how often
//                      x holds, where a bound value hides it (SQLite's built-in; on PostgreSQL an
//                      inlined function that its planner never sees).
//   dorvane_sanctioned() SQLite only: 1 while the connection's transaction carries the mark of
//                      sanctioned writes, else 0 (db/WriteGuard.h).
//
// And one collation of the same name on both engines:
//   "binary"           text compared by its bytes (SQLite's own BINARY; on PostgreSQL a copy of
//                      "C"). Grouping by a text key under it finds the same groups as under the
//                      database's collation, but PostgreSQL sorts the keys by their bytes instead
//                      of through the locale (several times faster for a large report).
void registerSqliteFunctions(Connection& conn);
void createPostgresFunctions(Connection& conn);

} // namespace db
