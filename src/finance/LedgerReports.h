#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace finance {

// A statement and its values.
struct LedgerStatement {
    QString sql;
    QVariantList params;
};

// The ledger date a report's period is taken on.
enum LedgerDateKind : int {
    LedgerDateSy = 0,       // 账务日期 SyDate
    LedgerDateInput = 1,    // 制单日期 InputDate
    LedgerDatePrint = 2,    // 打印日期 PrintDate
    LedgerDateDuizhang = 3, // 对账日期 DuizhangDate
};

// The column of a date kind ("SyDate" ...); SyDate for an unknown kind.
QString LedgerDateColumn(int dateKind);

// What the account balances report is asked for.
struct AccountBalanceFilter {
    int dateKind = LedgerDateSy;
    QDate from;                  // the period: from the first day
    QDate to;                    // to the end of the last day
    std::optional<int> cashId;   // a picked cash account
    std::optional<int> bankId;   // a picked bank account
    bool cash = true;            // 现金: cash accounts (KemuFlag 2)
    bool bank = true;            // 银行: bank accounts (KemuFlag 3)
};

// The balance of every cash and bank account (CanshuInit, KemuFlag 2 or 3), one row each:
// KemuID, KemuCode, KemuName, InitMoney (opening balance), SQInitMoney (what the ledger moved
// before the period), OldInitMoney (InitMoney + SQInitMoney), SkMoney and FkMoney (received and
// paid within the period) and Yue (the balance).
//
// An account moves in a ledger row by the tender slot that names it (CashMoney by CashID,
// BankMoney, BankMoney2, BankMoney3 by the bank ids); receipts add, payments subtract. The date
// kind chooses which date puts a movement before or within the period; a row without that date
// (unprinted, unreconciled) counts in neither. The balance is the opening balance plus every
// movement whose ledger date (SyDate) lies before the end of the period, whatever the date kind,
// so it is the money on the account at that day. Picked accounts restrict the report to them
// (a cash and a bank account: both). Accounts with nothing to show are left out; rows are
// ordered by KemuCode, KemuName, InitMoney.
LedgerStatement AccountBalanceQuery(const AccountBalanceFilter& filter);

// The grouping keys of the ledger statistics.
enum LedgerSumKey : int {
    LedgerSumYearMonth = 0, // 年月
    LedgerSumStore = 1,     // 门店
    LedgerSumType = 2,      // 分类
    LedgerSumSummary = 3,   // 摘要
    LedgerSumCashier = 4,   // 收付款员
    LedgerSumReconciler = 5 // 对账员
};

// The ledger statistics as a list template: its "%s" takes the list's conditions over the
// ledger row "a". One row per group of the key: the six key columns SyYear, SyMonth, YearMonth
// ("2026年3月"), DepartName, TypeName, ComeNote (no summary and an empty one alike), SyManName,
// DuizhangManName (only the key's filled), the row counts SumDan, FkSumDan, SkSumDan, the amounts
// SumMoneys, FkSumMoneys, SkSumMoneys, YueSumMoneys (receipts minus payments) and the tenders CashMoney, BankMoney (the
// three bank slots), HYMoney, DJQMoney, OnthMoney; ordered by the key.
//
// `source` chooses what is read: the ledger's rows, or its day totals (FinSyInfoDay), which give
// the same figures while the list's conditions test only the columns they keep (SyDate of whole
// days, DepartID, SyType, SyInout, ComeNote) and the key is one they keep (LedgerSumKeyIsKept).
enum class LedgerSumSource { Rows, DayTotals };
QString LedgerSumTemplate(int key, LedgerSumSource source = LedgerSumSource::Rows);

// Whether the day totals keep the grouping key: 年月, 门店, 分类 and 摘要, not the persons.
bool LedgerSumKeyIsKept(int key);

} // namespace finance
