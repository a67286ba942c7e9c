#pragma once

#include <QString>
#include <QStringList>

namespace core {
class DataGrid;
class ListModel;
}

namespace organisation {

// The records picked in a list to be moved to another tree node (更换部门, 目录更换): with
// several rows selected those rows in list order, otherwise the current row.
struct MoveBatch {
    QStringList codes;
    QStringList names;
    bool several = false;

    bool isEmpty() const { return codes.isEmpty(); }
    // The codes then the names; each followed by a comma when several rows were picked.
    QString text() const;
    // "你选中<what>为: <text> 请选择对应<target>", with a full stop after a single row.
    QString pickedMessage(const QString& what, const QString& target) const;
};

// Picks the rows of the grid's list: codes and names from the two fields, trimmed. Without a
// selection of several rows, the row `currentRow` (empty texts for a negative row).
MoveBatch PickRowsToMove(const core::ListModel* list, const core::DataGrid* grid, int currentRow,
                         const QString& codeField, const QString& nameField);

} // namespace organisation
