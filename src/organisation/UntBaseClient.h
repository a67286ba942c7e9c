#pragma once

#include "core/lists/MoveBatch.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
class DataGrid;
class ListModel;
}

namespace organisation {

// "往来单位": the partner categories and the partners of the chosen category, with moves to
// another category and the partner dialog. Docked; no store filter applies.
class TFrmBaseClient : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBaseClient(QWidget* parent = nullptr);

    void FormShow();
    void LoadTree();
    int selectedTypeId() const;
    bool selectCategory(int typeId);
    // The partners of exactly the selected category.
    void OpenCategory();

    void TbAddClick();        // 新增
    void TbEditClick();       // 修改 (and a double click)
    void TbDeleteClick();     // 删除
    void TbExportClick();     // 导出 / 导出数据
    void TbSearchClick();     // 搜索
    void TbImportClick();     // 导入 / 导入资料
    void SetColumnsClick();   // 设置显示列
    void ResetColumnsClick(); // 恢复默认列
    // 添加新目录 (a sibling at the top of the selected node's level) and 添加子目录 (the first
    // child of the selected node): the row is created at once and its caption opened for editing.
    QTreeWidgetItem* N_AddCategoryClick();
    QTreeWidgetItem* N_AddSubCategoryClick();
    void N_EditCategoryClick();   // 修改目录
    void N_DeleteCategoryClick(); // 删除目录
    void N_ChangeCategoryClick(); // 目录更换 (grid): remembers the partners to move
    void N_MoveClick();           // 更换目录 (tree): moves them to the selected category

    const QStringList& rememberedCodes() const { return move_.codes; }

    core::ListModel* ClientList = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QToolBar* TreeBar = nullptr; // the category commands over the tree
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbImport = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbColumns = nullptr;
    QToolButton* TbSearch = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbExit = nullptr;
    QMenu* PopupGrid = nullptr;
    QMenu* PopupTree = nullptr;
    QAction* N_ExportData = nullptr;
    QAction* N_ImportData = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneType = nullptr; // 当前目录：
    QLabel* StatusPaneNum = nullptr;  // 合计：

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTreeWidgetItem* addCategory(QTreeWidgetItem* parent, int index, const QString& caption);
    void categoryRenamed(QTreeWidgetItem* item);
    void requery();

    bool shown_ = false;
    bool filling_ = false;
    int openedTypeId_ = -1;
    MoveBatch move_;
};

} // namespace organisation
