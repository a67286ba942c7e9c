/*
 * Saves a long-term order by running the server-side save inside documents::SaveOrderWith, with
 * the logged-in operator as its maker.
 */
#include "longterm/ChangzuSave.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "documents/OrderSave.h"

namespace longterm {

documents::server::SavedDocument SaveChangzuOrder(db::Connection& conn, documents::server::DocumentRecord& order,
                                               const server::ChangzuExtras& extras, qint64 callId,
                                               bool clashAccepted, const documents::server::DocumentRecord* loaded,
                                               const server::ChangzuExtras* loadedExtras) {
    // The server save is passed as a lambda that holds the arguments by reference, so
    // SaveOrderWith runs it together with the call link.
    return documents::SaveOrderWith(conn, callId, [&] {
        return server::P_RepChangzuInfoSave(conn, order, extras, core::DM_data->LoginUserID, clashAccepted, loaded,
                                            loadedExtras);
    });
}

} // namespace longterm
