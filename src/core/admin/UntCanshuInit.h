#pragma once

#include "db/Money.h"

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
}

namespace core {

class DataGrid;
class ListModel;

// The cash and bank accounts (CanshuInit) under their categories (CanshuMulu): data functions.
namespace canshu {

inline constexpr int kCashKind = 2;
inline constexpr int kBankKind = 3;
inline constexpr int kBothKinds = 23;

struct Category {
    int id = 0;
    QString name;
    int parentId = 0;
    int typeFlag = 0;
    qint64 rowVersion = 0;
};

struct CategoryNode {
    Category category;
    std::vector<CategoryNode> children;
};

struct Account {
    int id = 0; // 0: a new account
    int typeId = 0;
    int kind = kCashKind;
    QString code;
    QString name;
    QString notes;
    std::optional<Money> initMoney;
    qint64 rowVersion = 0; // as read; a save of a row changed or deleted since is refused
};

// The categories of cash and bank accounts, as a tree built whatever order the rows come in;
// a category whose parent is missing is left out.
std::vector<CategoryNode> loadCategoryTree(db::Connection& conn);
std::optional<Category> findCategory(db::Connection& conn, int typeId);
// Renames the category as loaded with `version` (db::updateLoadedRow).
void renameCategory(db::Connection& conn, const Category& category, const QString& name);
// The kind of account a category holds: its TypeFlag (2 cash, 3 bank).
int accountKindOf(const Category& category);

// The account list of a category, for a ListModel.
QString accountListSql();
QVariantList accountListParams(int typeId);

std::optional<Account> loadAccount(db::Connection& conn, int kemuId);
// Whether another account of the same kind (not `exceptId`) bears the code or the name.
bool codeTaken(db::Connection& conn, const QString& code, int kind, int exceptId);
bool nameTaken(db::Connection& conn, const QString& name, int kind, int exceptId);
// Adds (id 0; the new id is set) or updates an account as loaded (db::updateLoadedRow: one deleted
// or changed since is refused); code, name and notes stored trimmed. The account then carries
// the stored version.
void saveAccount(db::Connection& conn, Account& account);
// Whether ledger rows name the account as cash or bank account.
bool accountInUse(db::Connection& conn, int kemuId);
void deleteAccount(db::Connection& conn, int kemuId);

// The text a picked account shows: code "-" name.
QString accountText(const QString& code, const QString& name);

// "ADOQuery1": a list of accounts keyed by KemuID, in code order; the caller sets the columns.
ListModel* newAccountList(QObject* parent);

} // namespace canshu

// "现金银行": the docked list of cash and bank accounts, category tree on the left.
class TFrmCanshuInit : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCanshuInit(QWidget* parent = nullptr);
    ~TFrmCanshuInit() override;

    // First show: the entry row of the operation log and the category tree.
    void FormShow();
    void LoadTree();
    // Lists the accounts of the selected category.
    void OpenAccounts();
    int selectedTypeId() const; // -1 when none

    void TbAddClick();    // 新增
    void TbEditClick();   // 修改 and a double-click
    void TbDeleteClick(); // 删除
    void TbRefreshClick();
    void TbExportClick();
    void TbSearchClick();
    // In-place renaming of a category.
    void RenameCategory(QTreeWidgetItem* item);

    QTreeWidget* TreeView1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    ListModel* ADOQuery1 = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbRefresh = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbSearch = nullptr;
    QToolButton* TbExit = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void addNodes(QTreeWidgetItem* parent, const std::vector<canshu::CategoryNode>& nodes);

    bool shown_ = false;
    bool exitLogged_ = false;
    bool loadingTree_ = false;
    int listedTypeId_ = -1;
};

} // namespace core
