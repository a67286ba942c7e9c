/*
 * FillStoreCheckList rebuilds the list from server::storeChoices, each item a checkable store name
 * with its id under Qt::UserRole. TickedStores reads those ids back from the checked items, so
 * both depend on that role.
 */
#include "core/widgets/StoreCheckList.h"

#include "core/base/UntDM_data.h"
#include "core/server/StoreScope.h"

#include <QListWidget>

namespace core {

void FillStoreCheckList(QListWidget* list, const QVector<int>& ticked) {
    const QVector<QPair<QString, int>> stores =
        server::storeChoices(DM_data->conn(), DM_data->LoginUserID, ticked);
    list->clear();
    for (const auto& [name, id] : stores) {
        auto* item = new QListWidgetItem(name, list);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Only stores named in ticked start checked; the others offered start unchecked.
        item->setCheckState(ticked.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

QVector<int> TickedStores(const QListWidget* list) {
    QVector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(Qt::UserRole).toInt();
    return out;
}

} // namespace core
