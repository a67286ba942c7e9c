#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;

namespace core {

// One row of a table that forms a tree (departments, partner categories).
struct TreeRow {
    int id = 0;
    int parentId = 0; // 0: a top-level row
    QString caption;
    qint64 version = 0; // the row's RowVersion, for a tree that renames its rows in place
};

// Where a row goes in the tree: its row index and the index of its parent row (-1 top level).
struct TreeSlot {
    int row = -1;
    int parentRow = -1;
};

// Orders the rows so that every parent comes before its children, whatever order the database
// returned them in: top-level rows by id, each followed by its children by id, depth first.
// A row whose parent is not in the table is shown at the top level rather than under a
// stranger; so are rows caught in a parent cycle.
QVector<TreeSlot> ArrangeTree(const QVector<TreeRow>& rows);

// Fills a tree widget with the arranged rows; every item keeps its id in Qt::UserRole and its
// row's version beside it. Returns the items by id.
QHash<int, QTreeWidgetItem*> FillTree(QTreeWidget* tree, const QVector<TreeRow>& rows);

// The id an item keeps, -1 for none.
int TreeItemId(const QTreeWidgetItem* item);
// The version of its row an item keeps (as loaded, or as its last rename stored it).
qint64 TreeItemVersion(const QTreeWidgetItem* item);
void SetTreeItemVersion(QTreeWidgetItem* item, qint64 version);

// The item that keeps the id, nullptr when none does.
QTreeWidgetItem* FindTreeItem(const QTreeWidget* tree, int id);
// Makes the item that keeps the id the current one; false when none does.
bool SelectTreeItem(QTreeWidget* tree, int id);

} // namespace core
