#include "longterm/ChangzuSave.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "rental/OrderSave.h"

namespace longterm {

rental::server::SavedDocument SaveChangzuOrder(db::Connection& conn, rental::server::DocumentRecord& order,
                                               const server::ChangzuExtras& extras, qint64 callId) {
    db::Transaction tx(conn);
    const rental::server::SavedDocument saved =
        server::P_RepChangzuInfoSave(conn, order, extras, core::DM_data->LoginUserID);
    rental::FinishOrderSave(conn, saved, callId);
    tx.commit();
    return saved;
}

} // namespace longterm
