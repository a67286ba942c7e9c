#pragma once

#include <vector>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept counts per person and role
// (CarRepInfoRoles).
inline constexpr int kRoleCountsVersion = 45;

// A test of a staff role on a column of its rows: the column equals (or differs from) a value.
struct RoleKind {
    const char16_t* column = nullptr;
    int value = 0;
    bool equals = true;
};

// One role of the staff statistics (人员统计): who (column `person`) did what on which rows of
// `table`, dated by the role's own date, counted under `field`. A second person of a document
// (`firstPerson` set) counts only when he is not the first one.
struct StaffRole {
    const char16_t* field;
    const char16_t* table;
    const char16_t* person;
    const char16_t* date;
    RoleKind kind = {};
    const char16_t* firstPerson = nullptr;
};

// The roles on the rental-family documents (CarRepInfo), numbered by their place in the list
// (CarRepInfoRoles.Role: a change of the list needs a schema step that counts anew).
const std::vector<StaffRole>& DocumentStaffRoles();

// The documents per person, month of the role's date and role of DocumentStaffRoles(): how many
// name the person in that role (CarRepInfoRoles: Person as written, CarMonth = year * 100 + month,
// Role, Docs), void ones too, so that 人员统计 adds up a period's whole months instead of counting
// every document's roles. A role without its person or date is not kept. Triggers keep the counts
// with every write of a document that changes a role's person, month or kind (db/KeptTotals.h).
// Creates the table when missing and the triggers, and fills the counts from the documents as they
// are: a new database's seed and the step of kRoleCountsVersion; safe to run again.
void createRoleCounts(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createRoleCounts then puts them back and
// counts the loaded documents once.
void dropRoleCountTriggers(db::Connection& conn);

} // namespace documents::totals
