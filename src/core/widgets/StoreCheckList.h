#pragma once

#include <QVector>

class QListWidget;

namespace core {

// A list of stores to tick (a staff member's store jurisdiction, a coupon's stores of use): it
// offers the logged-in operator's stores and the stores `ticked` names (those the record holds,
// so that a save keeps them), those ticked. Database errors propagate.
void FillStoreCheckList(QListWidget* list, const QVector<int>& ticked);
// The ids of the ticked stores, in list order.
QVector<int> TickedStores(const QListWidget* list);

} // namespace core
