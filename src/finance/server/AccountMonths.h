#pragma once

#include <utility>

namespace db {
class Connection;
}

namespace finance::server {

// The tender slots of a ledger row (FinSyInfo): the cash or bank account each names and the amount
// it moves there. The month totals and 账务余额 read the accounts' movements through these.
inline constexpr std::pair<const char16_t*, const char16_t*> kTenderSlots[] = {
    {u"CashID", u"CashMoney"}, {u"BankID", u"BankMoney"}, {u"BankID2", u"BankMoney2"}, {u"BankID3", u"BankMoney3"}};

// The schema version that gives the ledger its running totals per cash or bank account and month
// (FinSyAccountMonth), and its step.
inline constexpr int kAccountMonthsVersion = 24;

// The totals of what the ledger moved on each cash and bank account per month of the ledger date
// (FinSyAccountMonth: KemuID, SyMonth = year * 100 + month, SkMoney received, FkMoney paid), so
// 账务余额 adds up a few hundred month totals instead of every movement before the period's end.
// Triggers on the ledger keep them with every insert, change and delete of a ledger row, in the
// same transaction as the row (on PostgreSQL as it commits, so the totals' rows are locked last
// and briefly); a row moves an account by each tender slot that names it (CashID
// with CashMoney, BankID with BankMoney, BankID2 with BankMoney2, BankID3 with BankMoney3), as a
// payment (SyInout 1) or else a receipt. Creates the triggers and fills the totals from the
// ledger as it is; safe to run again.
void createAccountMonths(db::Connection& conn);

// Drops the triggers before a bulk load of ledger rows; createAccountMonths then puts them back and
// adds the loaded rows up once (a deferred trigger per row cost minutes on PostgreSQL).
void dropAccountMonthTriggers(db::Connection& conn);

// The step of kAccountMonthsVersion: the table, its triggers and its totals for an older database.
void upgradeToAccountMonths(db::Connection& conn);

} // namespace finance::server
