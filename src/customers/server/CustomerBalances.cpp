/*
 * Installs the database triggers that keep CustomInfo's points and balance equal to the sum of its
 * CustomInfo_Xf movements, and reads those balances under a row lock. Both engines get an
 * after-insert trigger built from the same SQL fragments. PostgreSQL also gets guards that reject
 * direct balance changes, deleting a customer who holds a balance, and changes to a booked
 * movement's kept columns, unless the session is a member of the table owner's role.
 */
#include "customers/server/CustomerBalances.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowVersion.h"

namespace customers::server {

namespace {

// NULL balances and NULL movement amounts count as 0; NEW is the inserted movement row.
const QString kAddMovement = QStringLiteral(
    "UPDATE CustomInfo SET DanJifen = COALESCE(DanJifen, 0) + COALESCE(NEW.Jifen, 0), "
    "DanMoneys = COALESCE(DanMoneys, 0) + COALESCE(NEW.CzMoneys, 0) WHERE CustomID = NEW.CustomID");
// The balance trigger fires only for movements that change points or money.
const QString kMoves = QStringLiteral("COALESCE(NEW.Jifen, 0) <> 0 OR COALESCE(NEW.CzMoneys, 0) <> 0");

// What a booked movement keeps: everything but its print columns.
const QStringList kBookedMovementColumns = {
    QStringLiteral("XFCode"),      QStringLiteral("XFtype"),    QStringLiteral("CustomID"),  QStringLiteral("XFDate"),
    QStringLiteral("OldJifen"),    QStringLiteral("Jifen"),     QStringLiteral("OldCzMoneys"), QStringLiteral("CzMoneys"),
    QStringLiteral("DhGoodsName"), QStringLiteral("DhNumber"),  QStringLiteral("DepartID"),  QStringLiteral("JsrMan"),
    QStringLiteral("Notes"),       QStringLiteral("InputMan"),  QStringLiteral("Inputdate"), QStringLiteral("Flags")};

// Example: rowOf("OLD", {"XFCode", "Jifen"}) gives "OLD.XFCode, OLD.Jifen", a row value that the
// update guard compares with its NEW counterpart.
QString rowOf(const QString& row, const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns)
        out << row + QLatin1Char('.') + c;
    return out.join(QStringLiteral(", "));
}

// Every object uses CREATE OR REPLACE, so running this again replaces the objects instead of
// failing; the balance function returns NULL, which PostgreSQL ignores for an AFTER trigger.
void createPostgresTriggers(db::Connection& conn) {
    // With its owner's rights: the workstations' login changes a balance only through a movement.
    conn.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION dorvane_customer_balance() RETURNS trigger "
                                   "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public AS $$ BEGIN %1; "
                                   "RETURN NULL; END $$")
                        .arg(kAddMovement));
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_custominfo_xf_balance AFTER INSERT ON CustomInfo_Xf "
                                   "FOR EACH ROW WHEN (%1) EXECUTE FUNCTION dorvane_customer_balance()")
                        .arg(kMoves));
    // Only the tables' owner (and the trigger above, which runs as its owner) changes what is booked.
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorvane_customer_booked() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NOT pg_has_role((SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN "
        "RAISE EXCEPTION '%', TG_ARGV[0]; END IF; "
        "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$"));
    // The guard function raises its first trigger argument as the message, and its '%' stays
    // literal because that script gets no arg() call. It returns OLD on DELETE and NEW otherwise,
    // so a permitted change goes through.
    const QString balances = QStringLiteral("客户积分和余额只随积分余额记录变动，不能直接修改！");
    // IS DISTINCT FROM lets an update that leaves both balances as they were, NULL to NULL
    // included, pass without the role check.
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_custominfo_booked BEFORE UPDATE OF DanJifen, DanMoneys "
                                   "ON CustomInfo FOR EACH ROW WHEN ((OLD.DanJifen, OLD.DanMoneys) IS DISTINCT FROM "
                                   "(NEW.DanJifen, NEW.DanMoneys)) EXECUTE FUNCTION dorvane_customer_booked('%1')")
                        .arg(balances));
    // A customer whose balances are both zero or NULL can still be deleted.
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_custominfo_booked_delete BEFORE DELETE ON CustomInfo "
                                   "FOR EACH ROW WHEN (COALESCE(OLD.DanJifen, 0) <> 0 OR COALESCE(OLD.DanMoneys, 0) <> 0) "
                                   "EXECUTE FUNCTION dorvane_customer_booked('%1')")
                        .arg(balances));
    // Only the listed columns are compared, so a booked movement's print columns can still be
    // updated.
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_custominfo_xf_booked BEFORE UPDATE ON CustomInfo_Xf "
                                   "FOR EACH ROW WHEN ((%1) IS DISTINCT FROM (%2)) "
                                   "EXECUTE FUNCTION dorvane_customer_booked('积分余额记录已记账，不能修改！')")
                        .arg(rowOf(QStringLiteral("OLD"), kBookedMovementColumns),
                             rowOf(QStringLiteral("NEW"), kBookedMovementColumns)));
}

} // namespace

void createCustomerBalanceTriggers(db::Connection& conn) {
    if (!conn.isSqlite()) {
        createPostgresTriggers(conn);
        return;
    }
    // SQLite has no CREATE OR REPLACE TRIGGER, so the trigger is dropped and recreated; SQLite
    // gets the balance trigger only, without the guards.
    conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS trg_CustomInfo_Xf_Balance"));
    conn.execScript(QStringLiteral("CREATE TRIGGER trg_CustomInfo_Xf_Balance AFTER INSERT ON CustomInfo_Xf FOR EACH ROW "
                                   "WHEN %1 BEGIN %2; END")
                        .arg(kMoves, kAddMovement));
}

std::optional<CustomerBalances> LockCustomerBalances(db::Connection& conn, qint64 customId) {
    // When lockRow reports failure, nothing is returned and no read is made.
    if (!db::lockRow(conn, QStringLiteral("CustomInfo"), QStringLiteral("CustomID"), customId))
        return std::nullopt;
    db::Query q(conn, QStringLiteral("SELECT DanJifen, DanMoneys FROM CustomInfo WHERE CustomID = ?"));
    q.bind(customId).exec();
    if (!q.next())
        return std::nullopt;
    // NULL balances come back as a default Money.
    return CustomerBalances{q.money(0).value_or(Money()), q.money(1).value_or(Money())};
}

} // namespace customers::server
