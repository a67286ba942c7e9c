#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;

namespace db {
class Connection;
}

namespace core {

class DataGrid;
class ListModel;

// Permitted computers (UserSysOk) and the connections open on the database: data functions.
namespace zhongduan {

struct Permitted {
    int id = 0; // SyRecnum; 0 for a new row
    QString zhongduan;
    QString ip;
    QString userList;
    QString notes;
    qint64 rowVersion = 0; // as listed; a save of a row changed or deleted since is refused
};

// The connections open on the program's database, oldest first, as hostName, spid, login_time:
// on PostgreSQL every client connection to this database, named by the application name each
// workstation sets to its computer's name; on SQLite (one workstation) this program alone.
struct OnlineQuery {
    QString sql;
    QVariantList params;
};
OnlineQuery onlineQuery(db::Connection& conn);

QString permittedListSql();
// Whether another row (not `exceptId`) has the computer name.
bool nameTaken(db::Connection& conn, const QString& name, int exceptId);
// Adds (id 0; the new id is set) or updates a row as listed (db::updateLoadedRow: one changed or
// deleted since is refused, nothing written), every text trimmed.
void savePermitted(db::Connection& conn, Permitted& row);
void deletePermitted(db::Connection& conn, int id);

} // namespace zhongduan

// "在线终端": the connections open on the program's database. Its 删除 ends no connection: a
// workstation's work in progress would be lost with it, so it tells the operator to quit the
// program on that terminal instead.
class TFrmZhongduan : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZhongduan(QWidget* parent = nullptr);
    ~TFrmZhongduan() override;

    void FormShow();
    void TbRefreshClick();
    void TbExportClick();
    void TbDeleteClick();

    DataGrid* DBGrid1 = nullptr;
    ListModel* ADOQuery1 = nullptr;
    QToolButton* TbRefresh = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbExit = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneNum = nullptr;
};

// "可用终端": edits the permitted computers.
class TFrmZhongduanQx : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Idle, New, Edit, Browse };

    explicit TFrmZhongduanQx(QWidget* parent = nullptr);
    ~TFrmZhongduanQx() override;

    void FormShow();
    void TbAddClick();    // 新增
    void TbEditClick();   // 修改
    void TbDeleteClick(); // 删除
    void TbSaveClick();   // 保存
    void TbCancelClick(); // 取消
    // A double-click on a row: shows it (browse).
    void BrowseRow(int row);

    Mode mode() const { return mode_; }
    int currentId() const { return currentId_; }

    DataGrid* DBGrid1 = nullptr;
    ListModel* ADOQuery1 = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbSave = nullptr;
    QToolButton* TbCancel = nullptr;
    QToolButton* TbClose = nullptr;
    QLineEdit* EdtZhongduan = nullptr; // 终端名称
    QLineEdit* EdtIP = nullptr;
    QLineEdit* EdtUserList = nullptr;  // 指定操作员号
    QLineEdit* EdtNotes = nullptr;     // 说明

private:
    void setMode(Mode mode);
    void clearEdits();
    void requery();

    Mode mode_ = Mode::Idle;
    int currentId_ = 0;
    qint64 currentVersion_ = 0; // the browsed row's RowVersion as listed
    bool entryLogged_ = false;
};

void ShowZhongduan();
void ShowZhongduanQx();

} // namespace core
