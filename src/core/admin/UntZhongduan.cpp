/*
 * Holds two dialogs. TFrmZhongduan lists the sessions connected now: on PostgreSQL from
 * pg_stat_activity for the current database, on SQLite as one row built for this process.
 * TFrmZhongduanQx maintains UserSysOk, the permitted terminals, through a mode state.
 * Double-clicking a row enters Browse, from which 修改 enters Edit, while 新增 enters New; save,
 * delete and cancel return to Idle and requery. The zhongduan helpers trim values, check that a
 * name is unique, insert with RETURNING and update under a row-version check. Both dialogs expect
 * FormShow before they are run, as ShowZhongduan and ShowZhongduanQx do.
 */
#include "core/admin/UntZhongduan.h"

#include "core/base/ActionRight.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {
// When this program started: the login time of its one connection on SQLite.
const QDateTime g_programStart = db::localNow();
// The maximum length of each of the four UserSysOk line edits.
constexpr int kFieldLength = 40;
} // namespace

namespace zhongduan {

// Both forms yield the columns hostName, spid and login_time that TFrmZhongduan's model displays.
OnlineQuery onlineQuery(db::Connection& conn) {
    if (conn.isSqlite()) {
        // SQLite has no session view, so this process reports itself: PC name, process id and the
        // time this file's start value was taken.
        return {QStringLiteral("SELECT ? AS hostName, ? AS spid, ? AS login_time"),
                {GetPcName(), static_cast<qint64>(QCoreApplication::applicationPid()),
                 db::dateTimeToDb(g_programStart)}};
    }
    // NULLIF turns an empty application_name into NULL so COALESCE falls back to the client
    // address, then to ''. backend_start is cast to whole seconds, and rows are ordered by start
    // time, then pid.
    return {QStringLiteral("SELECT COALESCE(NULLIF(application_name, ''), CAST(client_addr AS text), '') AS hostName, "
                           "pid AS spid, CAST(backend_start AS timestamp(0)) AS login_time FROM pg_stat_activity "
                           "WHERE datname = current_database() AND backend_type = 'client backend' "
                           "ORDER BY backend_start, pid"),
            {}};
}

// The statement has no ORDER BY; TFrmZhongduanQx gives its model a default order on SyRecnum.
QString permittedListSql() {
    return QStringLiteral("SELECT SyRecnum, Zhongduan, IP, UserList, Notes, RowVersion FROM UserSysOk");
}

// Finds whether another row already uses the trimmed name. Passing the edited row's id leaves that
// row out, so saving row 7 under its own name is not a clash. A new row passes 0, so every row
// counts.
bool nameTaken(db::Connection& conn, const QString& name, int exceptId) {
    return conn.scalar(QStringLiteral("SELECT SyRecnum FROM UserSysOk WHERE Zhongduan = ? AND SyRecnum <> ? LIMIT 1"),
                       {name.trimmed(), exceptId})
        .isValid();
}

void savePermitted(db::Connection& conn, Permitted& row) {
    // Trims in place, so the caller's row afterwards holds exactly what was stored.
    row.zhongduan = row.zhongduan.trimmed();
    row.ip = row.ip.trimmed();
    row.userList = row.userList.trimmed();
    row.notes = row.notes.trimmed();
    // id 0 means a new row: it is inserted and gets its SyRecnum from RETURNING. Any other id is
    // updated under the row version, which is then replaced.
    if (row.id == 0) {
        db::Query q(conn, QStringLiteral("INSERT INTO UserSysOk (Zhongduan, IP, UserList, Notes) VALUES (?, ?, ?, ?) "
                                         "RETURNING SyRecnum"));
        q.bind(row.zhongduan).bind(row.ip).bind(row.userList).bind(row.notes).exec();
        if (!q.next())
            throw db::Error(QStringLiteral("savePermitted"), QStringLiteral("no id returned"));
        row.id = static_cast<int>(q.integer(0));
    } else {
        row.rowVersion = db::updateLoadedRow(conn, {QStringLiteral("UserSysOk"), QStringLiteral("SyRecnum"), row.id, row.rowVersion},
                                             QStringLiteral("Zhongduan = ?, IP = ?, UserList = ?, Notes = ?"),
                                             {row.zhongduan, row.ip, row.userList, row.notes});
    }
}

void deletePermitted(db::Connection& conn, int id) {
    // Deletes by key alone, without a version check.
    conn.exec(QStringLiteral("DELETE FROM UserSysOk WHERE SyRecnum = ?"), {id});
}

} // namespace zhongduan

// ---------------------------------------------------------------------------------------------

TFrmZhongduan::TFrmZhongduan(QWidget* parent) : QDialog(parent) {
    MarkExportGuarded(this);
    setObjectName(QStringLiteral("TFrmZhongduan"));
    setWindowTitle(QStringLiteral("在线终端"));
    resize(520, 420);
    auto* bar = new QToolBar(this);
    TbRefresh = AddToolButton(bar, "TbRefresh", QStringLiteral("刷新"));
    TbExport = AddToolButton(bar, "TbExport", QStringLiteral("导出"));
    TbDelete = AddToolButton(bar, "TbDelete", QStringLiteral("删除"));
    TbExit = AddToolButton(bar, "TbExit", QStringLiteral("退出"));

    // The field names match the aliases that both onlineQuery forms produce.
    ADOQuery1 = new ListModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("ID"), 70},
        {QStringLiteral("hostName"), QStringLiteral("终端名"), 180},
        {QStringLiteral("login_time"), QStringLiteral("登录时间"), 150},
    });
    DBGrid1 = NewListGrid(this, ADOQuery1, QAbstractItemView::SelectRows);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPaneNum = new QLabel(this);
    StatusPaneNum->setObjectName(QStringLiteral("StatusPaneNum"));
    StatusBar1->addWidget(StatusPaneNum, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    connect(TbRefresh, &QToolButton::clicked, this, &TFrmZhongduan::TbRefreshClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmZhongduan::TbExportClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmZhongduan::TbDeleteClick);
    connect(TbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortGridByTitle(DBGrid1, column); });
    SetFormStyle(this);
    // Paired with the leave entry in the destructor.
    LogFormEntered(windowTitle());
}

TFrmZhongduan::~TFrmZhongduan() {
    LogFormLeft(windowTitle());
}

void TFrmZhongduan::FormShow() {
    TbRefreshClick();
    // Refreshes first, then disables export for a user without the export right.
    if (!DM_data->RightFlags[QxExport])
        TbExport->setEnabled(false);
}

void TFrmZhongduan::TbRefreshClick() {
    const zhongduan::OnlineQuery q = zhongduan::onlineQuery(DM_data->conn());
    ADOQuery1->setWholeStatement(q.sql, q.params);
    try {
        // A failed open is shown, but the field formats and the count below are still applied.
        ADOQuery1->open();
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
    }
    SetFieldFormats(ADOQuery1, false);
    StatusPaneNum->setText(QStringLiteral("合计:") + QString::number(ADOQuery1->rowCount()));
}

void TFrmZhongduan::TbExportClick() {
    // Does nothing when the list is closed or empty.
    if (ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0)
        ExportGridToExcel(ADOQuery1, DBGrid1, windowTitle() + QStringLiteral("表"), QString());
}

// A connection is never ended from here: the terminal's unsaved work and its open transaction
// would go with it. The terminal leaves by quitting the program.
void TFrmZhongduan::TbDeleteClick() {
    // Without a selected row the click is ignored; with one, only the message is shown.
    if (!ADOQuery1->isOpen() || ADOQuery1->rowCount() == 0 || DBGrid1->currentRow() < 0)
        return;
    ShowBox(QStringLiteral("系统提示"), QStringLiteral("在线终端的连接不能在此结束，请在该终端上退出程序！"),
            ui::Icon::Information);
}

void ShowZhongduan() {
    TFrmZhongduan dlg;
    // Filled before exec so the list is populated when the dialog appears.
    dlg.FormShow();
    ui::execDialog(dlg);
}

// ---------------------------------------------------------------------------------------------

TFrmZhongduanQx::TFrmZhongduanQx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmZhongduanQx"));
    setWindowTitle(QStringLiteral("可用终端"));
    resize(620, 460);
    auto* bar = new QToolBar(this);
    TbAdd = AddToolButton(bar, "TbAdd", QStringLiteral("新增"));
    TbEdit = AddToolButton(bar, "TbEdit", QStringLiteral("修改"));
    TbDelete = AddToolButton(bar, "TbDelete", QStringLiteral("删除"));
    TbSave = AddToolButton(bar, "TbSave", QStringLiteral("保存"));
    TbCancel = AddToolButton(bar, "TbCancel", QStringLiteral("取消"));
    TbClose = AddToolButton(bar, "TbClose", QStringLiteral("关闭"));

    EdtZhongduan = NewLineEdit(this, "EdtZhongduan");
    EdtIP = NewLineEdit(this, "EdtIP");
    EdtUserList = NewLineEdit(this, "EdtUserList");
    EdtNotes = NewLineEdit(this, "EdtNotes");
    // Accepts only digits and dots, empty included, without checking that the text forms an
    // address.
    EdtIP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdtIP));

    ADOQuery1 = new ListModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    // The key that BrowseRow reads to learn which UserSysOk row is shown.
    ADOQuery1->setKeyField(QStringLiteral("SyRecnum"));
    ADOQuery1->setDefaultOrder({{QStringLiteral("SyRecnum"), true}});
    ADOQuery1->setColumns({
        {QStringLiteral("Zhongduan"), QStringLiteral("终端名称"), 140},
        {QStringLiteral("IP"), QStringLiteral("IP"), 120},
        {QStringLiteral("UserList"), QStringLiteral("指定操作员号"), 100},
        {QStringLiteral("Notes"), QStringLiteral("说明"), 200},
    });
    DBGrid1 = NewListGrid(this, ADOQuery1, QAbstractItemView::SelectRows);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("终端名称"), EdtZhongduan);
    form->addRow(QStringLiteral("IP"), EdtIP);
    form->addRow(QStringLiteral("指定操作员号"), EdtUserList);
    form->addRow(QStringLiteral("说明"), EdtNotes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addLayout(form);
    layout->addWidget(DBGrid1, 1);

    connect(TbAdd, &QToolButton::clicked, this, &TFrmZhongduanQx::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmZhongduanQx::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmZhongduanQx::TbDeleteClick);
    connect(TbSave, &QToolButton::clicked, this, &TFrmZhongduanQx::TbSaveClick);
    connect(TbCancel, &QToolButton::clicked, this, &TFrmZhongduanQx::TbCancelClick);
    connect(TbClose, &QToolButton::clicked, this, &QDialog::reject);
    // Double-clicking is how a row gets loaded into the edits for 修改 or 删除.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { BrowseRow(i.row()); });
    SetFormStyle(this);
    InstallEnterNavigation(this);
    for (QLineEdit* e : {EdtZhongduan, EdtIP, EdtUserList, EdtNotes})
        e->setMaxLength(kFieldLength);
    // Starts with no row chosen: only 新增 and 关闭 work, and the edits are read-only.
    setMode(Mode::Idle);
}

TFrmZhongduanQx::~TFrmZhongduanQx() {
    // Logs leaving only if FormShow logged entering.
    if (entryLogged_)
        LogFormLeft(windowTitle());
}

void TFrmZhongduanQx::FormShow() {
    requery();
    if (!entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(windowTitle());
    }
}

void TFrmZhongduanQx::requery() {
    ADOQuery1->setStatement(zhongduan::permittedListSql(), {});
    try {
        ADOQuery1->open();
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
    }
}

void TFrmZhongduanQx::clearEdits() {
    for (QLineEdit* e : {EdtZhongduan, EdtIP, EdtUserList, EdtNotes})
        e->clear();
}

// Browse enables 修改 and 删除. 新增 stays enabled except in Edit, so pressing it in New just clears
// again. While editing the grid is disabled, so the browsed row cannot change under the edits.
void TFrmZhongduanQx::setMode(Mode mode) {
    mode_ = mode;
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    TbEdit->setEnabled(mode == Mode::Browse);
    TbDelete->setEnabled(mode == Mode::Browse);
    TbAdd->setEnabled(mode != Mode::Edit);
    TbSave->setEnabled(editing);
    TbCancel->setEnabled(editing);
    DBGrid1->setEnabled(!editing);
    for (QLineEdit* e : {EdtZhongduan, EdtIP, EdtUserList, EdtNotes})
        e->setReadOnly(!editing);
    if (editing)
        EdtZhongduan->setFocus();
}

void TFrmZhongduanQx::TbAddClick() {
    // Id 0 marks the edits as not belonging to any stored row.
    currentId_ = 0;
    clearEdits();
    setMode(Mode::New);
}

void TFrmZhongduanQx::TbEditClick() {
    // The right is checked before the mode, so a user without it gets no Edit mode at all.
    if (!MayEditBaseData())
        return;
    if (mode_ != Mode::Browse || currentId_ == 0)
        return;
    setMode(Mode::Edit);
}

void TFrmZhongduanQx::TbDeleteClick() {
    if (mode_ != Mode::Browse || currentId_ == 0)
        return;
    // The confirmation names the terminal from the edit box, which BrowseRow filled from the
    // selected row.
    if (!AskYes(QStringLiteral("您是否确定要删除终端 [") + EdtZhongduan->text().trimmed() + QStringLiteral("]？")))
        return;
    try {
        zhongduan::deletePermitted(DM_data->conn(), currentId_);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    // Logged before TbCancelClick clears the edits, because the log entry reads the deleted name
    // from EdtZhongduan.
    write_sys_log(DM_data->LoginUserID, windowTitle(),
                  QStringLiteral("删除终端:") + EdtZhongduan->text().trimmed());
    ShowInfo(QStringLiteral("删除成功!"));
    TbCancelClick();
}

void TFrmZhongduanQx::TbSaveClick() {
    if (mode_ != Mode::New && mode_ != Mode::Edit)
        return;
    const QString name = EdtZhongduan->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("终端名称不能为空!"));
        EdtZhongduan->setFocus();
        return;
    }
    // New mode uses id 0, so savePermitted inserts; Edit uses the browsed id and the version
    // captured by BrowseRow.
    zhongduan::Permitted row{mode_ == Mode::Edit ? currentId_ : 0, name, EdtIP->text(), EdtUserList->text(),
                             EdtNotes->text(), currentVersion_};
    // Only changes to an existing row need the write right; new rows skip this check.
    if (mode_ == Mode::Edit && !MayWrite(kEditBaseData))
        return;
    try {
        // A name used by any other row stops the save before anything is written.
        if (zhongduan::nameTaken(DM_data->conn(), name, row.id)) {
            ShowInfo(QStringLiteral("信息重复，不能保存!"));
            return;
        }
        zhongduan::savePermitted(DM_data->conn(), row);
    } catch (const db::Refused& refused) {
        // Changed or deleted elsewhere: nothing saved, the input stays.
        ShowInfo(RefusalText(this, refused));
        return;
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    ShowInfo(QStringLiteral("信息保存成功!"));
    // Returns to Idle and requeries so the grid shows the stored values.
    TbCancelClick();
}

void TFrmZhongduanQx::TbCancelClick() {
    // Shared by 取消, save and delete: it forgets the row, clears the edits and reloads the list.
    currentId_ = 0;
    clearEdits();
    setMode(Mode::Idle);
    requery();
}

void TFrmZhongduanQx::BrowseRow(int row) {
    // Ignored while editing, so unsaved input is never overwritten by a row.
    if (mode_ == Mode::New || mode_ == Mode::Edit)
        return;
    // Guards against clicks on a closed model or an index outside its rows.
    if (!ADOQuery1->isOpen() || row < 0 || row >= ADOQuery1->rowCount())
        return;
    // The key and version are kept so that a later save updates this row only if it is unchanged.
    currentId_ = ADOQuery1->key(row).toInt();
    currentVersion_ = ADOQuery1->value(row, QStringLiteral("RowVersion")).toLongLong();
    EdtZhongduan->setText(ADOQuery1->value(row, QStringLiteral("Zhongduan")).toString().trimmed());
    EdtIP->setText(ADOQuery1->value(row, QStringLiteral("IP")).toString().trimmed());
    EdtUserList->setText(ADOQuery1->value(row, QStringLiteral("UserList")).toString().trimmed());
    EdtNotes->setText(ADOQuery1->value(row, QStringLiteral("Notes")).toString().trimmed());
    setMode(Mode::Browse);
}

void ShowZhongduanQx() {
    TFrmZhongduanQx dlg;
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
