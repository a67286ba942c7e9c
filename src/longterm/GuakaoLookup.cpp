#include "longterm/Affiliation.h"

#include "documents/DocumentQueryList.h"
#include "documents/server/DocumentFlags.h"

namespace longterm {

qint64 FindGuakaoByCode(const QString& code) {
    return rental::FindDocumentByCode(code, rental::KindAffiliation);
}

} // namespace longterm
