/*
 * Builds the gross-profit analysis window on the shared order-analysis frame. The options supply
 * its detail columns, groupings and two tabs, and the constructor adds the summary tab's columns,
 * four status panes and the background-totals hook. Each query works out the condition suffix once
 * and runs both the detail list and the summary from it, so the two tabs cover the same orders.
 * showTotals fills the row counts and the panes from the detail list, right after a query and
 * again when background totals arrive. groupingChanged and exportTitle make the summary's label
 * column and export title follow the chosen grouping.
 */
#include "rental/lists/UntZulinMaoli.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormControls.h"
#include "documents/KeptRankingPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AnalysisOtherFields;
using documents::KeptRankingPanelOf;
using documents::OrderAnalysisForm;
using documents::OrderAnalysisOptions;
using documents::SqlPart;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A right-aligned column, 72 wide unless a width is given.
core::ListColumn number(const QString& field, const QString& caption, core::FieldKind kind = core::FieldKind::Unknown,
                        int width = 72) {
    return {field, caption, width, kind, kRight};
}

QVector<core::ListColumn> detailColumns() {
    using core::FieldKind;
    QVector<core::ListColumn> columns = {
        {u"CarDate"_s, u"租赁日期"_s, 110},      {u"CarCode"_s, u"租赁单号"_s, 120},
        {u"DepartName"_s, u"门店"_s, 80},        {u"InputManName"_s, u"制单员"_s, 60},
        {u"UserType"_s, u"客户类型"_s, 64},      {u"CustomCode"_s, u"客户编号"_s, 80},
        {u"UserName"_s, u"客户姓名"_s, 64},      {u"MobilePhone"_s, u"手机号"_s, 90},
        {u"CarCPH"_s, u"车牌号"_s, 72},          {u"CarName"_s, u"车辆名称"_s, 90},
        {u"DaijiaManName"_s, u"代驾员"_s, 80},   {u"YewuManName"_s, u"业务员"_s, 80},
        {u"QixianType"_s, u"计费模式"_s, 64},    {u"CarBeginDate"_s, u"期限开始"_s, 110},
        {u"CarEndDate"_s, u"期限结束"_s, 110},   {u"XuzuEndDate"_s, u"续租到期"_s, 110},
        {u"HuanCarDate"_s, u"还车日期"_s, 110},
        number(u"UsCarDay"_s, u"天数"_s, FieldKind::Unknown, 40),
        number(u"UsCarHour"_s, u"用车小时"_s, FieldKind::Unknown, 56),
        number(u"UsCarMinute"_s, u"用车分钟"_s, FieldKind::Unknown, 56),
        number(u"UsCarNumber"_s, u"用车次数"_s, FieldKind::Unknown, 56),
        number(u"SumMoneys"_s, u"总应收"_s, FieldKind::Money),
    };
    // These captions pair with CostItemColumns() by position: its first field gets 挂靠成本, its
    // second 代驾成本, and so on, so the two lists must keep the same order.
    const QStringList costCaptions = {u"挂靠成本"_s, u"代驾成本"_s, u"业务提成"_s, u"车损成本"_s, u"违章成本"_s,
                                      u"过路费用"_s, u"油电成本"_s, u"停车费用"_s, u"其他成本"_s};
    const QStringList& costs = CostItemColumns();
    for (int i = 0; i < costs.size(); ++i)
        columns << number(costs[i], costCaptions[i], FieldKind::Money);
    // The total cost, profit and margin come after every cost item, and the document state as text
    // comes last.
    columns << number(u"CBSumMoney"_s, u"总成本"_s, FieldKind::Money) << number(u"MaoliMoney"_s, u"毛利"_s, FieldKind::Money)
            << number(u"MaoliLv"_s, u"毛利率(%)"_s, FieldKind::Float)
            << core::ListColumn(u"ZulinFlagName"_s, u"单据状态"_s, 160, FieldKind::Text);
    return columns;
}

QVector<core::GridColumn> summaryColumns() {
    const auto right = [](const QString& field, const QString& caption) {
        return core::GridColumn(field, caption, 80, true, 9, kRight);
    };
    // 年月 is only the starting caption of the label column; groupingChanged replaces it with the
    // chosen grouping's text.
    return {core::GridColumn(u"hj"_s, u"年月"_s, 140),
            right(u"SumDan"_s, u"总笔数"_s),
            right(u"Sumday"_s, u"用车天数"_s),
            right(u"SumMoneys"_s, u"应收款"_s),
            right(u"CBSumMoney"_s, u"租赁成本"_s),
            right(u"MaoliMoney"_s, u"毛利"_s),
            right(u"MaoliLv"_s, u"毛利率(%)"_s),
            right(u"PJSumMoneys"_s, u"平均应收"_s),
            right(u"PJCBSumMoney"_s, u"平均成本"_s),
            right(u"PJMaoliMoney"_s, u"平均毛利"_s)};
}

OrderAnalysisOptions grossProfitOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmZulinMaoli"_s;
    o.title = u"毛利分析"_s;
    o.logMenu = u"毛利分析"_s;
    o.groupingLabel = u"汇总方式→"_s;
    o.groupings = GrossProfitGroupings();
    o.reservationFilter = true;
    o.otherFields = AnalysisOtherFields();
    o.longTermLabel = u"过滤数据→"_s;
    o.tabs = {u"明细表"_s, u"汇总表"_s};
    o.columns = detailColumns();
    // Only the detail tab's title is given here; exportTitle builds the summary tab's title from
    // the grouping.
    o.exportTitles = {u"毛利分析(明细表)"_s};
    o.gridSection = u"DBGrid1_ZulinMaoliSum"_s;
    o.columnSettings = true;
    return o;
}

// The label is owned by the status bar, is at least 150 wide, and is named so it can be found by
// its object name.
QLabel* addPane(QStatusBar* bar, const QString& name, const QString& text) {
    auto* pane = new QLabel(text, bar);
    pane->setObjectName(name);
    pane->setMinimumWidth(150);
    bar->addWidget(pane);
    return pane;
}

} // namespace

TFrmZulinMaoli::TFrmZulinMaoli(QWidget* parent) : OrderAnalysisForm(grossProfitOptions(), parent) {
    // 列设置 leads the tool bar.
    QAction* columnsAction = core::ToolBarActionOf(ToolBar1, TbColumns);
    QAction* searchAction = core::ToolBarActionOf(ToolBar1, TbSearch);
    // The move happens only when both actions are found: the columns action is taken out and put
    // back just before the search action; otherwise the tool bar keeps its order.
    if (columnsAction && searchAction) {
        ToolBar1->removeAction(columnsAction);
        ToolBar1->insertAction(searchAction, columnsAction);
        columnsAction->setVisible(true);
    }

    core::ListModel* summary = tabModel(1);
    summary->setColumns(summaryColumns());
    // Six money fields and the margin get their kinds after setColumns; columnsChanged then lets
    // the summary grid take up the new columns and kinds.
    for (const QString& field : {u"SumMoneys"_s, u"CBSumMoney"_s, u"MaoliMoney"_s, u"PJSumMoneys"_s, u"PJCBSumMoney"_s,
                                 u"PJMaoliMoney"_s})
        summary->setFieldKind(field, core::FieldKind::Money);
    summary->setFieldKind(u"MaoliLv"_s, core::FieldKind::Float);
    tabGrid(1)->columnsChanged();

    PaneReceivable = addPane(StatusBar1, u"PaneReceivable"_s, u"应收金额："_s);
    PaneCost = addPane(StatusBar1, u"PaneCost"_s, u"租赁成本："_s);
    PaneProfit = addPane(StatusBar1, u"PaneProfit"_s, u"毛利："_s);
    PaneMargin = addPane(StatusBar1, u"PaneMargin"_s, u"毛利率："_s);
    // A long detail list counts and sums in the background; the panes follow when it is done
    // (after the frame's own status update, which this one overwrites).
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmZulinMaoli::showTotals);
    setCurrentTab(0);
}

TFrmZulinMaoli::~TFrmZulinMaoli() = default;

void TFrmZulinMaoli::runQuery() {
    // Computed once and shared by the detail and the summary statements, so both tabs answer the
    // same conditions.
    const SqlPart suffix = conditionSuffix();
    // Nothing of the query before stays: a failing statement leaves no totals (the frame empties
    // the lists and the panes).
    totals_ = {};
    // The detail statement gets the server's time, not the workstation's.
    SetGrossProfitDetail(*GoodsInfo, suffix, core::GetServerDateTime());
    GoodsInfo->open();
    core::SetFieldFormats(GoodsInfo, false);
    // First update; at this point the summary may still hold the previous query's rows.
    showTotals();
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);

    core::ListModel* summary = tabModel(1);
    // By month and store the whole months of a period the kept totals can answer are added up from
    // them.
    const SqlPart statement = GrossProfitSummary(grouping(), suffix, KeptRankingPanelOf(definition(), filterValues(), login()),
                                                 core::DM_data->conn().isSqlite());
    summary->setWholeStatement(statement.sql, statement.params);
    summary->open();
    core::SetFieldFormats(summary, false);
    // Second update, so the count's second figure is the new summary's row count.
    showTotals();
}

void TFrmZulinMaoli::showTotals() {
    core::ListModel* summary = tabModel(1);
    // While the detail list is still totalling in the background, only the label is shown and the
    // panes keep their text; totalsReady calls this again when the totals are done.
    if (GoodsInfo->totalsPending()) {
        StatusPaneNum->setText(u"合计: "_s);
        return;
    }
    // For example, 120 detail rows and 12 summary groups give "合计: 120/12"; a summary that is not
    // open counts as 0.
    StatusPaneNum->setText(u"合计: %1/%2"_s.arg(GoodsInfo->totalRows()).arg(summary->isOpen() ? summary->rowCount() : 0));
    // totals_ is filled only here, from finished totals; runQuery clears it before each query.
    totals_ = DetailTotals(*GoodsInfo);
    PaneReceivable->setText(u"应收金额："_s + totals_.receivable.toText2());
    PaneCost->setText(u"租赁成本："_s + totals_.cost.toText2());
    PaneProfit->setText(u"毛利："_s + totals_.profit.toText2());
    PaneMargin->setText(MarginText(totals_));
}

// Only the summary is grouped; its label column takes the grouping's name.
void TFrmZulinMaoli::groupingChanged() {
    core::ListModel* summary = tabModel(1);
    // Guards against a call that comes before the summary has its columns.
    if (!summary || summary->columns().isEmpty())
        return;
    summary->columns().front().caption = CBBoxType->currentText().trimmed();
    tabGrid(1)->columnsChanged();
}

QString TFrmZulinMaoli::exportTitle(int tab) const {
    // For example, grouping text "门店" gives "毛利分析(门店汇总表)"; every other tab takes the frame's
    // title.
    if (tab == 1)
        return u"毛利分析("_s + CBBoxType->currentText().trimmed() + u"汇总表)"_s;
    return OrderAnalysisForm::exportTitle(tab);
}

} // namespace rental
