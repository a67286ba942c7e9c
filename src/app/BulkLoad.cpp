#include "app/BulkLoad.h"

#include "documents/server/CarOrderTotals.h"
#include "documents/server/CarTotals.h"
#include "documents/server/CustomerTotals.h"
#include "documents/server/DayTotals.h"
#include "documents/server/DocumentDays.h"
#include "documents/server/DocumentTotals.h"
#include "documents/server/PersonTotals.h"
#include "documents/server/RoleCounts.h"
#include "documents/server/VisitTotals.h"
#include "finance/server/AccountMonths.h"
#include "finance/server/LedgerDays.h"

namespace app {

BulkLoad::BulkLoad(db::Connection& conn) : conn_(conn) {
    rental::server::dropDocumentTotalTriggers(conn_);
    rental::server::dropVisitTotalTriggers(conn_);
    rental::server::dropPersonTotalTriggers(conn_);
    rental::server::dropCustomerTotalTriggers(conn_);
    rental::server::dropRoleCountTriggers(conn_);
    rental::server::dropCarTotalTriggers(conn_);
    rental::server::dropDayTotalTriggers(conn_);
    rental::server::dropDocumentDayTriggers(conn_);
    rental::server::dropCarOrderTotalTriggers(conn_);
    finance::server::dropAccountMonthTriggers(conn_);
    finance::server::dropLedgerDayTriggers(conn_);
}

void BulkLoad::finish() {
    rental::server::createDocumentTotals(conn_);
    rental::server::createVisitTotals(conn_);
    rental::server::createPersonTotals(conn_);
    rental::server::createCustomerTotals(conn_);
    rental::server::createRoleCounts(conn_);
    rental::server::createCarTotals(conn_);
    rental::server::createDayTotals(conn_);
    rental::server::createDocumentDays(conn_);
    rental::server::createCarOrderTotals(conn_);
    finance::server::createAccountMonths(conn_);
    finance::server::createLedgerDays(conn_);
}

} // namespace app
