#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;

namespace organisation {

// "部门管理": the tree of departments with their popup menu.
class TFrmDepartment : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDepartment(QWidget* parent = nullptr);
    ~TFrmDepartment() override;

    // Builds the tree from the departments: on showing, after 刷新 and after each save.
    void LoadTree();
    int selectedDepartId() const; // -1 when no node is selected
    bool selectDepartment(int departId);

    void N1Click(); // 新增根目录(&N)
    void N2Click(); // 新建子目录
    void N3Click(); // 修改(&X)
    void N4Click(); // 删除(&D)
    void N5Click(); // 属性(&S)
    void N6Click(); // 刷新(&U)

    QTreeWidget* TreeView1 = nullptr;
    QToolBar* ToolBar1 = nullptr; // the menu's commands as buttons
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr; // 关闭(&E)
};

// Opens the department tree modally (main menu "部门设置").
void ShowDepartment();

} // namespace organisation
