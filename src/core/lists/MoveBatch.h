#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidgetItem;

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

    // 移到 the tree node `item`: with rows picked and a node chosen, the right to change base
    // data, the question, the right asked again as it writes (MayWrite) and `move` of the codes to
    // the node's id, which returns the rows it moved, all or none. A failure, or a move of fewer rows than codes, is written to the error
    // file under `unit` and told ("<target>更换失败!"). True when every row moved.
    bool moveTo(const QTreeWidgetItem* item, const QString& what, const QString& target, const QString& unit,
                const std::function<int(const QStringList& codes, int id)>& move) const;
};

// Picks the rows of the grid's list: codes and names from the two fields, trimmed. Without a
// selection of several rows, the row `currentRow` (empty texts for a negative row).
MoveBatch PickRowsToMove(const core::ListModel* list, const core::DataGrid* grid, int currentRow,
                         const QString& codeField, const QString& nameField);

// The pick of the grid's rows (the current row unless several are selected) for 移到, told to the
// operator; an empty list asks to choose first ("请先选择需要更换<target>的<what>！") and picks
// nothing.
MoveBatch PickRowsToMove(const core::ListModel* list, const core::DataGrid* grid, const QString& codeField,
                         const QString& nameField, const QString& what, const QString& target);

} // namespace organisation
