#include "organisation/UntDepartment.h"

#include "core/FormStyle.h"
#include "core/OperationLog.h"
#include "core/Rights.h"
#include "core/Ucommon.h"
#include "core/UntDM_data.h"
#include "organisation/DepartmentData.h"
#include "organisation/Refusal.h"
#include "organisation/TreeRows.h"
#include "organisation/UntDepartmentSX.h"

#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace organisation {

namespace {
const QString kCaption = QStringLiteral("部门管理");
} // namespace

TFrmDepartment::TFrmDepartment(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmDepartment"));
    setWindowTitle(kCaption);
    resize(340, 460);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [this](QAction*& action, const char* name, const QString& text, void (TFrmDepartment::*slot)()) {
        action = PopupMenu1->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    add(N1, "N1", QStringLiteral("新增根目录(&N)"), &TFrmDepartment::N1Click);
    add(N2, "N2", QStringLiteral("新建子目录"), &TFrmDepartment::N2Click);
    add(N3, "N3", QStringLiteral("修改(&X)"), &TFrmDepartment::N3Click);
    add(N4, "N4", QStringLiteral("删除(&D)"), &TFrmDepartment::N4Click);
    add(N5, "N5", QStringLiteral("属性(&S)"), &TFrmDepartment::N5Click);
    PopupMenu1->addSeparator();
    add(N6, "N6", QStringLiteral("刷新(&U)"), &TFrmDepartment::N6Click);
    N7 = PopupMenu1->addAction(QStringLiteral("关闭(&E)"));
    N7->setObjectName(QStringLiteral("N7"));
    connect(N7, &QAction::triggered, this, &QWidget::close);

    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });

    core::SetFormStyle(this);
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("进入") + kCaption);
}

TFrmDepartment::~TFrmDepartment() {
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("退出") + kCaption);
}

void TFrmDepartment::LoadTree() {
    QVector<DepartmentRecord> departments;
    try {
        departments = DepartmentData::loadAll(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntDepartment"), QStringLiteral("LoadTree"), QStringLiteral("读取部门"));
    }
    QVector<TreeRow> rows;
    int lastParent = 0;
    for (const auto& d : departments) {
        rows << TreeRow{d.DepartID, d.ParentID.value_or(0), d.DepartName};
        lastParent = std::max(lastParent, d.ParentID.value_or(0));
    }
    const auto items = FillTree(TreeView1, rows);
    TreeView1->expandAll();
    // As the tree has always been left: the node that received the last children is selected.
    if (QTreeWidgetItem* item = items.value(lastParent))
        TreeView1->setCurrentItem(item);
}

int TFrmDepartment::selectedDepartId() const {
    return TreeItemId(TreeView1->currentItem());
}

bool TFrmDepartment::selectDepartment(int departId) {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (TreeItemId(*it) == departId) {
            TreeView1->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TFrmDepartment::N1Click() {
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
    if (!core::DM_data->RightFlags[core::QxEdit]) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("没有修改基础资料权限！"), ui::Icon::Information);
        return;
    }
    const int id = selectedDepartId();
    if (id < 0)
        return;
    if (ShowDepartmentSX(1, id))
        LoadTree();
}

void TFrmDepartment::N4Click() {
    if (!core::DM_data->RightFlags[core::QxDelete]) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("没有删除基础资料权限！"), ui::Icon::Information);
        return;
    }
    QTreeWidgetItem* item = TreeView1->currentItem();
    const int id = TreeItemId(item);
    if (id < 0)
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除部门：") + item->text(0) + QStringLiteral("？")))
        return;
    try {
        DepartmentData::remove(core::DM_data->conn(), id);
    } catch (const Refusal& r) {
        core::ShowInfo(r.text());
        return;
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntDepartment"), QStringLiteral("N4Click"), QStringLiteral("删除部门"));
        return;
    }
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("删除部门：") + item->text(0));
    LoadTree();
}

void TFrmDepartment::N5Click() {
    const int id = selectedDepartId();
    if (id < 0)
        return;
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
