/*
 * Builds the operation-log queries, a search-conditions dialog and the docked log viewer that
 * lists, searches, clears, deletes and exports log rows. Every list the viewer opens passes
 * through syslog::writtenSoFar and is kept in query_, so 清除 later re-reads exactly those rows
 * through listedRows and hands their keys to server::clearLog, as 删除 does with the selected keys.
 * FormShow runs once per form: it counts 设备 rows, may offer to clear them, then opens the recent
 * rows. Database errors are caught at each button handler and written with WriteErrorLog under
 * this unit's name; refusals from clearLog are shown to the operator.
 */
#include "core/admin/Untsyslog.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/DockForm.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/UntSelect.h"
#include "core/base/ActionRight.h"
#include "core/server/LogClearing.h"
#include "db/DateTimeText.h"
#include "db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace core {

namespace syslog {

namespace {
// The join lists only rows whose c_userid has an account in Z_sys_user. "WHERE 1 = 1" lets every
// condition be appended as " AND ..." without checking whether it is the first, and the lack of
// ORDER BY lets listedRows wrap the text as a subquery while the model applies its own order.
const QString kListSelect = QStringLiteral(
    "SELECT l.i_id AS i_id, l.dt_date AS dt_date, u.C_username AS c_username, l.c_menu AS c_menu, "
    "l.c_remarks AS c_remarks FROM z_sys_log l JOIN Z_sys_user u ON u.C_userid = l.c_userid WHERE 1 = 1");
// The c_yylb category whose row count FormShow checks against kDeviceRowLimit.
const QString kDevice = QStringLiteral("设备");
} // namespace

LogQuery recentQuery(const QDateTime& since) {
    // One parameter: the moment, converted by db::dateTimeToDb, compared inclusively with dt_date.
    return {kListSelect + QStringLiteral(" AND l.dt_date >= ?"), {db::dateTimeToDb(since)}};
}

LogQuery filteredQuery(const std::optional<LogFilter>& filter) {
    LogQuery q{kListSelect, {}};
    // Without a filter (the dialog was cancelled) the bare select stands, listing every row that
    // has an account.
    if (!filter)
        return q;
    // userId may be the typed text itself when no account matched; it is still compared, so the
    // list is then empty.
    if (filter->userId) {
        q.sql += QStringLiteral(" AND l.c_userid = ?");
        q.params << *filter->userId;
    }
    // A remark of only spaces adds no condition; AppendContains appends the c_remarks condition
    // and its parameters together.
    const QString remark = filter->remark.trimmed();
    if (!remark.isEmpty()) {
        AppendContains({QStringLiteral("l.c_remarks")}, remark, q.sql, q.params);
    }
    // Whole days: from the start of the first day to before the start of the day after the last.
    q.sql += QStringLiteral(" AND l.dt_date >= ? AND l.dt_date < ?");
    // Example: from and to both day D give dt_date >= start of D and < start of D+1, so every time
    // on D is included. A from later than to yields an empty range and lists nothing.
    q.params << db::dateTimeToDb(filter->from.startOfDay()) << db::dateTimeToDb(filter->to.addDays(1).startOfDay());
    return q;
}

std::optional<QString> findOperator(db::Connection& conn, const QString& idOrName) {
    const QString text = idOrName.trimmed();
    // Matches by id or by name; the CASE puts an exact id match first, so text that is one
    // account's id and another's name picks the id, and a name shared by several accounts picks
    // the smallest id.
    db::Query q(conn, QStringLiteral("SELECT C_userid FROM Z_sys_user WHERE C_userid = ? OR C_username = ? "
                                     "ORDER BY CASE WHEN C_userid = ? THEN 0 ELSE 1 END, C_userid"));
    q.bind(text).bind(text).bind(text).exec();
    if (!q.next())
        return std::nullopt;
    // Only the first match is used; the id comes back trimmed.
    return q.text(0).trimmed();
}

int deviceRowCount(db::Connection& conn) {
    // Counts all rows of the category, whether or not they have an account, unlike the list.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM z_sys_log WHERE c_yylb = ?"), {kDevice}).toInt();
}

QList<qint64> deviceRows(db::Connection& conn) {
    QList<qint64> ids;
    // Ascending keys of every 设备 row, cleared together by FormShow.
    db::Query q(conn, QStringLiteral("SELECT i_id FROM z_sys_log WHERE c_yylb = ? ORDER BY i_id"));
    q.bind(kDevice).exec();
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

LogQuery writtenSoFar(db::Connection& conn, LogQuery query) {
    query.sql += QStringLiteral(" AND l.i_id <= ?");
    // The current largest key becomes the upper bound: with a largest key of 5000, rows logged
    // later get larger keys and stay out of both the list and listedRows. COALESCE gives 0 on an
    // empty table, so the query then lists nothing.
    query.params << conn.scalar(QStringLiteral("SELECT COALESCE(MAX(i_id), 0) FROM z_sys_log"));
    return query;
}

QList<qint64> listedRows(db::Connection& conn, const LogQuery& query) {
    QList<qint64> ids;
    // The query text is kept whole inside the subquery, so its parameters bind in the same order;
    // only i_id is read.
    db::Query q(conn, QStringLiteral("SELECT q.i_id FROM (") + query.sql + QStringLiteral(") q ORDER BY q.i_id"));
    q.bindAll(query.params).exec();
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

} // namespace syslog

// ---------------------------------------------------------------------------------------------

TFrm_syslog_query::TFrm_syslog_query(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_syslog_query"));
    setWindowTitle(QStringLiteral("查询条件设置"));
    EdtOperator = new QLineEdit(this);
    EdtOperator->setObjectName(QStringLiteral("EdtOperator"));
    BtnPickOperator = new QToolButton(this);
    BtnPickOperator->setObjectName(QStringLiteral("BtnPickOperator"));
    BtnPickOperator->setText(QStringLiteral("..."));
    EdtRemark = new QLineEdit(this);
    EdtRemark->setObjectName(QStringLiteral("EdtRemark"));
    // Dates start from the server's date, not the workstation's: the range covers kRecentDays days
    // back to today, matching openRecent.
    const QDate today = GetServerDateTime().date();
    DTPBegin = new QDateTimeEdit(today.addDays(-syslog::kRecentDays), this);
    DTPBegin->setObjectName(QStringLiteral("DTPBegin"));
    DTPEnd = new QDateTimeEdit(today, this);
    DTPEnd->setObjectName(QStringLiteral("DTPEnd"));
    for (QDateTimeEdit* e : {DTPBegin, DTPEnd}) {
        // Date-only display; filteredQuery uses only the dates and widens them to whole days.
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("返回(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* operatorRow = new QHBoxLayout;
    operatorRow->addWidget(EdtOperator, 1);
    operatorRow->addWidget(BtnPickOperator);
    auto* dates = new QHBoxLayout;
    dates->addWidget(DTPBegin);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DTPEnd);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员"), operatorRow);
    form->addRow(QStringLiteral("操作内容"), EdtRemark);
    form->addRow(QStringLiteral("操作日期"), dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BtnPickOperator, &QToolButton::clicked, this, &TFrm_syslog_query::EdtOperatorButtonClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrm_syslog_query::BtnOKClick);
    // Cancel rejects; TbQueryClick then passes no filter and lists every row.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFormStyle(this);
}

void TFrm_syslog_query::EdtOperatorButtonClick() {
    // The shared selection settings of DM_data must be set before ShowSelect, which reads them.
    DM_data->SelectSQL = QStringLiteral("SELECT C_userid, C_username FROM Z_sys_user ORDER BY C_userid");
    DM_data->SelectCodeField = QStringLiteral("C_userid");
    DM_data->SelectNameField = QStringLiteral("C_username");
    if (ShowSelect())
        EdtOperator->setText(DM_data->SelectName);
}

void TFrm_syslog_query::BtnOKClick() {
    // Cleared first so an operator from an earlier OK does not carry over when the edit is now
    // empty.
    userId_.reset();
    const QString typed = EdtOperator->text().trimmed();
    if (!typed.isEmpty()) {
        try {
            userId_ = syslog::findOperator(DM_data->conn(), typed);
        } catch (const db::Error& e) {
            WriteErrorLog(e, QStringLiteral("Usyslog_query"), QStringLiteral("RzBitBtn1Click"),
                          QStringLiteral("显示操作员信息！"));
            // On a database error the dialog stays open; nothing is accepted.
            return;
        }
        // An operator without an account lists nothing (the log lists only rows of accounts).
        if (!userId_)
            userId_ = typed;
    }
    accept();
}

syslog::LogFilter TFrm_syslog_query::filter() const {
    // The remark is passed untrimmed; filteredQuery trims it.
    return {userId_, EdtRemark->text(), DTPBegin->date(), DTPEnd->date()};
}

// ---------------------------------------------------------------------------------------------

namespace {
// Unit name under which this form's errors are logged.
const QString kUnit = QStringLiteral("usyslog");
// Clearing rows of the log (清除, 删除, the clearing of 设备 rows on opening) has a right of its own.
constexpr ActionRight kClearLog{server::kClearLogRight, kNoActionRight};

} // namespace

Tfrm_syslog::Tfrm_syslog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tfrm_syslog"));
    setWindowTitle(QStringLiteral("系统日志"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    TbClear = AddToolButton(bar, "TbClear", QStringLiteral("清除"), QStringLiteral("清除所有的日志信息"));
    TbDelete = AddToolButton(bar, "TbDelete", QStringLiteral("删除"), QStringLiteral("删除选定的日志信息"));
    TbQuery = AddToolButton(bar, "TbQuery", QStringLiteral("查询"), QStringLiteral("按输入的条件查询日志"));
    TbRefresh = AddToolButton(bar, "TbRefresh", QStringLiteral("刷新"), QStringLiteral("重新显示日志信息"));
    TbExport = AddToolButton(bar, "TbExport", QStringLiteral("导出"), QStringLiteral("保存为EXCEL"));
    TbExit = AddToolButton(bar, "TbExit", QStringLiteral("退出"), QStringLiteral("退出该窗口"));
    // Both stay disabled until a list with rows is open; 删除 is enabled only by a cell click.
    TbClear->setEnabled(false);
    TbDelete->setEnabled(false);

    ADOQuery1 = new ListModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setKeyField(QStringLiteral("i_id"));
    // Newest first: by date descending, then by key descending for rows of the same moment.
    ADOQuery1->setDefaultOrder({{QStringLiteral("dt_date"), false}, {QStringLiteral("i_id"), false}});
    ADOQuery1->setColumns({
        {QStringLiteral("dt_date"), QStringLiteral("操作日期"), 130},
        {QStringLiteral("c_username"), QStringLiteral("操作员"), 87},
        {QStringLiteral("c_menu"), QStringLiteral("操作模块"), 103},
        {QStringLiteral("c_remarks"), QStringLiteral("操作"), 420},
    });
    DBGrid1 = NewListGrid(this, ADOQuery1, QAbstractItemView::SelectRows);
    DBGrid1->setToolTip(QStringLiteral("按CTRL键可多选"));
    // Extended selection gives Ctrl-click multiselect for 删除; the viewport filter takes over the
    // wheel.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(DBGrid1, 1);

    connect(TbClear, &QToolButton::clicked, this, &Tfrm_syslog::TbClearClick);
    connect(TbDelete, &QToolButton::clicked, this, &Tfrm_syslog::TbDeleteClick);
    connect(TbQuery, &QToolButton::clicked, this, &Tfrm_syslog::TbQueryClick);
    connect(TbRefresh, &QToolButton::clicked, this, &Tfrm_syslog::TbRefreshClick);
    connect(TbExport, &QToolButton::clicked, this, &Tfrm_syslog::TbExportClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortGridByTitle(DBGrid1, column); });
    connect(DBGrid1, &DataGrid::cellClicked, this, [this] { TbDelete->setEnabled(ADOQuery1->rowCount() > 0); });

    const auto shortcut = [this](Qt::Key key, void (Tfrm_syslog::*slot)()) {
        auto* s = new QShortcut(QKeySequence(Qt::ALT | key), this);
        // WidgetWithChildrenShortcut makes the Alt keys fire only while focus is inside this form,
        // not in other docked forms.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_A, &Tfrm_syslog::TbClearClick);
    shortcut(Qt::Key_O, &Tfrm_syslog::TbDeleteClick);
    shortcut(Qt::Key_Q, &Tfrm_syslog::TbQueryClick);
    shortcut(Qt::Key_R, &Tfrm_syslog::TbRefreshClick);
    shortcut(Qt::Key_I, &Tfrm_syslog::TbExportClick);
    // Exit is wired separately because the helper takes a Tfrm_syslog member of type void(), and
    // QWidget::close is neither.
    auto* exitKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_K), this);
    exitKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(exitKey, &QShortcut::activated, this, &QWidget::close);
    SetFormStyle(this);
}

Tfrm_syslog::~Tfrm_syslog() = default;

void Tfrm_syslog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow itself also checks shown_, so a direct call and the first show run it only once.
    if (!shown_)
        FormShow();
}

void Tfrm_syslog::closeEvent(QCloseEvent* event) {
    event->accept();
    // Accepting the close and then CloseDockedForm removes the form from its dock.
    CloseDockedForm(this);
}

bool Tfrm_syslog::eventFilter(QObject* watched, QEvent* event) {
    // The wheel moves the current row by one instead of scrolling the view.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Wheel) {
        const int rows = ADOQuery1->rowCount();
        if (rows > 0) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Without a highlighted row the wheel highlights the first.
            const int row = DBGrid1->currentRow();
            // Example: on row 3 a wheel-down (negative delta) moves to row 4 and a wheel-up to row
            // 2; the clamp holds the first and last rows. A column of -1 becomes 0.
            const int next = row < 0 ? 0 : std::clamp(row + (delta < 0 ? 1 : -1), 0, rows - 1);
            DBGrid1->setCurrentCell(next, std::max(0, DBGrid1->currentColumn()));
        }
        // The wheel event is swallowed even with no rows, so the view never scrolls by wheel.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_syslog::setListButtons() {
    const bool rows = ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0;
    TbClear->setEnabled(rows);
    // Export also needs the QxExport right; 删除 is only ever disabled here, never enabled.
    TbExport->setEnabled(rows && DM_data->RightFlags[QxExport]);
    if (!rows)
        TbDelete->setEnabled(false);
}

bool Tfrm_syslog::openQuery(const syslog::LogQuery& query, const QString& procedure, const QString& remark) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // query_ keeps the bounded query, so a later 清除 clears what this list shows and nothing
        // logged afterwards.
        query_ = syslog::writtenSoFar(DM_data->conn(), query);
        ADOQuery1->setStatement(query_.sql, query_.params);
        ADOQuery1->open();
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        // A failed open leaves the model closed, which setListButtons treats as an empty list.
        ADOQuery1->close();
        WriteErrorLog(e, kUnit, procedure, remark);
        return false;
    }
}

void Tfrm_syslog::openRecent(const QString& procedure, const QString& remark) {
    // The same days as the query dialog offers at first.
    const QDateTime since = GetServerDateTime().date().addDays(-syslog::kRecentDays).startOfDay();
    openQuery(syslog::recentQuery(since), procedure, remark);
    setListButtons();
}

void Tfrm_syslog::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    db::Connection& conn = DM_data->conn();
    int count = 0;
    try {
        // A failed count leaves 0, so no clearing is offered and the list still opens.
        count = syslog::deviceRowCount(conn);
    } catch (const db::Error& e) {
        WriteErrorLog(e, kUnit, QStringLiteral("FormShow"), QStringLiteral("检测是否超过了日志报警数目！"));
    }
    // Only an operator who may clear the log is asked; the clearing writes its own row.
    if (count > syslog::kDeviceRowLimit && HasRight(server::kClearLogRight)
        && AskYes(QStringLiteral("系统日志已经超过") + QString::number(syslog::kDeviceRowLimit)
                  + QStringLiteral("  条，需要清除吗?"))) {
        try {
            // All 设备 rows are cleared, not only the listed ones; a refusal is shown as
            // information, not logged as an error.
            server::clearLog(conn, DM_data->LoginUserID, syslog::deviceRows(conn));
        } catch (const db::Refused& e) {
            ShowBox(QStringLiteral("系统提示"), e.message(), ui::Icon::Information);
        } catch (const db::Error& e) {
            WriteErrorLog(e, kUnit, QStringLiteral("FormShow"), QStringLiteral("清除所有日志！"));
        }
    }
    openRecent(QStringLiteral("FormShow"), QStringLiteral("显示所有日志！"));
}

void Tfrm_syslog::TbRefreshClick() {
    // Refresh always returns to the recent rows; any search conditions are dropped.
    openRecent(QStringLiteral("Timer1Timer"), QStringLiteral("刷新日志信息！"));
}

void Tfrm_syslog::TbQueryClick() {
    TFrm_syslog_query dlg;
    std::optional<syslog::LogFilter> filter;
    if (ui::execDialog(dlg) == QDialog::Accepted)
        filter = dlg.filter();
    // On a failed open the buttons are left as they were.
    if (!openQuery(syslog::filteredQuery(filter), QStringLiteral("RzToolButton7Click"), QStringLiteral("查询日志信息！")))
        return;
    if (ADOQuery1->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有满足条件的记录！"));
        TbClear->setEnabled(false);
        TbDelete->setEnabled(false);
        return;
    }
    TbClear->setEnabled(true);
    // 删除 stays as it was until a cell is clicked.
    TbExport->setEnabled(DM_data->RightFlags[QxExport]);
}

void Tfrm_syslog::TbClearClick() {
    if (!ADOQuery1->isOpen() || ADOQuery1->rowCount() == 0)
        return;
    if (!MayRun(kClearLog) || !AskYes(QStringLiteral("您确定要清除列表中的所有日志信息吗?")))
        return;
    try {
        // listedRows re-runs query_ now, still bounded by the key stored when the list opened;
        // rows others deleted meanwhile simply drop out.
        server::clearLog(DM_data->conn(), DM_data->LoginUserID, syslog::listedRows(DM_data->conn(), query_));
    } catch (const db::Refused& e) {
        ShowBox(QStringLiteral("系统提示"), e.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& e) {
        WriteErrorLog(e, kUnit, QStringLiteral("RzToolButton3Click"), QStringLiteral("清除所有的日志信息！"));
        return;
    }
    // Closing the model empties the list, so setListButtons disables 清除, 删除 and 导出.
    ADOQuery1->close();
    setListButtons();
}

void Tfrm_syslog::TbDeleteClick() {
    if (!ADOQuery1->isOpen() || ADOQuery1->rowCount() == 0)
        return;
    const QModelIndexList selected = DBGrid1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (!MayRun(kClearLog) || !AskYes(QStringLiteral("您确定要删除您选定的日志信息吗?")))
        return;
    QList<qint64> ids;
    for (const QModelIndex& index : selected)
        ids << ADOQuery1->key(index.row()).toLongLong();
    try {
        server::clearLog(DM_data->conn(), DM_data->LoginUserID, ids);
    } catch (const db::Refused& e) {
        ShowBox(QStringLiteral("系统提示"), e.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& e) {
        WriteErrorLog(e, kUnit, QStringLiteral("RzToolButton5Click"), QStringLiteral("删除您选定的日志信息！"));
        return;
    }
    // After deleting, the recent list is shown, not the previous search.
    TbRefreshClick();
}

void Tfrm_syslog::TbExportClick() {
    if (ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0)
        WriteDatasetToExcel(ADOQuery1, DBGrid1, QStringLiteral("操作日志表"), QString());
}

} // namespace core
