/*
 * Builds and runs the statistics form of one vehicle record kind from its RecordStatMember.
 * statisticsDefinition turns the member into the list definition that the base form builds its
 * panel and grids from. The constructor then adds the extra combos and one status pane per total.
 * firstShown fills the panel's lists. runQuery merges the panel's conditions with the extras, puts
 * them into each tab's statement at its %s, opens every tab and sums the first tab's rows into the
 * status bar. The seven small subclasses only choose the kind.
 */
#include "fleetrecords/RecordStatistics.h"

#include "fleetrecords/CarRecords.h"

#include "core/base/Ucommon.h"
#include "core/lists/ListModel.h"
#include "core/widgets/ComboFillers.h"
#include "db/Money.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// The column a date kind restricts.
QString dateColumn(const QString& caption) {
    // Matching is by exact caption text. For example, 完工日期 gives a.EndDate, and any caption not
    // named here gives a.BeginDate.
    if (caption == u"制单日期")
        return u"a.DanDate"_s;
    if (caption == u"打印日期")
        return u"a.PrintDate"_s;
    if (caption == u"审核日期")
        return u"a.CheckDate"_s;
    if (caption == u"处理日期" || caption == u"还车日期" || caption == u"完工日期")
        return u"a.EndDate"_s;
    return u"a.BeginDate"_s; // 违章日期, 事故日期, 用车日期, 维保日期, 业务日期
}

// Only the first statement becomes baseSql; the statement of each tab is taken later through
// statement(). Date kinds keep the member's order, so member.dateKind can index them in
// firstShown.
core::ListDefinition statisticsDefinition(const RecordStatMember& m) {
    core::ListDefinition d;
    d.formName = m.formName;
    d.title = m.caption;
    d.kind = core::ListKind::Statistics;
    d.templateStyle = true;
    d.baseSql = m.statements.value(0);
    d.expandedHeight = 150;
    d.storeFilterAlias = u"a"_s;
    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    for (const QString& caption : m.dateKinds)
        d.dateKinds.push_back({caption, dateColumn(caption)});
    // Each person condition ends in " = ?", which takes exactly one value.
    d.personKinds = {{u"经办人"_s, u" and a.JsMan = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"审核员"_s, u" and a.CheckMan = ?"_s}};
    d.storeCombo = true;
    d.storeLabel = u"部门"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;
    // Text filters keep a fixed order: plate first, then the member's partners, then its edits,
    // then notes last.
    d.textFilters.push_back(core::TextFilter(u"CBCarCPH"_s, u"车 牌 号"_s, {u"a.CarCPH"_s}, core::FilterMatch::Contains,
                                             core::FilterControl::FixedList));
    for (const PartnerFilter& p : m.partners)
        d.textFilters.push_back(
            core::TextFilter(p.name, p.label, {p.column}, core::FilterMatch::Contains, core::FilterControl::FixedList));
    d.textFilters += m.edits;
    d.textFilters.push_back(core::TextFilter(u"EdtNotes"_s, u"备    注"_s, {u"a.Notes"_s}));
    return d;
}

} // namespace

// recordStatMember returns an entry of a function-local static array, so member_ stays valid for
// the whole life of the form, even though it is looked up three times here.
RecordStatisticsForm::RecordStatisticsForm(int kind, QWidget* parent)
    : RecordTabsForm(statisticsDefinition(recordStatMember(kind)), recordStatMember(kind).tabs, parent),
      member_(recordStatMember(kind)) {
    setObjectName(member_.formName);
    // The extras are built after the base class has built its panel, so the combos follow the
    // panel's own controls.
    extras_.build(*this, member_.extras);
    for (const StatTotal& t : member_.totals)
        totalLabels << addStatusPane(u"Pane"_s + t.field);
    // 导出 of the statistics does not depend on the export right.
    setExportNeedsRight(false);
}

RecordStatisticsForm::~RecordStatisticsForm() = default;

// The lists of the panel, once: all departments, usable plates, the partners of each partner
// filter, staff and dictionaries; the date kind of the member.
void RecordStatisticsForm::firstShown() {
    core::FillClientDepartCombo(CBDepart, 2);
    // Index -1 leaves the combo with no current item, so it starts with nothing chosen.
    CBDepart->setCurrentIndex(-1);
    if (auto* plates = qobject_cast<QComboBox*>(filterControl(u"CBCarCPH"_s))) {
        core::FillCarCPHCombo(plates);
        plates->setCurrentIndex(-1);
    }
    for (const PartnerFilter& p : member_.partners)
        if (auto* combo = qobject_cast<QComboBox*>(filterControl(p.name))) {
            core::FillClientDepartCombo(combo, 1, u" and LeixingFlag = ?"_s, {p.leixingFlag});
            combo->setCurrentIndex(-1);
        }
    extras_.fill();
    // dateKind indexes the member's date kinds. For example, 1 selects 违章日期 for violations, which
    // dateColumn maps to a.BeginDate.
    CBDate->setCurrentIndex(member_.dateKind);
    CBPenson->setCurrentIndex(0);
}

core::BuiltListQuery RecordStatisticsForm::conditions() const {
    core::BuiltListQuery built = panelConditions();
    // The extras' conditions and params are appended after the panel's, so the placeholders and
    // the bound values stay in the same order.
    extras_.append(built.conditions, built.params);
    return built;
}

QString RecordStatisticsForm::statement(int tab, const QString& conditionText) const {
    QString sql = member_.statements.value(tab);
    // Only the first %s is replaced. The conditions start with " and ", so they extend the inner
    // "WHERE a.DanjuType = n" that statement() in the members file writes.
    sql.replace(sql.indexOf(u"%s"_s), 2, conditionText);
    return sql;
}

// Every tab gets the same conditions and params. Totals are computed right after tab 0 opens. With
// two tabs, the count line is then rewritten to show both counts, for example 合计：12条,5条.
void RecordStatisticsForm::runQuery() {
    const core::BuiltListQuery built = conditions();
    for (int tab = 0; tab < tabCount(); ++tab) {
        openTab(tab, statement(tab, built.conditions), built.params);
        if (tab == 0)
            showTotals();
    }
    if (tabCount() > 1)
        StatusPaneNum->setText(u"合计：%1条,%2条"_s.arg(tabModel(0)->rowCount()).arg(tabModel(1)->rowCount()));
}

// The figures of the status bar, summed over the by-vehicle result.
void RecordStatisticsForm::showTotals() {
    core::ListModel* model = tabModel(0);
    QVector<Money> sums(member_.totals.size());
    // Rows where row.money yields no value for a field add nothing to that field's sum.
    model->forEachRow([&](const core::RowRecord& row) {
        for (int i = 0; i < member_.totals.size(); ++i)
            if (const auto value = row.money(member_.totals[i].field))
                sums[i] += *value;
        return true;
    });
    StatusPaneNum->setText(u"合计：%1条"_s.arg(model->rowCount()));
    for (int i = 0; i < member_.totals.size(); ++i) {
        const StatTotal& t = member_.totals[i];
        // Counts are summed as Money as well, so raw() divided by Money::Scale shows them as a
        // plain number, while amounts are shown with toText2.
        totalLabels[i]->setText(t.label + (t.count ? QString::number(sums[i].raw() / Money::Scale) : sums[i].toText2()));
    }
}

// Each subclass only fixes the record kind passed to recordStatMember.
TFrmSumYearCheck::TFrmSumYearCheck(QWidget* parent) : RecordStatisticsForm(CarRecordInspection, parent) {}
TFrmSumWeizhang::TFrmSumWeizhang(QWidget* parent) : RecordStatisticsForm(CarRecordViolation, parent) {}
TFrmSumShigu::TFrmSumShigu(QWidget* parent) : RecordStatisticsForm(CarRecordAccident, parent) {}
TFrmSelfCarSum::TFrmSelfCarSum(QWidget* parent) : RecordStatisticsForm(CarRecordInternalUse, parent) {}
TFrmSumBaoYang::TFrmSumBaoYang(QWidget* parent) : RecordStatisticsForm(CarRecordMaintenance, parent) {}
TFrmAddYouSum::TFrmAddYouSum(QWidget* parent) : RecordStatisticsForm(CarRecordRefuel, parent) {}
TFrmSumBaoxian::TFrmSumBaoxian(QWidget* parent) : RecordStatisticsForm(CarRecordInsurance, parent) {}

} // namespace fleet
