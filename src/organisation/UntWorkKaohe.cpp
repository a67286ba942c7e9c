/*
 * Turns the Kaohe kind of WorkRecordList into a two-page form: the detail grid DBGrid1 on one tab,
 * and a per-person summary grid DBGrid2 over SumInfo on another. After each query or requery of
 * the detail list, the summary is opened with the same conditions and parameters taken from
 * lastQuery(). Search, export and the column actions are rewired to act on whichever tab is
 * visible. The status line shows the detail count and the people count once both totals are ready.
 */
#include "organisation/UntWorkKaohe.h"

#include "core/base/OperationLog.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "db/Error.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace organisation {

namespace {

// Settings key of the summary grid's column layout; the detail grid uses the section from
// definition().
const QString kSummarySection = u"DBGrid2_WorkKaohe"_s;

} // namespace

TFrmWorkKaohe::TFrmWorkKaohe(QWidget* parent) : WorkRecordList(WorkKind::Kaohe, WorkKaoheListDefinition(), parent) {
    SumInfo = new core::ListModel(this);
    SumInfo->setKeyField(u"C_code"_s);
    SumInfo->setColumns(core::TextColumns({
        {"DepartName", u"部门", 80},      {"C_code", u"人员编号", 70},      {"C_name", u"人员姓名", 70},
        {"C_addtel", u"联系电话", 100},   {"JiabanHour", u"加班小时", 70},  {"QingjiaHour", u"请假小时", 70},
        {"ChayiHour", u"差异小时", 70},   {"BuZhuMoneys", u"补助金额", 80}, {"KouMoneys", u"扣款金额", 80},
        {"ChayiMoneys", u"差异金额", 80},
    }));
    DBGrid2 = core::NewListGrid(this, SumInfo, QAbstractItemView::SelectRows);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    // The summary grid sorts through SortColumnByTitle, not through the detail grid's handler.
    connect(DBGrid2, &core::DataGrid::titleClicked, this, [this](int column) { core::SortColumnByTitle(DBGrid2, column); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    // replaceWidget puts the tab widget where DBGrid1 was and returns the old layout item, which
    // is deleted; DBGrid1 then moves into the first tab.
    delete layout()->replaceWidget(DBGrid1, PageControl1);
    PageControl1->addTab(DBGrid1, u"明细表"_s);
    PageControl1->addTab(DBGrid2, u"汇总表"_s);

    // 搜索, 列设置 and 导出 work on the page shown.
    disconnect(TbSearch, nullptr, this, nullptr);
    connect(TbSearch, &QToolButton::clicked, this,
            [this] { core::ShowQuickLocate(activeGrid(), activeGrid()->currentColumn()); });
    disconnect(TbExport, nullptr, this, nullptr);
    connect(TbExport, &QToolButton::clicked, this, [this] {
        core::DataGrid* grid = activeGrid();
        // Nothing is exported when the visible grid's list is closed or empty.
        if (!grid->listModel()->isOpen() || grid->listModel()->rowCount() == 0)
            return;
        // The export title follows the visible tab.
        core::ExportGridToExcel(grid->listModel(), grid, summaryActive() ? u"加班请假汇总表"_s : u"加班请假表"_s, QString());
    });
    disconnect(actSetColumns, nullptr, this, nullptr);
    connect(actSetColumns, &QAction::triggered, this, [this] { core::ChooseGridColumns(activeGrid(), activeSection()); });
    disconnect(actResetColumns, nullptr, this, nullptr);
    connect(actResetColumns, &QAction::triggered, this, [this] { core::ResetGridLayout(activeSection()); });
    // Totals can still be pending when openSummary calls showCount, so the count is written again
    // once they arrive.
    connect(SumInfo, &core::ListModel::totalsReady, this, [this] { showCount(); });
    core::LoadGridSettings(DBGrid2, kSummarySection);
}

TFrmWorkKaohe::~TFrmWorkKaohe() = default;

bool TFrmWorkKaohe::summaryActive() const {
    return PageControl1->currentWidget() == DBGrid2;
}

core::DataGrid* TFrmWorkKaohe::activeGrid() const {
    return summaryActive() ? DBGrid2 : DBGrid1;
}

QString TFrmWorkKaohe::activeSection() const {
    return summaryActive() ? kSummarySection : definition().gridSection;
}

void TFrmWorkKaohe::BtnQueryClick() {
    WorkRecordList::BtnQueryClick();
    // The summary opens only when the detail query succeeded, so it never uses a failed query's
    // conditions.
    if (GoodsInfo->isOpen())
        openSummary();
}

void TFrmWorkKaohe::openSummary() {
    const core::BuiltListQuery& q = lastQuery();
    // The summary is built from the same conditions and parameters as the detail list, so both
    // tabs cover the same records.
    SumInfo->setWholeStatement(WorkKaoheSummarySql(q.conditions), q.params);
    try {
        SumInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"openSummary"_s, windowTitle());
        return;
    }
    core::SetFieldFormats(SumInfo, false);
    showCount();
}

void TFrmWorkKaohe::requery() {
    WorkRecordList::requery();
    if (GoodsInfo->isOpen())
        openSummary();
}

void TFrmWorkKaohe::showCount() {
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    // The people count is 0 while the summary is closed or its totals are pending. For example,
    // 120 records for 15 people show as "合计：120条,15条".
    const int people = SumInfo && SumInfo->isOpen() && !SumInfo->totalsPending() ? SumInfo->totalRows() : 0;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条,"_s + QString::number(people) +
                           u"条"_s);
}

} // namespace organisation
