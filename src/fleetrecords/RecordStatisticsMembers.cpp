/*
 * Describes the seven statistics forms as data: for each record kind, the grid tabs, the SQL of
 * each tab, the panel's date kinds and filters, and the status-bar totals. Statements are
 * assembled from GridSql parts by statement(). It groups the kind's CarFuzhuInfo rows in an inner
 * query aliased g and joins names onto that result. latestJoin adds values taken from the newest
 * record of each group. recordStatMember builds all seven members once into a static array and
 * returns references to its entries.
 */
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordStatistics.h"

#include <iterator>

using namespace Qt::StringLiterals;

// The seven statistics forms as data: tabs, statements, panels and totals.
namespace fleet {

namespace {

using core::FieldKind;

// Number columns are right-aligned and vertically centred. Text columns keep GridColumn's default
// alignment.
constexpr Qt::Alignment kRecordStatisticsMembersRight = Qt::AlignRight | Qt::AlignVCenter;

core::GridColumn text(const QString& field, const QString& caption, int width = 80) {
    return core::GridColumn(field, caption, width);
}
core::GridColumn number(const QString& field, const QString& caption, int width = 70) {
    return core::GridColumn(field, caption, width, true, 9, kRecordStatisticsMembersRight);
}

// One grid's statement: the rows of the kind grouped in g, with names joined on.
struct GridSql {
    // Each group column keeps its table alias, such as a.CarCPH. statement() selects it under its
    // bare name, so the outer query and the joins see it as g.CarCPH.
    QStringList group;  // "a.CarCPH"
    QStringList aggregates;
    // The head is written without a trailing comma, because statement() adds ", g.*" after it.
    QString head;       // columns before g's, over the joins
    QString joins;
    // The ordering is written against g and the joined aliases, never against a.
    QString order;
};

// Returns the text after the first dot. A name without a dot comes back whole, because indexOf
// gives -1 and mid(0) keeps everything.
QString bare(const QString& column) {
    return column.mid(column.indexOf(u'.') + 1);
}

// For kind 3 and group {a.CarCPH}, this yields "SELECT <head>, g.* FROM (SELECT a.CarCPH AS
// CarCPH, <aggregates> FROM CarFuzhuInfo a WHERE a.DanjuType = 3%s GROUP BY a.CarCPH) g<joins>
// ORDER BY <order>". arg applies only to the middle literal, so a %1 in the head, joins or order
// is not replaced. %s is not an arg marker, so it survives for the form to fill.
QString statement(int kind, const GridSql& s) {
    QStringList grouped;
    for (const QString& g : s.group)
        grouped << g + u" AS "_s + bare(g);
    return u"SELECT "_s + s.head + u", g.* FROM (SELECT "_s + grouped.join(u", "_s) + u", "_s + s.aggregates.join(u", "_s)
         + u" FROM CarFuzhuInfo a WHERE a.DanjuType = %1%s GROUP BY "_s.arg(kind) + s.group.join(u", "_s) + u") g"_s
         + s.joins + u" ORDER BY "_s + s.order;
}

// The latest record (by BeginDate, over all records of the kind) of each group: alias.rn = 1.
QString latestJoin(int kind, const QString& alias, const QStringList& partition, const QStringList& columns,
                   const QString& match, const QString& extra = {}) {
    // The ranking subquery reads every record of the kind, without the panel's conditions. Its
    // ordering puts records that have a BeginDate first, newest first, then the highest Recnum, so
    // rn = 1 picks exactly one record per partition.
    QStringList selected;
    for (const QString& c : partition + columns)
        selected << u"x."_s + c + u" AS "_s + c;
    QStringList by;
    for (const QString& p : partition)
        by << u"x."_s + p;
    // extra narrows which records are ranked at all. For example, the violation form passes a test
    // that skips empty DanjuName6, so it finds the newest record that names someone.
    return u" LEFT JOIN (SELECT "_s + selected.join(u", "_s) + u", ROW_NUMBER() OVER (PARTITION BY "_s + by.join(u", "_s)
         + u" ORDER BY x.BeginDate IS NULL, x.BeginDate DESC, x.Recnum DESC) AS rn FROM CarFuzhuInfo x WHERE x.DanjuType = %1"_s.arg(kind)
         + extra + u") "_s + alias + u" ON "_s + alias + u".rn = 1 AND "_s + match;
}

// The department is taken through the car's current DepartID in CarListInfo, not from the records.
const QString kCarJoins = u" LEFT JOIN CarListInfo c ON c.CarCPH = g.CarCPH LEFT JOIN Department d ON d.DepartID = c.DepartID"_s;
const QString kCarHead = u"d.DepartName AS DepartName, c.CarName AS CarName"_s;
// Looks up the name of g.RanyouType in the dictionary list given, so RanyouType has to be one of
// the grid's group columns.
QString typeJoin(int list) {
    return u" LEFT JOIN SBItemValue t ON t.ItemID = %1 AND t.ValueOrder = g.RanyouType"_s.arg(list);
}
// In each key, "IS NULL" sorts false before true, so rows with a null partner or type come after
// the named ones.
const QString kByPartnerOrder = u"g.DanLianxiName IS NULL, g.DanLianxiName, g.RanyouType IS NULL, g.RanyouType"_s;

const QString kCount = u"COUNT(*) AS YearSum"_s;
QString sum(const QString& f) {
    return u"SUM(a.%1) AS %1"_s.arg(f);
}
const QString kFirstBegin = u"MIN(a.BeginDate) AS BeginDate"_s;
const QString kLastBegin = u"MAX(a.BeginDate) AS BeginDate"_s;
const QString kLastEnd = u"MAX(a.EndDate) AS EndDate"_s;
const QStringList kFees = {sum(u"DanPrice"_s), sum(u"DanPrice2"_s), sum(u"DanPrice3"_s), sum(u"DanPrice4"_s), sum(u"DanMoney"_s)};
// AvgPrice is total money over total quantity, not the mean of per-record prices. For example, 100
// for 20 units and 90 for 10 units give 190/30 ≈ 6.33, not (5+9)/2 = 7. A zero total quantity
// gives NULL, and the * 1.0 keeps the division from being an integer division.
const QStringList kRefuelFigures = {
    kCount, sum(u"DanNumber"_s),
    u"CASE WHEN SUM(a.DanNumber) <> 0 THEN COALESCE(SUM(a.DanMoney), 0) * 1.0 / SUM(a.DanNumber) ELSE NULL END AS AvgPrice"_s,
    sum(u"DanMoney"_s), u"AVG(a.DanNumber) AS AvgDanNumber"_s, u"AVG(a.DanMoney) AS AvgDanMoney"_s, kLastBegin};

// Tells the grid how to read each field: amounts as Money, dates as DateTime and YearSum as
// Integer. BeginDate and EndDate are listed by default, even for grids that select no EndDate.
QVector<QPair<QString, FieldKind>> kinds(const QStringList& amounts, const QStringList& dates = {u"BeginDate"_s, u"EndDate"_s}) {
    QVector<QPair<QString, FieldKind>> out;
    for (const QString& f : amounts)
        out.push_back({f, FieldKind::Money});
    for (const QString& f : dates)
        out.push_back({f, FieldKind::DateTime});
    out.push_back({u"YearSum"_s, FieldKind::Integer});
    return out;
}

const QStringList kFeeFields = {u"DanPrice"_s, u"DanPrice2"_s, u"DanPrice3"_s, u"DanPrice4"_s, u"DanMoney"_s};
const QStringList kRefuelAmounts = {u"DanNumber"_s, u"AvgPrice"_s, u"DanMoney"_s, u"AvgDanNumber"_s, u"AvgDanMoney"_s};

// The aliases match those that kCarHead and the group column give: DepartName, CarCPH and CarName.
QVector<core::GridColumn> carHead() {
    return {text(u"DepartName"_s, u"部门"_s), text(u"CarCPH"_s, u"车牌号"_s, 76), text(u"CarName"_s, u"车辆名称"_s, 100)};
}

QVector<core::GridColumn> refuelFigures() {
    return {number(u"YearSum"_s, u"次数"_s, 50),        number(u"DanNumber"_s, u"总量"_s),
            number(u"AvgPrice"_s, u"平均单价"_s),      number(u"DanMoney"_s, u"总金额"_s),
            number(u"AvgDanNumber"_s, u"平均量"_s),    number(u"AvgDanMoney"_s, u"平均金额"_s),
            text(u"BeginDate"_s, u"最近业务日期"_s, 86)};
}

QVector<core::GridColumn> maintenanceFigures() {
    return {number(u"YearSum"_s, u"维保次数"_s, 60), number(u"DanPrice"_s, u"上门费"_s),   number(u"DanPrice2"_s, u"人工费"_s),
            number(u"DanPrice3"_s, u"材料费"_s),     number(u"DanPrice4"_s, u"其他费"_s),   number(u"DanMoney"_s, u"总费用"_s),
            number(u"AvgDanMoney"_s, u"平均费用"_s), text(u"BeginDate"_s, u"最近维保日期"_s, 86)};
}

QVector<core::GridColumn> internalUseFees() {
    return {number(u"YearSum"_s, u"用车次数"_s, 60), number(u"DanPrice"_s, u"油费"_s),       number(u"DanPrice2"_s, u"过路费"_s),
            number(u"DanPrice3"_s, u"停车费"_s),     number(u"DanPrice4"_s, u"其他费用"_s), number(u"DanMoney"_s, u"总费用"_s),
            text(u"BeginDate"_s, u"最近用车日期"_s, 86)};
}

PartnerFilter partner(const QString& name, const QString& label, int leixingFlag, const QString& column = u"a.DanLianxiName"_s) {
    return {name, label, leixingFlag, column};
}

ExtraFilter choice(const QString& name, const QString& label, QVector<ChoiceItem> items) {
    ExtraFilter f;
    f.kind = ExtraKind::Choice;
    f.name = name;
    f.label = label;
    f.items = std::move(items);
    return f;
}
// A dictionary filter always compares a.RanyouType, whichever list it is filled from.
ExtraFilter dictionary(const QString& name, const QString& label, int list) {
    ExtraFilter f;
    f.kind = ExtraKind::Dictionary;
    f.name = name;
    f.label = label;
    f.listId = list;
    f.column = u"a.RanyouType"_s;
    return f;
}
ExtraFilter staff(const QString& name, const QString& label, const QString& column) {
    ExtraFilter f;
    f.kind = ExtraKind::Staff;
    f.name = name;
    f.label = label;
    f.column = column;
    return f;
}
// The two selectors are separate combos, so their conditions are joined with "and" when both are
// chosen.
QVector<ExtraFilter> approvalAndPrint() {
    return {choice(u"CBCheck"_s, u"审核状态"_s, ApprovalStates()), choice(u"CBPrint"_s, u"打印状态"_s, PrintStates())};
}

core::TextFilter edit(const QString& name, const QString& label, const QString& column) {
    return core::TextFilter(name, label, {column});
}

// dateKind is left at 0, so 制单日期 is chosen at opening. With a single tab, runQuery shows one count
// only.
RecordStatMember yearCheck() {
    RecordStatMember m;
    m.formName = u"TFrmSumYearCheck"_s;
    m.caption = u"年检统计"_s;
    m.kind = CarRecordInspection;
    // Groups by plate, reporting the count, the summed amount, the earliest BeginDate and the
    // latest EndDate of each car.
    GridSql s{{u"a.CarCPH"_s}, {kCount, sum(u"DanMoney"_s), kFirstBegin, kLastEnd}, kCarHead, kCarJoins, u"g.CarCPH"_s};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_YearCheckSum"_s, u"年检统计表"_s,
               carHead() + QVector<core::GridColumn>{number(u"YearSum"_s, u"年检次数"_s, 60), number(u"DanMoney"_s, u"总年检金额"_s, 80),
                                                    text(u"BeginDate"_s, u"最早年检日期"_s, 86), text(u"EndDate"_s, u"最后到期日期"_s, 86)},
               kinds({u"DanMoney"_s})}};
    m.statements = {statement(m.kind, s)};
    m.dateKinds = {u"制单日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.partners = {partner(u"CBCheguansuo"_s, u"车 管 所"_s, 5)};
    m.extras = approvalAndPrint();
    m.totals = {{u"总年检次数："_s, u"YearSum"_s, true}, {u"总年检金额："_s, u"DanMoney"_s}};
    return m;
}

RecordStatMember recordStatisticsMembersViolation() {
    RecordStatMember m;
    m.formName = u"TFrmSumWeizhang"_s;
    m.caption = u"违章统计"_s;
    m.kind = CarRecordViolation;
    // Two latest joins both match on plate. l gives the InfoAdder of the car's newest record. r
    // gives the DanjuName6 of the newest record that has one, which p then turns into a name.
    GridSql s{{u"a.CarCPH"_s},
              {kCount, sum(u"DanPrice"_s), kLastBegin},
              kCarHead + u", p.C_name AS DanjuName6, l.InfoAdder AS InfoAdder"_s,
              kCarJoins + latestJoin(m.kind, u"l"_s, {u"CarCPH"_s}, {u"InfoAdder"_s}, u"l.CarCPH = g.CarCPH"_s)
                  + latestJoin(m.kind, u"r"_s, {u"CarCPH"_s}, {u"DanjuName6"_s}, u"r.CarCPH = g.CarCPH"_s,
                               u" AND x.DanjuName6 IS NOT NULL AND x.DanjuName6 <> ''"_s)
                  + u" LEFT JOIN DepartPeson p ON p.C_code = r.DanjuName6"_s,
              u"g.CarCPH"_s};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_WeizhangSum"_s, u"违章统计表"_s,
               carHead() + QVector<core::GridColumn>{number(u"YearSum"_s, u"违章次数"_s, 60), number(u"DanPrice"_s, u"总罚款金额"_s, 80),
                                                    text(u"BeginDate"_s, u"最近违章日期"_s, 86), text(u"DanjuName6"_s, u"最近责任人"_s, 70),
                                                    text(u"InfoAdder"_s, u"最近违章地点"_s, 140)},
               kinds({u"DanPrice"_s})}};
    m.statements = {statement(m.kind, s)};
    m.dateKinds = {u"制单日期"_s, u"违章日期"_s, u"处理日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.dateKind = 1;
    // The staff filter comes first in the panel, followed by the two state selectors.
    m.extras = {staff(u"CBZerenren"_s, u"责 任 人"_s, u"a.DanjuName6"_s)};
    m.extras += approvalAndPrint();
    m.totals = {{u"总处罚金额："_s, u"DanPrice"_s}, {u"总违章次数："_s, u"YearSum"_s, true}};
    return m;
}

RecordStatMember recordStatisticsMembersAccident() {
    RecordStatMember m;
    m.formName = u"TFrmSumShigu"_s;
    m.caption = u"事故统计"_s;
    m.kind = CarRecordAccident;
    GridSql s{{u"a.CarCPH"_s}, {kCount, sum(u"DanPrice"_s), sum(u"DanPrice2"_s), kLastBegin}, kCarHead, kCarJoins, u"g.CarCPH"_s};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_ShiguListSum"_s, u"事故统计表"_s,
               carHead() + QVector<core::GridColumn>{number(u"YearSum"_s, u"事故次数"_s, 60), number(u"DanPrice"_s, u"总车损金额"_s, 80),
                                                    number(u"DanPrice2"_s, u"总赔偿金额"_s, 80), text(u"BeginDate"_s, u"最近事故日期"_s, 86)},
               kinds({u"DanPrice"_s, u"DanPrice2"_s})}};
    m.statements = {statement(m.kind, s)};
    m.dateKinds = {u"制单日期"_s, u"事故日期"_s, u"处理日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.dateKind = 1;
    m.partners = {partner(u"CBWeixiu"_s, u"维修公司"_s, 3), partner(u"CBBaoxianGs"_s, u"保险公司"_s, 2, u"a.DanjuName6"_s)};
    m.extras = {choice(u"CBState"_s, u"单据状态"_s, DocumentStates())};
    m.totals = {{u"总车损金额："_s, u"DanPrice"_s}, {u"总赔偿金额："_s, u"DanPrice2"_s}, {u"总事故次数："_s, u"YearSum"_s, true}};
    return m;
}

RecordStatMember recordStatisticsMembersInternalUse() {
    RecordStatMember m;
    m.formName = u"TFrmSelfCarSum"_s;
    m.caption = u"内用统计"_s;
    m.kind = CarRecordInternalUse;
    // 最近用车日期 is the latest use of the group, as its caption says.
    const QStringList figures = QStringList{kCount} + kFees + QStringList{kLastBegin};
    // The department and driver shown per car come from the car's newest record, not from
    // CarListInfo.
    GridSql byCar{{u"a.CarCPH"_s},
                  figures,
                  u"c.CarName AS CarName, ld.DepartName AS DepartName, lp.C_name AS JiashiYuanName"_s,
                  u" LEFT JOIN CarListInfo c ON c.CarCPH = g.CarCPH"_s
                      + latestJoin(m.kind, u"l"_s, {u"CarCPH"_s}, {u"DepartID"_s, u"JiashiYuan"_s}, u"l.CarCPH = g.CarCPH"_s)
                      + u" LEFT JOIN Department ld ON ld.DepartID = l.DepartID LEFT JOIN DepartPeson lp ON lp.C_code = l.JiashiYuan"_s,
                  u"g.CarCPH"_s};
    // Groups by department and driver. The COALESCE with -1 and '' lets a group whose DepartID or
    // JiashiYuan is NULL still meet its latest record, since NULL = NULL is not true in SQL.
    GridSql byPerson{{u"a.DepartID"_s, u"a.JiashiYuan"_s},
                     figures,
                     u"gd.DepartName AS DepartName, gp.C_name AS JiashiYuanName, l.CarCPH AS CarCPH, c.CarName AS CarName"_s,
                     u" LEFT JOIN Department gd ON gd.DepartID = g.DepartID LEFT JOIN DepartPeson gp ON gp.C_code = g.JiashiYuan"_s
                         + latestJoin(m.kind, u"l"_s, {u"DepartID"_s, u"JiashiYuan"_s}, {u"CarCPH"_s},
                                      u"COALESCE(l.DepartID, -1) = COALESCE(g.DepartID, -1) AND COALESCE(l.JiashiYuan, '') = COALESCE(g.JiashiYuan, '')"_s)
                         + u" LEFT JOIN CarListInfo c ON c.CarCPH = l.CarCPH"_s,
                     u"g.DepartID IS NULL, g.DepartID, g.JiashiYuan IS NULL, g.JiashiYuan"_s};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_SelfCarListSum"_s, u"内用统计表"_s,
               QVector<core::GridColumn>{text(u"CarCPH"_s, u"车牌号"_s, 76), text(u"CarName"_s, u"车辆名称"_s, 100)} + internalUseFees()
                   + QVector<core::GridColumn>{text(u"DepartName"_s, u"最近用车部门"_s), text(u"JiashiYuanName"_s, u"最近用车人员"_s)},
               kinds(kFeeFields)},
              {u"部门人员"_s, u"DBGrid2_SelfCarListSum"_s, u"内用统计表(按部门人员)"_s,
               QVector<core::GridColumn>{text(u"DepartName"_s, u"用车部门"_s), text(u"JiashiYuanName"_s, u"用车人员"_s)} + internalUseFees()
                   + QVector<core::GridColumn>{text(u"CarCPH"_s, u"最近用车车牌号"_s, 90), text(u"CarName"_s, u"最近用车车辆名称"_s, 100)},
               kinds(kFeeFields)}};
    // statements[i] belongs to tabs[i], as RecordStatisticsForm::statement and runQuery expect.
    m.statements = {statement(m.kind, byCar), statement(m.kind, byPerson)};
    m.dateKinds = {u"制单日期"_s, u"用车日期"_s, u"还车日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.dateKind = 1;
    m.extras = {staff(u"CBYongcheren"_s, u"用车人员"_s, u"a.JiashiYuan"_s),
                choice(u"CBState"_s, u"单据状态"_s, DocumentStatesInternalUse())};
    m.totals = {{u"油费："_s, u"DanPrice"_s},         {u"过路费："_s, u"DanPrice2"_s}, {u"停车费："_s, u"DanPrice3"_s},
                {u"其他费用："_s, u"DanPrice4"_s},    {u"总费用："_s, u"DanMoney"_s},  {u"用车次数："_s, u"YearSum"_s, true}};
    return m;
}

RecordStatMember recordStatisticsMembersMaintenance() {
    RecordStatMember m;
    m.formName = u"TFrmSumBaoYang"_s;
    m.caption = u"维保统计"_s;
    m.kind = CarRecordMaintenance;
    // Adds AvgDanMoney to the fee sums, because maintenanceFigures shows an average cost column.
    const QStringList figures = QStringList{kCount} + kFees + QStringList{u"AVG(a.DanMoney) AS AvgDanMoney"_s, kLastBegin};
    GridSql byCar{{u"a.CarCPH"_s}, figures, kCarHead, kCarJoins, u"g.CarCPH"_s};
    // Groups by company and maintenance type. It uses list 14, the same number as the
    // CBBaoyangType filter, so the type names and the filter values come from one list.
    GridSql byPartner{{u"a.DanLianxiName"_s, u"a.RanyouType"_s}, figures, u"t.SBValues AS RanyouTypeName"_s, typeJoin(14), kByPartnerOrder};
    // AvgDanMoney is read as Money along with the fee sums.
    const auto amounts = kinds(kFeeFields + QStringList{u"AvgDanMoney"_s});
    m.tabs = {{u"常规统计"_s, u"DBGrid1_BaoYangSum"_s, u"维保统计表"_s, carHead() + maintenanceFigures(), amounts},
              {u"维保公司"_s, u"DBGrid2_BaoYangSum"_s, u"维保统计表(按维保公司)"_s,
               QVector<core::GridColumn>{text(u"DanLianxiName"_s, u"维保单位"_s, 120), text(u"RanyouTypeName"_s, u"维保类型"_s)}
                   + maintenanceFigures(),
               amounts}};
    m.statements = {statement(m.kind, byCar), statement(m.kind, byPartner)};
    m.dateKinds = {u"制单日期"_s, u"维保日期"_s, u"完工日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.dateKind = 1;
    m.partners = {partner(u"CBWeibaoGs"_s, u"维保公司"_s, 3)};
    m.edits = {edit(u"EdtDanhao"_s, u"单据编号"_s, u"a.Danhao"_s), edit(u"EdtNeirong"_s, u"维保内容"_s, u"a.DanjuName"_s)};
    m.extras = {dictionary(u"CBBaoyangType"_s, u"保养类型"_s, 14)};
    m.extras += approvalAndPrint();
    m.totals = {{u"维保次数："_s, u"YearSum"_s, true}, {u"上门费："_s, u"DanPrice"_s}, {u"人工费："_s, u"DanPrice2"_s},
                {u"材料费："_s, u"DanPrice3"_s},       {u"其他费："_s, u"DanPrice4"_s}, {u"总费用："_s, u"DanMoney"_s}};
    return m;
}

RecordStatMember recordStatisticsMembersRefuel() {
    RecordStatMember m;
    m.formName = u"TFrmAddYouSum"_s;
    m.caption = u"加油充电统计"_s;
    m.kind = CarRecordRefuel;
    // Grouping by plate and fuel type gives a car one row per type. The status-bar totals still
    // add up every row of tab 0.
    GridSql byCar{{u"a.CarCPH"_s, u"a.RanyouType"_s}, kRefuelFigures, kCarHead + u", t.SBValues AS RanyouTypeName"_s,
                  kCarJoins + typeJoin(6), u"g.CarCPH, g.RanyouType IS NULL, g.RanyouType"_s};
    GridSql byStation{{u"a.DanLianxiName"_s, u"a.RanyouType"_s}, kRefuelFigures, u"t.SBValues AS RanyouTypeName"_s, typeJoin(6),
                      kByPartnerOrder};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_AddYouDianSum"_s, u"加油充电统计表"_s,
               carHead() + QVector<core::GridColumn>{text(u"RanyouTypeName"_s, u"油电类型"_s, 64)} + refuelFigures(), kinds(kRefuelAmounts)},
              {u"加油充电站"_s, u"DBGrid2_AddYouSum"_s, u"加油充电统计表(按加油站)"_s,
               QVector<core::GridColumn>{text(u"DanLianxiName"_s, u"加油充电站"_s, 120), text(u"RanyouTypeName"_s, u"油电类型"_s, 64)}
                   + refuelFigures(),
               kinds(kRefuelAmounts)}};
    m.statements = {statement(m.kind, byCar), statement(m.kind, byStation)};
    m.dateKinds = {u"制单日期"_s, u"业务日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.dateKind = 1;
    m.partners = {partner(u"CBZhan"_s, u"加油充电站"_s, 4)};
    // List 6 is also the list typeJoin reads here, so the filter and the type names match.
    m.extras = {dictionary(u"CBYoudianType"_s, u"油电类型"_s, 6), choice(u"CBState"_s, u"单据状态"_s, DocumentStatesRefuel())};
    m.totals = {{u"总加油量："_s, u"DanNumber"_s}, {u"总金额："_s, u"DanMoney"_s}, {u"加油次数："_s, u"YearSum"_s, true}};
    return m;
}

RecordStatMember recordStatisticsMembersInsurance() {
    RecordStatMember m;
    m.formName = u"TFrmSumBaoxian"_s;
    m.caption = u"保险统计"_s;
    m.kind = CarRecordInsurance;
    // The figures match the year-check grid: count, summed amount, earliest start and latest end.
    const QStringList figures = {kCount, sum(u"DanMoney"_s), kFirstBegin, kLastEnd};
    const QVector<core::GridColumn> shown = {number(u"YearSum"_s, u"保险次数"_s, 60), number(u"DanMoney"_s, u"总投保金额"_s, 80),
                                             text(u"BeginDate"_s, u"最早保险日期"_s, 86), text(u"EndDate"_s, u"最后到期日期"_s, 86)};
    GridSql byCar{{u"a.CarCPH"_s}, figures, kCarHead, kCarJoins, u"g.CarCPH"_s};
    // Groups by insurer and insurance type, reading type names from list 15, the list
    // CBBaoxianType uses.
    GridSql byInsurer{{u"a.DanLianxiName"_s, u"a.RanyouType"_s}, figures, u"t.SBValues AS RanyouTypeName"_s, typeJoin(15), kByPartnerOrder};
    m.tabs = {{u"常规统计"_s, u"DBGrid1_BaoxianSum"_s, u"保险统计表"_s, carHead() + shown, kinds({u"DanMoney"_s})},
              {u"保险公司"_s, u"DBGrid2_BaoxianSum"_s, u"保险统计表(按保险公司)"_s,
               QVector<core::GridColumn>{text(u"DanLianxiName"_s, u"保险公司"_s, 120), text(u"RanyouTypeName"_s, u"保险类型"_s)} + shown,
               kinds({u"DanMoney"_s})}};
    m.statements = {statement(m.kind, byCar), statement(m.kind, byInsurer)};
    // dateKind stays 0, so 制单日期 is chosen at opening.
    m.dateKinds = {u"制单日期"_s, u"打印日期"_s, u"审核日期"_s};
    m.partners = {partner(u"CBBaoxianGs"_s, u"保险公司"_s, 2)};
    m.extras = {dictionary(u"CBBaoxianType"_s, u"保险类型"_s, 15), choice(u"CBState"_s, u"单据状态"_s, DocumentStates())};
    m.totals = {{u"总投保次数："_s, u"YearSum"_s, true}, {u"总投保金额："_s, u"DanMoney"_s}};
    return m;
}

} // namespace

const RecordStatMember& recordStatMember(int kind) {
    // The array is built on the first call only. Its order must follow the values of the kind
    // constants that the forms pass in, because the array position is the kind.
    static const RecordStatMember members[] = {recordStatisticsMembersInternalUse(), yearCheck(), recordStatisticsMembersInsurance(), recordStatisticsMembersMaintenance(),
                                               recordStatisticsMembersRefuel(),      recordStatisticsMembersViolation(), recordStatisticsMembersAccident()};
    // A kind outside the array's range returns the first entry instead of failing.
    return kind >= 0 && kind < int(std::size(members)) ? members[kind] : members[0];
}

} // namespace fleet
