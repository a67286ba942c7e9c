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

} // namespace organisation::server
