/*
 * Steps a record dialog through the current rows of the list it came from, via a guarded pointer
 * to the grid, and keeps the prior and next buttons matching the grid's current row. Every call
 * first checks that the grid still exists and has a list model.
 */
#include "core/lists/ListNavigator.h"

#include "core/lists/DataGrid.h"
#include "core/base/Ucommon.h"

#include <QAbstractButton>
#include <QItemSelectionModel>

namespace core {

ListNavigator::ListNavigator(core::DataGrid* grid, QAbstractButton* prior, QAbstractButton* next, QObject* parent)
    : QObject(parent), grid_(grid), prior_(prior), next_(next) {
    // The buttons are hidden, and stay so, when no grid was given.
    prior_->setVisible(attached());
    next_->setVisible(attached());
    if (!attached())
        return;
    if (grid_->selectionModel())
        connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    updateButtons();
}

void ListNavigator::updateButtons() {
    if (!attached() || !grid_->listModel())
        return;
    const int row = grid_->currentRow();
    const int rows = grid_->listModel()->rowCount();
    prior_->setEnabled(row > 0);
    // With 5 rows, row 4 disables next; no current row (-1) disables both buttons.
    next_->setEnabled(row >= 0 && row < rows - 1);
}

bool ListNavigator::move(int step) {
    if (!attached() || !grid_->listModel())
        return false;
    const int row = grid_->currentRow();
    const int target = row + step;
    // With no current row, the message still follows the step's sign: a forward step says the last
    // record.
    if (row < 0 || target < 0 || target >= grid_->listModel()->rowCount()) {
        core::ShowBox(QStringLiteral("系统提示"),
                      step < 0 ? QStringLiteral("已到第一条记录!") : QStringLiteral("已到最后一条记录!"),
                      ui::Icon::Information);
        return false;
    }
    // A current column of -1 becomes 0, so the new row gets a valid cell.
    grid_->setCurrentCell(target, std::max(0, grid_->currentColumn()));
    updateButtons();
    return true;
}

bool ListNavigator::prior() {
    return move(-1);
}

bool ListNavigator::next() {
    return move(1);
}

QVariant ListNavigator::value(const QString& field) const {
    if (!attached() || !grid_->listModel() || grid_->currentRow() < 0)
        return {};
    return grid_->listModel()->value(grid_->currentRow(), field);
}

} // namespace core
