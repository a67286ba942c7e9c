/*
 * Collects the codes and names of the rows an operator picked in a list grid and moves them to a
 * tree node's id through a function the caller supplies. The overload taking field names and
 * captions checks that the list holds rows and that something is highlighted or several rows are
 * selected. It then builds the batch through the row-based overload and shows the pick. moveTo
 * needs a node id, the base-data right, a yes answer and the write right, in that order, before it
 * calls the move. It then compares the distinct codes with the count the move reports.
 */
#include "core/lists/MoveBatch.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/widgets/TreeRows.h"
#include "db/Error.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QTreeWidgetItem>
#include <algorithm>

namespace organisation {

// A single pick is one code and one name joined with no separator; several, e.g. codes {A,B} and
// names {x,y}, give "A,B,x,y,".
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
    // selectedRows comes in selection order; the sort puts the rows back in list order.
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    MoveBatch batch;
    batch.several = rows.size() > 1;
    // One selected row counts as no selection: the current row replaces it, even when it is a
    // different row.
    if (!batch.several)
        rows = {currentRow};
    for (int row : rows) {
        // A negative row still adds one entry, holding empty texts.
        batch.codes << (row >= 0 ? list->value(row, codeField).toString().trimmed() : QString());
        batch.names << (row >= 0 ? list->value(row, nameField).toString().trimmed() : QString());
    }
    return batch;
}

bool MoveBatch::moveTo(const QTreeWidgetItem* item, const QString& what, const QString& target, const QString& unit,
                       const std::function<int(const QStringList& codes, int id)>& move) const {
    const int id = core::TreeItemId(item);
    if (isEmpty() || id < 0)
        return false;
    if (!core::MayEditBaseData())
        return false;
    // MayWrite is asked only after the operator has answered yes.
    if (!core::AskYes(QStringLiteral("您确认将: ") + text() + QStringLiteral(" 等") + what + QStringLiteral("移到")
                      + item->text(0) + QStringLiteral("吗?"))
        || !core::MayWrite(core::kEditBaseData))
        return false;
    // Logs the error under `unit` with the picked text, tells the operator, and returns false so
    // each failure path can return it directly.
    const auto failed = [&](const db::Error& e) {
        core::WriteErrorFile(e, unit, QStringLiteral("N_MoveClick"), text());
        core::ShowBox(QStringLiteral("错误"), target + QStringLiteral("更换失败!"), ui::Icon::Critical);
        return false;
    };
    try {
        // A code picked on two rows counts once, so codes {A,A,B} expect the move to report 2
        // rows.
        const QStringList distinct(QSet<QString>(codes.begin(), codes.end()).values());
        // Every picked row moves, or the move did not happen (a row deleted meanwhile).
        if (move(codes, id) != distinct.size())
            return failed(db::RowGone(QStringLiteral("move ") + what));
    } catch (const db::Error& e) {
        return failed(e);
    }
    return true;
}

MoveBatch PickRowsToMove(const core::ListModel* list, const core::DataGrid* grid, const QString& codeField,
                         const QString& nameField, const QString& what, const QString& target) {
    // Nothing is picked when the list is closed or empty.
    if (!list->isOpen() || list->rowCount() == 0) {
        core::ShowInfo(QStringLiteral("请先选择需要更换") + target + QStringLiteral("的") + what + QStringLiteral("！"));
        return {};
    }
    // The selected rows, else the highlighted one; with neither nothing is picked.
    if (grid->currentRow() < 0 && grid->selectionModel()->selectedRows().size() < 2) {
        core::ShowInfo(QStringLiteral("请先选择需要更换") + target + QStringLiteral("的") + what + QStringLiteral("！"));
        return {};
    }
    // The grid's highlighted row is used when fewer than two rows are selected.
    MoveBatch batch = PickRowsToMove(list, grid, grid->currentRow(), codeField, nameField);
    core::ShowInfo(batch.pickedMessage(what, target));
    return batch;
}

} // namespace organisation
