#pragma once

// Every kept-totals table held against a fresh sum of the rows it keeps totals of: for each table a
// statement of what it should hold, written here from what docs/database/rental.md and
// docs/database/finance.md say each total means (not from the builders of the triggers), and the
// table itself read the same way. A test or a load run calls it after the writes it checks.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace testsupport {

// Every difference between a kept table and its fresh sum, a line each ("CarRepInfoMonth kept:
// …", "… fresh: …"); empty when every table holds what its rows add up to. Rows whose sums are
// all zero are left out on both sides (a total taken back to nothing may stay as a row).
QString KeptTotalsOffTheirRows(db::Connection& conn);

// The kept tables KeptTotalsOffTheirRows holds against their rows.
QStringList KeptTotalsChecked();

} // namespace testsupport
