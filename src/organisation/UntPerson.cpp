/*
 * Shows a department tree beside a staff grid. Clicking a department, using the search panel or
 * choosing 查看全部 builds a StaffListQuery. OpenList turns that query into SQL for PensonList and
 * keeps it in lastQuery_. Adding, editing, deleting, batch changes and imports each end with
 * requery, which reruns that kept statement and puts the highlight back on the same person by
 * code. FormShow does the one-time setup on the first show, guarded by shown_. A department move
 * takes two menu steps: the grid menu stores the chosen rows in move_, then the tree menu moves
 * them to the selected department.
 */
#include "organisation/UntPerson.h"

#include "core/lists/GroupSms.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/DepartmentData.h"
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
#include "db/Clock.h"
#include "organisation/StaffData.h"
#include "organisation/UntPensonInfo.h"
#include "organisation/UntPensonPlEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace organisation {

namespace {

// Menu name written into the entry and exit log rows, the error log rows and the delete log row.
const QString kPersonLogMenu = QStringLiteral("员工管理");
// Settings key of DBGrid1's column layout, shared by LoadGridSettings, ChooseGridColumns and
// ResetGridLayout, so all three work on the same saved layout.
const QString kPersonSection = QStringLiteral("DBGrid1_penson");
// Table name used both to decide whether import is offered and as the target of the import dialog.
const QString kPersonTable = QStringLiteral("DepartPeson");
// Table and C_code key that ChangeCurrentListRow uses when TbDeleteClick removes the current
// person.
const core::ListRowsTable kPersonRows{kPersonTable, QStringLiteral("C_code"), QStringLiteral("C_code")};
// The SMS kind 员工短信 (customers::SmsStaff).
constexpr int kStaffSms = 9;

} // namespace

// lastQuery_ needs a value from the start, so it gets a query dated today. hasQuery_ stays false
// until OpenList runs, so requery does nothing before then.
TFrmperson::TFrmperson(QWidget* parent) : QWidget(parent), lastQuery_(db::localToday()) {
    setObjectName(QStringLiteral("TFrmperson"));
    setWindowTitle(QStringLiteral("人员管理"));
    resize(1100, 680);

    PensonList = new core::ListModel(this);
    PensonList->setObjectName(QStringLiteral("PensonList"));
    PensonList->setKeyField(QStringLiteral("C_code"));
    PensonList->setCodeField(QStringLiteral("C_code"));
    PensonList->setDefaultOrder({{QStringLiteral("C_code"), true}});
    // BirthDay holds a day count, so it is typed as an integer field rather than left as text.
    PensonList->setFieldKind(QStringLiteral("BirthDay"), core::FieldKind::Integer);
    PensonList->setColumns(core::TextColumns({
        {"DepartName", u"部门", 90},       {"C_code", u"人员编码", 70},      {"C_name", u"姓名", 70},
        {"C_sex", u"性别", 40},            {"DT_birthday", u"出生日期", 80}, {"BirthDay", u"距生日天数", 70},
        {"OnWorkDate", u"入职日期", 80},   {"C_dutyS", u"职位", 70},         {"C_duty", u"职称", 70},
        {"C_addtel", u"电话手机", 100},    {"C_adder", u"联系地址", 150},    {"C_sfnumber", u"证件号码", 140},
        {"JszCode", u"驾驶证号", 120},     {"BasicSalary", u"基本工资", 70}, {"OntherM", u"其他补贴", 70},
        {"ywtc", u"业务提成(%)", 80},      {"Jiashiticheng", u"驾驶提成(%)", 80}, {"DayMoney", u"每日补贴", 70},
        {"TichengFlagName", u"提成方式", 110}, {"PensonSx", u"人员属性", 150}, {"I_signedName", u"是否在岗", 60},
        {"C_sremark", u"备注", 150},
    }));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TbImport = core::AddToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    TbBatch = core::AddToolButton(ToolBar1, "TbBatch", QStringLiteral("批量修改"));
    TbAdd = core::AddToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::AddToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDelete = core::AddToolButton(ToolBar1, "TbDelete", QStringLiteral("删除"));
    TbColumns = core::AddToolButton(ToolBar1, "TbColumns", QStringLiteral("列设置"));
    // AttachColumnMenu gives the column button its set and reset actions and returns both, which
    // are kept as members.
    std::tie(actSetColumns, actResetColumns) =
        core::AttachColumnMenu(TbColumns, this, [this] { SetColumnsClick(); }, [this] { ResetColumnsClick(); });
    TbSearch = core::AddToolButton(ToolBar1, "TbSearch", QStringLiteral("搜索"));
    TbQuery = core::AddToolButton(ToolBar1, "TbQuery", QStringLiteral("查询"));
    TbExport = core::AddToolButton(ToolBar1, "TbExport", QStringLiteral("导出"));
    TbSms = core::AddToolButton(ToolBar1, "TbSms", QStringLiteral("短信"));
    TbExit = core::AddToolButton(ToolBar1, "TbExit", QStringLiteral("退出"));
    // The sending dialog is the customer service's, registered at start-up.
    TbSms->setEnabled(core::HasGroupSmsOpener());

    PanelSearch = new QFrame(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    EdtCode = core::NewLineEdit(PanelSearch, "EdtCode");
    EdtName = core::NewLineEdit(PanelSearch, "EdtName");
    const auto box = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, PanelSearch);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    ChkDriver = box("ChkDriver", QStringLiteral("驾驶员"));
    ChkSalesman = box("ChkSalesman", QStringLiteral("业务员"));
    ChkFinance = box("ChkFinance", QStringLiteral("财务人员"));
    ChkInformation = box("ChkInformation", QStringLiteral("信息人员"));
    ChkOther = box("ChkOther", QStringLiteral("其他人员"));
    ChkStopped = box("ChkStopped", QStringLiteral("含停用"));
    // Checked by default, so lists include stopped staff; OpenList adds the on-duty restriction
    // only while this box is unchecked.
    ChkStopped->setChecked(true);
    CBBirthday = new QComboBox(PanelSearch);
    CBBirthday->setObjectName(QStringLiteral("CBBirthday"));
    // Index 0 is the empty entry and means no birthday filter, index 1 is today, and indices 2 to
    // 11 are the last 1 to 10 days. BtnQueryClick sends index minus one, so 今日 gives 0 and 最近3天
    // (index 4) gives 3.
    CBBirthday->addItems({QString(), QStringLiteral("今日")});
    for (int n = 1; n <= 10; ++n)
        CBBirthday->addItem(QStringLiteral("最近%1天").arg(n));
    BtnQuery = core::NewPushButton(PanelSearch, "BtnQuery", QStringLiteral("查询"));
    auto* search = new QHBoxLayout(PanelSearch);
    search->addWidget(new QLabel(QStringLiteral("人员编号"), PanelSearch));
    search->addWidget(EdtCode);
    search->addWidget(new QLabel(QStringLiteral("姓名"), PanelSearch));
    search->addWidget(EdtName);
    for (QCheckBox* c : {ChkDriver, ChkSalesman, ChkFinance, ChkInformation, ChkOther})
        search->addWidget(c);
    search->addWidget(new QLabel(QStringLiteral("近期生日"), PanelSearch));
    search->addWidget(CBBirthday);
    search->addWidget(ChkStopped);
    search->addWidget(BtnQuery);
    search->addStretch();
    // The search panel starts hidden; TbQueryClick toggles it.
    PanelSearch->setVisible(false);

    TreeView1 = core::NewTreeView(this);
    DBGrid1 = core::NewListGrid(this, PensonList, QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The tree and the grid start at widths of 200 and 900 inside the splitter.
    QWidget* splitter = core::TreeBesideList(this, TreeView1, DBGrid1, 200, 900);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPaneNum = new QLabel(QStringLiteral("合计："), StatusBar1);
    StatusPaneDepart = new QLabel(QStringLiteral("当前部门："), StatusBar1);
    StatusBar1->addWidget(StatusPaneNum, 1);
    StatusBar1->addWidget(StatusPaneDepart, 2);

    // Stacks toolbar, search panel, splitter and status bar top to bottom; the splitter takes the
    // spare height.
    core::StackEdgeToEdge(this, {ToolBar1, PanelSearch, splitter, StatusBar1}, splitter);

    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    PopupGrid->addAction(QStringLiteral("新增"), this, &TFrmperson::TbAddClick);
    PopupGrid->addAction(QStringLiteral("修改"), this, &TFrmperson::TbEditClick);
    PopupGrid->addAction(QStringLiteral("删除"), this, &TFrmperson::TbDeleteClick);
    PopupGrid->addAction(QStringLiteral("更换部门"), this, &TFrmperson::N_ChangeDepartClick);
    // Kept so FormShow can enable or disable the menu entry together with TbExport.
    N_ExportData = PopupGrid->addAction(QStringLiteral("导出数据"), this, &TFrmperson::TbExportClick);
    PopupGrid->addAction(QStringLiteral("退出"), this, &QWidget::close);
    PopupTree = new QMenu(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    PopupTree->addAction(QStringLiteral("查看全部"), this, &TFrmperson::N_ViewAllClick);
    PopupTree->addAction(QStringLiteral("部门更换"), this, &TFrmperson::N_MoveClick);
    // Kept so FormShow can enable or disable it together with TbImport.
    N_ImportPerson = PopupTree->addAction(QStringLiteral("导入人员"), this, &TFrmperson::TbImportClick);
    PopupTree->addAction(QStringLiteral("批量修改"), this, &TFrmperson::TbBatchClick);
    PopupTree->addAction(QStringLiteral("退出"), this, &QWidget::close);
    core::PopupMenuOn(DBGrid1, PopupGrid);
    core::PopupMenuOn(TreeView1, PopupTree);

    connect(TbImport, &QToolButton::clicked, this, &TFrmperson::TbImportClick);
    connect(TbBatch, &QToolButton::clicked, this, &TFrmperson::TbBatchClick);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmperson::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmperson::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmperson::TbDeleteClick);
    connect(TbSearch, &QToolButton::clicked, this, &TFrmperson::TbSearchClick);
    connect(TbQuery, &QToolButton::clicked, this, &TFrmperson::TbQueryClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmperson::TbExportClick);
    connect(TbSms, &QToolButton::clicked, this, &TFrmperson::TbSmsClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmperson::BtnQueryClick);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortGridByTitle(DBGrid1, column); });
    // A double click on a row opens the same edit dialog as 修改.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbEditClick(); });

    core::SetFormStyle(this);
}

TFrmperson::~TFrmperson() = default;

// showEvent fires on every show, but FormShow returns at once after the first call.
void TFrmperson::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmperson::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    core::LoadGridSettings(DBGrid1, kPersonSection);
    // Export is allowed only with the QxExport right, and the toolbar button and the grid menu
    // entry follow it together.
    const bool mayExport = core::DM_data->RightFlags[core::QxExport];
    TbExport->setEnabled(mayExport);
    N_ExportData->setEnabled(mayExport);
    // Import availability depends on the staff table, and both the button and the tree menu entry
    // follow it.
    const bool canImport = core::excelimport::importOffered(kPersonTable);
    TbImport->setEnabled(canImport);
    N_ImportPerson->setEnabled(canImport);
    core::LogFormEntered(kPersonLogMenu);
    // The tree is filled last; no staff list opens until a department is clicked or a search is
    // run.
    LoadTree();
}

// The exit is logged and the event accepted before CloseDockedForm takes the form down.
void TFrmperson::closeEvent(QCloseEvent* event) {
    core::LogFormLeft(kPersonLogMenu);
    event->accept();
    core::CloseDockedForm(this);
}

// The selected department id is read before the tree is refilled so the same department can be
// selected again. If loading throws, the error is logged and the tree is filled from the empty row
// list.
void TFrmperson::LoadTree() {
    const int keep = selectedDepartId();
    QVector<core::TreeRow> rows;
    try {
        for (const auto& d : DepartmentData::loadAll(core::DM_data->conn()))
            rows << core::TreeRow{d.DepartID, d.ParentID.value_or(0), d.DepartName};
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPerson"), QStringLiteral("LoadTree"), QStringLiteral("读取部门"));
    }
    core::FillTree(TreeView1, rows);
    TreeView1->expandAll();
    // keep is negative when no item was current, and then nothing is reselected.
    if (keep >= 0)
        selectDepartment(keep);
}

// Callers treat a negative id as "no department selected".
int TFrmperson::selectedDepartId() const {
    return core::TreeItemId(TreeView1->currentItem());
}

bool TFrmperson::selectDepartment(int departId) {
    return core::SelectTreeItem(TreeView1, departId);
}

// Each new query is dated today, whereas requery reruns lastQuery_ with the date it was built
// with.
StaffListQuery TFrmperson::newQuery() const {
    return StaffListQuery(db::localToday());
}

bool TFrmperson::OpenList(const StaffListQuery& query) {
    // The caller's query is copied, so adding the on-duty restriction does not change it.
    StaffListQuery q = query;
    if (!ChkStopped->isChecked())
        q.onDutyOnly();
    // The query is stored, with its on-duty restriction, before the open, so requery later runs
    // exactly what was shown.
    lastQuery_ = q;
    hasQuery_ = true;
    const BoundSql s = q.statement();
    PensonList->setStatement(s.sql, s.params);
    try {
        PensonList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPerson"), QStringLiteral("OpenList"), kPersonLogMenu);
        // On a failed open, the total label loses its count and the caller gets false.
        StatusPaneNum->setText(QStringLiteral("合计："));
        return false;
    }
    core::SetFieldFormats(PensonList, true);
    // The total shown comes from totalRows, while rowCount only decides whether a first cell can
    // be made current.
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(PensonList->totalRows()));
    // An empty result leaves no current cell.
    if (PensonList->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    return true;
}

// Does nothing when no query has run yet, or when the list is closed, for example after a failed
// open.
void TFrmperson::requery() {
    if (!hasQuery_ || !PensonList->isOpen())
        return;
    // The query runs again as it was built, with the stop condition it had then.
    const QVariant key = PensonList->key(DBGrid1->currentRow());
    const int column = DBGrid1->currentColumn();
    const BoundSql s = lastQuery_.statement();
    PensonList->setStatement(s.sql, s.params);
    try {
        PensonList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPerson"), QStringLiteral("requery"), kPersonLogMenu);
        return;
    }
    core::SetFieldFormats(PensonList, true);
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(PensonList->totalRows()));
    // The highlight stays on the same person, by his code; none when he left the list.
    core::KeepCurrentListRow(*PensonList, DBGrid1, key, column);
}

// Items whose id is negative are ignored. Otherwise the status pane shows the department name, and
// a new query limited to that department replaces any search.
void TFrmperson::TreeView1Click() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    const int id = core::TreeItemId(item);
    if (id < 0)
        return;
    StatusPaneDepart->setText(QStringLiteral("当前部门：") + item->text(0));
    StaffListQuery q = newQuery();
    q.department(id);
    OpenList(q);
}

// Uses branch rather than department, so people of the departments below the selected one are
// listed too.
void TFrmperson::N_ViewAllClick() {
    const int id = selectedDepartId();
    if (id < 0)
        return;
    StaffListQuery q = newQuery();
    q.branch(id);
    OpenList(q);
}

// Builds a search that replaces any department filter. Each checked class box ORs its bit into
// classBits, so checking 驾驶员 and 财务人员 gives ClassDriver | ClassFinance. The birthday filter is set
// only when a non-empty entry is chosen.
void TFrmperson::BtnQueryClick() {
    StaffSearch s;
    s.code = EdtCode->text();
    s.name = EdtName->text();
    const std::pair<QCheckBox*, int> classes[] = {
        {ChkDriver, ClassDriver}, {ChkSalesman, ClassSalesman}, {ChkFinance, ClassFinance},
        {ChkInformation, ClassInformation}, {ChkOther, ClassOther},
    };
    for (const auto& [box, bit] : classes)
        if (box->isChecked())
            s.classBits |= bit;
    if (CBBirthday->currentIndex() > 0)
        s.birthdayDays = CBBirthday->currentIndex() - 1;
    StaffListQuery q = newQuery();
    q.search(s);
    OpenList(q);
}

// Toggles the search panel only; no query runs.
void TFrmperson::TbQueryClick() {
    PanelSearch->setVisible(!PanelSearch->isVisible());
}

void TFrmperson::TbAddClick() {
    // Adding a person adds an operator account with him: it needs the right to change base data.
    if (!core::MayEditBaseData())
        return;
    // A new person needs a target department, so nothing happens while no tree item is selected.
    const int id = selectedDepartId();
    if (id < 0)
        return;
    // Called here with 0 and no code, while TbEditClick passes 1 and the person's code.
    ShowPensonInfo(0, id, QString());
    // Reruns the last list, so the new person shows up only if he matches it; with no list open,
    // nothing is reloaded.
    requery();
}

// Needs an open list and a valid current row. A person without a DepartID is passed as department
// -1, and the grid is passed along as well.
void TFrmperson::TbEditClick() {
    const int current = DBGrid1->currentRow();
    if (!PensonList->isOpen() || !core::CurrentListRow(*PensonList, current))
        return;
    const QVariant depart = PensonList->value(current, QStringLiteral("DepartID"));
    ShowPensonInfo(1, depart.isNull() ? -1 : depart.toInt(), PensonList->value(current, QStringLiteral("C_code")).toString(),
                   DBGrid1);
    requery();
}

// The row check, the delete right and the confirmation come in that order, so the question is
// asked only when deleting can go ahead.
void TFrmperson::TbDeleteClick() {
    const int current = DBGrid1->currentRow();
    if (!PensonList->isOpen() || !core::CurrentListRow(*PensonList, current))
        return;
    if (!core::MayDeleteBaseData())
        return;
    // Code and name are trimmed only for the question and the log text; the delete itself uses the
    // row key.
    const QString code = PensonList->value(current, QStringLiteral("C_code")).toString().trimmed();
    const QString name = PensonList->value(current, QStringLiteral("C_name")).toString().trimmed();
    if (!core::AskYes(QStringLiteral("您是否确定要删除人员：") + code + name + QStringLiteral("？")))
        return;
    // The person as the list showed him: one changed or deleted elsewhere since is named. A
    // refusal is told once the transaction has ended.
    const bool deleted = core::ChangeCurrentListRow(
        *PensonList, current, kPersonRows,
        [](const core::ListRow& row) { StaffData::remove(core::DM_data->conn(), row.key.toString()); },
        QStringLiteral("UntPerson"), QStringLiteral("TbDeleteClick"), QStringLiteral("删除人员"));
    // The log row is written only when the delete went through.
    if (deleted)
        core::write_sys_log(core::DM_data->LoginUserID, kPersonLogMenu, QStringLiteral("删除人员：") + code);
    // Reloads whether or not the delete succeeded, so the list shows the current data either way.
    requery();
}

void TFrmperson::TbBatchClick() {
    if (!core::MayEditBaseData())
        return;
    const int id = selectedDepartId();
    if (id < 0)
        return;
    // The people of the department as the list shows them: under a search, only those of the
    // department it found; someone added elsewhere since, or of a department below, is not changed.
    const QString depart = TreeView1->currentItem()->text(0).trimmed();
    std::vector<core::ListRow> people;
    if (PensonList->isOpen())
        for (const core::ListRow& row : PensonList->allRows())
            if (!PensonList->isGone(int(row.position))
                && PensonList->value(int(row.position), QStringLiteral("DepartID")).toInt() == id)
                people.push_back(row);
    // With no such people in the list, a message names the department and no dialog opens.
    if (people.empty()) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("列表中没有部门“%1”的人员！").arg(depart),
                      ui::Icon::Information);
        return;
    }
    ShowPensonPlEdit(id, depart, people);
    requery();
}

void TFrmperson::TbExportClick() {
    core::ExportListIfAllowed(PensonList, DBGrid1, QStringLiteral("人员信息表"));
}

// Does nothing when no list is open or the list is empty; otherwise the whole list model goes to
// the sending dialog.
void TFrmperson::TbSmsClick() {
    if (!PensonList->isOpen() || PensonList->rowCount() == 0)
        return;
    core::OpenGroupSms(*PensonList, kStaffSms);
}

// Opens the quick locate on the grid's current column.
void TFrmperson::TbSearchClick() {
    core::ShowQuickLocate(DBGrid1, DBGrid1->currentColumn());
}

void TFrmperson::TbImportClick() {
    // Availability is checked again at click time, because the tree menu entry can also reach this
    // method.
    if (!core::excelimport::importOffered(kPersonTable))
        return;
    core::ShowExcelInsertList(kPersonTable, QStringLiteral("人员信息导入"), 0);
    // Reruns the last list so that imported people matching it appear.
    requery();
}

void TFrmperson::SetColumnsClick() {
    core::ChooseGridColumns(DBGrid1, kPersonSection);
}

// Resets the saved layout under kPersonSection; unlike SetColumnsClick, no grid is passed.
void TFrmperson::ResetColumnsClick() {
    core::ResetGridLayout(kPersonSection);
}

// An empty pick keeps the people remembered by an earlier pick.
void TFrmperson::N_ChangeDepartClick() {
    const MoveBatch picked = PickRowsToMove(PensonList, DBGrid1, QStringLiteral("C_code"), QStringLiteral("C_name"),
                                            QStringLiteral("人员"), QStringLiteral("部门"));
    if (!picked.isEmpty())
        move_ = picked;
}

// The move callback gets the remembered codes and the target id and moves them through StaffData.
// If the move fails, move_ is kept so it can be tried again on another department. If it succeeds,
// the target department is listed and move_ is cleared so a second click repeats nothing.
void TFrmperson::N_MoveClick() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    const bool moved = move_.moveTo(item, QStringLiteral("人员"), QStringLiteral("部门"), QStringLiteral("UntPerson"),
                                    [](const QStringList& codes, int id) {
                                        return StaffData::moveToDepartment(core::DM_data->conn(), codes, id);
                                    });
    if (!moved)
        return;
    const int id = core::TreeItemId(item);
    StatusPaneDepart->setText(QStringLiteral("当前部门：") + item->text(0));
    StaffListQuery q = newQuery();
    q.department(id);
    OpenList(q);
    move_ = {};
    core::ShowInfo(QStringLiteral("部门更换成功"));
}

} // namespace organisation
