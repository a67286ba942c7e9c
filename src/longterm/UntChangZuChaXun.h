#pragma once

#include "documents/DocumentQueryList.h"

namespace longterm {

// "长租查询": the long-term orders under the filters of the query panel, with their stage and
// document states as text and row colour, the money totals, the batch menu (state changes through
// the documents' gate), the order window as detail, and the stage dialogs' picker
// (ShowChangZuChaXunSelect, LongTerm.h).
class TFrmChangZuChaXun : public documents::TFrmDocumentQuery {
    Q_OBJECT
public:
    explicit TFrmChangZuChaXun(QWidget* parent = nullptr);
};

// The list's declaration (columns, filters, totals, colours, batch menu, picker modes).
core::ListDefinition ChangZuChaXunDefinition();

} // namespace longterm
