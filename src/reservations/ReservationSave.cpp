/*
 * Wraps the server save of a reservation and the update of its incoming call in one
 * db::Transaction that is committed only after both steps return.
 */
#include "reservations/ReservationSave.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"

namespace reservations {

documents::server::SavedDocument SaveReservation(db::Connection& conn, documents::server::DocumentRecord& reservation, qint64 callId,
                                      bool clashAccepted, const documents::server::DocumentRecord* loaded) {
    db::Transaction tx(conn);
    const documents::server::SavedDocument saved =
        server::P_RepZulinInfoSave_Yuyue(conn, reservation, core::DM_data->LoginUserID, clashAccepted, loaded);
    // Only a positive callId is linked, so the default 0 skips the update. The call row's FixCode
    // gets the saved document's carCode.
    if (callId > 0)
        conn.exec(QStringLiteral("UPDATE RepInfo_TelReced SET FixCode = ? WHERE ComeID = ?"), {saved.carCode, callId});
    tx.commit();
    return saved;
}

} // namespace reservations
