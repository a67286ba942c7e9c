/*
 * Holds one process-wide DocumentWriters, which SetDocumentWriters replaces and
 * RegisteredDocumentWriters hands out only once both callbacks are set.
 */
#include "customers/DocumentWriters.h"

#include "db/Error.h"

namespace customers {

namespace {

DocumentWriters& writers() {
    static DocumentWriters registered;
    return registered;
}

} // namespace

void SetDocumentWriters(DocumentWriters w) {
    writers() = std::move(w);
}

const DocumentWriters& RegisteredDocumentWriters() {
    const DocumentWriters& w = writers();
    if (!w.renameCustomer || !w.markVisited)
        throw db::Error(QStringLiteral("DocumentWriters"), QStringLiteral("the document writers are not registered"));
    return w;
}

} // namespace customers
