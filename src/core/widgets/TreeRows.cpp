/*
 * ArrangeTree turns flat rows into a depth-first order of slots, each naming its row and its
 * parent's row. FillTree creates tree items in that order, so every parent item exists before its
 * children. Items keep the id under Qt::UserRole and the version under kTreeVersionRole, which the
 * lookup helpers read back.
 */
#include "core/widgets/TreeRows.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>

namespace core {

namespace {
constexpr int kTreeVersionRole = Qt::UserRole + 1;
} // namespace

QVector<TreeSlot> ArrangeTree(const QVector<TreeRow>& rows) {
    QHash<int, int> indexOfId;
    for (int i = 0; i < rows.size(); ++i)
        indexOfId.insert(rows[i].id, i);

    std::map<int, QVector<int>> children; // parent row -> child rows
    QVector<int> tops;
    for (int i = 0; i < rows.size(); ++i) {
        const auto parent = indexOfId.constFind(rows[i].parentId);
        // A row is a top when its parentId is 0, names no row, or names the row itself; with
        // duplicate ids the last row holding an id wins.
        if (rows[i].parentId == 0 || parent == indexOfId.constEnd() || *parent == i)
            tops << i;
        else
            children[*parent] << i;
    }
    const auto byId = [&rows](int a, int b) { return rows[a].id < rows[b].id; };
    std::sort(tops.begin(), tops.end(), byId);
    for (auto& [parent, list] : children)
        std::sort(list.begin(), list.end(), byId);

    QVector<TreeSlot> out;
    QVector<bool> placed(rows.size(), false);
    const auto place = [&](int top) {
        // An explicit stack is used; children are pushed in reverse so that the smallest id pops
        // first.
        QVector<TreeSlot> stack{{top, -1}};
        while (!stack.isEmpty()) {
            const TreeSlot slot = stack.takeLast();
            // placed keeps a row from being emitted twice when it is reached a second time.
            if (placed[slot.row])
                continue;
            placed[slot.row] = true;
            out << slot;
            const auto it = children.find(slot.row);
            if (it == children.end())
                continue;
            for (auto c = it->second.crbegin(); c != it->second.crend(); ++c)
                stack << TreeSlot{*c, slot.row};
        }
    };
    for (int top : tops)
        place(top);
    // Rows whose parents form a cycle are never reached from the top: show them at the top.
    QVector<int> rest;
    for (int i = 0; i < rows.size(); ++i)
        if (!placed[i])
            rest << i;
    std::sort(rest.begin(), rest.end(), byId);
    for (int r : rest)
        if (!placed[r])
            place(r);
    return out;
}

QHash<int, QTreeWidgetItem*> FillTree(QTreeWidget* tree, const QVector<TreeRow>& rows) {
    tree->clear();
    QHash<int, QTreeWidgetItem*> items;
    QVector<QTreeWidgetItem*> byRow(rows.size(), nullptr);
    for (const TreeSlot& slot : ArrangeTree(rows)) {
        const TreeRow& r = rows[slot.row];
        // byRow[slot.parentRow] is already set because ArrangeTree emits a parent before its
        // children.
        auto* item = slot.parentRow < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(byRow[slot.parentRow]);
        item->setText(0, r.caption);
        item->setData(0, Qt::UserRole, r.id);
        item->setData(0, kTreeVersionRole, r.version);
        byRow[slot.row] = item;
        items.insert(r.id, item);
    }
    return items;
}

int TreeItemId(const QTreeWidgetItem* item) {
    if (!item)
        return -1;
    const QVariant id = item->data(0, Qt::UserRole);
    // It gives -1 for a null item or one without an id.
    return id.isValid() ? id.toInt() : -1;
}

qint64 TreeItemVersion(const QTreeWidgetItem* item) {
    return item ? item->data(0, kTreeVersionRole).toLongLong() : 0;
}

void SetTreeItemVersion(QTreeWidgetItem* item, qint64 version) {
    if (item)
        item->setData(0, kTreeVersionRole, version);
}

QTreeWidgetItem* FindTreeItem(const QTreeWidget* tree, int id) {
    // The iterator takes a non-const tree; the walk covers every item and returns the first id
    // match.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (TreeItemId(*it) == id)
            return *it;
    return nullptr;
}

bool SelectTreeItem(QTreeWidget* tree, int id) {
    QTreeWidgetItem* item = FindTreeItem(tree, id);
    if (item)
        tree->setCurrentItem(item);
    return item != nullptr;
}

} // namespace core
