/*
 * Lists the documents' kept-totals tables as a fixed vector of pairs, each pairing a table's
 * create function with the function that drops its triggers, so callers can walk every table for
 * either step through one reference.
 */
#include "documents/server/KeptDocumentTotals.h"

#include "documents/server/CarOrderTotals.h"
#include "documents/server/CarTotals.h"
#include "documents/server/CustomerTotals.h"
#include "documents/server/DayTotals.h"
#include "documents/server/DocumentDays.h"
#include "documents/server/DocumentTotals.h"
#include "documents/server/PersonTotals.h"
#include "documents/server/RoleCounts.h"
#include "documents/server/VisitTotals.h"

namespace rental::server {

const std::vector<db::KeptTotalsTable>& KeptDocumentTotals() {
    // A function-local static, built on the first call only; every later call returns the same
    // nine pairs in the same order.
    static const std::vector<db::KeptTotalsTable> tables{
        {&createDocumentTotals, &dropDocumentTotalTriggers}, {&createVisitTotals, &dropVisitTotalTriggers},
        {&createPersonTotals, &dropPersonTotalTriggers},     {&createCustomerTotals, &dropCustomerTotalTriggers},
        {&createRoleCounts, &dropRoleCountTriggers},         {&createCarTotals, &dropCarTotalTriggers},
        {&createDayTotals, &dropDayTotalTriggers},           {&createDocumentDays, &dropDocumentDayTriggers},
        {&createCarOrderTotals, &dropCarOrderTotalTriggers},
    };
    return tables;
}

} // namespace rental::server
