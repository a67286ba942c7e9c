/*
 * The docked car register list. A list definition (filter panel controls, grid columns, red rows
 * for disposed cars) is handed to core::QueryListForm, and the constructor then adds a department
 * tree beside the grid, tool buttons and two context menus. Every query goes through runQuery,
 * which keeps the last CarQuery so requery can run it again after an import, edit, delete or a
 * CarEvents::carsChanged broadcast. Selecting a tree node queries that department with the panel's
 * two status choices, while the panel's 查询 uses every panel field. Moving cars takes two steps:
 * ChangeDepartClick picks rows into movePicked_, then DepartChangeClick moves them to the selected
 * tree node.
 */
#include "fleet/UntCarList.h"

#include "core/base/ActionRight.h"
#include "core/base/DepartmentData.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/MoveBatch.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/TreeRows.h"
#include "fleet/CarEvents.h"
#include "fleet/CarImport.h"
#include "fleet/CarListParts.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarListEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fleet {

namespace {

const QString kCarListTitle = QStringLiteral("车辆档案");

// Builds the frame's description of this list. The base SQL is the SQL of an unfiltered query, and
// rowsTable names the table together with its key and code fields.
core::ListDefinition carListDefinition() {
    using core::FilterControl;
    using core::FilterMatch;
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmCarList");
    d.title = kCarListTitle;
    d.baseSql = carListByFilter({}, {}).sql;
    d.keyField = QStringLiteral("Recnum");
    d.codeField = QStringLiteral("CarCPH");
    d.rowsTable = {QStringLiteral("CarListInfo"), d.keyField, d.codeField};
    d.order = carListOrder();
    d.gridSection = QStringLiteral("DBGrid1_CarList");
    d.exportTitle = QStringLiteral("车辆信息表");
    d.expandedHeight = 120;
    // The panel's controls; this list reads them itself (ids of the dictionary and the store).
    const auto edit = [](const char* name, const char16_t* label) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        return f;
    };
    const auto list = [](const char* name, const char16_t* label, QStringList items = {}) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        f.control = FilterControl::FixedList;
        f.items = std::move(items);
        return f;
    };
    const auto dictionary = [](const char* name, const char16_t* label, int item) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        f.control = FilterControl::Dictionary;
        f.dictionaryId = item;
        return f;
    };
    // The item order of CBCarFlag matters: FormShow selects index 1 (正常), and carStatus maps the
    // text back. The blank first item of CBGuakao maps to GuakaoStatus::Any.
    d.textFilters = {
        edit("EdtCarCPH", u"车牌号"),
        edit("EdtCarName", u"车辆名称"),
        list("CBCarType", u"车辆类型"),
        dictionary("CBCarYanse", u"车辆颜色", kDictCarColour),
        list("CBDepart", u"部  门"),
        list("CBRanyouType", u"油电类型"),
        list("CBCarFlag", u"车辆状态", {QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("已清理")}),
        edit("EdtCarNotes", u"备    注"),
        list("CBGuakao", u"挂靠状态", {QString(), QStringLiteral("挂靠中"), QStringLiteral("挂靠已终止")}),
        dictionary("CBCarAdder", u"存车位置", kDictParking),
    };
    // Each entry gives a field name, a column header and a width.
    d.columns += CarListColumns({
        {"DepartName", u"部门", 80},         {"CarTypeName", u"车辆类型", 64},  {"CarCPH", u"车牌号", 76},
        {"CarName", u"车辆名称", 90},         {"CarYanse", u"颜色", 44},         {"CarPailiang", u"排量", 44},
        {"ZuoweiNumber", u"座位", 36},        {"RanyouTypeName", u"油电类型", 64}, {"FadongCode", u"发动机号", 90},
        {"ChejiaCode", u"车架号", 90},        {"XingshiCode", u"行驶证号", 90},  {"YunyingCode", u"运营编号", 90},
        {"Lichen", u"里程", 56},              {"CarPmtype", u"厂家", 80},        {"BuyDate", u"购买日期", 80},
        {"CarAdder", u"存车位置", 80},        {"InPutDate", u"登记日期", 80},    {"YajinMoneys", u"押金", 60},
        {"DuanzuMoneys", u"短租单价", 60},    {"ZCzuMoneys", u"中租单价", 60},   {"CangzuMoneys", u"长租单价", 60},
        {"CarNumPrice", u"按次单价", 60},     {"CarHourPrice", u"按时基价", 60}, {"HourBegin", u"可用小时", 60},
        {"HourCaoPrice", u"超时单价", 60},    {"CarMinPrice", u"按分基价", 60},  {"MinBegin", u"可用分钟", 60},
        {"MinCaoPrice", u"超分单价", 60},     {"BaoMonthYajin", u"包月押金", 60}, {"BaoMonthZujin", u"包月租金", 60},
        {"BaoYearYajin", u"包年押金", 60},    {"BaoYearZujin", u"包年租金", 60}, {"DayMaxLichen", u"日限里程", 60},
        {"ChaoliPrice", u"超限单价", 60},     {"CarFlagName", u"车辆状态", 60},  {"JsyManName", u"驾驶员", 64},
        {"GpsHttp", u"Gps地址", 120},         {"GuakaoFlagName", u"挂靠状态", 64}, {"JSFlagName", u"挂靠结算方式", 80},
        {"GuakaoCode", u"挂靠单号", 100},     {"GuakaBeginDate", u"挂靠开始时期", 90}, {"GuakaEndDate", u"挂靠结束日期", 90},
        {"GuakaoBl", u"挂靠结算比例", 80},    {"GuakaoFee", u"挂靠成本", 64},    {"GuakaoCxPrice", u"超限结算价", 70},
        {"CarNotes", u"备注", 120},           {"NextBaoyangDate", u"下次保养", 80}, {"YearCheckDaoqiDate", u"年检到期", 80},
        {"BaoxianGs", u"保险公司", 90},       {"BaoxianCode", u"保险单号", 90},  {"BaoxianDaoqiDate", u"保险到期", 80},
        {"BaoxianGs2", u"保险公司2", 90},     {"BaoxianCode2", u"保险单号2", 90}, {"BaoxianDaoqiDate2", u"保险到期2", 80},
    });
    // Disposed cars in red.
    d.rowColors.push_back({[](const core::RowRecord& r) { return (r.value(QStringLiteral("CarFlag")).toInt() & kCarDisposed) != 0; },
                           QColor(Qt::red)});
    return d;
}

// Message box helper that uses the Information icon unless another icon is passed.
void tell(const QString& title, const QString& text, ui::Icon icon = ui::Icon::Information) {
    core::ShowBox(title, text, icon);
}

} // namespace

TFrmCarList::TFrmCarList(QWidget* parent) : core::QueryListForm(carListDefinition(), parent) {
    // Tool bar: 导入 新增 修改 删除 ahead of the frame's buttons, 查询 (the panel) before 退出.
    TbImport = core::NewToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDel = core::NewToolButton(ToolBar1, "TbDel", QStringLiteral("删除"));
    TbQuery = core::NewToolButton(ToolBar1, "TbQuery", QStringLiteral("查询"));
    PlaceCarListButtons(this, {TbImport, TbAdd, TbEdit, TbDel}, TbQuery);
    connect(TbImport, &QToolButton::clicked, this, &TFrmCarList::TbImportClick);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCarList::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmCarList::TbEditClick);
    connect(TbDel, &QToolButton::clicked, this, &TFrmCarList::TbDelClick);
    connect(TbQuery, &QToolButton::clicked, this, &TFrmCarList::TbQueryClick);

    // The panel's 查询 runs this list's query; 清除条件 is not part of it.
    UseOwnQuery(this, [this] { BtnQueryClick(); });

    // The tree beside the grid.
    TreeView1 = core::NewTreeView(this);
    // The grid is taken out of the frame's vertical layout and replaced, at the same index with
    // stretch 1, by a splitter that holds the tree and the grid.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    const int gridAt = outer->indexOf(DBGrid1);
    outer->removeWidget(DBGrid1);
    QSplitter* split = core::TreeBesideList(this, TreeView1, DBGrid1, 180, 900);
    split->setObjectName(QStringLiteral("Splitter1"));
    outer->insertWidget(gridAt, split, 1);
    // A null item, as when the tree is cleared, runs no query.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            QueryByDepartment(core::TreeItemId(item));
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // A click on the node that was queried last runs its query again. The label below follows
        // every click.
        if (item == lastQueried_)
            QueryByDepartment(core::TreeItemId(item));
        StatusDepart->setText(QStringLiteral("当前部门：") + item->text(0));
    });

    // Created after the connection above, which reads StatusDepart only when the click happens.
    StatusDepart = new QLabel(QStringLiteral("当前部门："), StatusBar1);
    StatusDepart->setObjectName(QStringLiteral("StatusDepart"));
    StatusBar1->addWidget(StatusDepart);

    // Grid and tree menus.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Drops every connection the frame made from the grid's doubleClicked to this form, so a
    // double click opens the editor instead.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbEditClick(); });
    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    PopupGrid->addAction(QStringLiteral("新增"), this, &TFrmCarList::TbAddClick);
    PopupGrid->addAction(QStringLiteral("修改"), this, &TFrmCarList::TbEditClick);
    PopupGrid->addAction(QStringLiteral("删除"), this, &TFrmCarList::TbDelClick);
    // Visibility is set in FormShow from a right check.
    actGuakaoToOwn = PopupGrid->addAction(QStringLiteral("挂靠转自有"), this, &TFrmCarList::GuakaoToOwnClick);
    actGuakaoToOwn->setObjectName(QStringLiteral("actGuakaoToOwn"));
    actChangeDepart = PopupGrid->addAction(QStringLiteral("更换部门"), this, &TFrmCarList::ChangeDepartClick);
    // FormShow finds this action by its object name and enables it from the export right.
    PopupGrid->addAction(QStringLiteral("导出数据"), this, &TFrmCarList::TbExportClick)->setObjectName(QStringLiteral("actExport"));
    PopupGrid->addAction(QStringLiteral("退出"), this, [this] { close(); });
    core::PopupMenuOn(DBGrid1, PopupGrid);
    PopupTree = new QMenu(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    actDepartChange = PopupTree->addAction(QStringLiteral("部门更换"), this, &TFrmCarList::DepartChangeClick);
    PopupTree->addAction(QStringLiteral("导入信息"), this, &TFrmCarList::TbImportClick);
    PopupTree->addAction(QStringLiteral("退出"), this, [this] { close(); });
    core::PopupMenuOn(TreeView1, PopupTree);

    // Any car change announced elsewhere reruns the last query.
    connect(&CarEvents::instance(), &CarEvents::carsChanged, this, &TFrmCarList::requery);
}

TFrmCarList::~TFrmCarList() = default;

// Runs on every show. FormShow itself limits its own part to the first show.
void TFrmCarList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmCarList::FormShow() {
    // The frame's part runs every time, and the rest only once because of carListShown_.
    core::QueryListForm::FormShow();
    if (carListShown_)
        return;
    carListShown_ = true;
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBCarType"))))
        core::FillSBCombo(c, kDictCarType);
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBRanyouType"))))
        core::FillSBCombo(c, kDictFuel);
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBDepart"))))
        core::FillClientDepartCombo(c, 2);
    // carStatus reads this text, so the first department query lists only usable cars.
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBCarFlag"))))
        c->setCurrentIndex(1); // 正常
    const bool exportRight = core::DM_data->RightFlags[core::QxExport];
    if (QAction* a = PopupGrid->findChild<QAction*>(QStringLiteral("actExport")))
        a->setEnabled(exportRight);
    actGuakaoToOwn->setVisible(core::HasRight(400102));
    // The filter panel stays hidden until 查询.
    TbQueryClick();
    // Comes last on purpose: selecting a node in BuildTree triggers a query, and that query reads
    // the filter lists filled above.
    BuildTree();
}

// Fills the tree from every department, with a null parent treated as root 0. On a database error
// the error is logged and the tree stays empty.
void TFrmCarList::BuildTree() {
    QVector<core::TreeRow> rows;
    try {
        for (const auto& d : organisation::DepartmentData::loadAll(core::DM_data->conn()))
            rows.push_back({d.DepartID, d.ParentID.value_or(0), d.DepartName.trimmed()});
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarList"), QStringLiteral("BuildTree"), kCarListTitle);
        return;
    }
    {
        // Blocks currentItemChanged while filling, so no query runs for each item as it is added.
        const QSignalBlocker block(TreeView1);
        core::FillTree(TreeView1, rows);
        TreeView1->expandAll();
    }
    // The list opens on the cars of the department with children that comes last by id.
    int parent = 0;
    QSet<int> ids;
    for (const auto& r : rows)
        ids.insert(r.id);
    for (const auto& r : rows)
        if (r.parentId != 0 && ids.contains(r.parentId))
            parent = std::max(parent, r.parentId);
    // The blocker has gone out of scope, so this selection emits currentItemChanged and queries
    // the department.
    if (QTreeWidgetItem* item = parent ? treeItemOf(parent) : nullptr)
        TreeView1->setCurrentItem(item);
}

QTreeWidgetItem* TFrmCarList::treeItemOf(int departId) const {
    return core::FindTreeItem(TreeView1, departId);
}

int TFrmCarList::selectedDepartId() const {
    return core::TreeItemId(TreeView1->currentItem());
}

// Maps the status list text to a filter value. 全部, any other text or a missing control gives
// CarStatus::Any.
CarStatus TFrmCarList::carStatus() const {
    auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBCarFlag")));
    const QString text = c ? c->currentText().trimmed() : QString();
    if (text == u"正常")
        return CarStatus::Usable;
    if (text == u"已清理")
        return CarStatus::Disposed;
    return CarStatus::Any;
}

// The blank item, any other text or a missing control gives GuakaoStatus::Any.
GuakaoStatus TFrmCarList::guakaoStatus() const {
    auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBGuakao")));
    const QString text = c ? c->currentText().trimmed() : QString();
    if (text == u"挂靠中")
        return GuakaoStatus::Running;
    if (text == u"挂靠已终止")
        return GuakaoStatus::Ended;
    return GuakaoStatus::Any;
}

// Free-text and dictionary controls are read as text, and the fixed lists are read as their stored
// ids.
CarListFilter TFrmCarList::panelFilter() const {
    const FilterPanelValues panel(this);
    CarListFilter f;
    f.plate = panel.text("EdtCarCPH");
    f.name = panel.text("EdtCarName");
    f.colour = panel.text("CBCarYanse");
    f.notes = panel.text("EdtCarNotes");
    f.parking = panel.text("CBCarAdder");
    f.carType = panel.id("CBCarType");
    f.departId = panel.id("CBDepart");
    f.fuel = panel.id("CBRanyouType");
    f.carStatus = carStatus();
    f.guakaoStatus = guakaoStatus();
    return f;
}

// The query is stored before opening, so requery repeats it even when this opening fails.
void TFrmCarList::runQuery(const CarQuery& query) {
    lastCarQuery_ = query;
    if (!OpenCarQuery(this, query, QStringLiteral("UntCarList"), kCarListTitle))
        return;
    // Puts the cursor on the first row at the first visible column. For example, with columns 0
    // and 1 hidden it lands on column 2. The scan stops at the last column whether or not that
    // column is hidden.
    if (GoodsInfo->rowCount() > 0) {
        int column = 0;
        while (column < GoodsInfo->columnCount() - 1 && DBGrid1->isColumnHidden(column))
            ++column;
        DBGrid1->setCurrentCell(0, column);
    }
}

// The last query again, the highlight kept on the same car (OpenCarQuery) or none.
void TFrmCarList::requery() {
    // Does nothing until a first query has opened the data set.
    if (GoodsInfo->isOpen())
        OpenCarQuery(this, lastCarQuery_, QStringLiteral("UntCarList"), kCarListTitle);
}

// Records the tree item as lastQueried_ for the click handler. The query is limited by the login's
// department filter and uses the panel's current status choices.
void TFrmCarList::QueryByDepartment(int departId) {
    lastQueried_ = treeItemOf(departId);
    runQuery(carListByDepartment(departId, core::DM_data->DepartFilter, carStatus(), guakaoStatus()));
}

void TFrmCarList::BtnQueryClick() {
    runQuery(carListByFilter(panelFilter(), core::DM_data->DepartFilter));
}

void TFrmCarList::TbQueryClick() {
    TbFullClick();
    if (auto* body = RzPanelShow->findChild<QWidget*>(QStringLiteral("PanelQuery")))
        body->setVisible(isPanelExpanded());
}

// Trimmed text of a field of the current row, or an empty string when there is no current row.
QString TFrmCarList::currentText(const char* field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, QString::fromLatin1(field)).toString().trimmed() : QString();
}

void TFrmCarList::TbImportClick() {
    // Requeries whether or not the import changed anything.
    ImportCars(this);
    requery();
}

void TFrmCarList::TbAddClick() {
    const int departId = selectedDepartId();
    // Needs a selected department, and the new car defaults to it in the editor. Recnum 0 opens an
    // empty record, and the null grid gives the editor no prior/next navigation.
    if (departId < 0)
        return;
    if (!core::MayEditBaseData())
        return;
    ShowCarEditor(departId, 0, nullptr);
    requery();
}

// No right is checked here: the editor itself disables saving without the edit right. The grid is
// passed so that the editor can step through its rows.
void TFrmCarList::TbEditClick() {
    const int row = currentRow();
    if (!core::CurrentListRow(*GoodsInfo, row))
        return;
    ShowCarEditor(GoodsInfo->value(row, QStringLiteral("DepartID")).toInt(), GoodsInfo->key(row).toLongLong(), DBGrid1);
    requery();
}

// The checks run in order: a current row, the delete right, the user's confirmation, then MayWrite
// asked again just before the write.
void TFrmCarList::TbDelClick() {
    if (!core::CurrentListRow(*GoodsInfo, currentRow()))
        return;
    if (!core::MayDeleteBaseData())
        return;
    const QString plate = currentText("CarCPH");
    if (!core::AskYes(QStringLiteral("您是否确定要删除车辆档案 ") + plate + QStringLiteral(" 吗？")))
        return;
    if (!core::MayWrite(core::kDeleteBaseData))
        return;
    // The car as the list showed it: one changed or deleted elsewhere since is named.
    QString refusal;
    // The callback reports only success (nullopt) or failure (an empty string). A refusal text
    // from CarData::remove is captured in refusal and shown below. A database error is logged and
    // leaves refusal empty, so no box appears for it.
    const bool deleted = ActOnCurrentRow([&](const core::ListRow& row) -> std::optional<QString> {
        try {
            refusal = CarData::remove(core::DM_data->conn(), row.key.toLongLong());
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntCarList"), QStringLiteral("TbDelClick"), plate);
            return QString();
        }
        return refusal.isEmpty() ? std::nullopt : std::optional<QString>(QString());
    });
    if (!refusal.isEmpty())
        tell(QStringLiteral("系统提示"), refusal);
    // On failure the list is reloaded so that it shows the current state of the rows.
    if (!deleted) {
        requery();
        return;
    }
    core::write_sys_log(core::DM_data->LoginUserID, kCarListTitle, QStringLiteral("删除车辆档案 车牌号：") + plate);
    core::ShowInfo(QStringLiteral("删除成功!"));
    requery();
}

// Requires both flags in GuakaoFlag: a car that is affiliated but whose contract has not ended
// gets the second message.
void TFrmCarList::GuakaoToOwnClick() {
    const int row = currentRow();
    if (!core::CurrentListRow(*GoodsInfo, row))
        return;
    const int flags = GoodsInfo->value(row, QStringLiteral("GuakaoFlag")).toInt();
    if (!(flags & kGuakaoAffiliated)) {
        tell(QStringLiteral("系统提示"), QStringLiteral("请选择挂靠车辆进行操作！"));
        return;
    }
    if (!(flags & kGuakaoEnded)) {
        tell(QStringLiteral("系统提示"), QStringLiteral("请车辆挂靠合同为终止，请终止后操作 ！"));
        return;
    }
    if (!core::AskYes(QStringLiteral("您是否确定要挂靠转自有？")))
        return;
    const QString plate = currentText("CarCPH");
    // The car as the list showed it (its contract ended): one changed elsewhere since is named.
    bool failed = false;
    const bool changed = ActOnCurrentRow([&](const core::ListRow& r) -> std::optional<QString> {
        try {
            // Works on the row's code field, the plate, not on its key. A false result is counted
            // as a failure.
            if (!CarData::affiliationToOwn(core::DM_data->conn(), r.code))
                failed = true;
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntCarList"), QStringLiteral("GuakaoToOwnClick"), plate);
            return QString();
        }
        return failed ? std::optional<QString>(QString()) : std::nullopt;
    });
    if (failed)
        tell(QStringLiteral("系统提示"), QStringLiteral("操作失败,请重新操作!"), ui::Icon::Warning);
    if (!changed) {
        requery();
        return;
    }
    core::ShowInfo(QStringLiteral("操作成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, kCarListTitle, QStringLiteral("挂靠转自有 车牌号：") + plate);
    requery();
}

// Only records the batch: PickRowsToMove takes the rows to move, using plate as the code and name
// as the display text. Nothing is written until DepartChangeClick.
void TFrmCarList::ChangeDepartClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0) {
        core::ShowInfo(QStringLiteral("请先选择需要更换部门的车辆！"));
        return;
    }
    movePicked_ = organisation::PickRowsToMove(GoodsInfo, DBGrid1, currentRow(), QStringLiteral("CarCPH"),
                                               QStringLiteral("CarName"));
    movePending_ = true;
    core::ShowInfo(movePicked_.pickedMessage(QStringLiteral("车辆"), QStringLiteral("部门")));
}

// Needs a pending batch and a tree node. Because of the short-circuit, MayWrite is asked only
// after the user answers Yes.
void TFrmCarList::DepartChangeClick() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!movePending_ || !node)
        return;
    if (!core::MayEditBaseData())
        return;
    if (core::ShowBox(QStringLiteral("提示"),
                      QStringLiteral("您确认将: ") + movePicked_.text() + QStringLiteral(" 等车辆移到") + node->text(0)
                          + QStringLiteral("吗?"),
                      ui::Icon::Question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes
        || !core::MayWrite(core::kEditBaseData))
        return;
    const int departId = core::TreeItemId(node);
    if (!CarData::moveToDepartment(core::DM_data->conn(), movePicked_.codes, departId)) {
        tell(QStringLiteral("错误"), QStringLiteral("部门更换失败!"), ui::Icon::Critical);
        return;
    }
    // Queries the target department so the moved cars appear in the list.
    QueryByDepartment(departId);
    // Only a batch of several cars is cleared. A batch of one stays pending and can be moved again
    // to another node.
    if (movePicked_.several) {
        movePicked_ = {};
        movePending_ = false;
    }
    core::ShowInfo(QStringLiteral("部门更换成功"));
}

} // namespace fleet
