/*
 * Describes the ledger's month totals per account to db::KeptTotals and drives their triggers,
 * first fill and removal. movingColumns and rowMovements give the trigger its inputs: the columns
 * whose change matters, and the SQL for what a NEW or OLD row adds or takes away.
 * createAccountMonths builds the same figures over the whole ledger for the fill. accountMonths is
 * built once and shared by create and drop, so both work on the same trigger and table.
 */
#include "finance/server/AccountMonths.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace finance::server {

namespace {

// The ledger columns a change of which moves the totals.
QStringList movingColumns() {
    // SyInout decides receipt or payment and SyDate the month; each tender slot's account and
    // amount columns follow.
    QStringList columns{u"SyInout"_s, u"SyDate"_s};
    for (const auto& [id, amount] : kTenderSlots)
        columns << QString::fromUtf16(id) << QString::fromUtf16(amount);
    return columns;
}

// What a ledger row (`row`: NEW or OLD) moves on its accounts' month totals, taken away when
// `sign` is "-". Two slots naming one account are added up first, so the row meets each total once.
QString rowMovements(const QString& row, const QString& sign) {
    QStringList slotRows;
    for (const auto& [id, amount] : kTenderSlots)
        slotRows << u"SELECT %1.%2 AS KemuID, %1.%3 AS Amount"_s.arg(row, QString::fromUtf16(id), QString::fromUtf16(amount));
    // The sign is glued onto the amount, so "-" gives "-s.Amount" and an OLD row is subtracted.
    // For example, a NEW row with SyInout 1 and CashMoney 50 adds FkMoney 50 and SkMoney 0 to its
    // cash account's month. With BankID and BankID2 both 5 and amounts 30 and 20, the slots fold
    // into one row for account 5 with 50. Grouping by account alone suffices because one row has
    // one date.
    return u"SELECT s.KemuID, YearMonth(%1.SyDate), "
           "SUM(CASE WHEN %1.SyInout = 1 THEN 0 ELSE %2s.Amount END), "
           "SUM(CASE WHEN %1.SyInout = 1 THEN %2s.Amount ELSE 0 END) FROM ("_s.arg(row, sign)
         + slotRows.join(u" UNION ALL "_s)
         + u") s WHERE s.KemuID IS NOT NULL AND s.Amount IS NOT NULL AND %1.SyDate IS NOT NULL GROUP BY s.KemuID"_s.arg(row);
}

const db::KeptTotals& accountMonths() {
    // A function-local static, built on first use and shared by every later call.
    static const db::KeptTotals kept{u"FinSyInfo"_s,
                                     u"FinSyAccountMonth"_s,
                                     {u"KemuID"_s, u"SyMonth"_s},
                                     {u"SkMoney"_s, u"FkMoney"_s},
                                     &rowMovements,
                                     movingColumns(),
                                     u"trg_FinSyInfo_AccountMonth"_s,
                                     u"dorvane_ledger_account_months"_s};
    return kept;
}

} // namespace

void createAccountMonths(db::Connection& conn) {
    db::createKeptTotalsTriggers(conn, accountMonths());
    QStringList slotRows;
    // Skips null accounts, amounts and dates, as rowMovements does.
    for (const auto& [id, amount] : kTenderSlots)
        slotRows << u"SELECT a.%1 AS KemuID, YearMonth(a.SyDate) AS SyMonth, a.SyInout, a.%2 AS Amount FROM FinSyInfo a "
                 "WHERE a.%1 IS NOT NULL AND a.%2 IS NOT NULL AND a.SyDate IS NOT NULL"_s
                     .arg(QString::fromUtf16(id), QString::fromUtf16(amount));
    // Groups the whole ledger by account and month; triggers are created first, then the fill
    // runs.
    db::fillKeptTotals(conn, accountMonths(),
                       u"SELECT s.KemuID, s.SyMonth, SUM(CASE WHEN s.SyInout = 1 THEN 0 ELSE s.Amount END), "
                       "SUM(CASE WHEN s.SyInout = 1 THEN s.Amount ELSE 0 END) FROM ("_s
                           + slotRows.join(u" UNION ALL "_s) + u") s GROUP BY s.KemuID, s.SyMonth"_s);
}

void dropAccountMonthTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, accountMonths());
}

void upgradeToAccountMonths(db::Connection& conn) {
    // {money} is translated to the connection's dialect; IF NOT EXISTS lets the step run again
    // before createAccountMonths.
    conn.execScript(db::translateTypeTokens(u"CREATE TABLE IF NOT EXISTS FinSyAccountMonth (KemuID INTEGER NOT NULL, "
                                            "SyMonth INTEGER NOT NULL, SkMoney {money} NOT NULL DEFAULT 0, "
                                            "FkMoney {money} NOT NULL DEFAULT 0, PRIMARY KEY (KemuID, SyMonth))"_s,
                                            conn.dialect()));
    createAccountMonths(conn);
}

} // namespace finance::server
