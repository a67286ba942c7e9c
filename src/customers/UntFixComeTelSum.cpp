/*
 * Builds the 来电统计 list from a fixed definition and fills it from the panel's filter. The
 * constructor takes the grouping combo that the frame created for the definition's fixed-list
 * filter. It routes 查询 to BtnQueryClick and replaces the frame's clear handler with BtnClearClick.
 * On each query, panelFilter turns the panel into a CallSumFilter, callStatisticsQuery turns that
 * into SQL and parameters, and GoodsInfo opens the result. Changing the grouping renames the hj
 * column.
 */
#include "customers/UntFixComeTelSum.h"

#include "core/base/OperationLog.h"
#include "customers/DayCountQuery.h"
#include "db/Clock.h"
#include "db/Error.h"
#include "core/lists/GridRoutines.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace customers {

namespace {

const QString kFixComeTelSumTitle = QStringLiteral("来电统计");
const QString kByMonth = QStringLiteral("年月");
const QString kByStaff = QStringLiteral("接听人员");

core::ListDefinition callSumDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmFixComeTelSum");
    d.title = kFixComeTelSumTitle;
    d.kind = core::ListKind::Statistics;
    // The base SQL is the statistics query for an empty filter. Every query replaces the whole
    // statement with one built from the panel.
    d.baseSql = callStatisticsQuery({}).sql;
    d.templateStyle = true;
    d.gridSection = QStringLiteral("DBGrid1_FixComeTelSum");
    d.exportTitle = QStringLiteral("来电统计表");
    d.expandedHeight = 100;
    d.storeFilterAlias.clear();
    d.dateCheckCaption = QStringLiteral("来电日期");
    d.dateKinds = {{QStringLiteral("来电日期"), QStringLiteral("a.TelDate")}};
    // The person filter's caption is the same text as the second grouping item.
    d.personKinds = {{kByStaff, QStringLiteral(" and a.ZdMan = ?")}};
    d.textFilters = {
        core::TextFilter(QStringLiteral("EdtTelCode"), QStringLiteral("来电号码"), {QStringLiteral("a.TelCode")}),
        core::TextFilter(QStringLiteral("CBGroup"), QStringLiteral("统计方式"), {}, core::FilterMatch::Equals,
                         core::FilterControl::FixedList, -1, {kByMonth, kByStaff}),
    };
    // The columns start titled for grouping by month, which matches index 0 set on first show.
    d.columns = DayCountColumns(kByMonth);
    return d;
}

} // namespace

TFrmFixComeTelSum::TFrmFixComeTelSum(QWidget* parent) : core::QueryListForm(callSumDefinition(), parent) {
    // The lines below use CBGroup without a null check, so the CBGroup filter must stay in the
    // definition as a fixed-list combo.
    CBGroup = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBGroup")));
    CBGroup->setEditable(false);
    BtnClear->setText(QStringLiteral("清空"));
    SetQueryAction([this] { BtnQueryClick(); });
    // Drops every connection from BtnClear to this form, including the frame's own clear slot, so
    // one click runs only BtnClearClick.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmFixComeTelSum::BtnClearClick);
    connect(CBGroup, &QComboBox::currentIndexChanged, this, &TFrmFixComeTelSum::groupingChanged);
}

TFrmFixComeTelSum::~TFrmFixComeTelSum() = default;

void TFrmFixComeTelSum::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmFixComeTelSum::FormShow() {
    core::QueryListForm::FormShow();
    // FormShow runs on every show. The flag limits the grouping reset to the first show, so later
    // shows keep the user's choice.
    if (sumShown_)
        return;
    sumShown_ = true;
    CBGroup->setCurrentIndex(0);
}

CallSumFilter TFrmFixComeTelSum::panelFilter() const {
    const core::ListFilterValues v = filterValues();
    CallSumFilter f;
    f.dateChecked = v.dateChecked;
    f.from = v.dateFrom;
    f.to = v.dateTo;
    f.staffCode = v.personCode;
    f.phone = v.texts.value(QStringLiteral("EdtTelCode"));
    // Index 1 is 接听人员. Any other index, including -1, groups by month.
    f.grouping = CBGroup->currentIndex() == 1 ? CallGrouping::Staff : CallGrouping::Month;
    return f;
}

void TFrmFixComeTelSum::BtnQueryClick() {
    const CallQuery q = callStatisticsQuery(panelFilter());
    GoodsInfo->setWholeStatement(q.sql, q.params);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        // On failure the error is logged and the grid and the 合计 text keep their previous state.
        core::WriteErrorLog(e, QStringLiteral("UntFixComeTelSum"), QStringLiteral("BtnQueryClick"), kFixComeTelSumTitle);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void TFrmFixComeTelSum::BtnClearClick() {
    DTPBegin->setDate(db::localToday());
    DTPEnd->setDate(db::localToday());
    // When the index changes, this fires groupingChanged, so the first column's caption goes back
    // to 年月.
    CBGroup->setCurrentIndex(0);
    if (auto* phone = qobject_cast<QLineEdit*>(filterControl(QStringLiteral("EdtTelCode"))))
        phone->clear();
    // The staff combo is cleared both ways: no selected item and no typed text.
    ZDMan->setCurrentIndex(-1);
    ZDMan->clearEditText();
}

// The first column is titled after the grouping.
void TFrmFixComeTelSum::groupingChanged() {
    // Only the column whose field is hj is renamed. columnsChanged then tells the grid to redraw
    // its headers.
    for (auto& column : GoodsInfo->columns())
        if (column.fieldName == u"hj")
            column.caption = CBGroup->currentIndex() == 1 ? kByStaff : kByMonth;
    GoodsInfo->columnsChanged();
}

} // namespace customers
