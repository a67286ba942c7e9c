/*
 * Builds the car analysis: two SQL statements over the records table CarFuzhuInfo, one totalling
 * per car and one per year and month, and the search form that shows them on two result tabs. The
 * measure table drives the SUM columns, the grid columns and the field kinds, so these stay in
 * step. panelFilter gathers the panel conditions, the extra dictionary filters and the date range.
 * runQuery builds both statements from that one filter and fills tab 0, then tab 1. Each statement
 * appends a total row flagged TotalRow 1 and sorted last.
 */
#include "fleetrecords/CarAnalysis.h"

#include "core/lists/ListModel.h"
#include "core/widgets/ComboFillers.h"
#include "db/Clock.h"
#include "db/DateTimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

using core::FieldKind;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The eighteen measures: field, caption on tab 1 / tab 2, kind, and what is summed
// (empty: the record is counted).
struct Measure {
    const char16_t* field;
    const char16_t* caption;
    const char16_t* monthCaption;
    int kind;
    const char16_t* value;
};

// The kind is compared with b.DanjuType in the CASE, and the value names the column of b that is
// summed. The order of entries sets the column order in the SQL and in both grids.
const Measure kMeasures[] = {
    {u"SelfCs", u"内用次数", u"内用次数", 0, u""},
    {u"SelfFee", u"内用费用", u"内用费用", 0, u"DanMoney"},
    {u"YearCs", u"年检次数", u"年检次数", 1, u""},
    {u"YearFee", u"年检费用", u"年检费用", 1, u"DanMoney"},
    {u"BaoxianCs", u"保险次数", u"保险次数", 2, u""},
    {u"BaoxianFee", u"保险费用", u"保险费用", 2, u"DanMoney"},
    {u"WBCs", u"维保次数", u"维保次数", 3, u""},
    {u"WBFee", u"维保费用", u"维保费用", 3, u"DanMoney"},
    {u"AddCs", u"加油充电次数", u"油电次数", 4, u""},
    {u"AddNumber", u"加油充电量", u"加油充电量", 4, u"DanNumber"},
    {u"AddYouFee", u"加油充电费", u"加油充电费", 4, u"DanMoney"},
    {u"WzCs", u"违章次数", u"违章次数", 5, u""},
    {u"WzFee", u"违章费用", u"违章费用", 5, u"DanPrice"},
    {u"SgCs", u"事故次数", u"事故次数", 6, u""},
    {u"ChesunFee", u"车损金额", u"车损金额", 6, u"DanPrice"},
    {u"PeichanFee", u"赔偿金额", u"赔偿金额", 6, u"DanPrice2"},
};

QString field(const Measure& m) {
    return QString::fromUtf16(m.field);
}

// Each measure over the records b: `orElse` is what a record of another kind adds (NULL leaves a
// vehicle without records of the kind empty; 0 gives a month 0).
QString measureColumns(const QString& orElse) {
    QStringList out;
    for (const Measure& m : kMeasures) {
        const QString value = QString::fromUtf16(m.value);
        // Example: the YearFee entry with orElse NULL gives "SUM(CASE WHEN b.DanjuType = 1 THEN
        // b.DanMoney ELSE NULL END) AS YearFee". A count entry sums 1 for each matching record.
        out << u"SUM(CASE WHEN b.DanjuType = %1 THEN %2 ELSE %3 END) AS %4"_s.arg(m.kind)
                   .arg(value.isEmpty() ? u"1"_s : u"b."_s + value, orElse, field(m));
    }
    return out.join(u", "_s);
}

QString summed(const QString& from) {
    QStringList out;
    for (const Measure& m : kMeasures)
        out << u"SUM(%1.%2) AS %2"_s.arg(from, field(m));
    return out.join(u", "_s);
}

QString listed(const QString& from) {
    QStringList out;
    for (const Measure& m : kMeasures)
        out << from + u"."_s + field(m);
    return out.join(u", "_s);
}

// The records in the range: inspections and insurance by DanDate, the other kinds by BeginDate.
const QString kInRange = u"((b.DanjuType IN (1, 2) AND b.DanDate >= ? AND b.DanDate < ?)"
                         " OR (b.DanjuType NOT IN (1, 2) AND b.BeginDate >= ? AND b.BeginDate < ?))"_s;

// kInRange has four placeholders: two for DanDate, then two for BeginDate. The same bounds are
// therefore repeated.
QVariantList rangeParams(const CarAnalysisFilter& f) {
    const QVariant from = db::dateTimeToDb(QDateTime(f.from, QTime(0, 0)));
    // The upper bound is exclusive: midnight of the day after f.to. Records from any time on the
    // last chosen day still fall inside.
    const QVariant to = db::dateTimeToDb(QDateTime(f.to.addDays(1), QTime(0, 0)));
    return {from, to, from, to};
}

QVector<core::GridColumn> measureGridColumns(bool months) {
    QVector<core::GridColumn> out;
    for (const Measure& m : kMeasures)
        out.push_back(core::GridColumn(field(m), QString::fromUtf16(months ? m.monthCaption : m.caption), 70, true, 9, kRight));
    return out;
}

QVector<QPair<QString, FieldKind>> measureKinds() {
    QVector<QPair<QString, FieldKind>> out;
    // Count measures (no summed column) are integers; the others are money.
    for (const Measure& m : kMeasures)
        out.push_back({field(m), QString::fromUtf16(m.value).isEmpty() ? FieldKind::Integer : FieldKind::Money});
    return out;
}

QVector<ResultTab> analysisTabs() {
    QVector<core::GridColumn> vehicles = {
        core::GridColumn(u"DepartName"_s, u"部门"_s, 80),          core::GridColumn(u"CarTypeName"_s, u"车辆类型"_s, 64),
        core::GridColumn(u"CarCPH"_s, u"车牌号"_s, 76),            core::GridColumn(u"CarName"_s, u"车辆名称"_s, 100),
        core::GridColumn(u"CarYanse"_s, u"颜色"_s, 50),            core::GridColumn(u"RanyouTypeName"_s, u"油电类型"_s, 64)};
    QVector<core::GridColumn> months = {core::GridColumn(u"Lyear"_s, u"年"_s, 50), core::GridColumn(u"LMonth"_s, u"月"_s, 40)};
    // Tab 0's column names match v's columns and tab 1's match mm's. The total row's '合计' lands in
    // DepartName or Lyear.
    return {{u"车辆汇总"_s, u"DBGrid1_CarListSearch"_s, u"车辆分析表"_s, vehicles + measureGridColumns(false), measureKinds()},
            {u"年月汇总"_s, u"DBGrid2_CarListSearch"_s, u"车辆分析表(年月汇总)"_s, months + measureGridColumns(true), measureKinds()}};
}

core::ListDefinition analysisDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmCarSearch"_s;
    d.title = u"车辆分析"_s;
    d.kind = core::ListKind::Statistics;
    d.templateStyle = true;
    d.expandedHeight = 120;
    d.storeFilterAlias = u"a"_s;
    // The range is the analysis' own (see CarAnalysisByVehicle); the frame only shows the dates.
    d.dateCheckCaption = u"日期范围"_s;
    d.dateKinds = {{u"日期范围"_s, u"a.DanDate"_s}};
    // Adds no date condition to the frame's query; the range reaches the SQL only through
    // rangeParams.
    d.dateCondition = [](const core::ListFilterValues&, QString&, QVariantList&) {};
    d.storeCombo = true;
    d.storeLabel = u"部    门"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;
    d.textFilters = {
        core::TextFilter(u"CBCarCPH"_s, u"车 牌 号"_s, {u"a.CarCPH"_s}, core::FilterMatch::Contains, core::FilterControl::FixedList),
        core::TextFilter(u"EdtCarName"_s, u"车辆名称"_s, {u"a.CarName"_s}),
        core::TextFilter(u"CBCarYanse"_s, u"车辆颜色"_s, {u"a.CarYanse"_s}, core::FilterMatch::Equals,
                         core::FilterControl::Dictionary, 5),
    };
    return d;
}

ExtraFilter dictionary(const QString& name, const QString& label, int list, const QString& column) {
    ExtraFilter f;
    f.kind = ExtraKind::Dictionary;
    f.name = name;
    f.label = label;
    f.listId = list;
    f.column = column;
    return f;
}

} // namespace

// m aggregates the in-range records per plate. v starts from CarListInfo with LEFT JOINs, so a car
// without records still appears, with NULL measures. f.conditions use alias a and filter the cars.
CarAnalysisStatement CarAnalysisByVehicle(const CarAnalysisFilter& f) {
    const QString sql =
        u"WITH m AS (SELECT b.CarCPH AS CarCPH, "_s + measureColumns(u"NULL"_s) + u" FROM CarFuzhuInfo b WHERE "_s + kInRange
        + u" GROUP BY b.CarCPH), "
          "v AS (SELECT d.DepartName AS DepartName, ty.SBValues AS CarTypeName, a.CarCPH AS CarCPH, a.CarName AS CarName, "
          "a.CarYanse AS CarYanse, ry.SBValues AS RanyouTypeName, "_s
        + listed(u"m"_s)
        + u" FROM CarListInfo a LEFT JOIN m ON m.CarCPH = a.CarCPH"
          " LEFT JOIN Department d ON d.DepartID = a.DepartID"
          " LEFT JOIN SBItemValue ty ON ty.ItemID = 4 AND ty.ValueOrder = a.CarType"
          " LEFT JOIN SBItemValue ry ON ry.ItemID = 6 AND ry.ValueOrder = a.RanyouType"
          " WHERE 1 = 1"_s
        + f.conditions
        + u") SELECT * FROM (SELECT 0 AS TotalRow, v.* FROM v UNION ALL SELECT 1, '合计', NULL, NULL, NULL, NULL, NULL, "_s
        + summed(u"v"_s)
        + u" FROM v) r ORDER BY r.TotalRow, r.CarCPH IS NULL, r.CarCPH, r.CarName IS NULL, r.CarName, r.CarYanse IS NULL, r.CarYanse"_s;
    // The range parameters come first because kInRange sits before f.conditions in the text.
    return {sql, rangeParams(f) + f.params};
}

CarAnalysisStatement CarAnalysisByMonth(const CarAnalysisFilter& f) {
    // The placing date as text "yyyy-MM-dd ..." on both engines.
    const QString placed = u"CAST(CASE WHEN b.DanjuType IN (1, 2) THEN b.DanDate ELSE b.BeginDate END AS TEXT)"_s;
    // p joins CarListInfo so the panel's a.* conditions filter records before grouping. orElse 0
    // gives a month a 0 for a kind it has no records of.
    const QString sql =
        u"WITH p AS (SELECT SUBSTR("_s + placed + u", 1, 4) AS Lyear, CAST(SUBSTR("_s + placed
        + u", 6, 2) AS INTEGER) AS LMonth, b.DanjuType AS DanjuType, b.DanMoney AS DanMoney, b.DanNumber AS DanNumber, "
          "b.DanPrice AS DanPrice, b.DanPrice2 AS DanPrice2 FROM CarFuzhuInfo b JOIN CarListInfo a ON a.CarCPH = b.CarCPH WHERE "_s
        + kInRange + f.conditions
        + u"), mm AS (SELECT b.Lyear AS Lyear, b.LMonth AS LMonth, "_s + measureColumns(u"0"_s)
        + u" FROM p b GROUP BY b.Lyear, b.LMonth) "
          "SELECT * FROM (SELECT 0 AS TotalRow, mm.* FROM mm UNION ALL SELECT 1, '合计', NULL, "_s
        + summed(u"mm"_s) + u" FROM mm) r ORDER BY r.TotalRow, r.Lyear, r.LMonth"_s;
    return {sql, rangeParams(f) + f.params};
}

TFrmCarSearch::TFrmCarSearch(QWidget* parent) : RecordTabsForm(analysisDefinition(), analysisTabs(), parent) {
    setObjectName(u"TFrmCarSearch"_s);
    // The range always applies: no check box, no date kind.
    CBZhidan->setChecked(true);
    CBZhidan->setEnabled(false);
    CBDate->setVisible(false);
    // The extra filters add their conditions in panelFilter, after the frame's own.
    extras_.build(*this, {dictionary(u"CBCarType"_s, u"车辆类型"_s, 4, u"a.CarType"_s),
                          dictionary(u"CBRanyouType"_s, u"油电类型"_s, 6, u"a.RanyouType"_s)});
}

TFrmCarSearch::~TFrmCarSearch() = default;

void TFrmCarSearch::firstShown() {
    core::FillClientDepartCombo(CBDepart, 2);
    CBDepart->setCurrentIndex(-1);
    if (auto* plates = qobject_cast<QComboBox*>(filterControl(u"CBCarCPH"_s))) {
        core::FillCarCPHCombo(plates);
        plates->setCurrentIndex(-1);
    }
    extras_.fill();
    // Defaults to the last thirty days, today included.
    DTPBegin->setDate(db::localToday().addDays(-30));
    DTPEnd->setDate(db::localToday());
}

CarAnalysisFilter TFrmCarSearch::panelFilter() const {
    const core::BuiltListQuery built = panelConditions();
    CarAnalysisFilter f{built.conditions, built.params, DTPBegin->date(), DTPEnd->date()};
    // Conditions and params are appended together, so placeholder order and value order stay
    // paired.
    extras_.append(f.conditions, f.params);
    return f;
}

void TFrmCarSearch::runQuery() {
    const CarAnalysisFilter f = panelFilter();
    const CarAnalysisStatement byVehicle = CarAnalysisByVehicle(f);
    // Both tabs run from the same filter f.
    openTab(0, byVehicle.sql, byVehicle.params);
    const CarAnalysisStatement byMonth = CarAnalysisByMonth(f);
    openTab(1, byMonth.sql, byMonth.params);
    // Without the total rows.
    StatusPaneNum->setText(u"合计：%1条, %2条"_s.arg(std::max(0, tabModel(0)->rowCount() - 1)).arg(std::max(0, tabModel(1)->rowCount() - 1)));
}

} // namespace fleet
