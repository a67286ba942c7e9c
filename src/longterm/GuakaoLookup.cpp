#include "longterm/Affiliation.h"

#include "rental/DocumentFlags.h"
#include "rental/DocumentQueryList.h"

namespace longterm {

qint64 FindGuakaoByCode(const QString& code) {
    return rental::FindDocumentByCode(code, rental::KindAffiliation);
}

} // namespace longterm
