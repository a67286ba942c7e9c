/*
 * Checks a plate against the car register CarListInfo, where bit 1 of CarFlag marks a disposed
 * car. It also saves a rental order in one transaction, together with the link of its incoming
 * call and the owner message of an affiliated car.
 */
#include "documents/OrderSave.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/OwnerMessages.h"
#include "fleet/PlateText.h"

namespace documents {

namespace {

QString disposedText(const QString& plate) {
    return QStringLiteral("车辆 %1 已清理，不能租赁！").arg(plate.trimmed());
}

} // namespace

bool CheckOrderCar(db::Connection& conn, const QString& plate) {
    db::Query q(conn, QStringLiteral("SELECT CarFlag FROM CarListInfo WHERE CarCPH = ?"));
    // The plate is only trimmed here, not normalised as in the two lookups below. A missing row
    // and a disposed car each show their own box.
    q.bind(plate.trimmed()).exec();
    const QString title = QStringLiteral("系统提示");
    if (!q.next()) {
        core::ShowBox(title, QStringLiteral("车辆 %1 不在车辆档案中，请重新选择车辆！").arg(plate.trimmed()),
                      ui::Icon::Information);
        return false;
    }
    if (q.integer(0) & 1) {
        core::ShowBox(title, disposedText(plate), ui::Icon::Information);
        return false;
    }
    return true;
}

QString DisposedCarRefusal(db::Connection& conn, const QString& plate) {
    const QString registered = fleet::NormalizePlate(plate);
    db::Query q(conn, QStringLiteral("SELECT CarFlag FROM CarListInfo WHERE CarCPH = ?"));
    q.bind(registered).exec();
    // An unknown plate gives an empty result: only a registered, disposed car is refused, and the
    // text names the normalised plate.
    return q.next() && (q.integer(0) & 1) ? disposedText(registered) : QString();
}

bool CarInRegister(db::Connection& conn, const QString& plate) {
    db::Query q(conn, QStringLiteral("SELECT 1 FROM CarListInfo WHERE CarCPH = ?"));
    q.bind(fleet::NormalizePlate(plate)).exec();
    return q.next();
}

OwnerNotice FinishOrderSave(db::Connection& conn, const server::SavedDocument& saved, qint64 callId) {
    // A callId of 0 or less means no call, and the UPDATE is skipped.
    if (callId > 0)
        conn.exec(QStringLiteral("UPDATE RepInfo_TelReced SET FixCode = ? WHERE ComeID = ?"), {saved.carCode, callId});
    return QueueGuakaoMsgAfterSave(conn, int(saved.fixNum));
}

server::SavedDocument SaveOrderWith(db::Connection& conn, qint64 callId,
                                    const std::function<server::SavedDocument()>& procedure) {
    db::Transaction tx(conn);
    // If the procedure or FinishOrderSave throws, commit is never reached and the exception leaves
    // this function.
    const server::SavedDocument saved = procedure();
    const OwnerNotice notice = FinishOrderSave(conn, saved, callId);
    tx.commit();
    // Told only after the commit, so the NoPhone box never shows while the transaction is open.
    TellOwnerNotice(notice);
    return saved;
}

server::SavedDocument SaveOrder(db::Connection& conn, server::DocumentRecord& order, qint64 callId,
                                bool clashAccepted, const server::DocumentRecord* loaded) {
    return SaveOrderWith(conn, callId, [&] {
        // The lambda captures by reference and runs inside SaveOrderWith's transaction, with the
        // login user as the saver.
        return server::P_RepZulinInfoSave(conn, order, core::DM_data->LoginUserID, clashAccepted, loaded);
    });
}

} // namespace documents
