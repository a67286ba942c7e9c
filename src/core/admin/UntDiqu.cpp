/*
 * Data functions for the region table Diqu, and the dialog that shows the regions as a tree.
 * loadRegions reads every row, buildTree nests the rows by ParentID, and LoadTree turns the nodes
 * into QTreeWidget items that carry the region id under kIdRole, so a selection maps back to a
 * row. addRegion and deleteRegion each lock a row inside a transaction, so a sub-region added at
 * one desk and a delete of its parent at another see each other. In maintenance mode the menu and
 * toolbar open TFrmDiquSX and reload the tree after a save. In picker mode a choice writes
 * pickText into the target edit and closes the window.
 */
#include "core/admin/UntDiqu.h"

#include "core/base/ActionRight.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/admin/UntDiquSX.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

namespace core {

namespace diqu {

namespace {

// The column indexes follow kRegionColumns: 0 AddID, 1 AddCode, 2 AddName, 3 ParentID, 4 Paths, 5
// RowVersion. A NULL ParentID leaves parentId empty, which makes the row a top region.
Region readRegion(const db::Query& q) {
    Region r;
    r.id = static_cast<int>(q.integer(0));
    r.code = q.text(1).trimmed();
    r.name = q.text(2).trimmed();
    if (!q.isNull(3))
        r.parentId = static_cast<int>(q.integer(3));
    r.paths = q.text(4).trimmed();
    r.rowVersion = q.integer(5);
    return r;
}

// loadRegions and findRegion both append their own clause to this select, so readRegion's column
// indexes hold for both.
const QString kRegionColumns = QStringLiteral("SELECT AddID, AddCode, AddName, ParentID, Paths, RowVersion FROM Diqu");

} // namespace

// The ORDER BY gives a stable list only; buildTree sorts again by id, so it does not rely on this
// order.
std::vector<Region> loadRegions(db::Connection& conn) {
    db::Query q(conn, kRegionColumns + QStringLiteral(" ORDER BY AddID"));
    q.exec();
    std::vector<Region> out;
    while (q.next())
        out.push_back(readRegion(q));
    return out;
}

// Returns nullopt when no row has the id.
std::optional<Region> findRegion(db::Connection& conn, int id) {
    db::Query q(conn, kRegionColumns + QStringLiteral(" WHERE AddID = ?"));
    q.bind(id).exec();
    if (!q.next())
        return std::nullopt;
    return readRegion(q);
}

// Sorting the pointers by id before grouping keeps each childrenOf list in id order. Example: rows
// (5, parent 2), (2, no parent), (3, parent 2) give tops [2] and childrenOf[2] = [3, 5], so the
// tree is 2 with children 3 then 5.
std::vector<RegionNode> buildTree(const std::vector<Region>& regions) {
    std::vector<const Region*> sorted;
    for (const auto& r : regions)
        sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](const Region* a, const Region* b) { return a->id < b->id; });
    std::map<int, std::vector<const Region*>> childrenOf;
    std::vector<const Region*> tops;
    for (const Region* r : sorted) {
        if (r->parentId)
            childrenOf[*r->parentId].push_back(r);
        else
            tops.push_back(r);
    }
    // Depth-first from the tops; a region reachable from no top (its parent is missing) is left out.
    std::function<RegionNode(const Region*, int)> make = [&](const Region* r, int depth) {
        RegionNode node{r->id, r->name, {}};
        const auto it = childrenOf.find(r->id);
        // Nodes at depth 64 get no children, and a row naming itself as parent is skipped.
        // Together these bound the recursion whatever ParentID holds.
        if (it != childrenOf.end() && depth < 64)
            for (const Region* c : it->second)
                if (c->id != r->id)
                    node.children.push_back(make(c, depth + 1));
        return node;
    };
    std::vector<RegionNode> out;
    for (const Region* r : tops)
        out.push_back(make(r, 0));
    return out;
}

// A parentId below zero skips the lock and makes a top region. So does a parent lookup that
// returns no row.
int addRegion(db::Connection& conn, int parentId, const QString& code, const QString& name) {
    db::Transaction tx(conn);
    // The parent's row is held until the commit: a delete of the parent at another desk waits for
    // it and then sees its new sub-region.
    const std::optional<QVariantList> parent =
        parentId >= 0 ? db::lockAndReadRow(conn, QStringLiteral("Diqu"), QStringLiteral("AddID"), parentId,
                                           {QStringLiteral("Paths")})
                      : std::nullopt;
    int id = 0;
    {
        // The row is inserted first because its Paths must contain its own id, and that id is
        // known only once RETURNING hands it back.
        db::Query ins(conn, QStringLiteral("INSERT INTO Diqu (AddCode, AddName) VALUES (?, ?) RETURNING AddID"));
        ins.bind(code).bind(name).exec();
        if (!ins.next())
            throw db::Error(QStringLiteral("addRegion"), QStringLiteral("no id returned"));
        id = static_cast<int>(ins.integer(0));
    }
    if (parent) {
        // Example: a parent with Paths ",3," and a new id 17 give ",3,17,". ParentID is written
        // only in this branch, so a top region keeps ParentID NULL.
        const QString paths = parent->at(0).toString().trimmed() + QString::number(id) + QLatin1Char(',');
        conn.exec(QStringLiteral("UPDATE Diqu SET Paths = ?, ParentID = ? WHERE AddID = ?"), {paths, parentId, id});
    } else {
        // A top region's path is its own id between commas, for example ",17,".
        const QString paths = QLatin1Char(',') + QString::number(id) + QLatin1Char(',');
        conn.exec(QStringLiteral("UPDATE Diqu SET Paths = ? WHERE AddID = ?"), {paths, id});
    }
    // The commit also releases the lock on the parent row.
    tx.commit();
    return id;
}

// Only AddCode and AddName are written. ParentID and Paths never change here, so an edit cannot
// move a region in the tree.
void updateRegion(db::Connection& conn, const Region& loaded, const QString& code, const QString& name) {
    db::updateLoadedRow(conn, {QStringLiteral("Diqu"), QStringLiteral("AddID"), loaded.id, loaded.rowVersion},
                        QStringLiteral("AddCode = ?, AddName = ?"), {code, name});
}

// A region whose row is already gone makes lockRow return false, and the function reports it as
// deleted.
bool deleteRegion(db::Connection& conn, int id) {
    db::Transaction tx(conn);
    // Held like addRegion holds a parent, so a sub-region added meanwhile is seen by the delete.
    if (!db::lockRow(conn, QStringLiteral("Diqu"), QStringLiteral("AddID"), id))
        return true;
    // The NOT EXISTS check and the delete are one statement run under the lock. A result of 0 rows
    // therefore means a sub-region exists, including one committed by addRegion while this call
    // waited. The id is bound twice, once for each placeholder.
    const int deleted = conn.exec(
        QStringLiteral("DELETE FROM Diqu WHERE AddID = ? AND NOT EXISTS (SELECT 1 FROM Diqu sub WHERE sub.ParentID = ?)"),
        {id, id});
    tx.commit();
    return deleted > 0;
}

// Example: a region "广州市" under "广东省" gives "广东省广州市". A top region gives just its name; an unknown
// id gives an empty string.
QString pickText(db::Connection& conn, int id) {
    const std::optional<Region> region = findRegion(conn, id);
    if (!region)
        return {};
    QString parentName;
    if (region->parentId) {
        // When the parent row is missing, the scalar comes back invalid and its text is empty, so
        // only the region's own name remains.
        const QVariant v = conn.scalar(QStringLiteral("SELECT AddName FROM Diqu WHERE AddID = ?"), {*region->parentId});
        parentName = v.toString().trimmed();
    }
    return parentName + region->name;
}

} // namespace diqu

namespace {
// Serves as the window title and as the form name in the operation log's entry and leave rows.
const QString kCaption = QStringLiteral("区域地址");
// The item data role that holds the region id; selectedRegionId and selectRegion read it back.
constexpr int kIdRole = Qt::UserRole;

// A database failure of a command is shown; the form keeps what it showed.
void dbFailed(const db::Error& e) {
    ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
}
} // namespace

// The menu actions are built in both modes. Only maintenance mode attaches them to the tree's
// context menu and to a toolbar.
TFrmDiqu::TFrmDiqu(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("TFrmDiqu"));
    setWindowTitle(kCaption);
    resize(320, 420);

    TreeView1 = NewTreeView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = AddMenuAction(PopupMenu1, "N1", QStringLiteral("新增根目录(&N)"), this, [this] { N1Click(); });
    N2 = AddMenuAction(PopupMenu1, "N2", QStringLiteral("新建子目录"), this, [this] { N2Click(); });
    N3 = AddMenuAction(PopupMenu1, "N3", QStringLiteral("修改(&X)"), this, [this] { N3Click(); });
    N4 = AddMenuAction(PopupMenu1, "N4", QStringLiteral("删除(&D)"), this, [this] { N4Click(); });
    PopupMenu1->addSeparator();
    N5 = AddMenuAction(PopupMenu1, "N5", QStringLiteral("刷新(&U)"), this, [this] { N5Click(); });
    N6 = AddMenuAction(PopupMenu1, "N6", QStringLiteral("关闭(&E)"), this, [this] { close(); });

    if (mode_ == Mode::Maintenance) {
        PopupMenuOn(TreeView1, PopupMenu1);
        ToolBar1 = NewCommandBar(this, "ToolBar1", PopupMenu1->actions());
        layout->insertWidget(0, ToolBar1);
    } else {
        // A borderless drop-down that closes as soon as the operator clicks elsewhere.
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        // The picker frees itself when it closes, so it has to live on the heap rather than as a
        // stack object like the one in ShowDiqu.
        setAttribute(Qt::WA_DeleteOnClose);
        TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
        // A double-click picks the region. In maintenance mode a double-click does nothing here.
        connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelected(); });
    }
    SetFormStyle(this);
}

// The leave row is written only when FormShow wrote an entry row, so a picker never logs.
TFrmDiqu::~TFrmDiqu() {
    if (entryLogged_)
        LogFormLeft(kCaption);
}

// entryLogged_ keeps a second call from writing a second entry row. The tree is reloaded on every
// call.
void TFrmDiqu::FormShow() {
    if (mode_ == Mode::Maintenance && !entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(kCaption);
    }
    LoadTree();
}

// In picker mode, Return or Enter picks and Escape closes without a choice. In maintenance mode
// every key goes to QDialog.
void TFrmDiqu::keyPressEvent(QKeyEvent* event) {
    if (mode_ == Mode::Picker) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            ChooseSelected();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// The event goes to QDialog first, then the picker closes. The isVisible test keeps a deactivation
// of a hidden window from triggering a second close.
bool TFrmDiqu::event(QEvent* event) {
    // The picker goes away without a choice when it loses the focus.
    if (mode_ == Mode::Picker && event->type() == QEvent::WindowDeactivate && isVisible()) {
        const bool handled = QDialog::event(event);
        close();
        return handled;
    }
    return QDialog::event(event);
}

// Builds the items recursively. A null parent puts the item at the top level of TreeView1.
void TFrmDiqu::addNodes(QTreeWidgetItem* parent, const std::vector<diqu::RegionNode>& nodes) {
    for (const auto& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, n.name);
        item->setData(0, kIdRole, n.id);
        addNodes(item, n.children);
    }
}

// Remembers the current region, rebuilds every item, then selects that region again if it is still
// in the tree.
void TFrmDiqu::LoadTree() {
    const int keep = selectedRegionId();
    std::vector<diqu::RegionNode> tree;
    try {
        tree = diqu::buildTree(diqu::loadRegions(DM_data->conn()));
    } catch (const db::Error& e) {
        dbFailed(e);
        return;
    }
    TreeView1->clear();
    addNodes(nullptr, tree);
    if (keep >= 0)
        selectRegion(keep);
}

int TFrmDiqu::selectedRegionId() const {
    const QTreeWidgetItem* item = TreeView1->currentItem();
    return item ? item->data(0, kIdRole).toInt() : -1;
}

// Takes the first item with the id and expands all of its ancestors, so the selected node is
// visible.
bool TFrmDiqu::selectRegion(int id) {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, kIdRole).toInt() == id) {
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            TreeView1->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// Opens the editor in add mode with parent -1, so the new region is a top region. The tree reloads
// only when the editor saved.
void TFrmDiqu::N1Click() {
    if (ShowDiquSX(0, -1))
        LoadTree();
}

// Adds under the selected region; nothing happens when no region is selected.
void TFrmDiqu::N2Click() {
    const int id = selectedRegionId();
    if (id < 0)
        return;
    if (ShowDiquSX(0, id))
        LoadTree();
}

// Opens the editor in mode 1 on the selected region, after the base-data edit right is checked.
void TFrmDiqu::N3Click() {
    if (!MayEditBaseData())
        return;
    const int id = selectedRegionId();
    if (id < 0)
        return;
    if (ShowDiquSX(1, id))
        LoadTree();
}

// The delete right is checked through two calls: MayDeleteBaseData before the question,
// MayWrite(kDeleteBaseData) after the operator confirms.
void TFrmDiqu::N4Click() {
    if (!MayDeleteBaseData())
        return;
    const int id = selectedRegionId();
    if (id < 0)
        return;
    if (!AskYes(QStringLiteral("您是否确定要删除本地址区域？")))
        return;
    if (!MayWrite(kDeleteBaseData))
        return;
    try {
        // False means the region still has sub-regions. Nothing was deleted, and the tree is left
        // as it is.
        if (!diqu::deleteRegion(DM_data->conn(), id)) {
            ShowInfo(QStringLiteral("有下属地址,请先删除下属地址,才能删除!"));
            return;
        }
    } catch (const db::Error& e) {
        dbFailed(e);
        return;
    }
    LoadTree();
}

void TFrmDiqu::N5Click() {
    LoadTree();
}

// Works only in picker mode. target_ is a QPointer, so an edit destroyed in the meantime is
// skipped, but the window still closes.
void TFrmDiqu::ChooseSelected() {
    if (mode_ != Mode::Picker)
        return;
    const int id = selectedRegionId();
    if (id < 0)
        return;
    QString text;
    try {
        text = diqu::pickText(DM_data->conn(), id);
    } catch (const db::Error& e) {
        dbFailed(e);
        return;
    }
    if (target_)
        target_->setText(text);
    close();
}

// FormShow runs before the modal loop, so the entry row and the tree are in place before the
// window appears.
void ShowDiqu() {
    TFrmDiqu dlg(TFrmDiqu::Mode::Maintenance);
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
