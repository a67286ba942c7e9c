#include "rental/server/RentalServer.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "documents/server/SettlementSaves.h"
#include "documents/totals/CarOrderTotals.h"
#include "documents/totals/CarTotals.h"
#include "documents/totals/DocumentTotals.h"
#include "documents/totals/KeptDocumentTotals.h"
#include "documents/totals/PersonTotals.h"
#include "documents/totals/RoleCounts.h"
#include "documents/totals/TextTotals.h"
#include "documents/totals/CustomerTotals.h"
#include "documents/totals/DayTotals.h"
#include "documents/totals/DocumentDays.h"
#include "documents/totals/VisitTotals.h"
#include "rental/server/StageSaves.h"
#include "rental/server/SummaryIndexes.h"
#include "reservations/server/ReservationStageSaves.h"

using namespace Qt::StringLiterals;

namespace rental::server {

using documents::server::registerSettlementSaves;
using documents::totals::KeptDocumentTotals;
using documents::totals::createCarOrderTotals;
using documents::totals::createTextTotals;
using documents::totals::upgradeToReservationCarTotals;
using documents::totals::createCarTotals;
using documents::totals::createDayTotals;
using documents::totals::createDocumentDays;
using documents::totals::createDocumentTotals;
using documents::totals::createPersonTotals;
using documents::totals::createRoleCounts;
using documents::totals::kCustomerExtremesByKeyVersion;
using documents::totals::kCustomerMonthsByDateVersion;
using documents::totals::findCustomerMonthsByDate;
using documents::totals::kPersonRentalAmountsVersion;
using documents::totals::rewriteCustomerTotalTriggers;
using documents::totals::upgradeToPersonRentalAmounts;
using documents::totals::createVisitTotals;
using documents::totals::kAffiliatedDocsVersion;
using documents::totals::kCarOrderTotalsVersion;
using documents::totals::kTextTotalsVersion;
using documents::totals::kCarTotalsVersion;
using documents::totals::kCustomerTotalsVersion;
using documents::totals::kCustomerYearTotalsVersion;
using documents::totals::kDayTotalsVersion;
using documents::totals::kDocumentDaysVersion;
using documents::totals::kDocumentTotalFiguresVersion;
using documents::totals::kDocumentTotalsVersion;
using documents::totals::kGrossProfitFiguresVersion;
using documents::totals::kPersonTotalsVersion;
using documents::totals::kRoleCountsVersion;
using documents::totals::kVisitTotalsVersion;
using documents::totals::upgradeToCustomerTotals;
using documents::totals::upgradeToCustomerYearTotals;
using documents::totals::upgradeToDocumentTotalFigures;
using reservations::server::registerReservationStageSaves;

namespace {

// The lists filter on single bits of DanjuFlags (void, deposit taken, sealed). Without statistics
// of these expressions the planner guesses that a bit test keeps one row in two hundred and
// sorts a whole kind instead of reading it in order from its index.
void createFlagStatistics(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE STATISTICS IF NOT EXISTS st_CarRepInfo_Flags ON (DanjuFlags & 4), "
                                   "(DanjuFlags & 8), (DanjuFlags & 64) FROM CarRepInfo"));
}

// The end in force (the extension's, else the contract's; documents::statussql::EffectiveEnd), which the
// lists of overdue and soon due orders compare with the time: without its statistics the planner
// guesses that a third of the open orders are overdue, and with a sample's small statistics of
// the other columns sorted them all for a first page instead of reading them in date order.
void createEndStatistics(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE STATISTICS IF NOT EXISTS st_CarRepInfo_End ON "
                                   "((CASE WHEN XuzuDate IS NOT NULL THEN XuzuEndDate ELSE CarEndDate END)) FROM CarRepInfo"));
}

// The columns the lists search by typed text or by a customer: their statistics from a sample large
// enough for a common name (db/Schema.h).
void createSearchedColumnStatistics(db::Connection& conn) {
    db::setStatisticsTarget(conn, QStringLiteral("CarRepInfo"),
                            {QStringLiteral("UserName"), QStringLiteral("CustomCode"), QStringLiteral("MobilePhone"),
                             QStringLiteral("UserTele"), QStringLiteral("CarCPH")});
}

} // namespace

void fitDocumentsForHeapOnlyUpdates(db::Connection& conn) {
    if (conn.isSqlite())
        return;
    conn.execScript(u"ALTER TABLE CarRepInfo SET (fillfactor = %1)"_s.arg(kDocumentsFillFactor));
    const auto rebuild = [&](const QString& name, const QString& definition) {
        conn.execScript(u"DROP INDEX IF EXISTS "_s + name);
        conn.execScript(u"CREATE INDEX %1 ON CarRepInfo %2"_s.arg(name, definition));
    };
    rebuild(u"ix_CarRepInfo_FixType_CarDate"_s,
            u"(FixType, CarDate, FixNum, DanjuFlags, DepartID, YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, "
            "ZujinXZMoneys, ZujinSJMoneys, DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, QucheDate, JiesuanDate, "
            "UserName, CarCPH)"_s);
    rebuild(u"ix_CarRepInfo_Open_FixType_CarDate"_s,
            u"(FixType, CarDate, FixNum, DanjuFlags, DepartID, InputMan, XuzuDate, XuzuEndDate, CarEndDate, QucheDate, "
            "JiesuanDate, YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, DaijiaMoney, "
            "DaijiaXZMoney, DaijiaSJMoney, SumMoneys, HuanCarDate) WHERE HuanCarDate IS NULL"_s);
    rebuild(u"ix_CarRepInfo_Reports"_s,
            u"(FixType, CarDate, DanjuFlags, DepartID, CustomCode, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, "
            "CarCPH, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, YajinMoneys, YTYajinMoney, SyYajinMoney, "
            "CBSumMoney, JiesuanDate, UserType, CarName, CarBeginDate, CarEndDate, XuzuDate, XuzuEndDate, HuanCarDate)"_s);
    conn.execScript(u"ANALYZE CarRepInfo"_s);
}

void createPostgresIndexes(db::Connection& conn) {
    createFlagStatistics(conn);
    createEndStatistics(conn);
    createSearchedColumnStatistics(conn);
    // The trigram indexes only speed searches up: without the extension, or without the right
    // to install it, the database is made without them.
    const bool installed =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt() > 0;
    if (!installed) {
        const bool mayInstall =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_available_extension_versions v WHERE v.name = 'pg_trgm' "
                                       "AND has_database_privilege(current_database(), 'CREATE') "
                                       "AND (v.trusted OR (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user))"))
                .toInt() > 0;
        if (!mayInstall)
            return;
        conn.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    }
    conn.execScript(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarCPH_Trigram ON CarRepInfo USING gin (LOWER(CarCPH) gin_trgm_ops)"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_UserName_Trigram ON CarRepInfo USING gin (LOWER(UserName) gin_trgm_ops)"));
    // The lower-cased values' statistics, by which a search of text with letters is planned.
    db::setIndexStatisticsTarget(conn, QStringLiteral("ix_CarRepInfo_CarCPH_Trigram"));
    db::setIndexStatisticsTarget(conn, QStringLiteral("ix_CarRepInfo_UserName_Trigram"));
}

namespace {

// The statements are those of schema.sql, so an upgraded database and a new one are alike; each
// leaves alone what is there already.
void upgradeToVersion3(db::Connection& conn) {
    const char* const statements[] = {
        "DROP INDEX IF EXISTS ix_CarRepInfo_FixType_CarDate",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID, "
        "YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, "
        "DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, SumQKMoney, "
        "QucheDate, JiesuanDate, UserName, CarCPH)",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_CarCode ON CarRepInfo (FixType, CarCode, FixNum, DanjuFlags, DepartID)",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_YewuMan ON CarRepInfo (FixType, YewuMan, FixNum, DanjuFlags, DepartID)",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_MobilePhone ON CarRepInfo (MobilePhone {leading_match})",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_UserTele ON CarRepInfo (UserTele {leading_match})",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate) WHERE HuanCarDate IS NULL",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarCPH_EndDate ON CarRepInfo (CarCPH, (COALESCE(XuzuEndDate, CarEndDate)))",
    };
    for (const char* statement : statements)
        conn.execScript(db::translateTypeTokens(QString::fromLatin1(statement), conn.dialect()));
    if (conn.dialect() == db::Dialect::Postgres)
        createPostgresIndexes(conn);
}

void upgradeToVersion4(db::Connection& conn) {
    if (conn.dialect() != db::Dialect::Postgres)
        return;
    createFlagStatistics(conn);
    conn.execScript(QStringLiteral("ANALYZE CarRepInfo"));
}

// The occupancy indexes of the status chart and the available-car search; the one on the vehicle
// records is declared in the fleet's schema.sql, whose tables a new database creates after ours.
void upgradeToVersion5(db::Connection& conn) {
    const char* const statements[] = {
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Open_EndDate ON CarRepInfo ((COALESCE(XuzuEndDate, CarEndDate)), FixType, "
        "DanjuFlags, CarBeginDate, XuzuEndDate, CarEndDate, CarCPH, HuanCarDate) WHERE HuanCarDate IS NULL",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_CarEndDate ON CarRepInfo (FixType, CarEndDate)",
        "CREATE INDEX IF NOT EXISTS ix_CarFuzhuInfo_Open_DanjuType_BeginDate ON CarFuzhuInfo (DanjuType, BeginDate) "
        "WHERE EndDate IS NULL",
    };
    for (const char* statement : statements)
        conn.execScript(QString::fromLatin1(statement));
}

// Lists and analyses over the rental and long-term orders together.
void upgradeToVersion6(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarDate_Kinds ON CarRepInfo (CarDate, FixNum, FixType, DanjuFlags, "
        "DepartID, InputMan, EndHuifangDate, JiesuanDate, HuanCarDate, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, SumMoneys)"));
}

// The agreed collections list of the long-term orders.
void upgradeToVersion7(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_NextSKDate ON CarRepInfo "
                                   "(FixType, NextSKDate) WHERE NextSKDate IS NOT NULL"));
}

// The indexes led by the return and settlement dates hold the returned and settled documents only,
// so that no engine reads the open or unsettled ones through them; the open documents' index
// carries what their lists and the overdue reminder read; the reminders of unvisited orders and
// reservations due get indexes of their own.
void upgradeToVersion14(db::Connection& conn) {
    const char* const statements[] = {
        "DROP INDEX IF EXISTS ix_CarRepInfo_HuanCarDate_CarEndDate",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_HuanCarDate ON CarRepInfo (HuanCarDate) WHERE HuanCarDate IS NOT NULL",
        "DROP INDEX IF EXISTS ix_CarRepInfo_JiesuanDate_Kinds",
        "CREATE INDEX ix_CarRepInfo_JiesuanDate_Kinds ON CarRepInfo (JiesuanDate, FixType, DanjuFlags, DepartID, CarCPH, "
        "SumMoneys, CBSumMoney, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber) WHERE JiesuanDate IS NOT NULL",
        "DROP INDEX IF EXISTS ix_CarRepInfo_Open_FixType_CarDate",
        "CREATE INDEX ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID, "
        "InputMan, XuzuDate, XuzuEndDate, CarEndDate, QucheDate, JiesuanDate, YajinMoneys, YTYajinMoney, SyYajinMoney, "
        "ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, "
        "SumQKMoney, HuanCarDate) WHERE HuanCarDate IS NULL",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Unvisited ON CarRepInfo (DepartID, FixType, DanjuFlags, InputMan, "
        "JiesuanDate, EndHuifangDate) WHERE EndHuifangDate IS NULL",
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Reservation_Begin ON CarRepInfo (CarBeginDate, DanjuFlags, DepartID, "
        "InputMan, FixType) WHERE FixType = 1",
    };
    for (const char* statement : statements)
        conn.execScript(QString::fromLatin1(statement));
}

// The return visits' report reads a period's orders with their persons and visit results from the
// index by document date alone.
void upgradeToVersion17(db::Connection& conn) {
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_CarDate_Kinds"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX ix_CarRepInfo_CarDate_Kinds ON CarRepInfo (CarDate, FixNum, FixType, DanjuFlags, DepartID, "
        "InputMan, EndHuifangDate, JiesuanDate, HuanCarDate, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, SumMoneys, "
        "YewuHuifangResult, HuifangEnd)"));
}

// The documents' kept totals; two indexes no statement needs, which every write of a document kept
// up to date (the plate's, a beginning of the plate and end index; the next collection's, which the
// long-term orders' index by kind and next collection serves); a store's documents by date with
// their kind and flags; on PostgreSQL the searched columns' statistics from a larger sample.
void upgradeToVersion31(db::Connection& conn) {
    createDocumentTotals(conn);
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_CarCPH"));
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_NextSKDate"));
    // A store's documents with the kind and flags (a list sorted by the store's name).
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_DepartID_CarDate"));
    conn.execScript(QStringLiteral("CREATE INDEX ix_CarRepInfo_DepartID_CarDate ON CarRepInfo "
                                   "(DepartID, CarDate, FixType, DanjuFlags)"));
    if (conn.dialect() != db::Dialect::Postgres)
        return;
    createPostgresIndexes(conn);
    conn.execScript(QStringLiteral("ANALYZE CarRepInfo"));
}

// A list re-sorted by the rent reads its first page in order from an index (PostgreSQL sorted
// every document of the kind).
constexpr int kVersionRentSortIndex = 19;

void upgradeToRentSortIndex(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_ZujinMoneys ON CarRepInfo "
                                   "(FixType, ZujinMoneys, FixNum, DanjuFlags, DepartID)"));
}

// The same for a list re-sorted by the customer's name.
constexpr int kVersionNameSortIndex = 22;

void upgradeToNameSortIndex(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_FixType_UserName ON CarRepInfo "
                                   "(FixType, UserName, FixNum, DanjuFlags, DepartID)"));
}

// 租赁超期's first page read in order from an index of the open rental and long-term orders by date
// (schema.sql).
void upgradeToOpenOrdersIndex(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_OpenOrders_CarDate ON CarRepInfo (CarDate, FixNum, FixType, DanjuFlags, "
        "DepartID, InputMan, XuzuDate, XuzuEndDate, CarEndDate, HuanCarDate) WHERE HuanCarDate IS NULL AND FixType IN (0, 2)"));
}

// The documents' kept totals count the rentals of affiliated cars (营业总表 by store); the open
// orders' index carries their store (the summaries' orders due read from it alone), the
// reservations' index by end their state, begin and plate (the status chart and the available-car
// search read the reservations ahead from it alone). SQLite gathers the statistics of both indexes
// at once: without them it would rather read the open orders along the plates.
void upgradeToStoreSummaryAndOccupancyIndexes(db::Connection& conn) {
    upgradeToDocumentTotalFigures(conn);
    const auto rebuild = [&](const QString& name, const QString& definition) {
        conn.execScript(u"DROP INDEX IF EXISTS "_s + name);
        conn.execScript(u"CREATE INDEX %1 ON CarRepInfo %2"_s.arg(name, definition));
        if (conn.isSqlite())
            conn.execScript(u"ANALYZE "_s + name);
    };
    rebuild(u"ix_CarRepInfo_Open_EndDate"_s,
            u"((COALESCE(XuzuEndDate, CarEndDate)), FixType, DanjuFlags, CarBeginDate, XuzuEndDate, CarEndDate, CarCPH, "
            "HuanCarDate, DepartID) WHERE HuanCarDate IS NULL"_s);
    rebuild(u"ix_CarRepInfo_FixType_CarEndDate"_s, u"(FixType, CarEndDate, DanjuFlags, CarBeginDate, CarCPH)"_s);
}

// A list's keys and versions in date order read from the index by kind and date alone
// (schema.sql).
void upgradeToKeysInDateOrder(db::Connection& conn) {
    conn.execScript(u"DROP INDEX IF EXISTS ix_CarRepInfo_FixType_CarDate"_s);
    conn.execScript(u"CREATE INDEX ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID, "
                    "YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, "
                    "DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, SumQKMoney, "
                    "QucheDate, JiesuanDate, UserName, CarCPH, RowVersion)"_s);
    conn.execScript(conn.isSqlite() ? u"ANALYZE ix_CarRepInfo_FixType_CarDate"_s : u"ANALYZE CarRepInfo"_s);
}

} // namespace

void registerProcedures(db::ProcRegistry& registry) {
    registerStageSaves(registry);
    registerSettlementSaves(registry);
    registerReservationStageSaves(registry);
}

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{3, &upgradeToVersion3}, {4, &upgradeToVersion4}, {5, &upgradeToVersion5}, {6, &upgradeToVersion6}, {7, &upgradeToVersion7},
            {9, &upgradeToVersion9SummaryReports}, {10, &upgradeToVersion10StaffIndexes}, {14, &upgradeToVersion14},
            {17, &upgradeToVersion17}, {kVersionRentSortIndex, &upgradeToRentSortIndex},
            {kVersionNameSortIndex, &upgradeToNameSortIndex}, {kDocumentTotalsVersion, &upgradeToVersion31},
            {kOpenOrdersIndexVersion, &upgradeToOpenOrdersIndex},
            {kDocumentTotalFiguresVersion, &upgradeToDocumentTotalFigures}, {kVisitTotalsVersion, &createVisitTotals},
            {kPersonTotalsVersion, &createPersonTotals},
            {kAffiliatedDocsVersion, &upgradeToStoreSummaryAndOccupancyIndexes},
            {kCustomerTotalsVersion, &upgradeToCustomerTotals},
            {kCustomerYearTotalsVersion, &upgradeToCustomerYearTotals}, {kCarTotalsVersion, &createCarTotals},
            {kRoleCountsVersion, &createRoleCounts}, {kGrossProfitFiguresVersion, &upgradeToDocumentTotalFigures},
            {kDayTotalsVersion, &createDayTotals}, {kDocumentDaysVersion, &createDocumentDays},
            {kCarOrderTotalsVersion, &createCarOrderTotals},
            {db::kKeptTotalsAtCommitVersion, [](db::Connection& conn) {
                 if (!conn.isSqlite())
                     for (const db::KeptTotalsTable& kept : KeptDocumentTotals())
                         kept.create(conn);
             }},
            {db::kKeysInDateOrderVersion, &upgradeToKeysInDateOrder},
            {kPersonRentalAmountsVersion, &upgradeToPersonRentalAmounts},
            {db::kHeapOnlyUpdatesVersion, &fitDocumentsForHeapOnlyUpdates},
            {kCustomerExtremesByKeyVersion, &rewriteCustomerTotalTriggers},
            {kTextTotalsVersion, [](db::Connection& conn) {
                 upgradeToReservationCarTotals(conn);
                 createTextTotals(conn);
                 createDayTotals(conn);
             }},
            {kCustomerMonthsByDateVersion, [](db::Connection& conn) {
                 findCustomerMonthsByDate(conn);
                 db::refitKeptTotalsCommitCalls(conn);
             }}};
}

} // namespace rental::server
