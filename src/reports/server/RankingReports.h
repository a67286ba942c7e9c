#pragma once

#include "reports/server/ReportTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class ProcRegistry;
}

// The ranking reports: one row per store, customer, salesman, driver or introducer, ordered by
// the chosen measure (largest first; groups without a value of a rate last; equal values in the
// order of the group's label), every figure as docs/reports.md defines it.
//
// Each procedure is given the period as its first day and the day after its last day
// (`toExclusive`), the store (-1: every store the operator may see) and the operator, whose
// jurisdiction limits the stores. Text filters are trimmed; empty ones select everything.
// Every value reaches SQL bound. Throws db::Error.
namespace reports::server {

// The sort measures of each ranking, in combo order.
QStringList DepartIDSumMeasures();
QStringList CustomSumMeasures();
QStringList YewuyuanSumMeasures();
QStringList JiashiyuanSumMeasures();
QStringList JieshaoSumMeasures();

// 门店统计: per department; `plate` searched anywhere in the plate.
ReportTable P_RepSearch_DepartIDSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                    int storeId, const QString& plate, int sortIndex, const QString& operatorId);

// 客户统计: per customer (members by code; others by name and phone). `customerType` equals the
// document's customer type; code and name found anywhere, phone by its beginning. `nonMember`
// -1 takes non-members too, 1 members only.
ReportTable P_RepSearch_CustomSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                  int storeId, const QString& plate, const QString& customerType,
                                  const QString& customerCode, const QString& customerName, const QString& phone,
                                  int nonMember, int sortIndex, const QString& operatorId);

// 业绩统计: per salesman (shares of the two salesman slots). `salesmanCode` empty: everyone;
// else only that person's row. `carType` is the vehicle type's text (dictionary list 4), `colour`
// equals the document's colour. `longTerm` -1 takes long-term orders too, 1 time-share only.
ReportTable P_RepSearch_YewunanSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                   int storeId, const QString& salesmanCode, const QString& plate,
                                   const QString& carName, const QString& carType, const QString& colour,
                                   int longTerm, int sortIndex, const QString& operatorId);

// 代驾统计: as 业绩统计 for the two driver slots, without the reservation columns.
ReportTable P_RepSearch_JiashiyuanSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                      int storeId, const QString& driverCode, const QString& plate,
                                      const QString& carName, const QString& carType, const QString& colour,
                                      int longTerm, int sortIndex, const QString& operatorId);

// 介绍统计: per introducer (the trimmed text of JieshaoPenson; documents without one are left
// out); `introducer` found anywhere in it.
ReportTable P_RepSearch_Jieshao(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                int storeId, const QString& introducer, const QString& plate, const QString& carName,
                                const QString& carType, const QString& colour, int longTerm, int sortIndex,
                                const QString& operatorId);

// Registers the five by name with their positional parameters; the return value (position 0)
// carries the ReportTable.
void registerRankingProcedures(db::ProcRegistry& registry);

// SQLite: the indexes 客户统计 and 业绩统计 read a period's documents along, by the customer's code
// and by the first salesman (then the document date, one range of it per code or salesman, the
// kind and every column they sum), so that
// each customer's and salesman's documents are summed as the index gives them instead of sorting
// the period's documents (SQLite groups by sorting; PostgreSQL sums the groups in a hash and has
// no use for them). Only a statement that names the key may read along them (a partial index: the
// salesmen's holds the documents that name one, the customers' every document, those without a
// code too), so that no list that names neither is led along them. A new database's seed and the
// step of kRankingIndexesVersion; creates only what is missing.
inline constexpr int kRankingIndexesVersion = 34;
inline const QString kCustomerReportsIndex = QStringLiteral("ix_CarRepInfo_Customer_Reports");
inline const QString kSalesmanReportsIndex = QStringLiteral("ix_CarRepInfo_Salesman_Reports");
// The same for the reports by car (documents::server::kCarReportsIndex): the step of
// kCarReportsIndexVersion adds it.
inline constexpr int kCarReportsIndexVersion = 37;
// The same for the documents of two different salesmen (业绩统计), by the second salesman: the
// documents that name one (about one in ten), so that the pairs are read from their own ranges
// instead of the period's every document. The step of kSecondSalesmanIndexVersion adds it.
inline constexpr int kSecondSalesmanIndexVersion = 38;
inline const QString kSecondSalesmanReportsIndex = QStringLiteral("ix_CarRepInfo_Salesman2_Reports");
void createRankingIndexes(db::Connection& conn);

} // namespace reports::server
