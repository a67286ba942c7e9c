#pragma once

#include <QStringList>

namespace db {
class Connection;
}

namespace finance::server {

// The schema version that gives the ledger its day totals (FinSyInfoDay), and its step.
inline constexpr int kLedgerDaysVersion = 32;

// What the ledger booked per day of its ledger date, store, kind, direction and summary
// (FinSyInfoDay), so 营业总表 and 利润总表 add up some tens of thousands of day totals for a year
// instead of every ledger row. A row of it carries the ledger's own column names: `SyDate` the
// day at midnight, `DepartID`, `SyType`, `SyInout`, `ComeNote` (an empty summary for none), the
// count of ledger rows (`RowsBooked`) and each amount of LedgerDayAmounts added up, NULL as 0, so a
// figure over the ledger's rows that adds up amounts by those columns reads the same over it; and
// the settled parts (`OffsetMoney`), which a figure over the rows reads by OffsetMoney().
// Rows without a store or a ledger date are kept under a NULL store or day (账务统计 counts them;
// 营业总表 and 利润总表 leave them out by their store scope and period).
// Triggers on the ledger keep it with every insert, change and delete of a ledger row, in the
// row's transaction (on PostgreSQL as it commits). Creates the key, the index by date and the
// triggers and fills the totals from the ledger as it is; safe to run again.
void createLedgerDays(db::Connection& conn);

// Drops the triggers before a bulk load of ledger rows; createLedgerDays then puts them back and
// adds the loaded rows up once.
void dropLedgerDayTriggers(db::Connection& conn);

// The schema version whose day totals also keep the rows without a store or a ledger date, and its
// step.
inline constexpr int kLedgerDaysOfEveryRowVersion = 36;

// The step of kLedgerDaysVersion: the table, its triggers and its totals for an older database.
void upgradeToLedgerDays(db::Connection& conn);

// The step of kLedgerDaysOfEveryRowVersion: the table made anew with a key that may be NULL, its
// triggers and its totals of every ledger row.
void upgradeToLedgerDaysOfEveryRow(db::Connection& conn);

// The ledger amounts the day totals add up, under the ledger's own column names.
const QStringList& LedgerDayAmounts();

// The day totals' sum of the settled parts (OffsetMoney of DrawerMoney.h), which the ledger keeps
// in its other tender, told apart by the other item's name.
inline const QString kOffsetMoney = QStringLiteral("OffsetMoney");

// The schema version whose day totals also add up the settled parts, and its step: the column,
// the triggers anew and the totals again from the ledger.
inline constexpr int kLedgerDaysWithOffsetsVersion = 54;
void upgradeToLedgerDaysWithOffsets(db::Connection& conn);

} // namespace finance::server
