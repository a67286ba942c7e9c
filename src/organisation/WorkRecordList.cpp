/*
 * Builds the list definitions of the two work record lists and runs the docked list form that
 * shows them. Each definition sets the SQL, filters, lookups and columns of one kind; its own
 * filters are put in place before commonFrame adds the frame shared by both lists. WorkRecordList
 * pairs a definition with a WorkKind and turns the row buttons into calls to the editors and to
 * SaveWorkRecord's siblings in WorkRecords. Every editor, print or completion call ends in
 * requery(), so the grid and button states show the stored record again.
 */
#include "organisation/WorkRecordList.h"

#include "core/base/ActionRight.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "organisation/UntWorkKaoheEdit.h"
#include "organisation/UntWorkPanlEdit.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace organisation {

namespace {

// DanjuFlag keeps the printed state in bit value 1 and the approval in bit value 2. For example, a
// DanjuFlag of 3 is printed and approved: 3 & 2 = 2 meets kApproved and 3 & 1 = 1 meets kPrinted.
const QString kNotApproved = u" and (a.DanjuFlag & 2) = 0 "_s;
const QString kApproved = u" and (a.DanjuFlag & 2) = 2 "_s;
const QString kNotPrinted = u" and (a.DanjuFlag & 1) = 0 "_s;
const QString kPrinted = u" and (a.DanjuFlag & 1) = 1 "_s;

// Width defaults to 80 for the columns that give none.
core::ListColumn column(const char* field, const char16_t* caption, int width = 80) {
    return core::ListColumn(QString::fromLatin1(field), QString::fromUtf16(caption), width);
}

// Matches the typed text against the one column on alias a, the alias of the list's base query.
core::TextFilter contains(const char* name, const char16_t* label, const char* column) {
    return core::TextFilter(QString::fromLatin1(name), QString::fromUtf16(label),
                            {u"a."_s + QString::fromLatin1(column)});
}

// A value of a dictionary list, compared by its number.
core::TextFilter dictionary(const char* name, const char16_t* label, int list, const char* column) {
    // Leaves the searched column list empty because the match goes through idCondition on the
    // chosen value's number rather than through text.
    core::TextFilter f(QString::fromLatin1(name), QString::fromUtf16(label), {}, core::FilterMatch::Equals,
                       core::FilterControl::Dictionary, list);
    // For example, JihuaType gives " and a.JihuaType = ?", with the chosen number bound to the
    // placeholder.
    f.idCondition = u" and a."_s + QString::fromLatin1(column) + u" = ?"_s;
    return f;
}

// Items and conditions pair up by position. The empty first entry of each call here adds no
// condition, so it stands for "any state".
core::TextFilter states(const char* name, const char16_t* label, QStringList items, QStringList conditions) {
    core::TextFilter f(QString::fromLatin1(name), QString::fromUtf16(label), {});
    f.control = core::FilterControl::FixedList;
    f.items = std::move(items);
    f.conditions = std::move(conditions);
    return f;
}

core::RowButtonRights rowRights(const WorkRights& r) {
    // Passes five rights in the order add, edit, del, print, approve. The finish right is left out
    // because WorkRecordList makes and enables its completion button itself.
    return {r.add, r.edit, r.del, r.print, r.approve};
}

// Each staff column gets its own alias, so several joins on DepartPeson do not clash. For example,
// InputMan gives "left join DepartPeson InputManName_p on InputManName_p.C_code = b.InputMan" and
// the field InputManName from InputManName_p.C_name.
void addStaffName(core::ListDefinition& d, const QString& column, const QString& name) {
    const QString alias = name + u"_p"_s;
    d.lookups.push_back({u" left join DepartPeson %1 on %1.C_code = b.%2"_s.arg(alias, column),
                         {{name, alias + u".C_name"_s}}});
}

// For example, list 22 with JihuaType joins SBItemValue as JihuaTypeName_d on ItemID = 22 and
// ValueOrder = b.JihuaType, and shows its SBValues as JihuaTypeName.
void addDictionaryName(core::ListDefinition& d, int list, const QString& column, const QString& name) {
    const QString alias = name + u"_d"_s;
    d.lookups.push_back({u" left join SBItemValue %1 on %1.ItemID = %2 and %1.ValueOrder = b.%3"_s.arg(alias).arg(list).arg(column),
                         {{name, alias + u".SBValues"_s}}});
}

// What both lists share: the frame, the approval and print states, the store, number and remark.
void commonFrame(core::ListDefinition& d, const char* table, const char* numberColumn) {
    // Recnum is the key of both tables; the number column becomes the code that is shown and
    // printed.
    d.keyField = u"Recnum"_s;
    d.codeField = QString::fromLatin1(numberColumn);
    d.rowsTable = {QString::fromLatin1(table), d.keyField, d.codeField};
    d.dateChecked = true;
    d.storeCombo = true;
    d.storeLabel = u"部    门"_s;
    // The chosen department is bound to the placeholder and compared with a.DepartID.
    d.storeCondition = u" and a.DepartID = ?"_s;
    // These filters are appended, so the caller must assign its own textFilters before calling
    // commonFrame; assigning afterwards would drop the two state filters.
    d.textFilters.push_back(states("CBCheckState", u"审核状态", {QString(), u"未审核"_s, u"已审核"_s},
                                   {QString(), kNotApproved, kApproved}));
    d.textFilters.push_back(states("CBPrintState", u"打印状态", {QString(), u"未打印"_s, u"已打印"_s},
                                   {QString(), kNotPrinted, kPrinted}));
    // Supplies DepartName, which both column lists show.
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
    // Each date kind pairs a caption with the column that the date range is applied to.
    d.dateKinds = {{u"制单日期"_s, u"a.PlanDate"_s}, {u"打印日期"_s, u"a.PrintDate"_s}, {u"审核日期"_s, u"a.CheckDate"_s}};
    d.personKinds = {{u"责任人"_s, u" and a.ZherenMan = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"审核员"_s, u" and a.CheckMan = ?"_s}};
    // "已到期": the due day lies before today (the server's day).
    const auto today = [] { return QVariantList{QVariant(QDateTime(core::GetServerDateTime().date(), QTime(0, 0)))}; };
    // The status items pair a caption with a condition, plus a parameter function where the
    // condition holds a placeholder. The first, empty item adds nothing.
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
    // Runs after the text filters are assigned, so the state filters follow the kind's own
    // filters.
    commonFrame(d, "Workplan", "JihuaCode");
    addStaffName(d, u"ZherenMan"_s, u"ZherenManName"_s);
    addDictionaryName(d, 22, u"JihuaType"_s, u"JihuaTypeName"_s);
    addDictionaryName(d, 23, u"ResultFlag"_s, u"ResultFlagName"_s);
    // The names JihuaTypeName, ResultFlagName, ZherenManName, DepartName and the three staff names
    // exist only through the lookups above, so a renamed lookup must be renamed here as well.
    d.columns = {column("PlanDate", u"制单日期", 120),       column("JihuaCode", u"计划单号", 120),
                 column("JihuaTypeName", u"计划类型"),        column("MailTile", u"计划内容", 160),
                 column("BeginDate", u"开始日期", 120),      column("EndDate", u"到期日期", 120),
                 column("DepartName", u"部门"),               column("ZherenManName", u"责任人"),
                 column("ResultFlagName", u"处理状态"),       column("SjWanchengDate", u"完成日期", 90),
                 column("InputManName", u"制单人"),           column("CheckManName", u"审核人"),
                 column("CheckDate", u"审核日期", 120),      column("PrintManName", u"打印人"),
                 column("PrintDate", u"打印日期", 120),      column("PrintNum", u"打印次数"),
                 column("ResultNote", u"处理说明", 150),     column("Notes", u"备注", 150)};
    // Colours a row blue as soon as its completion date is set, whatever its due day.
    d.rowColors = {{[](const core::RowRecord& r) { return !r.isNull(u"SjWanchengDate"_s); }, QColor(Qt::blue)}};
    d.legend = {{u"已完成：蓝色字体显示"_s, QColor(Qt::blue)}};
    return d;
}

core::ListDefinition WorkKaoheListDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmWorkKaohe"_s;
    d.title = u"加班请假"_s;
    // A null InoutType is shown as 加班, like 0. ChayiMoneys treats null amounts as 0; for example,
    // BuZhuMoneys 50 with KouMoneys null gives 50.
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
    // Runs after the text filters are assigned, so the state filters follow the kind's own
    // filters.
    commonFrame(d, "WorkKaohe", "Danhao");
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
    // Each footer label pairs with the column it totals. ChayiMoneys exists only as the computed
    // column of the base query.
    d.totals = {{u"小时："_s, {u"HourAmount"_s}},
                {u"补助金额："_s, {u"BuZhuMoneys"_s}},
                {u"扣款金额："_s, {u"KouMoneys"_s}},
                {u"补扣差异："_s, {u"ChayiMoneys"_s}}};
    // A null InoutType converts to 0, so only rows stored as 1 turn red.
    d.rowColors = {{[](const core::RowRecord& r) { return r.value(u"InoutType"_s).toInt() == 1; }, QColor(Qt::red)}};
    d.legend = {{u"请假：红色字体显示"_s, QColor(Qt::red)}};
    return d;
}

WorkRecordList::WorkRecordList(WorkKind kind, core::ListDefinition definition, QWidget* parent)
    : core::ApprovalListForm(std::move(definition), rowRights(workKind(kind).rights), parent), kind_(kind) {
    // In kKinds only the work plan has a nonzero finish right, so overtime and leave lists never
    // get the completion button and TbFinish stays null for them.
    if (workKind(kind_).rights.finish) {
        TbFinish = addRowButton("TbFinish", u"完成处理"_s);
        connect(TbFinish, &QToolButton::clicked, this, &WorkRecordList::TbFinishClick);
    }
}

WorkRecordList::~WorkRecordList() = default;

void WorkRecordList::firstShown() {
    const WorkRights& r = workKind(kind_).rights;
    // Reads the operator's right once, when the form is first shown. Until then mayFinish_ stays
    // false, which keeps the button disabled. The right 0 is never looked up.
    mayFinish_ = r.finish && core::HasRight(r.finish);
}

void WorkRecordList::UpdateButtons() {
    // The base class settles the shared buttons first. The completion button then follows the
    // state that SaveWorkRecord's completion step demands: approved and without a completion date.
    core::ApprovalListForm::UpdateButtons();
    if (TbFinish)
        TbFinish->setEnabled(currentApproved() && currentValue(u"SjWanchengDate"_s).isNull() && mayFinish_);
}

// The id 0 opens a new record. The mode reaches only the work plan editor, where 0 is the edit
// step and 1 the completion step; the overtime and leave editor takes none.
void WorkRecordList::openEditor(qint64 id, int mode) {
    if (kind_ == WorkKind::Plan)
        ShowWorkPanlEdit(id, mode);
    else
        ShowWorkKaoheEdit(id);
    // Reloads after the editor closes, whether or not it saved, so the grid and buttons show the
    // stored state.
    requery();
}

void WorkRecordList::TbAddClick() {
    // Refuses the call while the button is disabled, which UpdateButtons decides from the current
    // row and rights.
    if (!TbAdd->isEnabled())
        return;
    openEditor(0, 0);
}

void WorkRecordList::TbEditClick() {
    // The highlighted record by its key; the editor reads it as it is and guards its own save.
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    // Does nothing without a current row or while editing is disabled, for example for an approved
    // record.
    if (!row || !TbEdit->isEnabled())
        return;
    openEditor(row->key.toLongLong(), 0);
}

void WorkRecordList::TbFinishClick() {
    // TbFinish is null for overtime and leave lists, so the call ends there.
    if (!TbFinish)
        return;
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    // Checks the button state and the finish right again at the moment of the click before the
    // editor opens in completion mode.
    if (!row || !TbFinish->isEnabled() || !core::MayRun({workKind(kind_).rights.finish, core::kNoActionRight}))
        return;
    openEditor(row->key.toLongLong(), 1);
}

void WorkRecordList::TbDelClick() {
    const WorkKindInfo& info = workKind(kind_);
    // The base class carries the delete with the delete right, caption and number column.
    // DeleteWorkRecord removes only a record that is not approved and returns the outcome for the
    // base class to report.
    deleteCurrentRecord(info.rights.del, QString::fromUtf16(info.caption), QString::fromLatin1(info.numberColumn),
                        [this](qint64 id) { return DeleteWorkRecord(core::DM_data->conn(), kind_, id, core::DM_data->LoginUserID); });
}

void WorkRecordList::TbPrintClick() {
    // Prints the row as the grid shows it, by its trimmed number and the kind's print kind.
    const auto row = CurrentRowAsShown();
    if (!row || !TbPrint->isEnabled() || !mayPrintNow())
        return;
    const WorkKindInfo& info = workKind(kind_);
    core::PrintDanju(row->code.trimmed(), info.printKind);
    // Reloads so that the printed bit, printer and print count show, which in turn enables
    // approval.
    requery();
}

void WorkRecordList::TbCheckClick() {
    // Stamps the approval with the server's time rather than this computer's clock. The base class
    // handles the outcome that ApproveWorkRecord returns.
    approveCurrentRecord([this](qint64 id) {
        return ApproveWorkRecord(core::DM_data->conn(), kind_, id, core::DM_data->LoginUserID, core::GetServerDateTime());
    });
}

} // namespace organisation
