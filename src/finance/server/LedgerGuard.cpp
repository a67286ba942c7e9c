/*
 * Makes the PostgreSQL trigger that refuses any update changing a booked ledger row's kept
 * columns, unless the login is a member of the table owner's role. One column list builds both
 * sides of the row comparison.
 */
#include "finance/server/LedgerGuard.h"

#include "db/Connection.h"

#include <QStringList>

namespace finance::server {

namespace {

// What a booked row keeps: its amounts and tenders, its direction and kind, and what the reports
// total it by (its date, store, summary and cashier).
const QStringList kBookedColumns = {
    QStringLiteral("SyInout"),  QStringLiteral("SyType"),    QStringLiteral("SumMoneys"),  QStringLiteral("CashID"),
    QStringLiteral("CashMoney"), QStringLiteral("BankID"),   QStringLiteral("BankMoney"),  QStringLiteral("BankID2"),
    QStringLiteral("BankMoney2"), QStringLiteral("BankID3"), QStringLiteral("BankMoney3"), QStringLiteral("HYMoney"),
    QStringLiteral("DJQMoney"), QStringLiteral("OnthMoney"), QStringLiteral("SyDate"),     QStringLiteral("DepartID"),
    QStringLiteral("ComeNote"), QStringLiteral("SyMan")};

// Prefixes each kept column with the row name, e.g. "NEW" gives "NEW.SyInout, NEW.SyType, …". NEW
// and OLD get the same order, so the two row values compare column by column.
QString rowOf(const QString& row) {
    QStringList out;
    for (const QString& c : kBookedColumns)
        out << row + QLatin1Char('.') + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

void createLedgerGuard(db::Connection& conn) {
    // SQLite has no logins to tell apart, so it gets no trigger.
    if (conn.isSqlite())
        return;
    // IS DISTINCT FROM counts NULL as a value, so a change from NULL to 0 is refused too.
    // pg_has_role with MEMBER is true for the owner role itself and for any role granted it.
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorvane_ledger_booked() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF (%1) IS DISTINCT FROM (%2) "
        "AND NOT pg_has_role((SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN "
        "RAISE EXCEPTION '收付款流水已记账，金额、科目、收付类型、日期、门店、摘要和收款人不能修改！'; "
        "END IF; RETURN NEW; END $$")
                        .arg(rowOf(QStringLiteral("NEW")), rowOf(QStringLiteral("OLD"))));
    // BEFORE UPDATE raises before the row is written, so the refused statement changes nothing.
    // CREATE OR REPLACE lets a later version remake the trigger.
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_finsyinfo_booked BEFORE UPDATE ON FinSyInfo "
                                   "FOR EACH ROW EXECUTE FUNCTION dorvane_ledger_booked()"));
}

} // namespace finance::server
