/*
 * Finds an affiliation contract by its number through the shared document lookup, limited to the
 * affiliation kind.
 */
#include "longterm/Affiliation.h"

#include "documents/DocumentQueryList.h"
#include "documents/server/DocumentFlags.h"

namespace longterm {

qint64 FindGuakaoByCode(const QString& code) {
    return documents::FindDocumentByCode(code, documents::server::KindAffiliation);
}

} // namespace longterm
