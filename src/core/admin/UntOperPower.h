#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace db {
class Connection;
}

namespace core {

// One node of the rights tree as read from PowerQX: its id, caption and parent (0 at the top).
struct PowerRow {
    int id = 0;
    QString name;
    int parentId = 0;
};

// One side of the rights editor (granted or forbidden rights): a forest of rights, each node
// carrying its right id; nodes of the two sides are matched by id. Siblings are kept in id order.
class PowerTree {
public:
    struct Node {
        int id = 0;
        QString name;
        int parentId = 0;  // the parent in PowerQX
        int placedUnder = 0; // the parent in this tree (0: top level)
        std::vector<int> children;
    };

    // Each row goes under the row holding its parent's id; without one (a top-level right, or a
    // parent that is not among the rows) at the top level. The order of the rows does not matter.
    void build(const std::vector<PowerRow>& rows);
    void clear();

    bool isEmpty() const { return nodes_.empty(); }
    bool contains(int id) const { return nodes_.count(id) != 0; }
    const Node* node(int id) const;
    const std::vector<int>& roots() const { return roots_; }
    // Every id, parents before their children, in display order.
    std::vector<int> preorder() const;
    std::vector<int> subtree(int id) const;
    // The ids from the top down to `id` (empty when absent).
    std::vector<int> pathTo(int id) const;

    // Places a node of another tree here: its ancestors (as that tree holds them) first; a node
    // already here is not added again; a new node goes under this tree's node of its parent's
    // id, or at the top level.
    void place(const PowerTree& from, int id);
    // Removes a node with everything below it, then every ancestor left without children.
    void removeWithEmptyAncestors(int id);
    // Removes a node with everything below it.
    void remove(int id);

private:
    void insertSorted(std::vector<int>& list, int id);
    void eraseFrom(std::vector<int>& list, int id);

    std::map<int, Node> nodes_;
    std::vector<int> roots_;
};

// The moves of the editor.
namespace powermove {
// Drops from the forbidden side every group all of whose rights are granted.
void prune(const PowerTree& granted, PowerTree& forbidden);
// Moves one right (with its subtree when it is a group) from `from` to `to`; returns the id to
// select on the other side, 0 when nothing moved.
int moveOne(PowerTree& from, PowerTree& to, int id);
// Moves every right from `from` to `to`.
void moveAll(PowerTree& from, PowerTree& to);
} // namespace powermove

// The rights tables: data functions.
namespace powerdata {

struct Operator {
    QString id;
    QString name;
    QString entry() const { return id + QStringLiteral("__") + name; }
};

std::vector<Operator> loadOperators(db::Connection& conn);
// Every node of the tree except the leaves the operator holds.
std::vector<PowerRow> forbiddenRows(db::Connection& conn, const QString& userId);
// The nodes the operator holds.
std::vector<PowerRow> grantedRows(db::Connection& conn, const QString& userId);
// Writes what the operator changed of the rights as loaded, in one transaction: grants the ids of
// `edited` that `loaded` lacks and revokes those of `loaded` that `edited` lacks. A right granted or
// revoked at another desk meanwhile and not changed here stays as that desk left it. Refused with
// db::RowGone, nothing written, when the operator no longer exists.
void saveRights(db::Connection& conn, const QString& userId, const std::vector<int>& loaded,
                const std::vector<int>& edited);
// Adds every right the source holds and the target lacks; returns how many rows were added.
// Refused with db::RowGone, nothing written, when the target no longer exists.
int pasteRights(db::Connection& conn, const QString& targetId, const QString& sourceId);
void deleteAllRights(db::Connection& conn, const QString& userId);
// Removes the operator's account and rights and clears the operator mark of the staff record.
void deleteOperator(db::Connection& conn, const QString& userId);
// Rights (of the searchable kind) whose caption contains the text, in id order.
std::vector<int> findRights(db::Connection& conn, const QString& text);

} // namespace powerdata

// "操作员权限设置": grants and withdraws the rights of one operator at a time.
class TfrmOperPower : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperPower(QWidget* parent = nullptr);
    ~TfrmOperPower() override;

    void FormShow();
    // Re-reads the operator list and selects the operator (the first when absent).
    void LoadOperators(const QString& selectId = QString());
    QString currentUserId() const;
    QString currentEntry() const;
    // Builds both trees for the current operator.
    void BuildTrees();

    void BtnToForbiddenClick();    // the selected granted right to the forbidden side
    void BtnAllToForbiddenClick(); // every granted right to the forbidden side
    void BtnToGrantedClick();      // the selected forbidden right to the granted side
    void BtnAllToGrantedClick();   // every forbidden right to the granted side
    void BtnSaveClick();
    void CopyRightsClick();        // 复制权限
    void PasteRightsClick();       // 粘贴权限
    void DeleteAllRightsClick();   // 删除所有权限
    void DeleteOperatorClick();    // 删除操作员
    // 查找 in one of the trees: asks for a name and selects the first right that matches.
    void FindRight(QTreeWidget* tree);
    // The search itself, with the answer given.
    void FindRightText(QTreeWidget* tree, const QString& answer);

    const PowerTree& granted() const { return granted_; }
    const PowerTree& forbidden() const { return forbidden_; }
    int selectedId(const QTreeWidget* tree) const; // 0 when none
    bool selectId(QTreeWidget* tree, int id);

    QListWidget* UserList = nullptr;
    QTreeWidget* LeftTree = nullptr;  // 可用权限
    QTreeWidget* RightTree = nullptr; // 禁止权限
    QToolButton* BtnToForbidden = nullptr;
    QToolButton* BtnAllToForbidden = nullptr;
    QToolButton* BtnToGranted = nullptr;
    QToolButton* BtnAllToGranted = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;
    QMenu* PopupUsers = nullptr;
    QAction* N_Copy = nullptr;
    QAction* N_Paste = nullptr;
    QAction* N_DeleteRights = nullptr;
    QAction* N_DeleteUser = nullptr;

private:
    void render(QTreeWidget* tree, const PowerTree& model, int select);
    void move(PowerTree& from, QTreeWidget* fromView, PowerTree& to, QTreeWidget* toView);
    void moveAllRights(PowerTree& from, QTreeWidget* fromView, PowerTree& to, QTreeWidget* toView);
    void setButtons();
    QMenu* treeMenu(QTreeWidget* tree);
    void logChange(const QString& entry);
    // The operator was deleted at another desk: says so and reads the list again.
    void operatorGone(const QString& entry);
    bool mayChangeRights();

    PowerTree granted_;
    PowerTree forbidden_;
    std::vector<int> loadedGrants_; // the granted side as the trees were built from the database
    std::vector<powerdata::Operator> operators_;
    QString copySource_;
    bool loading_ = false;
    bool entryLogged_ = false;
};

// Opens the rights editor modally (main menu "权限分配").
void ShowOperPower();

} // namespace core
