#pragma once

// The one declared column list of the document record, for loading and saving every kind. Only
// the record's loader and the write gate use it: every write of a document passes the gate.

#include "documents/server/DocumentRecord.h"

namespace db {
template <class R>
class RecordMap;
}

namespace documents::server {

const db::RecordMap<DocumentRecord>& documentMap();

} // namespace documents::server
