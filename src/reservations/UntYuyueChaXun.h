#pragma once

#include "documents/DocumentQueryList.h"

namespace reservations {

// "预约查询": the reservations under the filters of the query panel, with whether a rental order
// took each up and how its deposit stands as text and row colour, the deposit and money totals,
// the batch menu (confirm, cancel, delete and their reverses through the documents' gate), the
// reservation window as detail, and the reservation picker (ShowYuyueChaXunSelect, whose modes
// are declared in rental/Reservations.h).
class TFrmYuyueChaXun : public documents::TFrmDocumentQuery {
    Q_OBJECT
public:
    explicit TFrmYuyueChaXun(QWidget* parent = nullptr);
};

// The list's declaration (columns, filters, totals, colours, batch menu, picker modes).
core::ListDefinition YuyueChaXunDefinition();

// The reservation lists' columns from the number to the notes (预约单号 ... 备注), after their
// date column.
void AddReservationColumns(core::ListDefinition& d);
// The reservation lists' detail: the row's reservation in the reservation window.
void OpenReservationDetail(core::QueryListForm& f, const QVariant& key);

// With switch 28 the reservation lists show the reservation's rent (ZujinMoneys, "租赁金额") in
// the first column of its unit price.
void ShowReservationRentUnderSwitch28(core::QueryListForm& f);

} // namespace reservations
