#pragma once

#include "core/lists/MoveBatch.h"
#include "organisation/StaffListQuery.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace core {
class DataGrid;
class ListModel;
}

namespace organisation {

// "人员管理": the department tree and the staff of the chosen department, with the search
// panel, moves to another department, the batch edit and the staff dialog. Docked; shows the
// staff of every store.
class TFrmperson : public QWidget {
    Q_OBJECT
public:
    explicit TFrmperson(QWidget* parent = nullptr);
    ~TFrmperson() override;

    // Layout, entry log row and the tree; run once, on the first show.
    void FormShow();
    void LoadTree();
    int selectedDepartId() const;
    bool selectDepartment(int departId);
    // Runs the staff query; false on a database error (shown).
    bool OpenList(const StaffListQuery& query);

    void TreeView1Click();   // staff of exactly the selected department
    void N_ViewAllClick();   // 查看全部: the department and everything below it
    void BtnQueryClick();    // 查询 of the search panel
    void TbQueryClick();     // shows or hides the search panel
    void TbAddClick();       // 新增
    void TbEditClick();      // 修改 (and a double click)
    void TbDeleteClick();    // 删除
    void TbBatchClick();     // 批量修改
    void TbExportClick();    // 导出 / 导出数据
    void TbSmsClick();       // 短信: 员工短信 to the people of the list
    void TbSearchClick();    // 搜索
    void TbImportClick();    // 导入 / 导入人员
    void SetColumnsClick();  // 设置显示列
    void ResetColumnsClick(); // 恢复默认列
    void N_ChangeDepartClick(); // 更换部门 (grid): remembers the people to move
    void N_MoveClick();         // 部门更换 (tree): moves them to the selected department

    const QStringList& rememberedCodes() const { return move_.codes; }

    core::ListModel* PensonList = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbImport = nullptr;
    QToolButton* TbBatch = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbColumns = nullptr;
    QToolButton* TbSearch = nullptr;
    QToolButton* TbQuery = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbSms = nullptr;
    QToolButton* TbExit = nullptr;
    QAction* actSetColumns = nullptr;
    QAction* actResetColumns = nullptr;
    QMenu* PopupGrid = nullptr;
    QMenu* PopupTree = nullptr;
    QAction* N_ExportData = nullptr;
    QAction* N_ImportPerson = nullptr;

    QFrame* PanelSearch = nullptr;
    QLineEdit* EdtCode = nullptr;        // 人员编号
    QLineEdit* EdtName = nullptr;        // 姓名
    QCheckBox* ChkDriver = nullptr;      // 驾驶员
    QCheckBox* ChkSalesman = nullptr;    // 业务员
    QCheckBox* ChkFinance = nullptr;     // 财务人员
    QCheckBox* ChkInformation = nullptr; // 信息人员
    QCheckBox* ChkOther = nullptr;       // 其他人员
    QComboBox* CBBirthday = nullptr;     // 近期生日
    QCheckBox* ChkStopped = nullptr;     // 含停用
    QPushButton* BtnQuery = nullptr;     // 查询

    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneNum = nullptr;     // 合计：
    QLabel* StatusPaneDepart = nullptr;  // 当前部门：

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    StaffListQuery newQuery() const;
    void requery();

    bool shown_ = false;
    bool hasQuery_ = false;
    StaffListQuery lastQuery_;
    MoveBatch move_;
};

} // namespace organisation
