/*
 * Grouped ledger statistics. The key chosen in CBSumType picks the SQL template and the one key
 * column shown. ShouFuSumSource reads day totals instead of raw rows only when the key is one the
 * totals keep and the filters in use come down to the ones they carry. Each query rebuilds the
 * definition for the current key, opens the whole statement and fills the totals panes. Changing
 * the key closes the result and hides the other key columns.
 */
#include "finance/UntShouFuSum.h"

#include "core/base/Rights.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "db/Error.h"
#include "finance/LedgerListParts.h"
#include "finance/LedgerReports.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// The grouping keys in the order of LedgerSumKey, each with its column.
const std::pair<const char16_t*, const char16_t*> kKeys[] = {
    {u"年月", u"YearMonth"},     {u"门店", u"DepartName"},     {u"分类", u"TypeName"},
    {u"摘要", u"ComeNote"},      {u"收付款员", u"SyManName"}, {u"对账员", u"DuizhangManName"},
};
// The count comes from the table, so the loops and the range check in groupingKey follow it.
constexpr int kKeyCount = int(std::size(kKeys));

QStringList keyCaptions() {
    QStringList out;
    for (const auto& k : kKeys)
        out << QString::fromUtf16(k.first);
    return out;
}

// Partners (ClientInfo) by name, each with its id under the combo id role.
void fillPartners(QComboBox* combo) {
    core::FillClientDepartCombo(combo, 1, QString());
}

} // namespace

core::ListDefinition ShouFuSumDefinition(int key, LedgerSumSource source) {
    core::ListDefinition d;
    d.formName = u"TFrmShouFuSum"_s;
    d.title = u"账务统计"_s;
    d.kind = core::ListKind::Statistics;
    d.baseSql = LedgerSumTemplate(key, source);
    d.templateStyle = true;
    d.gridSection = u"DBGrid1_FixShouFukuanSum"_s;
    d.expandedHeight = 122;
    // Rows without a store count whatever the operator's stores.
    d.storeFilterKeepsNone = true;
    LedgerPanelWords words;
    words.cashier = u"收付款员"_s;
    SetLedgerPanel(d, words);
    d.storeLabel = u"门店部门"_s;
    SetDirectionChecks(d);

    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    // Partners are matched exactly from a fixed list; the chosen id binds to the ? in idCondition.
    TextFilter partner(u"ClientID"_s, u"往来单位"_s, {}, FilterMatch::Equals, FilterControl::FixedList);
    partner.fill = fillPartners;
    partner.idCondition = u" and a.ClientID = ?"_s;
    d.textFilters = {
        partner,
        TextFilter(u"CarCode"_s, u"业务单号"_s, {u"a.CarCode"_s}),
        TextFilter(u"DanJucode"_s, u"单号"_s, {u"a.DanJucode"_s}),
        TextFilter(u"OnthName"_s, u"其他项目"_s, {u"a.OnthName"_s}),
        TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s}),
        TextFilter(u"DJQCodeList"_s, u"代金券号"_s, {u"a.DJQCodeList"_s}),
        LedgerSummaryFilter(),
    };
    d.textFilters << LedgerAccountFilters() << LedgerDocumentTypeFilter();
    TextFilter keys(u"CBSumType"_s, u"统计类型"_s, {}, FilterMatch::Equals, FilterControl::FixedList, -1, keyCaptions());
    // Chooses the grouping; no condition.
    keys.conditions = QStringList(keys.items.size(), QString());
    d.textFilters << keys;
    d.otherFields = {{u"客户姓名"_s, u"a.UserName"_s}, {u"说明"_s, u"a.Notes"_s}};

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using core::FieldKind;
    for (int k = 0; k < kKeyCount; ++k) {
        const QString field = QString::fromUtf16(kKeys[k].second);
        // The store and type keys have their own column captions; the other keys reuse the key
        // caption.
        const QString caption = k == LedgerSumStore ? u"部门门店"_s
                              : k == LedgerSumType  ? u"收付款类型"_s
                                                    : QString::fromUtf16(kKeys[k].first);
        // The key columns come first, at indexes 0 to 5, matching the key numbers. The last
        // argument is true only for the column of the current key.
        d.columns.push_back({field, caption, k == LedgerSumYearMonth ? 90 : 110, FieldKind::Text,
                             Qt::AlignLeft | Qt::AlignVCenter, 9, k == key});
    }
    const std::pair<const char16_t*, const char16_t*> figures[] = {
        {u"SumDan", u"笔数"},           {u"FkSumDan", u"付款笔数"},     {u"SkSumDan", u"收款笔数"},
        {u"SumMoneys", u"发生金额"},    {u"FkSumMoneys", u"付款金额"},  {u"SkSumMoneys", u"收款金额"},
        {u"YueSumMoneys", u"收付差额"}, {u"CashMoney", u"现金金额"},    {u"BankMoney", u"银行金额"},
        {u"HYMoney", u"余额抵扣"},      {u"DJQMoney", u"代金券额"},     {u"OnthMoney", u"其他金额"},
    };
    for (const auto& [field, caption] : figures) {
        const QString f = QString::fromUtf16(field);
        // Fields ending in Dan are counts, shown as integers of width 60; the rest are money of
        // width 90. For example, FkSumDan is an integer column and FkSumMoneys is a money column.
        d.columns.push_back({f, QString::fromUtf16(caption), f.endsWith(u"Dan"_s) ? 60 : 90,
                             f.endsWith(u"Dan"_s) ? FieldKind::Integer : FieldKind::Money, right});
    }
    d.totals = {
        {u"金额:"_s, {u"SumMoneys"_s}},   {u"现金:"_s, {u"CashMoney"_s}}, {u"银行:"_s, {u"BankMoney"_s}},
        {u"余额冲抵:"_s, {u"HYMoney"_s}}, {u"代金券:"_s, {u"DJQMoney"_s}}, {u"其他:"_s, {u"OnthMoney"_s}},
    };
    // A key outside the table gets an empty caption from value(), which gives the title "账务统计表".
    d.exportTitle = u"账务%1统计表"_s.arg(keyCaptions().value(key));
    return d;
}

LedgerSumSource ShouFuSumSource(int key, const core::ListFilterValues& values, const core::ListLogin& login) {
    // Keys the day totals do not keep always read the raw rows.
    if (!LedgerSumKeyIsKept(key))
        return LedgerSumSource::Rows;
    // The panel's filters of what the day totals keep: the direction ticks, a period of whole days
    // by the ledger date, the store, the summary and the document type (kind and direction).
    const core::ListDefinition def = ShouFuSumDefinition(key);
    core::ListFilterValues kept;
    kept.checks = values.checks;
    // The date filter is carried over only when it filters on a.SyDate. Any other date kind is
    // left out of kept, so the result falls back to the raw rows.
    if (def.dateKinds.value(values.dateKind).column == u"a.SyDate"_s) {
        kept.dateChecked = values.dateChecked;
        kept.dateFrom = values.dateFrom;
        kept.dateTo = values.dateTo;
    }
    kept.storeId = values.storeId;
    for (const QString& name : {u"ComeNote"_s, u"SyType"_s, u"CBSumType"_s})
        if (values.texts.contains(name))
            kept.texts.insert(name, values.texts.value(name));
    // Day totals are used only when FiltersOnlyAs accepts the conditions built from every value
    // against the kept subset; otherwise the raw rows are read.
    return core::FiltersOnlyAs(def, core::BuildListConditions(def, values, login), kept, login) ? LedgerSumSource::DayTotals
                                                                                              : LedgerSumSource::Rows;
}

core::BuiltListQuery ShouFuSumQuery(int key, const core::ListFilterValues& values, const core::ListLogin& login) {
    // The definition is built with the default source for the check, then built again with the
    // source that was chosen.
    return core::BuildListQuery(ShouFuSumDefinition(key, ShouFuSumSource(key, values, login)), values, login);
}

TFrmShouFuSum::TFrmShouFuSum(QWidget* parent) : core::QueryListForm(ShouFuSumDefinition(), parent) {
    // Zero cells are painted blank.
    core::PaintZerosBlank(DBGrid1);
    CBSumType = qobject_cast<QComboBox*>(filterControl(u"CBSumType"_s));
    CBSumType->setEditable(false);
    CBSumType->setCurrentIndex(0);
    // The query action is replaced by this form's BtnQueryClick, which builds its own statement.
    SetQueryAction([this] { BtnQueryClick(); });
    // The base clear handler is disconnected and replaced; BtnClearClick calls it and then resets
    // the key.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmShouFuSum::BtnClearClick);
    connect(CBSumType, &QComboBox::currentIndexChanged, this, &TFrmShouFuSum::keyChanged);
    // The export is titled after the key.
    disconnect(TbExport, nullptr, this, nullptr);
    // Exports only an open, non-empty result, titled after the current key.
    connect(TbExport, &QToolButton::clicked, this, [this] {
        if (GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0)
            core::ExportGridToExcel(GoodsInfo, DBGrid1, u"账务%1统计表"_s.arg(keyCaptions().value(groupingKey())), QString());
    });
}

void TFrmShouFuSum::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmShouFuSum::FormShow() {
    core::QueryListForm::FormShow();
    // Resets the key to year-month only on the first show; later shows keep the operator's choice.
    if (keyShown_)
        return;
    keyShown_ = true;
    CBSumType->setCurrentIndex(LedgerSumYearMonth);
}

int TFrmShouFuSum::groupingKey() const {
    const int k = CBSumType->currentIndex();
    // An index of -1 (nothing chosen) or any out-of-range index falls back to year-month.
    return k >= 0 && k < kKeyCount ? k : LedgerSumYearMonth;
}

void TFrmShouFuSum::BtnQueryClick() {
    // This definition supplies only the totals labels and the error-log title; the statement comes
    // from ShouFuSumQuery.
    const core::ListDefinition def = ShouFuSumDefinition(groupingKey());
    const core::ListLogin login{core::DM_data->DepartFilter, core::DM_data->LoginUserID,
                                core::DM_data->RightFlags[core::QxOwnOnly]};
    const core::BuiltListQuery q = ShouFuSumQuery(groupingKey(), filterValues(), login);
    GoodsInfo->setWholeStatement(q.sql, q.sqlParams);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, u"UntShouFuSum"_s, u"BtnQueryClick"_s, def.title);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    // Waits until the totals are ready before reading the sums.
    GoodsInfo->waitForTotals();
    StatusPaneNum->setText(u"合计:%1"_s.arg(GoodsInfo->totalRows()));
    const auto& sums = GoodsInfo->sums();
    for (int i = 0; i < def.totals.size() && i < totalPanes.size(); ++i)
        totalPanes[i]->setText(def.totals[i].label + (i < sums.size() ? sums[i] : Money()).toText2());
    // Because the key columns come first, the key number is also the column index of the key.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, groupingKey());
}

void TFrmShouFuSum::BtnClearClick() {
    core::QueryListForm::BtnClearClick();
    CBSumType->setCurrentIndex(LedgerSumYearMonth);
}

// Choosing a key closes the result and shows only the key's column.
void TFrmShouFuSum::keyChanged() {
    // Closes the result so a result grouped by the old key is not shown under the new one until
    // the next query.
    GoodsInfo->close();
    const int key = groupingKey();
    for (auto& column : GoodsInfo->columns())
        for (int k = 0; k < kKeyCount; ++k)
            if (column.fieldName == QString::fromUtf16(kKeys[k].second))
                column.visible = k == key;
    DBGrid1->columnsChanged();
}

} // namespace finance
