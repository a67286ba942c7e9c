/*
 * Reads and writes cash and bank accounts and their categories, and drives the docked window that
 * shows them. The canshu functions form the data layer: the category tree from CanshuMulu, single
 * accounts from CanshuInit, duplicate and usage checks, and updates that go through
 * db::updateLoadedRow with the RowVersion read earlier. TFrmCanshuInit builds the category tree on
 * its first show. Picking a tree item lists that category's accounts in ADOQuery1. The toolbar,
 * the popup menu and a double-click act on the highlighted row, with adds and edits done in the
 * TFrmCanshuInitEdit dialog. The loadingTree_ flag keeps a tree rebuild from opening lists or
 * writing renames.
 */
#include "core/admin/UntCanshuInit.h"

#include "core/base/ActionRight.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/DockForm.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/QueryListForm.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntCanshuInitEdit.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

namespace core {

namespace canshu {

namespace {

// The column order must match the SELECT lists of loadCategoryTree and findCategory: TypeID,
// TypeName, ParentID, TypeFlag, RowVersion. The name is trimmed as it is read.
Category readCategory(const db::Query& q) {
    return {static_cast<int>(q.integer(0)), q.text(1).trimmed(), static_cast<int>(q.integer(2)),
            static_cast<int>(q.integer(3)), q.integer(4)};
}

// True when any CanshuInit row of kind `kind`, other than `exceptId`, holds `value` in `column`;
// scalar gives an invalid QVariant when no row comes back. With exceptId 0, as for an account not
// saved yet, every row with a nonzero KemuID is checked.
bool taken(db::Connection& conn, const QString& column, const QString& value, int kind, int exceptId) {
    // The column name comes from the two fixed callers below.
    const QString sql = QStringLiteral("SELECT KemuID FROM CanshuInit WHERE ") + column
                      + QStringLiteral(" = ? AND KemuFlag = ? AND KemuID <> ? LIMIT 1");
    return conn.scalar(sql, {value, kind, exceptId}).isValid();
}

} // namespace

// Loads only categories with TypeFlag 2 or 3, then links them by ParentID. Children keep TypeID
// order because the rows arrive sorted and are appended in turn. Example: rows (1, parent 0), (2,
// parent 0) and (5, parent 2) give two roots, the second with child 5. A row with parent 9, where
// 9 is not loaded, is reachable from no root, so it is dropped together with its subtree.
std::vector<CategoryNode> loadCategoryTree(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT TypeID, TypeName, ParentID, TypeFlag, RowVersion FROM CanshuMulu "
                                     "WHERE TypeFlag IN (2, 3) ORDER BY TypeID"));
    q.exec();
    std::vector<Category> rows;
    while (q.next())
        rows.push_back(readCategory(q));
    // The pointers into `rows` stay valid because the vector is not changed after this point.
    std::map<int, std::vector<const Category*>> childrenOf;
    for (const auto& c : rows)
        childrenOf[c.parentId].push_back(&c);
    // Recursion stops at depth 64, at a category with id 0 (whose children are the roots, so
    // descending would start over), and at a child that is its own parent. Bad ParentID data
    // therefore cannot recurse without end.
    std::function<CategoryNode(const Category*, int)> make = [&](const Category* c, int depth) {
        CategoryNode node{*c, {}};
        const auto it = childrenOf.find(c->id);
        if (it != childrenOf.end() && depth < 64 && c->id != 0)
            for (const Category* child : it->second)
                if (child->id != c->id)
                    node.children.push_back(make(child, depth + 1));
        return node;
    };
    std::vector<CategoryNode> out;
    // Roots are the categories with ParentID 0; when there are none, the tree is empty.
    const auto tops = childrenOf.find(0);
    if (tops != childrenOf.end())
        for (const Category* c : tops->second)
            out.push_back(make(c, 0));
    return out;
}

// Unlike the tree, this lookup accepts any TypeFlag; it returns nullopt when no row has the id.
std::optional<Category> findCategory(db::Connection& conn, int typeId) {
    db::Query q(conn, QStringLiteral("SELECT TypeID, TypeName, ParentID, TypeFlag, RowVersion FROM CanshuMulu "
                                     "WHERE TypeID = ?"));
    q.bind(typeId).exec();
    if (!q.next())
        return std::nullopt;
    return readCategory(q);
}

// Only the id and rowVersion of `category` are used to match the row, and the name is stored as
// given, so callers trim it first. A row changed or deleted since it was read is refused.
void renameCategory(db::Connection& conn, const Category& category, const QString& name) {
    db::updateLoadedRow(conn, {QStringLiteral("CanshuMulu"), QStringLiteral("TypeID"), category.id, category.rowVersion},
                        QStringLiteral("TypeName = ?"), {name});
}

// Any flag other than cash is treated as bank: flag 2 gives 2, and flags 3 or 23 give 3.
int accountKindOf(const Category& category) {
    return category.typeFlag == kCashKind ? kCashKind : kBankKind;
}

// The grid columns and the value() lookups name these fields, so each must stay in the list;
// TypeID and KemuFlag are not shown but are read by TbEditClick.
QString accountListSql() {
    return QStringLiteral("SELECT KemuID, TypeID, KemuFlag, KemuCode, KemuName, InitMoney, Notes, RowVersion "
                          "FROM CanshuInit WHERE TypeID = ?");
}

QVariantList accountListParams(int typeId) {
    return {typeId};
}

// Reads by position, so the indexes follow this SELECT, where Notes is column 5 and InitMoney
// column 6, the reverse of the list statement.
std::optional<Account> loadAccount(db::Connection& conn, int kemuId) {
    db::Query q(conn, QStringLiteral("SELECT KemuID, TypeID, KemuFlag, KemuCode, KemuName, Notes, InitMoney, RowVersion "
                                     "FROM CanshuInit WHERE KemuID = ?"));
    q.bind(kemuId).exec();
    if (!q.next())
        return std::nullopt;
    Account a;
    a.id = static_cast<int>(q.integer(0));
    a.typeId = static_cast<int>(q.integer(1));
    a.kind = static_cast<int>(q.integer(2));
    a.code = q.text(3).trimmed();
    a.name = q.text(4).trimmed();
    a.notes = q.text(5).trimmed();
    a.initMoney = q.money(6);
    a.rowVersion = q.integer(7);
    return a;
}

bool codeTaken(db::Connection& conn, const QString& code, int kind, int exceptId) {
    return taken(conn, QStringLiteral("KemuCode"), code, kind, exceptId);
}

bool nameTaken(db::Connection& conn, const QString& name, int kind, int exceptId) {
    return taken(conn, QStringLiteral("KemuName"), name, kind, exceptId);
}

// Trims in place, so the caller's Account holds what was stored. An insert reads the new KemuID
// from RETURNING and throws db::Error when no row comes back. An update replaces rowVersion with
// the version updateLoadedRow returns, so a second save of the same object matches the row again.
void saveAccount(db::Connection& conn, Account& a) {
    a.code = a.code.trimmed();
    a.name = a.name.trimmed();
    a.notes = a.notes.trimmed();
    if (a.id == 0) {
        db::Query q(conn, QStringLiteral("INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName, Notes, InitMoney) "
                                         "VALUES (?, ?, ?, ?, ?, ?) RETURNING KemuID"));
        q.bind(a.typeId).bind(a.kind).bind(a.code).bind(a.name).bind(a.notes).bind(a.initMoney).exec();
        if (!q.next())
            throw db::Error(QStringLiteral("saveAccount"), QStringLiteral("no id returned"));
        a.id = static_cast<int>(q.integer(0));
    } else {
        a.rowVersion = db::updateLoadedRow(conn, {QStringLiteral("CanshuInit"), QStringLiteral("KemuID"), a.id, a.rowVersion},
                                           QStringLiteral("KemuCode = ?, KemuName = ?, Notes = ?, InitMoney = ?"),
                                           {a.code, a.name, a.notes, moneyToDb(a.initMoney)});
    }
}

// The id is bound four times, once per placeholder, so a match in the cash column or in any of the
// three bank columns counts as use.
bool accountInUse(db::Connection& conn, int kemuId) {
    return conn.scalar(QStringLiteral("SELECT SyRecnum FROM FinSyInfo WHERE CashID = ? OR BankID = ? OR BankID2 = ? "
                                      "OR BankID3 = ? LIMIT 1"),
                       {kemuId, kemuId, kemuId, kemuId})
        .isValid();
}

// Deletes by key without conditions; the version and usage checks are done in TbDeleteClick.
void deleteAccount(db::Connection& conn, int kemuId) {
    conn.exec(QStringLiteral("DELETE FROM CanshuInit WHERE KemuID = ?"), {kemuId});
}

// Example: code " 1001 " and name "Cash" give "1001-Cash".
QString accountText(const QString& code, const QString& name) {
    return code.trimmed() + QLatin1Char('-') + name.trimmed();
}

// The key field lets rows be found again by KemuID after a requery. The default order is by code,
// then by KemuID to settle equal codes.
ListModel* newAccountList(QObject* parent) {
    auto* list = new ListModel(parent);
    list->setObjectName(QStringLiteral("ADOQuery1"));
    list->setKeyField(QStringLiteral("KemuID"));
    list->setCodeField(QStringLiteral("KemuCode"));
    list->setDefaultOrder({{QStringLiteral("KemuCode"), true}, {QStringLiteral("KemuID"), true}});
    return list;
}

} // namespace canshu

namespace {
// Item data roles on column 0 of each tree item: the category id, its TypeFlag, and its RowVersion
// for the checked rename.
constexpr int kTypeIdRole = Qt::UserRole;
constexpr int kTypeFlagRole = Qt::UserRole + 1;
constexpr int kCategoryVersionRole = Qt::UserRole + 2; // the category's RowVersion as loaded

// The table, key field and code field that ActOnCurrentListRow uses to compare the highlighted
// account with the stored row.
const ListRowsTable kAccountRows{QStringLiteral("CanshuInit"), QStringLiteral("KemuID"), QStringLiteral("KemuCode")};

// The accounts read again after an action, the highlight kept on the same account or none.
void rereadAccounts(ListModel* list, DataGrid* grid) {
    // The key and column are taken before the requery, because row numbers may shift, or the row
    // may disappear, once it runs.
    const QVariant key = list->key(grid->currentRow());
    const int column = grid->currentColumn();
    try {
        list->requery();
    } catch (const db::Error&) {
        return;
    }
    KeepCurrentListRow(*list, grid, key, column);
}
} // namespace

TFrmCanshuInit::TFrmCanshuInit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrmCanshuInit"));
    setWindowTitle(QStringLiteral("现金银行"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    TbAdd = AddToolButton(bar, "TbAdd", QStringLiteral("新增"));
    TbEdit = AddToolButton(bar, "TbEdit", QStringLiteral("修改"));
    TbDelete = AddToolButton(bar, "TbDelete", QStringLiteral("删除"));
    TbRefresh = AddToolButton(bar, "TbRefresh", QStringLiteral("刷新"));
    TbExport = AddToolButton(bar, "TbExport", QStringLiteral("导出"));
    TbSearch = AddToolButton(bar, "TbSearch", QStringLiteral("搜索"));
    TbExit = AddToolButton(bar, "TbExit", QStringLiteral("退出"));

    TreeView1 = NewTreeView(this);
    // Editing a tree item in place, by the edit key or a click on the selected item, ends in
    // itemChanged, which renames the category.
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    ADOQuery1 = canshu::newAccountList(this);
    ADOQuery1->setColumns({
        {QStringLiteral("KemuCode"), QStringLiteral("编号"), 100},
        {QStringLiteral("KemuName"), QStringLiteral("名称"), 180},
        {QStringLiteral("InitMoney"), QStringLiteral("期初余额"), 100, true, 9, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Notes"), QStringLiteral("说明"), 260},
    });
    DBGrid1 = NewListGrid(this, ADOQuery1, QAbstractItemView::SelectRows);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("新增")), &QAction::triggered, this, &TFrmCanshuInit::TbAddClick);
    connect(PopupMenu1->addAction(QStringLiteral("修改")), &QAction::triggered, this, &TFrmCanshuInit::TbEditClick);
    connect(PopupMenu1->addAction(QStringLiteral("删除")), &QAction::triggered, this, &TFrmCanshuInit::TbDeleteClick);
    connect(PopupMenu1->addAction(QStringLiteral("导出数据")), &QAction::triggered, this, &TFrmCanshuInit::TbExportClick);
    connect(PopupMenu1->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);
    PopupMenuOn(DBGrid1, PopupMenu1);

    QSplitter* splitter = TreeBesideList(this, TreeView1, DBGrid1, 200, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter);

    connect(TbAdd, &QToolButton::clicked, this, &TFrmCanshuInit::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmCanshuInit::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmCanshuInit::TbDeleteClick);
    connect(TbRefresh, &QToolButton::clicked, this, &TFrmCanshuInit::TbRefreshClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmCanshuInit::TbExportClick);
    connect(TbSearch, &QToolButton::clicked, this, &TFrmCanshuInit::TbSearchClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    // A double-click edits the row, the same as 修改.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbEditClick(); });
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortGridByTitle(DBGrid1, column); });
    // While LoadTree rebuilds the tree, changes of the current item and of item data come from the
    // rebuild itself; loadingTree_ keeps them from opening lists or saving renames.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loadingTree_)
            OpenAccounts();
    });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!loadingTree_)
            RenameCategory(item);
    });
    SetFormStyle(this);
}

TFrmCanshuInit::~TFrmCanshuInit() = default;

// FormShow runs on the first show only. It also guards itself with shown_, so calling it before
// the widget is shown does not load twice.
void TFrmCanshuInit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_)
        FormShow();
}

// exitLogged_ keeps the leave entry to one, even when closeEvent arrives more than once.
void TFrmCanshuInit::closeEvent(QCloseEvent* event) {
    if (!exitLogged_) {
        exitLogged_ = true;
        LogFormLeft(windowTitle());
    }
    event->accept();
    CloseDockedForm(this);
}

void TFrmCanshuInit::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    LogFormEntered(windowTitle());
    // The account list is not opened here; OpenAccounts opens it when the current tree item
    // changes after loading.
    LoadTree();
}

// Recursive: each node becomes an editable item under `parent`, or a top-level item when parent is
// null. Each item carries its id, flag and version in the roles above, for selectedTypeId and
// RenameCategory.
void TFrmCanshuInit::addNodes(QTreeWidgetItem* parent, const std::vector<canshu::CategoryNode>& nodes) {
    for (const auto& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, n.category.name);
        item->setData(0, kTypeIdRole, n.category.id);
        item->setData(0, kTypeFlagRole, n.category.typeFlag);
        item->setData(0, kCategoryVersionRole, n.category.rowVersion);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        addNodes(item, n.children);
    }
}

// On a load error the message is shown and the old tree stays in place.
void TFrmCanshuInit::LoadTree() {
    std::vector<canshu::CategoryNode> tree;
    try {
        tree = canshu::loadCategoryTree(DM_data->conn());
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    loadingTree_ = true;
    TreeView1->clear();
    addNodes(nullptr, tree);
    TreeView1->expandAll();
    loadingTree_ = false;
}

int TFrmCanshuInit::selectedTypeId() const {
    const QTreeWidgetItem* item = TreeView1->currentItem();
    return item ? item->data(0, kTypeIdRole).toInt() : -1;
}

// listedTypeId_ records the category the list was opened for, or -1 when the list is closed, so
// TbAddClick adds into the category whose accounts are listed.
void TFrmCanshuInit::OpenAccounts() {
    const int typeId = selectedTypeId();
    listedTypeId_ = typeId;
    if (typeId < 0) {
        ADOQuery1->close();
        return;
    }
    ADOQuery1->setStatement(canshu::accountListSql(), canshu::accountListParams(typeId));
    try {
        ADOQuery1->open();
        SetFieldFormats(ADOQuery1, false);
    } catch (const db::Error&) {
        ADOQuery1->close(); // the grid stays empty
    }
}

void TFrmCanshuInit::RenameCategory(QTreeWidgetItem* item) {
    if (!item)
        return;
    const int typeId = item->data(0, kTypeIdRole).toInt();
    const QString name = item->text(0).trimmed();
    canshu::Category loaded;
    loaded.id = typeId;
    loaded.rowVersion = item->data(0, kCategoryVersionRole).toLongLong();
    try {
        canshu::renameCategory(DM_data->conn(), loaded, name);
        // After a success the category is read again to pick up its new RowVersion, so a later
        // rename of the same item is not refused. The QSignalBlocker keeps that setData from
        // raising itemChanged and starting another rename.
        if (const auto stored = canshu::findCategory(DM_data->conn(), typeId)) {
            const QSignalBlocker block(TreeView1);
            item->setData(0, kCategoryVersionRole, stored->rowVersion);
        }
    } catch (const db::Refused& refused) {
        // Renamed or deleted elsewhere: the typed name stays until the tree is shown again.
        ShowBox(QStringLiteral("系统提示"), refused.message(), ui::Icon::Information);
    } catch (const db::Error&) {
        // After a failed save the stored name is put back, again with signals blocked, so the
        // restore is not saved as a rename.
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存失败！"), ui::Icon::Information);
        if (const auto stored = canshu::findCategory(DM_data->conn(), typeId)) {
            const QSignalBlocker block(TreeView1);
            item->setText(0, stored->name);
        }
    }
}

// Needs an open list of a category. The category is read again so that its current TypeFlag picks
// the account kind; a missing category ends without a message, and so does any database error.
void TFrmCanshuInit::TbAddClick() {
    if (!ADOQuery1->isOpen() || listedTypeId_ < 0)
        return;
    try {
        const auto category = canshu::findCategory(DM_data->conn(), listedTypeId_);
        if (!category)
            return;
        // kemuId 0 opens the dialog for a new account, and passing no grid leaves it without
        // prior/next stepping.
        ShowCanshuInitEdit(canshu::accountKindOf(*category), category->id, 0, nullptr);
        // The requery after the dialog makes the new accounts appear.
        ADOQuery1->requery();
    } catch (const db::Error&) {
    }
}

// The grid is passed so the dialog can step through its rows. The dialog moves the grid highlight
// as it steps, so the reread afterwards keeps the highlight on the last account shown in the
// dialog.
void TFrmCanshuInit::TbEditClick() {
    const int row = DBGrid1->currentRow();
    if (!ADOQuery1->isOpen() || !CurrentListRow(*ADOQuery1, row))
        return;
    const int kind = ADOQuery1->value(row, QStringLiteral("KemuFlag")).toInt();
    const int typeId = ADOQuery1->value(row, QStringLiteral("TypeID")).toInt();
    const int id = ADOQuery1->key(row).toInt();
    ShowCanshuInitEdit(kind, typeId, id, DBGrid1);
    rereadAccounts(ADOQuery1, DBGrid1);
}

// The right is checked before asking and again, as kDeleteBaseData, just before writing. The text
// is taken before the delete, so the log still names the account.
void TFrmCanshuInit::TbDeleteClick() {
    const int row = DBGrid1->currentRow();
    if (!ADOQuery1->isOpen() || !CurrentListRow(*ADOQuery1, row))
        return;
    if (!MayDeleteBaseData())
        return;
    const QString text = canshu::accountText(ADOQuery1->value(row, QStringLiteral("KemuCode")).toString(),
                                             ADOQuery1->value(row, QStringLiteral("KemuName")).toString());
    if (!AskYes(QStringLiteral("您是否确定要删除账户 [") + text + QStringLiteral("]？")))
        return;
    if (!MayWrite(kDeleteBaseData))
        return;
    // The account as the list showed it: one changed or deleted elsewhere since is named.
    bool inUse = false;
    // The callback returns nullopt only after deleteAccount succeeds. An account named in ledger
    // rows sets inUse and returns an empty string without deleting, and so does a database error,
    // after it is logged.
    const bool deleted = ActOnCurrentListRow(*ADOQuery1, row, kAccountRows, [&](const ListRow& r) -> std::optional<QString> {
        try {
            if (canshu::accountInUse(DM_data->conn(), r.key.toInt())) {
                inUse = true;
                return QString();
            }
            canshu::deleteAccount(DM_data->conn(), r.key.toInt());
        } catch (const db::Error& e) {
            WriteErrorLog(e, QStringLiteral("UntCanshuInit"), QStringLiteral("TbDeleteClick"), QStringLiteral("删除账户！"));
            return QString();
        }
        return std::nullopt;
    });
    if (inUse)
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("该账户已有收付款记录，不能删除！"), ui::Icon::Information);
    if (deleted)
        write_sys_log(DM_data->LoginUserID, windowTitle(), QStringLiteral("删除账户:") + text);
    // The list is read again in every case, so an account removed elsewhere also drops out.
    rereadAccounts(ADOQuery1, DBGrid1);
}

void TFrmCanshuInit::TbRefreshClick() {
    OpenAccounts();
}

// Export and quick search do nothing on a closed or empty list.
void TFrmCanshuInit::TbExportClick() {
    if (ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0)
        ExportGridToExcel(ADOQuery1, DBGrid1, windowTitle() + QStringLiteral("表"), QString());
}

void TFrmCanshuInit::TbSearchClick() {
    // currentColumn is -1 when there is no current cell; max turns that into the first column.
    if (ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0)
        ShowQuickLocate(DBGrid1, std::max(0, DBGrid1->currentColumn()));
}

} // namespace core
