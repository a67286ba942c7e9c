/*
 * Runs the 回访统计 report: return-visit counts and satisfaction per staff member over a period.
 * huifangSumReportOptions sets a staff filter, two check boxes for drivers and salesmen, a status
 * note and the summary columns, and the constructor enables export under the export right. On the
 * first show the period is set to the last thirty days. runReport turns the two boxes into a role
 * mode for P_RepSearch_Huifang, and showTotals sums the returned rows into the status pane.
 */
#include "reports/UntHuifangSum.h"

#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "reports/PeriodSummaryReport.h"

#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// The check filters are registered under these names and roleMode reads them back by the same
// names, so the two places must agree.
const QString kDrivers = u"CBDaijia"_s;
const QString kSalesmen = u"CBYewu"_s;

ReportFrameOptions huifangSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmHuifangSum"_s;
    o.title = u"回访统计"_s;
    o.gridSection = u"DBGrid1_HuifangListSum"_s;
    o.exportTitle = u"回访统计"_s;
    o.storesOnly = false;
    o.storeLabel = u"部门"_s;
    o.textFilters = {core::TextFilter(u"CBPenson"_s, u"人员"_s, {}, core::FilterMatch::Equals, core::FilterControl::Staff)};
    o.staffClass = -1;
    // Both boxes are declared with true as their third value, so the report starts out covering
    // both roles.
    o.checkFilters = {{kDrivers, u"代驾员"_s, true, {}, {}}, {kSalesmen, u"业务员"_s, true, {}, {}}};
    o.statusNote = u"说明：对业务员、代驾员的租赁、长租信息回访结果进行分析，业务员和代驾员同一人算2单；"
                   "同一单有两个代驾员或两个业务员算0.5单。"_s;
    o.columns = SummaryColumns({
        {"DepartName", u"部门"},          {"C_code", u"人员编号"},       {"C_name", u"人员姓名"},
        {"PensonSx", u"人员属性"},        {"DanjuNumber", u"单据数"},    {"HuifangNumber", u"已回访数"},
        {"NoHuifangNumber", u"未回访数"}, {"HuifangLv", u"回访率(%)"},   {"FCMYNumber", u"非常满意数"},
        {"MYNumber", u"满意数"},          {"YBNumber", u"一般数"},       {"NMYNumber", u"不满意数"},
        {"FCNMYNumber", u"非常不满意数"}, {"ManyiLv", u"满意率(%)"},     {"NoManyiLv", u"不满意率(%)"},
    });
    return o;
}

QString oneDecimal(double v) {
    return QString::number(v, 'f', 1);
}

QString twoDecimals(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

TFrmHuifangSum::TFrmHuifangSum(QWidget* parent) : ReportFrame(huifangSumReportOptions(), parent) {
    ExportWithRight(*this, options().exportTitle);
}

// Exactly one ticked box narrows the query to that role; with both ticked, or neither, it uses
// HuifangBothRoles.
int TFrmHuifangSum::roleMode() const {
    const bool drivers = isChecked(kDrivers);
    const bool salesmen = isChecked(kSalesmen);
    if (drivers && !salesmen)
        return server::HuifangDriversOnly;
    if (salesmen && !drivers)
        return server::HuifangSalesmenOnly;
    return server::HuifangBothRoles;
}

void TFrmHuifangSum::showEvent(QShowEvent* event) {
    ReportFrame::showEvent(event);
    // showEvent runs on every show; without the flag each re-show would overwrite dates the user
    // had changed.
    if (!datesSet_) {
        // The last thirty days.
        datesSet_ = true;
        DTPBegin->setDate(db::localToday().addDays(-30));
        DTPEnd->setDate(db::localToday());
    }
}

ReportTable TFrmHuifangSum::runReport() {
    // The upper bound is the day after the period; the person filter is read by its name CBPenson.
    return server::P_RepSearch_Huifang(core::DM_data->conn(), periodFrom(), dayAfterPeriod(), storeId(),
                                       text(u"CBPenson"_s), roleMode());
}

void TFrmHuifangSum::showTotals(const ReportTable& table) {
    // Doubles, not ints, because one document shared by two drivers or two salesmen counts as 0.5.
    double documents = 0, visited = 0, satisfied = 0, unsatisfied = 0;
    for (int r = 0; r < table.rows.size(); ++r) {
        auto v = [&](const char* field) { return table.value(r, QString::fromLatin1(field)).toDouble(); };
        documents += v("DanjuNumber");
        visited += v("HuifangNumber");
        // 满意 and 非常满意 are counted together, as are 不满意 and 非常不满意; 一般 counts in neither.
        satisfied += v("MYNumber") + v("FCMYNumber");
        unsatisfied += v("NMYNumber") + v("FCNMYNumber");
    }
    // 合计 is the number of rows (staff lines), not the number of documents.
    QString text = u"合计:"_s + QString::number(table.rows.size()) + u" 单据数:"_s + oneDecimal(documents)
                   + u" 已回访数:"_s + oneDecimal(visited);
    // The rate is left out when there are no documents, to avoid dividing by zero; 40 documents
    // with 30 visited show 回访率:75.00%.
    if (documents != 0)
        text += u" 回访率:"_s + twoDecimals(visited * 100 / documents) + u"%"_s;
    // Satisfaction is reported only when there were visits, as a share of visits: 30 visited with
    // 24 satisfied gives 满意率:80.00%.
    if (visited != 0)
        text += u" 满意数:"_s + oneDecimal(satisfied) + u" 不满意数:"_s + oneDecimal(unsatisfied) + u" 满意率:"_s
                + twoDecimals(satisfied * 100 / visited) + u"%"_s + u" 不满意率:"_s
                + twoDecimals(unsatisfied * 100 / visited) + u"%"_s;
    StatusPaneNum->setText(text);
}

} // namespace reports
