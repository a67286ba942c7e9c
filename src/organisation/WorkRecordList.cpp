#include "organisation/WorkRecordList.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "organisation/UntWorkKaoheEdit.h"
#include "organisation/UntWorkPanlEdit.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace organisation {

namespace {

const QString kNotApproved = u" and (a.DanjuFlag & 2) = 0 "_s;
const QString kApproved = u" and (a.DanjuFlag & 2) = 2 "_s;
const QString kNotPrinted = u" and (a.DanjuFlag & 1) = 0 "_s;
const QString kPrinted = u" and (a.DanjuFlag & 1) = 1 "_s;

core::ListColumn column(const char* field, const char16_t* caption, int width = 80) {
    return core::ListColumn(QString::fromLatin1(field), QString::fromUtf16(caption), width);
}

core::TextFilter contains(const char* name, const char16_t* label, const char* column) {
    return core::TextFilter(QString::fromLatin1(name), QString::fromUtf16(label),
                            {u"a."_s + QString::fromLatin1(column)});
}

// A value of a dictionary list, compared by its number.
core::TextFilter dictionary(const char* name, const char16_t* label, int list, const char* column) {
    core::TextFilter f(QString::fromLatin1(name), QString::fromUtf16(label), {}, core::FilterMatch::Equals,
                       core::FilterControl::Dictionary, list);
    f.idCondition = u" and a."_s + QString::fromLatin1(column) + u" = ?"_s;
    return f;
}

core::TextFilter states(const char* name, const char16_t* label, QStringList items, QStringList conditions) {
    core::TextFilter f(QString::fromLatin1(name), QString::fromUtf16(label), {});
    f.control = core::FilterControl::FixedList;
    f.items = std::move(items);
    f.conditions = std::move(conditions);
    return f;
}

void addStaffName(core::ListDefinition& d, const QString& column, const QString& name) {
    const QString alias = name + u"_p"_s;
    d.lookups.push_back({u" left join DepartPeson %1 on %1.C_code = b.%2"_s.arg(alias, column),
                         {{name, alias + u".C_name"_s}}});
}

void addDictionaryName(core::ListDefinition& d, int list, const QString& column, const QString& name) {
    const QString alias = name + u"_d"_s;
    d.lookups.push_back({u" left join SBItemValue %1 on %1.ItemID = %2 and %1.ValueOrder = b.%3"_s.arg(alias).arg(list).arg(column),
                         {{name, alias + u".SBValues"_s}}});
}

// What both lists share: the frame, the approval and print states, the store, number and remark.
void commonFrame(core::ListDefinition& d, const char* numberColumn) {
    d.keyField = u"Recnum"_s;
    d.codeField = QString::fromLatin1(numberColumn);
    d.dateChecked = true;
    d.storeCombo = true;
    d.storeLabel = u"部    门"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;
    d.textFilters.push_back(states("CBCheckState", u"审核状态", {QString(), u"未审核"_s, u"已审核"_s},
                                   {QString(), kNotApproved, kApproved}));
    d.textFilters.push_back(states("CBPrintState", u"打印状态", {QString(), u"未打印"_s, u"已打印"_s},
                                   {QString(), kNotPrinted, kPrinted}));
    d.lookups.push_back({u" left join Department dep on dep.DepartID = b.DepartID"_s, {{u"DepartName"_s, u"dep.DepartName"_s}}});
    addStaffName(d, u"InputMan"_s, u"InputManName"_s);
    addStaffName(d, u"CheckMan"_s, u"CheckManName"_s);
    addStaffName(d, u"PrintMan"_s, u"PrintManName"_s);
}

} // namespace

core::ListDefinition WorkPlanListDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmWorkPanl"_s;
    d.title = u"工作计划"_s;
    d.baseSql = u"select a.* from Workplan a where 1 = 1"_s;
    d.order = {{u"PlanDate"_s, false}};
    d.gridSection = u"DBGrid1_WorkPanl"_s;
    d.exportTitle = u"工作计划表"_s;
    d.dateCheckCaption = u"制单日期"_s;
    d.dateKinds = {{u"制单日期"_s, u"a.PlanDate"_s}, {u"打印日期"_s, u"a.PrintDate"_s}, {u"审核日期"_s, u"a.CheckDate"_s}};
    d.personKinds = {{u"责任人"_s, u" and a.ZherenMan = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"审核员"_s, u" and a.CheckMan = ?"_s}};
    // "已到期": the due day lies before today (the server's day).
    const auto today = [] { return QVariantList{QDateTime(core::GetServerDateTime().date(), QTime(0, 0))}; };
    d.statusLabel = u"完成状态"_s;
    d.statusItems = {{QString(), QString()},
                     {u"未完成"_s, u" and a.SjWanchengDate is null "_s},
                     {u"未完成已到期"_s, u" and a.SjWanchengDate is null and a.EndDate < ? "_s, today},
                     {u"已完成"_s, u" and a.SjWanchengDate is not null "_s},
                     {u"已完成已到期"_s, u" and a.SjWanchengDate is not null and DaysBetween(a.EndDate, a.SjWanchengDate) > 0 "_s}};
    d.textFilters = {dictionary("CBJihuaType", u"计划类型", 22, "JihuaType"),
                     dictionary("CBResultFlag", u"处理结果", 23, "ResultFlag"),
                     contains("EdtMailTile", u"计划内容", "MailTile"), contains("EdtNotes", u"备注", "Notes"),
                     contains("EdtJihuaCode", u"计划单号", "JihuaCode")};
    commonFrame(d, "JihuaCode");
    addStaffName(d, u"ZherenMan"_s, u"ZherenManName"_s);
    addDictionaryName(d, 22, u"JihuaType"_s, u"JihuaTypeName"_s);
    addDictionaryName(d, 23, u"ResultFlag"_s, u"ResultFlagName"_s);
    d.columns = {column("PlanDate", u"制单日期", 120),       column("JihuaCode", u"计划单号", 120),
                 column("JihuaTypeName", u"计划类型"),        column("MailTile", u"计划内容", 160),
                 column("BeginDate", u"开始日期", 120),      column("EndDate", u"到期日期", 120),
                 column("DepartName", u"部门"),               column("ZherenManName", u"责任人"),
                 column("ResultFlagName", u"处理状态"),       column("SjWanchengDate", u"完成日期", 90),
                 column("InputManName", u"制单人"),           column("CheckManName", u"审核人"),
                 column("CheckDate", u"审核日期", 120),      column("PrintManName", u"打印人"),
                 column("PrintDate", u"打印日期", 120),      column("PrintNum", u"打印次数"),
                 column("ResultNote", u"处理说明", 150),     column("Notes", u"备注", 150)};
    d.rowColors = {{[](const core::RowRecord& r) { return !r.isNull(u"SjWanchengDate"_s); }, QColor(Qt::blue)}};
    d.legend = {{u"已完成：蓝色字体显示"_s, QColor(Qt::blue)}};
    return d;
}

core::ListDefinition WorkKaoheListDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmWorkKaohe"_s;
    d.title = u"加班请假"_s;
    d.baseSql = u"select a.*, (case when COALESCE(a.InoutType, 0) = 0 then '加班' else '请假' end) AS InoutTypeName, "
                "COALESCE(a.BuZhuMoneys, 0) - COALESCE(a.KouMoneys, 0) AS ChayiMoneys "
                "from WorkKaohe a where 1 = 1"_s;
    d.order = {{u"DanDate"_s, false}};
    d.gridSection = u"DBGrid1_WorkKaohe"_s;
    d.exportTitle = u"加班请假表"_s;
    d.dateCheckCaption = u"发生日期"_s;
    d.dateKinds = {{u"发生日期"_s, u"a.DanDate"_s}, {u"打印日期"_s, u"a.PrintDate"_s}, {u"审核日期"_s, u"a.CheckDate"_s}};
    d.personKinds = {{u"加班/请假人"_s, u" and a.C_code = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"审核员"_s, u" and a.CheckMan = ?"_s}};
    d.textFilters = {dictionary("CBWorkTimeDuan", u"工作时段", 24, "WorkTimeDuan"),
                     dictionary("CBWorkDayType", u"工作日类型", 25, "WorkDayType"),
                     states("CBInoutType", u"加班请假", {QString(), u"加班"_s, u"请假"_s},
                            {QString(), u" and COALESCE(a.InoutType, 0) = 0 "_s, u" and a.InoutType = 1 "_s}),
                     contains("EdtNotes", u"备注", "Notes"), contains("EdtDanhao", u"考核单号", "Danhao")};
    commonFrame(d, "Danhao");
    addStaffName(d, u"C_code"_s, u"C_codeName"_s);
    addDictionaryName(d, 25, u"WorkDayType"_s, u"WorkDayTypeName"_s);
    addDictionaryName(d, 24, u"WorkTimeDuan"_s, u"WorkTimeDuanName"_s);
    d.columns = {column("DanDate", u"发生日期", 120),        column("Danhao", u"考核单号", 120),
                 column("DepartName", u"部门"),               column("C_codeName", u"加班请假人"),
                 column("InoutTypeName", u"加班请假"),        column("WorkDayTypeName", u"工作日类型"),
                 column("WorkTimeDuanName", u"工作日段"),     column("BeginDate", u"开始日期", 120),
                 column("EndDate", u"结束日期", 120),        column("HourAmount", u"发生小时"),
                 column("BuZhuMoneys", u"补助金额"),          column("KouMoneys", u"扣款金额"),
                 column("InputManName", u"制单人"),           column("CheckManName", u"审核人"),
                 column("CheckDate", u"审核日期", 120),      column("PrintManName", u"打印人"),
                 column("PrintDate", u"打印日期", 120),      column("PrintNum", u"打印次数"),
                 column("Notes", u"备注", 150)};
    d.totals = {{u"小时："_s, {u"HourAmount"_s}},
                {u"补助金额："_s, {u"BuZhuMoneys"_s}},
                {u"扣款金额："_s, {u"KouMoneys"_s}},
                {u"补扣差异："_s, {u"ChayiMoneys"_s}}};
    d.rowColors = {{[](const core::RowRecord& r) { return r.value(u"InoutType"_s).toInt() == 1; }, QColor(Qt::red)}};
    d.legend = {{u"请假：红色字体显示"_s, QColor(Qt::red)}};
    return d;
}

WorkRecordList::WorkRecordList(WorkKind kind, core::ListDefinition definition, QWidget* parent)
    : core::QueryListForm(std::move(definition), parent), kind_(kind) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", u"新增"_s);
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", u"修改"_s);
    TbDel = core::NewToolButton(ToolBar1, "TbDel", u"删除"_s);
    TbPrint = core::NewToolButton(ToolBar1, "TbPrint", u"打印"_s);
    TbCheck = core::NewToolButton(ToolBar1, "TbCheck", u"审核"_s);
    QList<QToolButton*> buttons = {TbAdd, TbEdit, TbDel, TbPrint, TbCheck};
    if (workKind(kind_).rights.finish) {
        TbFinish = core::NewToolButton(ToolBar1, "TbFinish", u"完成处理"_s);
        buttons << TbFinish;
        connect(TbFinish, &QToolButton::clicked, this, &WorkRecordList::TbFinishClick);
    }
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : buttons) {
        ToolBar1->insertWidget(first, b);
        if (b != TbAdd)
            b->setEnabled(false);
    }
    connect(TbAdd, &QToolButton::clicked, this, &WorkRecordList::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &WorkRecordList::TbEditClick);
    connect(TbDel, &QToolButton::clicked, this, &WorkRecordList::TbDelClick);
    connect(TbPrint, &QToolButton::clicked, this, &WorkRecordList::TbPrintClick);
    connect(TbCheck, &QToolButton::clicked, this, &WorkRecordList::TbCheckClick);

    disconnect(BtnQuery, nullptr, this, nullptr);
    connect(BtnQuery, &QPushButton::clicked, this, [this] { BtnQueryClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &WorkRecordList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::modelReset, this, &WorkRecordList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::totalsReady, this, [this] { showCount(); });
}

WorkRecordList::~WorkRecordList() = default;

void WorkRecordList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void WorkRecordList::FormShow() {
    core::QueryListForm::FormShow();
    if (workShown_)
        return;
    workShown_ = true;
    const WorkRights& r = workKind(kind_).rights;
    TbAdd->setEnabled(core::HasRight(r.add));
    mayEdit_ = core::HasRight(r.edit);
    mayDelete_ = core::HasRight(r.del);
    mayPrint_ = core::HasRight(r.print);
    mayApprove_ = core::HasRight(r.approve);
    mayFinish_ = r.finish && core::HasRight(r.finish);
    UpdateButtons();
}

void WorkRecordList::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    showCount();
    UpdateButtons();
}

void WorkRecordList::showCount() {
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条"_s);
}

QVariant WorkRecordList::currentValue(const QString& field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, field) : QVariant();
}

void WorkRecordList::UpdateButtons() {
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0 && currentRow() >= 0;
    const bool approved = rows && !currentValue(u"CheckDate"_s).isNull();
    const bool printed = rows && !currentValue(u"PrintDate"_s).isNull();
    TbPrint->setEnabled(rows && mayPrint_);
    TbEdit->setEnabled(rows && !approved && mayEdit_);
    TbDel->setEnabled(rows && !approved && mayDelete_);
    TbCheck->setEnabled(rows && !approved && printed && mayApprove_);
    if (TbFinish)
        TbFinish->setEnabled(rows && approved && currentValue(u"SjWanchengDate"_s).isNull() && mayFinish_);
}

void WorkRecordList::requery() {
    if (!GoodsInfo->isOpen())
        return;
    const int row = currentRow();
    try {
        GoodsInfo->requery();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"requery"_s, windowTitle());
        UpdateButtons();
        return;
    }
    showCount();
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(std::clamp(row, 0, GoodsInfo->rowCount() - 1), std::max(DBGrid1->currentColumn(), 0));
    UpdateButtons();
}

void WorkRecordList::openEditor(qint64 id, int mode) {
    if (kind_ == WorkKind::Plan)
        ShowWorkPanlEdit(id, mode);
    else
        ShowWorkKaoheEdit(id);
    requery();
}

void WorkRecordList::TbAddClick() {
    if (!TbAdd->isEnabled())
        return;
    openEditor(0, 0);
}

void WorkRecordList::TbEditClick() {
    if (!TbEdit->isEnabled() || currentRow() < 0)
        return;
    openEditor(currentKey().toLongLong(), 0);
}

void WorkRecordList::TbFinishClick() {
    if (!TbFinish || !TbFinish->isEnabled() || currentRow() < 0)
        return;
    openEditor(currentKey().toLongLong(), 1);
}

void WorkRecordList::TbDelClick() {
    if (currentRow() < 0)
        return;
    const WorkKindInfo& info = workKind(kind_);
    const QString caption = QString::fromUtf16(info.caption);
    if (!core::MayRun({info.rights.del, u"你没有权限删除此单据！"}))
        return;
    const QString number = currentValue(QString::fromLatin1(info.numberColumn)).toString().trimmed();
    if (!currentValue(u"CheckDate"_s).isNull()) {
        core::ShowBox(u"系统提示"_s, u"该单已审核，不能删除！"_s, ui::Icon::Information);
        return;
    }
    if (!core::AskYes(u"确定要删除%1单号：%2 吗？删除后不能恢复！"_s.arg(caption, number)))
        return;
    try {
        switch (DeleteWorkRecord(core::DM_data->conn(), kind_, currentKey().toLongLong(), core::DM_data->LoginUserID)) {
        case core::ApprovalOutcome::Done:
            core::ShowBox(u"系统提示"_s, u"删除成功！"_s, ui::Icon::Information);
            break;
        case core::ApprovalOutcome::AlreadyApproved:
            core::ShowBox(u"系统提示"_s, u"该单已审核，不能删除！"_s, ui::Icon::Information);
            break;
        case core::ApprovalOutcome::Missing:
            core::ShowBox(u"系统提示"_s, u"单据不存在，可能已被删除！"_s, ui::Icon::Information);
            break;
        }
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbDelClick"_s, caption);
        core::ShowBox(u"系统提示"_s, u"删除出错！"_s, ui::Icon::Warning);
    }
    requery();
}

void WorkRecordList::TbPrintClick() {
    if (!TbPrint->isEnabled() || currentRow() < 0)
        return;
    const WorkKindInfo& info = workKind(kind_);
    core::PrintDanju(currentValue(QString::fromLatin1(info.numberColumn)).toString().trimmed(), info.printKind);
    requery();
}

void WorkRecordList::TbCheckClick() {
    if (!TbCheck->isEnabled() || currentRow() < 0)
        return;
    try {
        const core::ApprovalOutcome r = ApproveWorkRecord(core::DM_data->conn(), kind_, currentKey().toLongLong(),
                                                          core::DM_data->LoginUserID, core::GetServerDateTime());
        if (r == core::ApprovalOutcome::Done)
            core::ShowBox(u"系统提示"_s, u"审核成功!"_s, ui::Icon::Information);
        else
            core::ShowBox(u"系统提示"_s,
                          r == core::ApprovalOutcome::AlreadyApproved ? u"该单已审核，不需再审核!"_s
                                                                       : u"单据不存在，可能已被删除！"_s,
                          ui::Icon::Information);
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbCheckClick"_s, windowTitle());
        core::ShowBox(u"系统提示"_s, u"审核出错！"_s, ui::Icon::Warning);
    }
    requery();
}

} // namespace organisation
