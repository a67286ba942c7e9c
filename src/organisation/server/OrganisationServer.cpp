#include "organisation/server/OrganisationServer.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"

namespace organisation::server {

namespace {

void typeInsProc(db::ProcCall& call) {
    const QString name = call.text(1).trimmed();
    const int parentId = call.isNull(2) ? 0 : static_cast<int>(call.integer(2));
    if (name.isEmpty())
        throw db::Error(QStringLiteral("TypeInsProc"), QStringLiteral("the category needs a name"));
    if (parentId != 0
        && !call.conn().scalar(QStringLiteral("SELECT TypeID FROM TYClient WHERE TypeID = ?"), {parentId}).isValid())
        throw db::Error(QStringLiteral("TypeInsProc"), QStringLiteral("no parent category %1").arg(parentId));
    const QVariant id = call.conn().scalar(
        QStringLiteral("INSERT INTO TYClient (TypeName, ParentID) VALUES (?, ?) RETURNING TypeID"), {name, parentId});
    call.setOut(4, id.toInt());
    call.setReturn(0);
}

} // namespace

void registerProcedures(db::ProcRegistry& registry) {
    registry.add(QStringLiteral("TypeInsProc"),
                 {{QStringLiteral("@TypeName")},
                  {QStringLiteral("@ParentID")},
                  {QStringLiteral("@Paths")},
                  {QStringLiteral("@TypeID"), db::ParamDirection::Out}},
                 &typeInsProc);
}

namespace {

// Version 2: a department code names one department. A database that already holds two
// departments with one code keeps working without the index (saves refuse new duplicates)
// until an administrator renames one of them.
void upgradeToVersion2(db::Connection& conn) {
    const int duplicates = conn.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT DepartCode FROM Department WHERE DepartCode IS NOT NULL "
        "GROUP BY DepartCode HAVING COUNT(*) > 1) d")).toInt();
    if (duplicates == 0)
        conn.execScript(QStringLiteral("CREATE UNIQUE INDEX ux_Department_DepartCode ON Department (DepartCode)"));
}

// The indexes by name of schema.sql (a list sorted by a store's, staff member's or operator's name).
void upgradeToNameIndexes(db::Connection& conn) {
    const char* const statements[] = {
        "CREATE INDEX IF NOT EXISTS ix_Department_Name ON Department (DepartName, DepartID)",
        "CREATE INDEX IF NOT EXISTS ix_DepartPeson_Name ON DepartPeson (C_name, C_code)",
        "CREATE INDEX IF NOT EXISTS ix_Z_sys_user_Name ON Z_sys_user (C_username, C_userid)",
    };
    for (const char* statement : statements)
        conn.execScript(QString::fromLatin1(statement));
}

// Version 52: rights left behind by operator accounts removed without them, which an account
// re-created under the same code would have taken over.
void upgradeToVersion52(db::Connection& conn) {
    conn.execScript(QStringLiteral("DELETE FROM UserPower WHERE UPPER(UserID) NOT IN "
                                   "(SELECT UPPER(C_userid) FROM Z_sys_user WHERE C_userid IS NOT NULL)"));
}

} // namespace

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{2, &upgradeToVersion2}, {kNameIndexesVersion, &upgradeToNameIndexes}, {52, &upgradeToVersion52}};
}

} // namespace organisation::server
