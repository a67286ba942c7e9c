#pragma once

#include "reports/server/ReportTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class ProcRegistry;
}

// The summary reports (营业总表, 利润总表, 人员统计, 回访统计, 车辆统计) and the daily overview
// (每日总揽), computed on the server side with grouped statements over the period: one statement
// per source table and date, every value bound, no statement per row. docs/reports.md defines
// every figure (rows summed, dates used).
namespace reports::server {

// How a result field is meant (the grids format and total by it): a label, a whole number, a
// count that may hold halves (two persons share a document), an amount (Money::toDb text), a
// percentage with two decimals (NULL without a base).
enum class SummaryKind { Text, Count, Share, Money, Rate };
SummaryKind SummaryFieldKind(const QString& field);

// The grouping of the revenue and profit reports (日报表, 月报表, 年报表, 门店表).
enum class SummaryPeriod { Day, Month, Year, Store };

// 营业总表. `from` and `lastDay` are the first and the last day of the period, both included:
// these procedures receive the chosen end date itself. `storeId` -1: every store in the
// operator's jurisdiction. One row per day ("yyyy-MM-dd"), month ("yyyy-MM"), year ("yyyy") of
// the period in calendar order, also days without business; or one row per store with business.
ReportTable YingyeSum(db::Connection& conn, SummaryPeriod period, const QDate& from, const QDate& lastDay,
                       int storeId, const QString& operatorId);
ReportTable P_RepSearch_YingyeDaySum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                      const QString& operatorId);
ReportTable P_RepSearch_YingyeMonthSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                        const QString& operatorId);
ReportTable P_RepSearch_YingyeYearSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                       const QString& operatorId);
ReportTable P_RepSearch_YingyeDepartIDSum(db::Connection& conn, const QDate& from, const QDate& lastDay,
                                           int storeId, const QString& operatorId);

// 利润总表: as 营业总表, `lastDay` included.
ReportTable LirunSum(db::Connection& conn, SummaryPeriod period, const QDate& from, const QDate& lastDay,
                      int storeId, const QString& operatorId);
ReportTable P_RepSearch_LirunDaySum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                     const QString& operatorId);
ReportTable P_RepSearch_LirunMonthSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                       const QString& operatorId);
ReportTable P_RepSearch_LirunYearSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                      const QString& operatorId);
ReportTable P_RepSearch_LirunDepartIDSum(db::Connection& conn, const QDate& from, const QDate& lastDay,
                                          int storeId, const QString& operatorId);

// 人员统计. This one receives the day after the last day (`toExclusive`). `storeId` -1: staff
// of every department, else the staff of that department. `staffCode` empty: every person.
// One row per staff member on duty, and per former staff member with counts in the period.
// The documents' roles of the period's whole months are added up from their kept counts
// (documents::totals::createRoleCounts); RoleCounting::Documents counts every document's roles
// instead, to the same figures (the tests compare the two).
enum class RoleCounting { KeptCounts, Documents };
ReportTable P_RepSearch_Penson(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                                const QString& staffCode, RoleCounting counting = RoleCounting::KeptCounts);

// Role mode of 回访统计: only drivers, only salesmen, or both.
enum HuifangRoles { HuifangBothRoles = 0, HuifangDriversOnly = 1, HuifangSalesmenOnly = 2 };

// 回访统计. Receives the day after the last day. One row per salesman or driver with documents.
ReportTable P_RepSearch_Huifang(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                                 const QString& staffCode, int roleMode);

// Where 车辆统计 finds its documents' figures: a period's whole months in the cars' kept totals
// (documents::totals::createCarTotals) and only the part months at either end in the documents, or
// every document of the period. Both give the same figures; the report reads the kept totals.
enum class CarSumSource { KeptMonths, Documents };

// 车辆统计. Receives the day after the last day. Texts: plate and name match anywhere, colour
// exactly; `carType`, `fuelType` a dictionary ValueOrder, -1 none. One row per vehicle by plate,
// then the total row ("合计" in DepartName). Every condition is one on the cars: a document counts
// for the listed car whose plate it names exactly, whatever its store.
ReportTable P_RepSearch_CarSum(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                                const QString& plate, const QString& carName, const QString& colour, int carType,
                                int fuelType, const QString& operatorId,
                                CarSumSource source = CarSumSource::KeptMonths);

// 每日总揽: exactly one row with the day's figures (the 营业总表 figures of that day over the
// operator's stores, and the overview's own: cars out, the leading store and persons).
ReportTable P_RepSearch_DaySum(db::Connection& conn, const QDate& day, const QString& operatorId);

// The schema version whose step gives PostgreSQL the statistics of each source's day (the groups
// of the reports by day, month and year), and what a new database and the step make.
inline constexpr int kPeriodStatisticsVersion = 23;
void createPeriodStatistics(db::Connection& conn);
void upgradeToPeriodStatistics(db::Connection& conn);
// The step of the ledger's day totals (finance::server::kLedgerDaysVersion): their day's statistics,
// gathered at once.
void upgradeToLedgerDayStatistics(db::Connection& conn);

// Registers the procedures by name with their positional parameters; the return value
// (position 0) carries the ReportTable.
void registerSummaryProcedures(db::ProcRegistry& registry);

} // namespace reports::server
