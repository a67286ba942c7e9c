/*
 * Edits which rights, rows of PowerQX, each operator of Z_sys_user holds in UserPower. PowerTree
 * holds one side as a forest keyed by PowerId, with children and roots kept in ascending order.
 * powermove moves one right or all of them between the granted and forbidden trees, placing
 * missing ancestors so that a moved right keeps its path. powerdata reads the two row sets and
 * writes the changes, locking the operator's row in the transactions that grant. TfrmOperPower
 * builds both trees for the operator selected in UserList and records loadedGrants_. On 保存 it
 * writes only the difference between that record and the granted tree's preorder.
 */
#include "core/admin/UntOperPower.h"

#include "core/base/ActionRight.h"

#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListQuery.h"
#include "core/lists/UntInsert.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <set>

namespace core {

// ---------------------------------------------------------------------------------------------
// PowerTree

void PowerTree::clear() {
    nodes_.clear();
    roots_.clear();
}

// Returns null for an unknown id.
const PowerTree::Node* PowerTree::node(int id) const {
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

// An id already present would be added again, and every caller adds each id once.
void PowerTree::insertSorted(std::vector<int>& list, int id) {
    list.insert(std::lower_bound(list.begin(), list.end(), id), id);
}

void PowerTree::eraseFrom(std::vector<int>& list, int id) {
    // Removes every occurrence of id.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Rows with id 0, and repeats of an id, are skipped, and the first row of an id is kept. parentId
// keeps the database value, while placedUnder records where the node actually sits. For example,
// rows 10 (parent 0), 11 (parent 10) and 12 (parent 99, absent) give roots {10, 12}, with 11 under
// 10.
void PowerTree::build(const std::vector<PowerRow>& rows) {
    clear();
    for (const auto& r : rows)
        if (r.id != 0 && !contains(r.id))
            nodes_[r.id] = Node{r.id, r.name, r.parentId, 0, {}};
    // A parent chain that loops back is cut where it would close the loop.
    const auto reachesSelf = [this](int id) {
        int p = nodes_[id].parentId;
        // The step limit of size + 1 ends a loop that does not pass through id, such as id→a→b→a.
        // Stopping with p nonzero counts as a loop. In a two-node loop 5↔6 both nodes become
        // roots.
        for (std::size_t steps = 0; p != 0 && steps <= nodes_.size(); ++steps) {
            if (p == id)
                return true;
            const auto it = nodes_.find(p);
            // A chain that ends at a parent absent from the rows is no loop, and the node is still
            // placed under its own parent.
            if (it == nodes_.end())
                return false;
            p = it->second.parentId;
        }
        return p != 0;
    };
    for (auto& [id, n] : nodes_) {
        if (n.parentId != 0 && n.parentId != id && contains(n.parentId) && !reachesSelf(id)) {
            n.placedUnder = n.parentId;
            // nodes_[] is reached only after contains, so no node is created while nodes_ is being
            // iterated.
            insertSorted(nodes_[n.parentId].children, id);
        } else {
            n.placedUnder = 0;
            insertSorted(roots_, id);
        }
    }
}

// Roots are visited in ascending order, each node before its own children, which are also
// ascending. Ancestors therefore always precede descendants.
std::vector<int> PowerTree::preorder() const {
    std::vector<int> out;
    std::function<void(int)> walk = [&](int id) {
        out.push_back(id);
        for (int c : nodes_.at(id).children)
            walk(c);
    };
    for (int r : roots_)
        walk(r);
    return out;
}

// The result is the preorder of id's own subtree, or empty for an unknown id.
std::vector<int> PowerTree::subtree(int id) const {
    std::vector<int> out;
    if (!contains(id))
        return out;
    std::function<void(int)> walk = [&](int n) {
        out.push_back(n);
        for (int c : nodes_.at(n).children)
            walk(c);
    };
    walk(id);
    return out;
}

std::vector<int> PowerTree::pathTo(int id) const {
    std::vector<int> out;
    // The path runs root first along placedUnder, so 11 under 10 gives {10, 11}. It stops at a
    // node this tree lacks.
    for (int n = id; n != 0 && contains(n); n = nodes_.at(n).placedUnder)
        out.insert(out.begin(), n);
    return out;
}

// This copies only node id from the other tree and does nothing if id is already here or missing
// there. Children arrive only when they are placed themselves.
void PowerTree::place(const PowerTree& from, int id) {
    if (contains(id))
        return;
    const Node* src = from.node(id);
    if (!src)
        return;
    // Ancestors first, as the other tree holds them.
    if (src->placedUnder != 0 && !contains(src->placedUnder))
        place(from, src->placedUnder);
    Node n{src->id, src->name, src->parentId, 0, {}};
    // The node goes under its database parent if this tree holds it, else under its placement in
    // the other tree, else to the roots.
    if (src->parentId != 0 && contains(src->parentId))
        n.placedUnder = src->parentId;
    else if (src->placedUnder != 0 && contains(src->placedUnder))
        n.placedUnder = src->placedUnder;
    nodes_[id] = n;
    if (n.placedUnder != 0)
        insertSorted(nodes_[n.placedUnder].children, id);
    else
        insertSorted(roots_, id);
}

// This removes the whole subtree of id and detaches it from its parent's children or from the
// roots.
void PowerTree::remove(int id) {
    if (!contains(id))
        return;
    const std::vector<int> ids = subtree(id);
    const int parent = nodes_[id].placedUnder;
    if (parent != 0 && contains(parent))
        eraseFrom(nodes_[parent].children, id);
    else
        eraseFrom(roots_, id);
    for (int n : ids)
        nodes_.erase(n);
}

void PowerTree::removeWithEmptyAncestors(int id) {
    if (!contains(id))
        return;
    int parent = nodes_[id].placedUnder;
    remove(id);
    // Climbs and removes each ancestor left childless. If 11 is 10's only child, removing 11 also
    // removes 10, while a parent with another child stays.
    while (parent != 0 && contains(parent) && nodes_[parent].children.empty()) {
        const int up = nodes_[parent].placedUnder;
        remove(parent);
        parent = up;
    }
}

namespace powermove {

// forbiddenRows keeps a granted right that has children, so it can show up in the forbidden tree
// as a bare parent. Visiting granted ids in reverse preorder removes descendants first. A parent
// whose forbidden children are gone then becomes a leaf and is removed too. A parent still holding
// an ungranted child stays as that child's path.
void prune(const PowerTree& granted, PowerTree& forbidden) {
    const std::vector<int> ids = granted.preorder();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const PowerTree::Node* n = forbidden.node(*it);
        if (n && n->children.empty())
            forbidden.remove(*it);
    }
}

// Returns 0 when from lacks id, otherwise id. A group is copied whole in preorder, so parents come
// before children, while a leaf brings its path through place.
int moveOne(PowerTree& from, PowerTree& to, int id) {
    const PowerTree::Node* n = from.node(id);
    if (!n)
        return 0;
    if (!n->children.empty()) {
        for (int each : from.subtree(id))
            to.place(from, each);
    } else {
        to.place(from, id);
    }
    // Ancestors that keep other children stay in from, so one parent can appear in both trees.
    from.removeWithEmptyAncestors(id);
    return id;
}

void moveAll(PowerTree& from, PowerTree& to) {
    // An empty target takes a plain copy. Otherwise each node is placed in preorder, which keeps
    // the target's existing nodes.
    if (to.isEmpty()) {
        to = from;
    } else {
        for (int id : from.preorder())
            to.place(from, id);
    }
    from.clear();
}

} // namespace powermove

// ---------------------------------------------------------------------------------------------
// Data

namespace powerdata {

namespace {
std::vector<PowerRow> readRows(db::Query& q) {
    std::vector<PowerRow> out;
    while (q.next())
        out.push_back({static_cast<int>(q.integer(0)), q.text(1).trimmed(), static_cast<int>(q.integer(2))});
    return out;
}
} // namespace

std::vector<Operator> loadOperators(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT C_userid, C_username FROM Z_sys_user ORDER BY C_userid"));
    q.exec();
    std::vector<Operator> out;
    while (q.next())
        out.push_back({q.text(0).trimmed(), q.text(1).trimmed()});
    return out;
}

// Returns every right except those the user holds that have no child. A row naming itself as
// parent does not count as a child. Granted group rights thus stay here to carry their ungranted
// children, and prune later drops the ones left empty.
std::vector<PowerRow> forbiddenRows(db::Connection& conn, const QString& userId) {
    db::Query q(conn, QStringLiteral(
        "SELECT PowerId, PowerName, COALESCE(ParentPowerID, 0) FROM PowerQX WHERE PowerId NOT IN ("
        " SELECT x.PowerID FROM UserPower x WHERE x.UserID = ? AND NOT EXISTS ("
        "  SELECT 1 FROM PowerQX y WHERE y.ParentPowerID = x.PowerID AND y.PowerId <> x.PowerID))"
        " ORDER BY PowerId"));
    q.bind(userId.trimmed()).exec();
    return readRows(q);
}

// The join drops UserPower rows whose right no longer exists in PowerQX.
std::vector<PowerRow> grantedRows(db::Connection& conn, const QString& userId) {
    db::Query q(conn, QStringLiteral(
        "SELECT u.PowerID, p.PowerName, COALESCE(p.ParentPowerID, 0) FROM UserPower u "
        "JOIN PowerQX p ON p.PowerId = u.PowerID WHERE u.UserID = ? ORDER BY u.PowerID"));
    q.bind(userId.trimmed()).exec();
    return readRows(q);
}

namespace {
// Holds the operator's account row for the rest of the transaction, so that the operator is not
// deleted while his rights are written; refused when he was deleted already.
void lockOperator(db::Connection& conn, const QString& userId) {
    // A false return from lockRow becomes RowGone, which the window turns into operatorGone.
    if (!db::lockRow(conn, QStringLiteral("Z_sys_user"), QStringLiteral("C_userid"), userId))
        throw db::RowGone(QStringLiteral("save UserPower"), QStringLiteral("操作员不存在，可能已被删除！"));
}
} // namespace

// Writes only the difference, inside one transaction, after locking the operator. For example,
// loaded {1, 2, 3} and edited {2, 3, 4} insert 4 and delete 1, and other ids changed at another
// desk are untouched.
void saveRights(db::Connection& conn, const QString& userId, const std::vector<int>& loaded,
                const std::vector<int>& edited) {
    const QString user = userId.trimmed();
    const std::set<int> before(loaded.begin(), loaded.end());
    const std::set<int> after(edited.begin(), edited.end());
    db::Transaction tx(conn);
    lockOperator(conn, user);
    {
        // A right deleted from the tree meanwhile is not granted.
        db::Query grant(conn, QStringLiteral(
            "INSERT INTO UserPower (UserID, PowerID) SELECT ?, PowerId FROM PowerQX WHERE PowerId = ? "
            "AND NOT EXISTS (SELECT 1 FROM UserPower WHERE UserID = ? AND PowerID = ?)"));
        for (int id : after)
            if (!before.count(id))
                grant.bind(user).bind(id).bind(user).bind(id).exec();
    }
    {
        db::Query revoke(conn, QStringLiteral("DELETE FROM UserPower WHERE UserID = ? AND PowerID = ?"));
        for (int id : before)
            if (!after.count(id))
                revoke.bind(user).bind(id).exec();
    }
    tx.commit();
}

// Adds the source's rights that the target lacks, limited to rights still in PowerQX, and never
// removes any of the target's rights. Returns the number of rows inserted.
int pasteRights(db::Connection& conn, const QString& targetId, const QString& sourceId) {
    db::Transaction tx(conn);
    lockOperator(conn, targetId.trimmed());
    const int added = conn.exec(QStringLiteral(
        "INSERT INTO UserPower (UserID, PowerID) SELECT ?, PowerId FROM PowerQX "
        "WHERE PowerId IN (SELECT PowerID FROM UserPower WHERE UserID = ?) "
        "AND PowerId NOT IN (SELECT PowerID FROM UserPower WHERE UserID = ?)"),
        {targetId.trimmed(), sourceId.trimmed(), targetId.trimmed()});
    tx.commit();
    return added;
}

// A single statement that takes no lock and opens no transaction.
void deleteAllRights(db::Connection& conn, const QString& userId) {
    conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UserID = ?"), {userId.trimmed()});
}

void deleteOperator(db::Connection& conn, const QString& userId) {
    db::Transaction tx(conn);
    const QString id = userId.trimmed();
    // The account row first, as a save of his rights takes it: the two wait for each other
    // instead of crossing.
    db::lockRow(conn, QStringLiteral("Z_sys_user"), QStringLiteral("C_userid"), id);
    // Rights are removed before the account row.
    conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UserID = ?"), {id});
    conn.exec(QStringLiteral("DELETE FROM Z_sys_user WHERE C_userid = ?"), {id});
    // Bit 1 of FlagInt marks a staff member with an operator account.
    conn.exec(QStringLiteral("UPDATE DepartPeson SET FlagInt = FlagInt - 1 WHERE C_code = ? AND FlagInt % 2 = 1"), {id});
    tx.commit();
}

// Only rights with PowerFlag 0 whose PowerName matches the condition added by AppendContains are
// returned, in ascending id, so FindRightText tries the lowest id first.
std::vector<int> findRights(db::Connection& conn, const QString& text) {
    QString sql = QStringLiteral("SELECT PowerId FROM PowerQX WHERE PowerFlag = 0");
    QVariantList params;
    AppendContains({QStringLiteral("PowerName")}, text, sql, params);
    db::Query q(conn, sql + QStringLiteral(" ORDER BY PowerId"));
    q.bindAll(params).exec();
    std::vector<int> out;
    while (q.next())
        out.push_back(static_cast<int>(q.integer(0)));
    return out;
}

} // namespace powerdata

// ---------------------------------------------------------------------------------------------
// The window

namespace {
// Names the module for the entry and exit rows and for every write_sys_log row.
const QString kOperPowerModule = QStringLiteral("权限设置");
constexpr int kOperPowerRight = 101030;
// Both roles are Qt::UserRole. One is used on tree items in column 0 and the other on list items,
// which are separate widgets.
constexpr int kOperPowerIdRole = Qt::UserRole;
constexpr int kUserRole = Qt::UserRole;
} // namespace

// Only builds and wires widgets. FormShow loads the operators.
TfrmOperPower::TfrmOperPower(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmOperPower"));
    setWindowTitle(QStringLiteral("操作员权限设置"));
    resize(900, 620);

    UserList = new QListWidget(this);
    UserList->setObjectName(QStringLiteral("UserList"));
    LeftTree = new QTreeWidget(this);
    LeftTree->setObjectName(QStringLiteral("LeftTree"));
    RightTree = new QTreeWidget(this);
    RightTree->setObjectName(QStringLiteral("RightTree"));
    for (QTreeWidget* t : {LeftTree, RightTree}) {
        t->setHeaderHidden(true);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setContextMenuPolicy(Qt::CustomContextMenu);
    }

    const auto arrow = [this](QToolButton*& b, const char* name, const QString& text, const QString& tip) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setMinimumWidth(48);
    };
    arrow(BtnToForbidden, "BtnToForbidden", QStringLiteral(">"), QStringLiteral("禁止选定的权限"));
    arrow(BtnAllToForbidden, "BtnAllToForbidden", QStringLiteral(">>"), QStringLiteral("禁止所有权限"));
    arrow(BtnToGranted, "BtnToGranted", QStringLiteral("<"), QStringLiteral("允许选定的权限"));
    arrow(BtnAllToGranted, "BtnAllToGranted", QStringLiteral("<<"), QStringLiteral("允许所有权限"));
    BtnSave = NewPushButton(this, "BtnSave", QStringLiteral("保存"));
    BtnClose = NewPushButton(this, "BtnClose", QStringLiteral("关闭"));

    PopupUsers = new QMenu(this);
    PopupUsers->setObjectName(QStringLiteral("PopupUsers"));
    N_Copy = PopupUsers->addAction(QStringLiteral("复制权限"));
    N_Paste = PopupUsers->addAction(QStringLiteral("粘贴权限"));
    PopupUsers->addSeparator();
    N_DeleteRights = PopupUsers->addAction(QStringLiteral("删除所有权限"));
    N_DeleteUser = PopupUsers->addAction(QStringLiteral("删除操作员"));
    // 粘贴权限 stays disabled until 复制权限 has chosen a source.
    N_Paste->setEnabled(false);
    UserList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position arrives in viewport coordinates and is mapped to global coordinates for
    // the popup.
    connect(UserList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupUsers->popup(UserList->viewport()->mapToGlobal(pos)); });
    connect(N_Copy, &QAction::triggered, this, &TfrmOperPower::CopyRightsClick);
    connect(N_Paste, &QAction::triggered, this, &TfrmOperPower::PasteRightsClick);
    connect(N_DeleteRights, &QAction::triggered, this, &TfrmOperPower::DeleteAllRightsClick);
    connect(N_DeleteUser, &QAction::triggered, this, &TfrmOperPower::DeleteOperatorClick);

    // Each tree gets its own menu, so 查找 searches the tree it was opened on.
    for (QTreeWidget* t : {LeftTree, RightTree}) {
        QMenu* menu = treeMenu(t);
        connect(t, &QWidget::customContextMenuRequested, this,
                [t, menu](const QPoint& pos) { menu->popup(t->viewport()->mapToGlobal(pos)); });
    }

    auto* users = new QGroupBox(QStringLiteral("操作员列表"), this);
    (new QVBoxLayout(users))->addWidget(UserList);
    auto* grantedBox = new QGroupBox(QStringLiteral("可用权限"), this);
    (new QVBoxLayout(grantedBox))->addWidget(LeftTree);
    auto* forbiddenBox = new QGroupBox(QStringLiteral("禁止权限"), this);
    (new QVBoxLayout(forbiddenBox))->addWidget(RightTree);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    for (QToolButton* b : {BtnToForbidden, BtnAllToForbidden, BtnToGranted, BtnAllToGranted})
        arrows->addWidget(b);
    arrows->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(users, 2);
    middle->addWidget(grantedBox, 3);
    middle->addLayout(arrows);
    middle->addWidget(forbiddenBox, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("提示：人员列表右键菜单有复制和粘贴权限"), this));
    bottom->addStretch();
    bottom->addWidget(BtnSave);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(BtnToForbidden, &QToolButton::clicked, this, &TfrmOperPower::BtnToForbiddenClick);
    connect(BtnAllToForbidden, &QToolButton::clicked, this, &TfrmOperPower::BtnAllToForbiddenClick);
    connect(BtnToGranted, &QToolButton::clicked, this, &TfrmOperPower::BtnToGrantedClick);
    connect(BtnAllToGranted, &QToolButton::clicked, this, &TfrmOperPower::BtnAllToGrantedClick);
    // A double-click moves the current item, just like the single-arrow buttons.
    connect(LeftTree, &QTreeWidget::itemDoubleClicked, this, &TfrmOperPower::BtnToForbiddenClick);
    connect(RightTree, &QTreeWidget::itemDoubleClicked, this, &TfrmOperPower::BtnToGrantedClick);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmOperPower::BtnSaveClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(UserList, &QListWidget::currentRowChanged, this, [this] {
        // loading_ blocks a rebuild for each row change while LoadOperators refills the list, and
        // LoadOperators rebuilds once at the end.
        if (!loading_)
            BuildTrees();
    });
    SetFormStyle(this);
}

TfrmOperPower::~TfrmOperPower() {
    if (entryLogged_)
        LogFormLeft(kOperPowerModule);
}

QMenu* TfrmOperPower::treeMenu(QTreeWidget* tree) {
    auto* menu = new QMenu(this);
    menu->setObjectName(tree->objectName() + QStringLiteral("Menu"));
    // The menu belongs to the dialog, while expand and collapse act directly on the tree.
    connect(menu->addAction(QStringLiteral("展开")), &QAction::triggered, tree, &QTreeView::expandAll);
    connect(menu->addAction(QStringLiteral("收缩")), &QAction::triggered, tree, &QTreeView::collapseAll);
    connect(menu->addAction(QStringLiteral("查找")), &QAction::triggered, this, [this, tree] { FindRight(tree); });
    return menu;
}

void TfrmOperPower::FormShow() {
    LoadOperators();
    if (!entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(kOperPowerModule);
    }
    RightTree->setFocus();
}

// If loading fails, the list is left as it was. The row whose id equals selectId is chosen, else
// the first row, or -1 when there are no operators.
void TfrmOperPower::LoadOperators(const QString& selectId) {
    std::vector<powerdata::Operator> operators;
    try {
        operators = powerdata::loadOperators(DM_data->conn());
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    loading_ = true;
    operators_ = operators;
    UserList->clear();
    int select = operators_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < operators_.size(); ++i) {
        auto* item = new QListWidgetItem(operators_[i].entry(), UserList);
        item->setData(kUserRole, operators_[i].id);
        if (!selectId.isEmpty() && operators_[i].id == selectId)
            select = static_cast<int>(i);
    }
    UserList->setCurrentRow(select);
    loading_ = false;
    BuildTrees();
}

QString TfrmOperPower::currentUserId() const {
    const QListWidgetItem* item = UserList->currentItem();
    // The id is read from the item's data, not from its display text.
    return item ? item->data(kUserRole).toString() : QString();
}

QString TfrmOperPower::currentEntry() const {
    const QListWidgetItem* item = UserList->currentItem();
    return item ? item->text() : QString();
}

// With no operator selected, both trees are emptied.
void TfrmOperPower::BuildTrees() {
    const QString userId = currentUserId();
    PowerTree granted, forbidden;
    if (!userId.isEmpty()) {
        try {
            forbidden.build(powerdata::forbiddenRows(DM_data->conn(), userId));
            granted.build(powerdata::grantedRows(DM_data->conn(), userId));
        } catch (const db::Error& e) {
            // The trees keep what they held.
            ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
            // Returning here also leaves loadedGrants_ unchanged, so it still matches the trees on
            // screen.
            return;
        }
        powermove::prune(granted, forbidden);
    }
    granted_ = granted;
    forbidden_ = forbidden;
    // This is the baseline for the save diff. It is taken from the built tree, so rows that build
    // skipped are not part of it.
    loadedGrants_ = granted_.preorder();
    render(LeftTree, granted_, 0);
    render(RightTree, forbidden_, 0);
    setButtons();
}

// Expanded ids are collected before clearing and re-expanded after the rebuild, so a move does not
// collapse the view. A nonzero select is then selected and revealed.
void TfrmOperPower::render(QTreeWidget* tree, const PowerTree& model, int select) {
    QSet<int> expanded;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert((*it)->data(0, kOperPowerIdRole).toInt());
    tree->clear();
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* parent, int id) {
        const PowerTree::Node* n = model.node(id);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n->name);
        item->setData(0, kOperPowerIdRole, n->id);
        for (int c : n->children)
            add(item, c);
        if (expanded.contains(id))
            item->setExpanded(true);
    };
    for (int r : model.roots())
        add(nullptr, r);
    if (select != 0)
        selectId(tree, select);
}

int TfrmOperPower::selectedId(const QTreeWidget* tree) const {
    const QTreeWidgetItem* item = tree->currentItem();
    // 0 means no current item. It is never a node id, because build skips 0.
    return item ? item->data(0, kOperPowerIdRole).toInt() : 0;
}

// Selects the first item carrying id in iteration order, and expands its ancestors so it can be
// seen. Returns false when the tree does not show id.
bool TfrmOperPower::selectId(QTreeWidget* tree, int id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, kOperPowerIdRole).toInt() == id) {
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            tree->setCurrentItem(*it);
            tree->scrollToItem(*it);
            return true;
        }
    }
    return false;
}

void TfrmOperPower::setButtons() {
    // Each arrow is enabled only while its source tree holds any node.
    BtnToForbidden->setEnabled(!granted_.isEmpty());
    BtnAllToForbidden->setEnabled(!granted_.isEmpty());
    BtnToGranted->setEnabled(!forbidden_.isEmpty());
    BtnAllToGranted->setEnabled(!forbidden_.isEmpty());
}

void TfrmOperPower::move(PowerTree& from, QTreeWidget* fromView, PowerTree& to, QTreeWidget* toView) {
    const int id = selectedId(fromView);
    if (id == 0)
        return;
    const int moved = powermove::moveOne(from, to, id);
    if (moved == 0)
        return;
    render(fromView, from, 0);
    // The moved right is selected in the tree it went to.
    render(toView, to, moved);
    setButtons();
}

void TfrmOperPower::moveAllRights(PowerTree& from, QTreeWidget* fromView, PowerTree& to, QTreeWidget* toView) {
    powermove::moveAll(from, to);
    render(fromView, from, 0);
    render(toView, to, 0);
    setButtons();
}

void TfrmOperPower::BtnToForbiddenClick() {
    move(granted_, LeftTree, forbidden_, RightTree);
}

void TfrmOperPower::BtnAllToForbiddenClick() {
    moveAllRights(granted_, LeftTree, forbidden_, RightTree);
}

void TfrmOperPower::BtnToGrantedClick() {
    move(forbidden_, RightTree, granted_, LeftTree);
}

void TfrmOperPower::BtnAllToGrantedClick() {
    moveAllRights(forbidden_, RightTree, granted_, LeftTree);
}

void TfrmOperPower::logChange(const QString& entry) {
    write_sys_log(DM_data->LoginUserID, kOperPowerModule, QStringLiteral("修改操作员 [") + entry + QStringLiteral("] 权限"));
}

// The right to assign rights, asked at each change: revoked at another desk while this window
// was open, the next change is refused.
bool TfrmOperPower::mayChangeRights() {
    return MayRun({kOperPowerRight, kNoActionRight});
}

void TfrmOperPower::BtnSaveClick() {
    const QString userId = currentUserId();
    if (userId.isEmpty())
        return;
    // The right is checked before every save, not once when the window opens.
    if (!mayChangeRights())
        return;
    // The entry is captured first, because operatorGone reloads the list and changes the current
    // item.
    const QString entry = currentEntry();
    try {
        powerdata::saveRights(DM_data->conn(), userId, loadedGrants_, granted_.preorder());
    } catch (const db::RowGone&) {
        operatorGone(entry);
        return;
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    logChange(entry);
    ShowInfo(QStringLiteral("操作员 [") + entry + QStringLiteral("] 的权限修改成功!"));
    // The rebuild also resets loadedGrants_, so the next save compares against what was just
    // written.
    BuildTrees();
}

void TfrmOperPower::operatorGone(const QString& entry) {
    ShowBox(QStringLiteral("系统提示"),
            QStringLiteral("操作员 [") + entry + QStringLiteral("] 已不存在，可能已被删除，权限未保存！"),
            ui::Icon::Information);
    // The reload has no preselection, so the first operator becomes current.
    LoadOperators();
}

void TfrmOperPower::CopyRightsClick() {
    // Copying only remembers the selected id and reads nothing.
    copySource_ = currentUserId();
    N_Paste->setEnabled(!copySource_.isEmpty());
}

void TfrmOperPower::PasteRightsClick() {
    const QString userId = currentUserId();
    if (copySource_.isEmpty() || userId.isEmpty())
        return;
    if (!mayChangeRights())
        return;
    const QString entry = currentEntry();
    try {
        // Pasting writes straight to the database. LoadOperators then rebuilds the trees, so
        // unsaved moves for this operator are replaced.
        powerdata::pasteRights(DM_data->conn(), userId, copySource_);
    } catch (const db::RowGone&) {
        operatorGone(entry);
        return;
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    logChange(entry);
    ShowInfo(QStringLiteral("操作员 [") + entry + QStringLiteral("] 的权限修改成功!"));
    LoadOperators(userId);
}

void TfrmOperPower::DeleteAllRightsClick() {
    const QString userId = currentUserId();
    if (userId.isEmpty())
        return;
    if (!mayChangeRights())
        return;
    const QString entry = currentEntry();
    if (!AskYes(QStringLiteral("您是否确定要删除操作员 [") + entry + QStringLiteral("] 的所有权限？")))
        return;
    try {
        // The delete takes effect at once, and the rebuild then shows every right as forbidden.
        powerdata::deleteAllRights(DM_data->conn(), userId);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    write_sys_log(DM_data->LoginUserID, kOperPowerModule, QStringLiteral("删除操作员 [") + entry + QStringLiteral("] 所有权限"));
    ShowInfo(QStringLiteral("操作员 [") + entry + QStringLiteral("] 的权限已全部删除!"));
    BuildTrees();
}

void TfrmOperPower::DeleteOperatorClick() {
    const QString userId = currentUserId();
    if (userId.isEmpty())
        return;
    if (!mayChangeRights())
        return;
    const QString entry = currentEntry();
    // ADMIN is matched case-insensitively, and the logged-in operator is matched on the trimmed
    // login id.
    if (userId.toUpper() == QStringLiteral("ADMIN")) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("不能删除系统管理员！"), ui::Icon::Information);
        return;
    }
    if (userId == DM_data->LoginUserID.trimmed()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("不能删除当前登录的操作员！"), ui::Icon::Information);
        return;
    }
    if (!AskYes(QStringLiteral("您是否确定要删除操作员 [") + entry + QStringLiteral("]？")))
        return;
    try {
        powerdata::deleteOperator(DM_data->conn(), userId);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    write_sys_log(DM_data->LoginUserID, kOperPowerModule, QStringLiteral("删除操作员 [") + entry + QStringLiteral("]"));
    ShowInfo(QStringLiteral("操作员 [") + entry + QStringLiteral("] 已删除!"));
    // A deleted operator cannot stay the paste source.
    if (copySource_ == userId) {
        copySource_.clear();
        N_Paste->setEnabled(false);
    }
    LoadOperators();
}

void TfrmOperPower::FindRight(QTreeWidget* tree) {
    QString answer;
    // ShowInsertMsg fills answer. A blank answer makes FindRightText return without a message.
    ShowInsertMsg(QStringLiteral("权限查找"), QStringLiteral("提示：请输入权限名称..."), QString(), answer);
    FindRightText(tree, answer);
}

void TfrmOperPower::FindRightText(QTreeWidget* tree, const QString& answer) {
    if (answer.trimmed().isEmpty())
        return;
    const QString text = tree == RightTree ? answer.trimmed() : answer;
    const PowerTree& model = tree == LeftTree ? granted_ : forbidden_;
    std::vector<int> found;
    try {
        found = powerdata::findRights(DM_data->conn(), text);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    // The first found id, in ascending order, that this tree holds gets selected. If none is held,
    // the message quotes the answer as typed.
    for (int id : found) {
        if (model.contains(id)) {
            selectId(tree, id);
            return;
        }
    }
    ShowBox(QStringLiteral("系统提示"), QStringLiteral("“") + answer + QStringLiteral("”无此权限！"), ui::Icon::Information);
}

void ShowOperPower() {
    // FormShow loads and logs before the modal run.
    TfrmOperPower dlg;
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
