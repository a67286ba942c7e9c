/*
 * Lists the message queue of table dx on the QueryListForm frame, using the definition from
 * queueDefinition. The constructor puts the form's tool buttons ahead of the frame's own actions
 * and adds a delivery-date row to the query panel. BtnQueryClick builds the list without a store
 * filter, appends the delivery range and opens GoodsInfo. It keeps the conditions in query_, which
 * batch send reuses. Add, edit and import open their editors, then requery. The marks and the
 * batch delete run RunListAction over the rows loaded at click time. Delete goes through ActOnRows
 * for one row, and send only counts and reports.
 */
#include "customers/UntDuanxin.h"

#include "core/widgets/DateEdit.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "core/widgets/FormControls.h"
#include "customers/SmsImport.h"
#include "customers/SmsQueue.h"
#include "customers/SmsRights.h"
#include "customers/UntDuanXinEdit.h"
#include "db/Clock.h"
#include "db/DateTimeText.h"
#include "db/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace customers {

namespace {


core::ListDefinition queueDefinition() {
    core::ListDefinition d;
    d.formName = u"TDuanxin"_s;
    d.title = u"短信记录"_s;
    // The base ends in "where 1 = 1" so every built condition can be appended as " and ...".
    // dxlxName is the kind's name computed by SmsKindNameSql.
    d.baseSql = u"select a.*, "_s + SmsKindNameSql(u"a.dxlx"_s) + u" AS dxlxName from dx a where 1 = 1"_s;
    d.keyField = u"Recnum"_s;
    // Messages are named by their recipient in the report of an action on the listed rows.
    d.rowsTable = {u"dx"_s, u"Recnum"_s, u"haoma"_s};
    d.codeField = u"haoma"_s;
    d.rowButtons = {{u"全部处理为已发送"_s, u"TbMarkSent"_s}, {u"全部处理为未发送"_s, u"TbMarkUnsent"_s},
                    {u"批量删除"_s, u"TbBatchDelete"_s}};
    d.order = {{u"tjrq"_s, false}};
    d.gridSection = u"RzDBGrid1_DuanxinDan"_s;
    d.exportTitle = u"短信记录表"_s;
    d.storeFilterAlias.clear();
    d.dateCheckCaption = u"按提交日期查询"_s;
    d.dateChecked = false;
    d.dateKinds = {{u"提交日期"_s, u"a.tjrq"_s}};
    d.personKinds = {{u"发送人员"_s, u" and a.czy = ?"_s}};
    d.statusLabel = u"发送状态"_s;
    // The empty item adds no condition. 未发送 means fsrq is null, 已发送 means it is set.
    d.statusItems = {{QString(), QString()},
                     {u"未发送"_s, u" and a.fsrq is null "_s},
                     {u"已发送"_s, u" and a.fsrq is not null "_s}};
    core::TextFilter kind(u"CBDxlx"_s, u"短信类型"_s, {});
    kind.control = core::FilterControl::FixedList;
    // Item i+1 matches name i and the condition for dxlx = i, with kind 0 also matching null. For
    // example, with three kind names there are four items, and their conditions are none,
    // null-or-0, "= 1" and "= 2".
    kind.items = QStringList{QString()} + SmsKindNames();
    kind.conditions = {QString(), u" and (a.dxlx is null or a.dxlx = 0) "_s};
    for (int n = 1; n < SmsKindNames().size(); ++n)
        kind.conditions << u" and a.dxlx = %1 "_s.arg(n);
    d.textFilters = {core::TextFilter(u"EdtHaoma"_s, u"接收号码"_s, {u"a.haoma"_s}),
                     core::TextFilter(u"EdtNr"_s, u"发送内容"_s, {u"a.nr"_s}), kind};
    d.lookups = {{u" left join DepartPeson czy_p on czy_p.C_code = b.czy"_s, {{u"czyName"_s, u"czy_p.C_name"_s}}}};
    d.columns = {core::ListColumn(u"tjrq"_s, u"提交日期"_s, 120), core::ListColumn(u"czyName"_s, u"操作人员"_s, 70),
                 core::ListColumn(u"dxlxName"_s, u"短信类别"_s, 90), core::ListColumn(u"YewuCode"_s, u"业务单号"_s, 120),
                 core::ListColumn(u"haoma"_s, u"接收号码"_s, 100),   core::ListColumn(u"nr"_s, u"发送内容"_s, 300),
                 core::ListColumn(u"fsrq"_s, u"发送日期"_s, 120)};
    return d;
}

} // namespace

TDuanxin::TDuanxin(QWidget* parent) : core::QueryListForm(queueDefinition(), parent) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", u"新增"_s);
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", u"修改"_s);
    TbMarkSent = core::NewToolButton(ToolBar1, "TbMarkSent", u"全部处理为已发送"_s);
    TbMarkUnsent = core::NewToolButton(ToolBar1, "TbMarkUnsent", u"全部处理为未发送"_s);
    TbDelete = core::NewToolButton(ToolBar1, "TbDelete", u"删除"_s);
    TbBatchDelete = core::NewToolButton(ToolBar1, "TbBatchDelete", u"批量删除"_s);
    TbSend = core::NewToolButton(ToolBar1, "TbSend", u"发送"_s);
    TbBatchSend = core::NewToolButton(ToolBar1, "TbBatchSend", u"批量发送"_s);
    TbImport = core::NewToolButton(ToolBar1, "TbImport", u"导入"_s);
    // Each button is inserted before the same first action, so the buttons keep the loop's order
    // ahead of the frame's actions. On an empty toolbar, first is null and they are appended.
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbAdd, TbEdit, TbDelete, TbBatchDelete, TbSend, TbBatchSend, TbMarkSent, TbMarkUnsent, TbImport})
        ToolBar1->insertWidget(first, b);
    connect(TbAdd, &QToolButton::clicked, this, &TDuanxin::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TDuanxin::TbEditClick);
    connect(TbMarkSent, &QToolButton::clicked, this, &TDuanxin::TbMarkSentClick);
    connect(TbMarkUnsent, &QToolButton::clicked, this, &TDuanxin::TbMarkUnsentClick);
    connect(TbDelete, &QToolButton::clicked, this, &TDuanxin::TbDeleteClick);
    connect(TbBatchDelete, &QToolButton::clicked, this, &TDuanxin::TbBatchDeleteClick);
    connect(TbSend, &QToolButton::clicked, this, &TDuanxin::TbSendClick);
    connect(TbBatchSend, &QToolButton::clicked, this, &TDuanxin::TbBatchSendClick);
    connect(TbImport, &QToolButton::clicked, this, &TDuanxin::TbImportClick);
    // This replaces the frame's query, so 查询 runs this form's BtnQueryClick.
    SetQueryAction([this] { BtnQueryClick(); });
    // Totals can arrive after the list opens, and showCount waits until they are no longer
    // pending.
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TDuanxin::showCount);

    // The delivery dates, a row of their own under the queue dates.
    if (auto* body = RzPanelShow->findChild<QWidget*>(u"PanelQuery"_s)) {
        // The first item of the panel's layout must be a QGridLayout. Otherwise the checkbox and
        // dates are still created but placed nowhere.
        auto* grid = body->layout() && body->layout()->count() > 0
                         ? qobject_cast<QGridLayout*>(body->layout()->itemAt(0)->layout())
                         : nullptr;
        CBFsrq = new QCheckBox(u"按发送日期查询"_s, body);
        CBFsrq->setObjectName(u"CBFsrq"_s);
        auto* dates = new QWidget(body);
        auto* dl = new QHBoxLayout(dates);
        dl->setContentsMargins(0, 0, 0, 0);
        DTPFsBegin = new core::TDateFilterEdit(dates);
        DTPFsBegin->setObjectName(u"DTPFsBegin"_s);
        DTPFsEnd = new core::TDateFilterEdit(dates);
        DTPFsEnd->setObjectName(u"DTPFsEnd"_s);
        for (QDateEdit* d : {DTPFsBegin, DTPFsEnd}) {
            d->setDisplayFormat(u"yyyy-MM-dd"_s);
            d->setCalendarPopup(true);
        }
        dl->addWidget(DTPFsBegin);
        dl->addWidget(new QLabel(u"至"_s, dates));
        dl->addWidget(DTPFsEnd);
        dl->addStretch(1);
        if (grid) {
            // A new last row: the checkbox goes in column 0 and the two dates span columns 1 to 3.
            const int row = grid->rowCount();
            grid->addWidget(CBFsrq, row, 0, Qt::AlignRight);
            grid->addWidget(dates, row, 1, 1, 3);
        }
    }
    // The frame's date checkbox is hidden; the definition starts it unchecked.
    if (CBDate)
        CBDate->setVisible(false);
}

TDuanxin::~TDuanxin() = default;

void TDuanxin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on every show; queueShown_ limits its own part to the first show.
    FormShow();
}

void TDuanxin::FormShow() {
    core::QueryListForm::FormShow();
    if (queueShown_)
        return;
    queueShown_ = true;
    // The delivery dates default to today only once. Later shows keep whatever the operator chose.
    if (DTPFsBegin) {
        DTPFsBegin->setDate(db::localToday());
        DTPFsEnd->setDate(db::localToday());
    }
}

// The queue belongs to no store: the list is built without the store filter.
void TDuanxin::BtnQueryClick() {
    // The empty store code keeps the store condition out of the built query.
    const core::ListLogin login{QString(), core::DM_data->LoginUserID, false};
    query_ = core::BuildListQuery(definition(), filterValues(), login);
    if (CBFsrq && CBFsrq->isChecked()) {
        const QString delivered = u" and a.fsrq >= ? and a.fsrq < ?"_s;
        // The end is the day after DTPFsEnd at midnight, and the range is half-open. The same date
        // in both fields covers that whole day, from 00:00 up to 00:00 of the next day.
        const QVariantList days{db::dateTimeToDb(QDateTime(DTPFsBegin->date(), QTime(0, 0))),
                                db::dateTimeToDb(QDateTime(DTPFsEnd->date().addDays(1), QTime(0, 0)))};
        // The condition is appended to both the condition part and the full SQL, so batch send
        // counts with the same delivery range as the list.
        query_.conditions += delivered;
        query_.params += days;
        query_.sql += delivered;
        query_.sqlParams += days;
    }
    GoodsInfo->setLookups(definition().lookups);
    GoodsInfo->setStatement(query_.sql, query_.sqlParams);
    try {
        // On failure the error is logged and the count and cursor are left untouched.
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, definition().formName, u"BtnQueryClick"_s, definition().title);
        return;
    }
    // The count is refreshed now; if totals are still pending, totalsReady triggers it again.
    core::SetFieldFormats(GoodsInfo, false);
    showCount();
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void TDuanxin::showCount() {
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条"_s);
}

void TDuanxin::requery() {
    // Before the first query there is no statement to rerun, so nothing happens.
    if (!GoodsInfo->isOpen())
        return;
    try {
        GoodsInfo->requery();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, definition().formName, u"requery"_s, definition().title);
        return;
    }
    showCount();
}

void TDuanxin::TbAddClick() {
    if (!core::MayRun(kSmsAdd))
        return;
    ShowDuanXinEdit(u"N"_s, 0);
    // The list is rerun after the editor closes, whether or not it saved.
    requery();
}

void TDuanxin::TbEditClick() {
    if (!core::MayRun(kSmsEdit))
        return;
    const int row = currentRow();
    const auto shown = core::CurrentListRow(*GoodsInfo, row);
    if (!shown)
        return;
    // A set fsrq means the message was delivered, so it is refused here before the editor opens.
    if (!GoodsInfo->value(row, u"fsrq"_s).isNull()) {
        core::ShowBox(u"系统提示"_s, u"已发送不能修改!"_s, ui::Icon::Information);
        return;
    }
    ShowDuanXinEdit(u"M"_s, shown->key.toLongLong());
    requery();
}

// The marks and the batch delete act on the messages the list shows, each as it was shown: a
// message queued since the query is left alone, one changed or deleted meanwhile is named.
void TDuanxin::mark(bool sent) {
    // The write right is checked before anything else. The rows are a snapshot of the loaded list,
    // and every row receives the same server time, now.
    if (!core::MayWrite(kSmsBatch))
        return;
    if (!GoodsInfo->isOpen())
        return;
    const QString action = sent ? u"全部处理为已发送"_s : u"全部处理为未发送"_s;
    const std::vector<core::ListRow> rows = GoodsInfo->allRows();
    if (rows.empty()) {
        core::ShowInfo(u"列表中没有短信！"_s);
        return;
    }
    db::Connection& conn = core::DM_data->conn();
    const QDateTime now = core::GetServerDateTime();
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    spec.redoable = true;
    // MarkSms returning false counts the row as not done with the report's gone text. The other
    // rows carry on.
    spec.act = [&conn, sent, now](const core::ListRow& row) -> std::optional<QString> {
        if (!MarkSms(conn, row.key.toLongLong(), sent, now))
            return core::ListActionReport::goneText();
        return std::nullopt;
    };
    // The label includes the row count, for example "全部处理为已发送 5条" for five listed rows.
    const core::ListActionReport report = RunListAction(rows, spec, action + u" %1条"_s.arg(rows.size()));
    showCount();
    // When any row was not done, only the warning with the report's message is shown, with no
    // success box.
    if (!report.allDone()) {
        core::ShowBox(u"系统提示"_s, report.message(), ui::Icon::Warning);
        return;
    }
    core::ShowInfo(action + u" 处理成功！\n共处理%1条短信。"_s.arg(report.done.size()));
}

void TDuanxin::TbMarkSentClick() {
    mark(true);
}

void TDuanxin::TbMarkUnsentClick() {
    mark(false);
}

// Sent or not, the message is removed.
void TDuanxin::TbDeleteClick() {
    // MayRun gates the button. MayWrite is checked again only after the operator confirms.
    if (!core::MayRun(kSmsDelete))
        return;
    const int row = currentRow();
    const auto shown = core::CurrentListRow(*GoodsInfo, row);
    if (!shown)
        return;
    const qint64 recnum = shown->key.toLongLong();
    const QString phone = GoodsInfo->value(row, u"haoma"_s).toString().trimmed();
    if (!core::AskYes(u"确定删除接收号码为%1的这1条短信吗？"_s.arg(phone)) || !core::MayWrite(kSmsDelete))
        return;
    // The message as the list showed it: one changed since is named, one deleted said so; neither
    // is deleted.
    const QString gone = u"该短信已不存在，未删除！"_s;
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    spec.act = [&gone](const core::ListRow& r) -> std::optional<QString> {
        if (DeleteSms(core::DM_data->conn(), r.key.toLongLong()))
            return std::nullopt;
        return gone;
    };
    // Only the shown row is acted on. The list is rerun whatever the outcome.
    const core::ListActionReport report = core::ActOnRows(core::DM_data->conn(), {*shown}, spec);
    requery();
    if (!report.allDone()) {
        const core::ListActionReport::NotDone& why = report.notDone.value(0);
        // A gone message, whether by the report's gone text or this form's own, shows as this
        // form's text. Other refusals show the message's number and the reason.
        core::ShowBox(u"系统提示"_s,
                      why.why == core::ListActionReport::goneText() || why.why == gone ? gone
                                                                                        : why.number + u"："_s + why.why,
                      ui::Icon::Warning);
        return;
    }
    // The log is written only after a successful delete.
    core::write_sys_log(core::DM_data->LoginUserID, definition().title, u"删除 ID:%1 %2"_s.arg(recnum).arg(phone));
    core::ShowInfo(u"删除成功！\n共删除1条短信。"_s);
}

void TDuanxin::TbBatchDeleteClick() {
    if (!core::MayRun(kSmsBatch))
        return;
    if (!GoodsInfo->isOpen())
        return;
    const std::vector<core::ListRow> rows = GoodsInfo->allRows();
    if (rows.empty()) {
        core::ShowInfo(u"列表中没有短信！"_s);
        return;
    }
    // Confirmation shows the count of loaded rows, and the write right is checked after it.
    if (!core::AskYes(u"确定删除列表中的%1条短信吗？删除后不能恢复。"_s.arg(rows.size())) || !core::MayWrite(kSmsBatch))
        return;
    db::Connection& conn = core::DM_data->conn();
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    spec.redoable = true;
    spec.act = [&conn](const core::ListRow& row) -> std::optional<QString> {
        if (!DeleteSms(conn, row.key.toLongLong()))
            return core::ListActionReport::goneText();
        return std::nullopt;
    };
    // Each row that DeleteSms reports missing counts as not done. The total in the success box is
    // the number of rows actually deleted.
    const core::ListActionReport report = RunListAction(rows, spec, u"批量删除 %1条"_s.arg(rows.size()));
    showCount();
    if (!report.allDone()) {
        core::ShowBox(u"系统提示"_s, report.message(), ui::Icon::Warning);
        return;
    }
    core::ShowInfo(u"批量删除 处理成功！\n共删除%1条短信。"_s.arg(report.done.size()));
}

// Delivery sends every unsent message of the queue by itself: 发送 writes nothing, it tells the
// operator what delivery will send and whether sending is switched on.
void TDuanxin::send(bool single) {
    // Single send needs kSmsSend; batch send needs the batch right.
    if (single ? !core::MayRun(kSmsSend) : !core::MayRun(kSmsBatch))
        return;
    if (!GoodsInfo->isOpen())
        return;
    QString conditions = query_.conditions;
    QVariantList params = query_.params;
    if (single) {
        if (currentRow() < 0)
            return;
        // Single send replaces the list's conditions with the current row's key. Batch send counts
        // with the last query's conditions, delivery range included.
        conditions = u" and a.Recnum = ?"_s;
        params = {currentKey()};
    }
    const QString action = single ? u"发送"_s : u"批量发送"_s;
    SmsQueueCounts counts;
    bool enabled = false;
    try {
        counts = CountListedSms(core::DM_data->conn(), conditions, params);
        const auto settings = ReadSmsSettings(core::DM_data->conn());
        // Missing settings count as sending switched off.
        enabled = settings && settings->enabled;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, definition().formName, u"send"_s, action);
        core::ShowBox(u"系统提示"_s, action + u" 处理失败！"_s, ui::Icon::Warning);
        return;
    }
    // The log is written only when there is something unsent to report.
    if (counts.unsent > 0)
        core::write_sys_log(core::DM_data->LoginUserID, definition().title, action + u" %1条"_s.arg(counts.unsent));
    // The box is informational only when messages wait and sending is on. Otherwise it is a
    // warning.
    const bool waiting = counts.unsent > 0 && enabled;
    core::ShowBox(u"系统提示"_s, SmsSendText(counts, enabled, single),
                  waiting ? ui::Icon::Information : ui::Icon::Warning);
}

void TDuanxin::TbSendClick() {
    send(true);
}

void TDuanxin::TbBatchSendClick() {
    send(false);
}

void TDuanxin::TbImportClick() {
    if (!core::MayRun(kSmsAdd))
        return;
    // Imports use the add right, and the list is rerun afterwards.
    ImportSms(kSmsAdd);
    requery();
}

} // namespace customers
