/*
 * A window for business partners (ClientInfo rows) grouped in a category tree, with the tree on
 * the left and the chosen category's partners in a grid on the right. Clicking a tree item opens
 * its category and records it in openedTypeId_, which adding, refreshing and moving rely on. After
 * each change, requery reopens that category and keeps the highlighted partner by key. Categories
 * are added, renamed in place, deleted and moved through PartnerData, and filling_ keeps
 * code-driven tree edits from being taken as renames. Moving partners takes two commands: one
 * picks grid rows into move_, and a later one moves them to the tree's current item.
 */
#include "organisation/UntBaseClient.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/MoveBatch.h"
#include "core/lists/QueryListForm.h"
#include "core/widgets/DockForm.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/TreeRows.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseEditClient.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace organisation {

namespace {

// The settings section under which the grid's column layout is stored and restored.
const QString kSection = QStringLiteral("DBGrid1_kh");
const QString kNewCategory = QStringLiteral("新增目录");
// The table name the Excel import is offered for.
const QString kTable = QStringLiteral("ClientInfo");

} // namespace

TFrmBaseClient::TFrmBaseClient(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrmBaseClient"));
    setWindowTitle(QStringLiteral("往来单位"));
    resize(1100, 680);

    // Rows are keyed by ClientID, which edit, delete and requery read back, and are ordered by
    // ClientCode by default.
    ClientList = new core::ListModel(this);
    ClientList->setObjectName(QStringLiteral("ClientList"));
    ClientList->setKeyField(QStringLiteral("ClientID"));
    ClientList->setCodeField(QStringLiteral("ClientCode"));
    ClientList->setDefaultOrder({{QStringLiteral("ClientCode"), true}});
    ClientList->setColumns(core::TextColumns({
        {"ClientCode", u"单位编号", 80},   {"ClientName", u"单位名称", 160}, {"Connector", u"联系人", 70},
        {"TelePhone", u"联系电话", 100},   {"MobilePhone", u"手机", 100},    {"Address", u"联系地址", 160},
        {"Fax", u"传真", 90},              {"Email", u"Email", 120},         {"LeixingFlagName", u"类型", 70},
        {"KaihuBank", u"开户行", 120},     {"KaihuBankCode", u"银行帐号", 140}, {"Notes", u"备注", 150},
    }));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TbImport = core::AddToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    TbAdd = core::AddToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::AddToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDelete = core::AddToolButton(ToolBar1, "TbDelete", QStringLiteral("删除"));
    TbColumns = core::AddToolButton(ToolBar1, "TbColumns", QStringLiteral("列设置"));
    core::AttachColumnMenu(TbColumns, this, [this] { SetColumnsClick(); }, [this] { ResetColumnsClick(); });
    TbSearch = core::AddToolButton(ToolBar1, "TbSearch", QStringLiteral("搜索"));
    TbExport = core::AddToolButton(ToolBar1, "TbExport", QStringLiteral("导出"));
    TbExit = core::AddToolButton(ToolBar1, "TbExit", QStringLiteral("退出"));

    TreeView1 = core::NewTreeView(this);
    TreeBar = new QToolBar(this);
    TreeBar->setObjectName(QStringLiteral("TreeBar"));
    DBGrid1 = core::NewListGrid(this, ClientList, QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QWidget* splitter = core::TreeBesideList(this, core::BarAboveView(this, TreeBar, TreeView1), DBGrid1, 200, 900);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPaneType = new QLabel(QStringLiteral("当前目录："), StatusBar1);
    StatusPaneNum = new QLabel(QStringLiteral("合计："), StatusBar1);
    StatusBar1->addWidget(StatusPaneType, 2);
    StatusBar1->addWidget(StatusPaneNum, 1);

    core::StackEdgeToEdge(this, {ToolBar1, splitter, StatusBar1}, splitter);

    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    PopupGrid->addAction(QStringLiteral("新增"), this, &TFrmBaseClient::TbAddClick);
    PopupGrid->addAction(QStringLiteral("修改"), this, &TFrmBaseClient::TbEditClick);
    PopupGrid->addAction(QStringLiteral("删除"), this, &TFrmBaseClient::TbDeleteClick);
    PopupGrid->addAction(QStringLiteral("目录更换"), this, &TFrmBaseClient::N_ChangeCategoryClick);
    // Kept so FormShow can enable the export command by right, like TbExport.
    N_ExportData = PopupGrid->addAction(QStringLiteral("导出数据"), this, &TFrmBaseClient::TbExportClick);
    PopupGrid->addAction(QStringLiteral("退出"), this, &QWidget::close);
    PopupTree = new QMenu(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    PopupTree->addAction(QStringLiteral("添加新目录"), this, [this] { N_AddCategoryClick(); });
    PopupTree->addAction(QStringLiteral("添加子目录"), this, [this] { N_AddSubCategoryClick(); });
    PopupTree->addAction(QStringLiteral("修改目录"), this, &TFrmBaseClient::N_EditCategoryClick);
    PopupTree->addAction(QStringLiteral("删除目录"), this, &TFrmBaseClient::N_DeleteCategoryClick);
    PopupTree->addAction(QStringLiteral("更换目录"), this, &TFrmBaseClient::N_MoveClick);
    // Kept so FormShow can enable it by the import setting, like TbImport.
    N_ImportData = PopupTree->addAction(QStringLiteral("导入资料"), this, &TFrmBaseClient::TbImportClick);
    PopupTree->addSeparator();
    PopupTree->addAction(QStringLiteral("设置显示列"), this, &TFrmBaseClient::SetColumnsClick);
    PopupTree->addAction(QStringLiteral("恢复默认列"), this, &TFrmBaseClient::ResetColumnsClick);
    core::PopupMenuOn(DBGrid1, PopupGrid);
    core::PopupMenuOn(TreeView1, PopupTree);
    // The first five tree actions, from adding a category to moving partners; import and the
    // column settings stay in the menu only.
    core::AddCommandButtons(TreeBar, PopupTree->actions().mid(0, 5)); // the category commands

    connect(TbImport, &QToolButton::clicked, this, &TFrmBaseClient::TbImportClick);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmBaseClient::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmBaseClient::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmBaseClient::TbDeleteClick);
    connect(TbSearch, &QToolButton::clicked, this, &TFrmBaseClient::TbSearchClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmBaseClient::TbExportClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    // OpenCategory reads the tree's current item, which the click has just set.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { OpenCategory(); });
    // itemChanged also fires when code sets an item's text, flags or data, so categoryRenamed
    // ignores it while filling_ is set.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { categoryRenamed(item); });
    connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortGridByTitle(DBGrid1, column); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbEditClick(); });

    core::SetFormStyle(this);
}

void TFrmBaseClient::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmBaseClient::FormShow() {
    // showEvent runs on every show; shown_ limits this setup to the first one, so a window hidden
    // and shown again keeps its tree and list.
    if (shown_)
        return;
    shown_ = true;
    core::LoadGridSettings(DBGrid1, kSection);
    const bool mayExport = core::DM_data->RightFlags[core::QxExport];
    TbExport->setEnabled(mayExport);
    N_ExportData->setEnabled(mayExport);
    const bool canImport = core::excelimport::importOffered(kTable);
    TbImport->setEnabled(canImport);
    N_ImportData->setEnabled(canImport);
    core::write_sys_log(core::DM_data->LoginUserID, QStringLiteral("往来单位管理"), QStringLiteral("进入往来单位管理"));
    LoadTree();
}

void TFrmBaseClient::closeEvent(QCloseEvent* event) {
    core::write_sys_log(core::DM_data->LoginUserID, QStringLiteral("供应商客户管理"), QStringLiteral("退出供应商客户管理"));
    event->accept();
    core::CloseDockedForm(this);
}

void TFrmBaseClient::LoadTree() {
    // The highlighted category is remembered before the tree is refilled and highlighted again
    // afterwards if it still exists; it is -1 when nothing was highlighted.
    const int keep = selectedTypeId();
    QVector<core::TreeRow> rows;
    // On a read error the error is logged and the tree is filled from an empty row list.
    try {
        rows = PartnerData::categories(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntBaseClient"), QStringLiteral("LoadTree"), QStringLiteral("读取往来单位目录"));
    }
    // FillTree and the flag changes below fire itemChanged; with filling_ set, these are not taken
    // as renames and written to the database.
    filling_ = true;
    core::FillTree(TreeView1, rows);
    // Names are edited in place, by operators who may change base data.
    if (core::HasRight(core::kEditBaseData.right))
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
    filling_ = false;
    TreeView1->expandAll();
    if (keep >= 0)
        selectCategory(keep);
}

int TFrmBaseClient::selectedTypeId() const {
    return core::TreeItemId(TreeView1->currentItem());
}

bool TFrmBaseClient::selectCategory(int typeId) {
    return core::SelectTreeItem(TreeView1, typeId);
}

void TFrmBaseClient::OpenCategory() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    const int id = core::TreeItemId(item);
    // A negative id leaves the opened category and the list as they were.
    if (id < 0)
        return;
    openedTypeId_ = id;
    StatusPaneType->setText(QStringLiteral("当前目录：") + item->text(0));
    // Only this category's partners are listed. LeixingFlagName turns the type number into its
    // text, and any value outside 0 to 5 is shown as other.
    ClientList->setStatement(
        QStringLiteral("SELECT ClientID, TypeID, ClientCode, ClientName, Connector, TelePhone, MobilePhone, Fax, Address, "
                       "Email, LeixingFlag, KaihuBank, KaihuBankCode, XyMoneys, Chaoqi, Notes, RowVersion, "
                       "CASE LeixingFlag WHEN 0 THEN '供应商' WHEN 1 THEN '门店' WHEN 2 THEN '保险公司' "
                       "WHEN 3 THEN '保养公司' WHEN 4 THEN '加油站' WHEN 5 THEN '车管所' ELSE '其他' END AS LeixingFlagName "
                       "FROM ClientInfo WHERE TypeID = ?"),
        {id});
    try {
        ClientList->open();
    } catch (const db::Error&) {
        // The list stays empty.
    }
    // Formats and the total are set even when open failed, so the panes show the empty list's
    // count.
    core::SetFieldFormats(ClientList, true);
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(ClientList->totalRows()));
    if (ClientList->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

// The category's partners again, the highlight kept on the same partner by his key, or none.
void TFrmBaseClient::requery() {
    // Nothing is reloaded when no category was opened or it has left the tree. Selecting it first
    // matters because OpenCategory reads the tree's current item, which may by now be another
    // category that was never opened.
    if (openedTypeId_ < 0 || !selectCategory(openedTypeId_))
        return;
    // Key and column are captured before OpenCategory replaces the rows, because the partner's row
    // number may differ afterwards.
    const QVariant key = ClientList->isOpen() ? ClientList->key(DBGrid1->currentRow()) : QVariant();
    const int column = DBGrid1->currentColumn();
    OpenCategory();
    if (ClientList->isOpen())
        core::KeepCurrentListRow(*ClientList, DBGrid1, key, column);
}

void TFrmBaseClient::TbAddClick() {
    // A partner belongs to a category: say what is missing instead of doing nothing.
    if (openedTypeId_ < 0) {
        core::ShowInfo(TreeView1->topLevelItemCount() == 0 ? QStringLiteral("请先添加类别")
                                                           : QStringLiteral("请先选择类别"));
        return;
    }
    if (!core::MayEditBaseData())
        return;
    ShowBaseEditClient(openedTypeId_, 0);
    // The list is requeried whatever the dialog did, so a saved partner shows up.
    requery();
}

void TFrmBaseClient::TbEditClick() {
    const int row = DBGrid1->currentRow();
    if (!ClientList->isOpen() || !core::CurrentListRow(*ClientList, row))
        return;
    ShowBaseEditClient(openedTypeId_, ClientList->value(row, QStringLiteral("ClientID")).toInt(), DBGrid1);
    requery();
}

void TFrmBaseClient::TbDeleteClick() {
    const int row = DBGrid1->currentRow();
    if (!ClientList->isOpen() || !core::CurrentListRow(*ClientList, row))
        return;
    if (!core::MayDeleteBaseData())
        return;
    // The name is taken before the delete because the row is gone afterwards; it goes into both
    // the question and the log.
    const QString name = ClientList->value(row, QStringLiteral("ClientName")).toString().trimmed();
    if (!core::AskYes(QStringLiteral("您是否确定要删除往来单位：") + name + QStringLiteral("？")))
        return;
    // Rights are checked before the question and again here, once it has been answered.
    if (!core::MayWrite(core::kDeleteBaseData))
        return;
    // The partner as the list showed him: one changed or deleted elsewhere since is named. A
    // refusal is told once the transaction has ended.
    const bool deleted = core::ChangeCurrentListRow(
        *ClientList, row, {QStringLiteral("ClientInfo"), QStringLiteral("ClientID"), QStringLiteral("ClientCode")},
        [](const core::ListRow& r) { PartnerData::remove(core::DM_data->conn(), r.key.toInt()); },
        QStringLiteral("UntBaseClient"), QStringLiteral("TbDeleteClick"), QStringLiteral("删除往来单位"));
    // Only a delete that went through is logged. The list is requeried either way, so a partner
    // changed or removed elsewhere shows as it now is.
    if (deleted)
        core::write_sys_log(core::DM_data->LoginUserID, QStringLiteral("往来单位管理"), QStringLiteral("删除往来单位：") + name);
    requery();
}

void TFrmBaseClient::TbExportClick() {
    core::ExportListIfAllowed(ClientList, DBGrid1, QStringLiteral("客户信息表"));
}

void TFrmBaseClient::TbSearchClick() {
    core::ShowQuickLocate(DBGrid1, DBGrid1->currentColumn());
}

void TFrmBaseClient::TbImportClick() {
    if (!core::excelimport::importOffered(kTable))
        return;
    core::ShowExcelInsertList(kTable, QStringLiteral("往来单位导入"), 0);
    requery();
}

void TFrmBaseClient::SetColumnsClick() {
    core::ChooseGridColumns(DBGrid1, kSection);
}

void TFrmBaseClient::ResetColumnsClick() {
    core::ResetGridLayout(kSection);
}

QTreeWidgetItem* TFrmBaseClient::addCategory(QTreeWidgetItem* parent, int index, const QString& caption) {
    if (!core::MayEditBaseData())
        return nullptr;
    // Top-level categories get parent id 0.
    const int parentId = parent ? core::TreeItemId(parent) : 0;
    int id = -1;
    try {
        // The row is stored under kNewCategory, whatever caption the item shows. The name the
        // operator then types reaches the database through categoryRenamed.
        id = PartnerData::addCategory(core::DM_data->conn(), kNewCategory, parentId);
    } catch (const db::Error&) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("添加失败！"), ui::Icon::Information);
        return nullptr;
    }
    // Inserting and setting the item's data fire itemChanged; filling_ keeps that from being saved
    // as a rename.
    filling_ = true;
    auto* item = new QTreeWidgetItem;
    item->setText(0, caption);
    item->setData(0, Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent) {
        parent->insertChild(index, item);
        parent->setExpanded(true);
    } else {
        TreeView1->insertTopLevelItem(index, item);
    }
    filling_ = false;
    TreeView1->setCurrentItem(item);
    // Opens the in-place editor at once, so the new category is named straight after it is made.
    TreeView1->editItem(item);
    return item;
}

QTreeWidgetItem* TFrmBaseClient::N_AddCategoryClick() {
    QTreeWidgetItem* selected = TreeView1->currentItem();
    // A new category becomes a sibling of the highlighted one, placed at the top of its level.
    // When nothing or a top-level item is highlighted, it becomes a top-level category.
    return addCategory(selected ? selected->parent() : nullptr, 0, kNewCategory);
}

QTreeWidgetItem* TFrmBaseClient::N_AddSubCategoryClick() {
    QTreeWidgetItem* selected = TreeView1->currentItem();
    // With nothing highlighted, a subcategory has no parent, so it is added at the top level.
    if (!selected)
        return addCategory(nullptr, 0, kNewCategory);
    return addCategory(selected, 0, QStringLiteral("新增子目录"));
}

void TFrmBaseClient::N_EditCategoryClick() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    // Only the editor is opened; the rename is saved by categoryRenamed when editing ends.
    if (item && core::MayEditBaseData())
        TreeView1->editItem(item);
}

void TFrmBaseClient::categoryRenamed(QTreeWidgetItem* item) {
    if (filling_ || !item)
        return;
    // The typed name stays until the tree is shown again.
    if (!core::MayWrite(core::kEditBaseData))
        return;
    try {
        // The version read with the tree is sent along, so a category renamed or deleted since is
        // refused. The new version returned is stored on the item for the next rename, and storing
        // it changes item data, hence filling_ around it.
        const qint64 version = PartnerData::renameCategory(core::DM_data->conn(), core::TreeItemId(item),
                                                           core::TreeItemVersion(item), item->text(0).trimmed());
        filling_ = true;
        core::SetTreeItemVersion(item, version);
        filling_ = false;
    } catch (const db::Refused& refused) {
        // Renamed or deleted elsewhere: the typed name stays until the tree is shown again.
        core::ShowBox(QStringLiteral("系统提示"), refused.message(), ui::Icon::Information);
        return;
    } catch (const db::Error&) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存失败！"), ui::Icon::Information);
        return;
    }
    // The status pane follows the rename only when this category's partners are the ones listed.
    if (core::TreeItemId(item) == openedTypeId_)
        StatusPaneType->setText(QStringLiteral("当前目录：") + item->text(0));
}

void TFrmBaseClient::N_DeleteCategoryClick() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    const int id = core::TreeItemId(item);
    if (id < 0)
        return;
    if (!core::MayDeleteBaseData())
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除目录：") + item->text(0) + QStringLiteral("？")))
        return;
    if (!core::MayWrite(core::kDeleteBaseData))
        return;
    // ChangeUnlessRefused returns false when the delete failed or was refused; the tree then stays
    // as shown.
    if (!core::ChangeUnlessRefused([id] { PartnerData::removeCategory(core::DM_data->conn(), id); },
                             QStringLiteral("UntBaseClient"), QStringLiteral("N_DeleteCategoryClick"),
                             QStringLiteral("删除往来单位目录")))
        return;
    // Deleting the opened category closes the list and resets openedTypeId_, so later requeries do
    // nothing until another category is opened.
    if (id == openedTypeId_) {
        openedTypeId_ = -1;
        ClientList->close();
        StatusPaneType->setText(QStringLiteral("当前目录："));
        StatusPaneNum->setText(QStringLiteral("合计："));
    }
    LoadTree();
}

void TFrmBaseClient::N_ChangeCategoryClick() {
    // Picking nothing keeps the batch picked before.
    const MoveBatch picked = PickRowsToMove(ClientList, DBGrid1, QStringLiteral("ClientCode"), QStringLiteral("ClientName"),
                                            QStringLiteral("客户"), QStringLiteral("类别"));
    if (!picked.isEmpty())
        move_ = picked;
}

void TFrmBaseClient::N_MoveClick() {
    // The picked partners go to the highlighted tree item. On success, OpenCategory lists that
    // item's partners, so the moved ones are seen in their new category.
    const bool moved = move_.moveTo(TreeView1->currentItem(), QStringLiteral("客户"), QStringLiteral("类别"),
                                    QStringLiteral("UntBaseClient"), [](const QStringList& codes, int id) {
                                        return PartnerData::moveToCategory(core::DM_data->conn(), codes, id);
                                    });
    if (!moved)
        return;
    OpenCategory();
    // The batch is cleared so the same partners are not moved again by a later command.
    move_ = {};
    core::ShowInfo(QStringLiteral("类别更换成功"));
}

} // namespace organisation
