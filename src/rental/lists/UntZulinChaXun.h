#pragma once

#include "documents/DocumentQueryList.h"
#include "documents/KindWindows.h"

#include <QString>

namespace rental {

// "租赁查询": the time-share rental orders under the filters of the query panel, with their stage
// and document states as text and row colour, the money totals, the batch menu, the order window
// as detail, and the stage dialogs' picker (ShowZulinChaXunSelect).
class TFrmZulinChaXun : public documents::TFrmDocumentQuery {
    Q_OBJECT
public:
    explicit TFrmZulinChaXun(QWidget* parent = nullptr);
};

// The list's declaration (columns, filters, totals, colours, batch menu, picker modes).
core::ListDefinition ZulinChaXunDefinition();

// The rental query as a modal picker in a mode: the chosen order's number, empty when none was
// chosen. The docked list, if open, is not touched.
QString ShowZulinChaXunSelect(int mode);

// The rental order of this number that the operator may see (time-share rentals of his stores),
// for a number typed or picked in a stage dialog; -1 when there is none.
qint64 FindZulinByCode(const QString& code);

} // namespace rental
