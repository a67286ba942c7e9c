#include "finance/server/LedgerGuard.h"

#include "db/Connection.h"

namespace finance::server {

void createLedgerGuard(db::Connection& conn) {
    if (conn.isSqlite())
        return;
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorvane_ledger_booked() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF (NEW.SyInout, NEW.SyType, NEW.SumMoneys, NEW.CashID, NEW.CashMoney, NEW.BankID, NEW.BankMoney, "
        "NEW.BankID2, NEW.BankMoney2, NEW.BankID3, NEW.BankMoney3, NEW.HYMoney, NEW.DJQMoney, NEW.OnthMoney) "
        "IS DISTINCT FROM (OLD.SyInout, OLD.SyType, OLD.SumMoneys, OLD.CashID, OLD.CashMoney, OLD.BankID, "
        "OLD.BankMoney, OLD.BankID2, OLD.BankMoney2, OLD.BankID3, OLD.BankMoney3, OLD.HYMoney, OLD.DJQMoney, "
        "OLD.OnthMoney) "
        "AND NOT pg_has_role((SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN "
        "RAISE EXCEPTION '收付款流水已记账，金额、科目和收付类型不能修改！'; "
        "END IF; RETURN NEW; END $$"));
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_finsyinfo_booked BEFORE UPDATE ON FinSyInfo "
                                   "FOR EACH ROW EXECUTE FUNCTION dorvane_ledger_booked()"));
}

} // namespace finance::server
