/*
 * Lists each set of trigger-kept totals as a pair of its create function and its trigger-drop
 * function. The list is built once and returned by reference, so one loop over it can make every
 * set or drop every set's triggers.
 */
#include "documents/totals/KeptDocumentTotals.h"

#include "documents/totals/CarOrderTotals.h"
#include "documents/totals/CarTotals.h"
#include "documents/totals/CustomerTotals.h"
#include "documents/totals/DayTotals.h"
#include "documents/totals/DocumentDays.h"
#include "documents/totals/DocumentTotals.h"
#include "documents/totals/PersonTotals.h"
#include "documents/totals/RoleCounts.h"
#include "documents/totals/TextTotals.h"
#include "documents/totals/VisitTotals.h"

namespace documents::totals {

const std::vector<db::KeptTotalsTable>& KeptDocumentTotals() {
    // Each create function makes its table, its triggers and its fill, while each drop function
    // only removes triggers. The month totals come first.
    static const std::vector<db::KeptTotalsTable> tables{
        {&createDocumentTotals, &dropDocumentTotalTriggers}, {&createVisitTotals, &dropVisitTotalTriggers},
        {&createPersonTotals, &dropPersonTotalTriggers},     {&createCustomerTotals, &dropCustomerTotalTriggers},
        {&createRoleCounts, &dropRoleCountTriggers},         {&createCarTotals, &dropCarTotalTriggers},
        {&createDayTotals, &dropDayTotalTriggers},           {&createDocumentDays, &dropDocumentDayTriggers},
        {&createCarOrderTotals, &dropCarOrderTotalTriggers}, {&createTextTotals, &dropTextTotalTriggers},
    };
    return tables;
}

} // namespace documents::totals
