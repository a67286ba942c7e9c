#pragma once

#include "documents/server/Figures.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept visit totals (CarRepInfoVisits).
inline constexpr int kVisitTotalsVersion = 39;

// The roles a visit's result belongs to (CarRepInfoVisits.Role, and the persons' totals'
// CarRepInfoPersons.Role): the salesmen's slots with their result YewuHuifangResult, the drivers'
// with HuifangEnd.
enum VisitRole : int { VisitSalesman = 0, VisitDriver = 1 };

// A role's pair of slots and the column of its visit result.
struct VisitRoleSlots {
    VisitRole role;
    reports::figures::PersonSlots pair;
    QString result;
};
// The salesmen's, then the drivers'.
const std::vector<VisitRoleSlots>& VisitRoles();
// The columns of the roles' slots, in that order: kept totals by person move with each.
QStringList VisitSlotColumns();

// The rental and long-term orders that are not void, per person, role, month of the document date,
// visited or not and result of the role's visit: twice the person's shares of them
// (CarRepInfoVisits: Person trimmed, Role, CarMonth = year * 100 + month, Visited 1 or 0, Result
// trimmed and '' when not visited, Shares; the shares of a pair of slots as
// reports::figures::SharesOfPair gives them), so that 回访统计 adds up a period's whole months
// instead of every order. Orders without a date or a person are not kept. Triggers keep the totals
// with every write of a document (db/KeptTotals.h). Creates the table when missing and the
// triggers, and fills the totals from the documents as they are: a new database's seed and the
// step of kVisitTotalsVersion; safe to run again.
void createVisitTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createVisitTotals then puts them back and
// adds the loaded documents up once.
void dropVisitTotalTriggers(db::Connection& conn);

} // namespace documents::totals
