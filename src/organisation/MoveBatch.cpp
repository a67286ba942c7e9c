/*
 * Collects the codes and names of the list rows chosen for a move to another tree node and turns
 * them into the prompt shown before the target node is picked.
 */
#include "organisation/MoveBatch.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace organisation {

QString MoveBatch::text() const {
    if (!several)
        return codes.join(QString()) + names.join(QString());
    return codes.join(QLatin1Char(',')) + QLatin1Char(',') + names.join(QLatin1Char(',')) + QLatin1Char(',');
}

QString MoveBatch::pickedMessage(const QString& what, const QString& target) const {
    return QStringLiteral("你选中") + what + QStringLiteral("为: ") + text() + QStringLiteral(" 请选择对应") + target
         + (several ? QString() : QStringLiteral("."));
}

MoveBatch PickRowsToMove(const core::ListModel* list, const core::DataGrid* grid, int currentRow,
                         const QString& codeField, const QString& nameField) {
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model's order follows how the rows were clicked, so sorting puts the batch in
    // list order.
    std::sort(rows.begin(), rows.end());
    MoveBatch batch;
    batch.several = rows.size() > 1;
    // A selection of exactly one row is not used and the current row is taken instead; a negative
    // row still yields one empty code and one empty name.
    if (!batch.several)
        rows = {currentRow};
    for (int row : rows) {
        batch.codes << (row >= 0 ? list->value(row, codeField).toString().trimmed() : QString());
        batch.names << (row >= 0 ? list->value(row, nameField).toString().trimmed() : QString());
    }
    return batch;
}

} // namespace organisation
