/*
 * Shows the department tree in a modal dialog and routes its commands to the department property
 * dialog. LoadTree rebuilds the tree from DepartmentData. It runs on opening, after 刷新 and after
 * each successful add, edit or delete. Adding, editing and viewing go through ShowDepartmentSX in
 * modes 0, 1 and 2, while deleting asks, re-checks the right and removes the department here. The
 * popup menu and the toolbar share the same actions, and the constructor and destructor write the
 * entry and exit logs.
 */
#include "organisation/UntDepartment.h"

#include "core/base/ActionRight.h"
#include "core/base/DepartmentData.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/TreeRows.h"
#include "organisation/UntDepartmentSX.h"

#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace organisation {

namespace {
const QString kDepartmentCaption = QStringLiteral("部门管理");
} // namespace

TFrmDepartment::TFrmDepartment(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmDepartment"));
    setWindowTitle(kDepartmentCaption);
    resize(340, 460);

    TreeView1 = core::NewTreeView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = core::AddMenuAction(PopupMenu1, "N1", QStringLiteral("新增根目录(&N)"), this, [this] { N1Click(); });
    N2 = core::AddMenuAction(PopupMenu1, "N2", QStringLiteral("新建子目录"), this, [this] { N2Click(); });
    N3 = core::AddMenuAction(PopupMenu1, "N3", QStringLiteral("修改(&X)"), this, [this] { N3Click(); });
    N4 = core::AddMenuAction(PopupMenu1, "N4", QStringLiteral("删除(&D)"), this, [this] { N4Click(); });
    N5 = core::AddMenuAction(PopupMenu1, "N5", QStringLiteral("属性(&S)"), this, [this] { N5Click(); });
    PopupMenu1->addSeparator();
    N6 = core::AddMenuAction(PopupMenu1, "N6", QStringLiteral("刷新(&U)"), this, [this] { N6Click(); });
    N7 = core::AddMenuAction(PopupMenu1, "N7", QStringLiteral("关闭(&E)"), this, [this] { close(); });

    core::PopupMenuOn(TreeView1, PopupMenu1);
    // The toolbar is built from the menu's own actions, separator included, so each command
    // behaves the same from either place.
    ToolBar1 = core::NewCommandBar(this, "ToolBar1", PopupMenu1->actions());
    // Inserted at index 0 so the toolbar sits above the tree that was added first.
    layout->insertWidget(0, ToolBar1);

    core::SetFormStyle(this);
    core::LogFormEntered(kDepartmentCaption);
}

TFrmDepartment::~TFrmDepartment() {
    core::LogFormLeft(kDepartmentCaption);
}

void TFrmDepartment::LoadTree() {
    QVector<DepartmentRecord> departments;
    try {
        departments = DepartmentData::loadAll(core::DM_data->conn());
    } catch (const db::Error& e) {
        // A read error is logged, and the tree is then built from an empty list.
        core::WriteErrorLog(e, QStringLiteral("UntDepartment"), QStringLiteral("LoadTree"), QStringLiteral("读取部门"));
    }
    QVector<core::TreeRow> rows;
    int lastParent = 0;
    for (const auto& d : departments) {
        rows << core::TreeRow{d.DepartID, d.ParentID.value_or(0), d.DepartName};
        // Roots count as parent 0, so lastParent ends as the highest ParentID; parents 0, 3 and 7
        // give 7.
        lastParent = std::max(lastParent, d.ParentID.value_or(0));
    }
    const auto items = core::FillTree(TreeView1, rows);
    TreeView1->expandAll();
    // As the tree has always been left: the node that received the last children is selected.
    if (QTreeWidgetItem* item = items.value(lastParent))
        TreeView1->setCurrentItem(item);
}

int TFrmDepartment::selectedDepartId() const {
    return core::TreeItemId(TreeView1->currentItem());
}

bool TFrmDepartment::selectDepartment(int departId) {
    return core::SelectTreeItem(TreeView1, departId);
}

void TFrmDepartment::N1Click() {
    // Mode 0 with -1 adds a root department; the tree reloads only when the dialog reports a save.
    if (ShowDepartmentSX(0, -1))
        LoadTree();
}

void TFrmDepartment::N2Click() {
    const int id = selectedDepartId();
    if (id < 0)
        return;
    if (ShowDepartmentSX(0, id))
        LoadTree();
}

void TFrmDepartment::N3Click() {
    // The edit right is checked before the dialog opens, and the dialog asks again when saving.
    if (!core::MayEditBaseData())
        return;
    const int id = selectedDepartId();
    if (id < 0)
        return;
    if (ShowDepartmentSX(1, id))
        LoadTree();
}

void TFrmDepartment::N4Click() {
    if (!core::MayDeleteBaseData())
        return;
    QTreeWidgetItem* item = TreeView1->currentItem();
    const int id = core::TreeItemId(item);
    if (id < 0)
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除部门：") + item->text(0) + QStringLiteral("？")))
        return;
    // The right is asked again after the confirmation, so a right withdrawn meanwhile still stops
    // the delete.
    if (!core::MayWrite(core::kDeleteBaseData))
        return;
    if (!core::ChangeUnlessRefused([id] { DepartmentData::remove(core::DM_data->conn(), id); },
                             QStringLiteral("UntDepartment"), QStringLiteral("N4Click"), QStringLiteral("删除部门")))
        return;
    // The caption is read from item before LoadTree rebuilds the tree.
    core::write_sys_log(core::DM_data->LoginUserID, kDepartmentCaption, QStringLiteral("删除部门：") + item->text(0));
    LoadTree();
}

void TFrmDepartment::N5Click() {
    const int id = selectedDepartId();
    if (id < 0)
        return;
    // Mode 2 only shows the department, so the tree is not reloaded.
    ShowDepartmentSX(2, id);
}

void TFrmDepartment::N6Click() {
    LoadTree();
}

void ShowDepartment() {
    TFrmDepartment dlg;
    dlg.LoadTree();
    ui::execDialog(dlg);
}

} // namespace organisation
