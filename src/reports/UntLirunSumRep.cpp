/*
 * Sets up the 利润总表 profit summary. Its options restrict the picker to stores and add a report-kind
 * filter, a status note and the summary columns. They are handed to PeriodSummaryReport with the
 * caption 利润. That base class calls runPeriod with the chosen period kind and date range, and
 * runPeriod forwards them, with the store and operator, to server::LirunSum.
 */
#include "reports/UntLirunSumRep.h"

#include "core/base/UntDM_data.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions lirunSumRepReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmLirunSumRep"_s;
    o.title = u"利润总表"_s;
    o.gridSection = u"DBGrid1_LirunRepSum"_s;
    // True limits the picker to stores, unlike the other reports in this folder.
    o.storesOnly = true;
    o.textFilters = {RepKindFilter()};
    o.statusNote = u"特殊说明：利润表只做参考，由于工资暂时未统计拿入，还有部分收支、费用申请均有可能未进入收付款操作.."_s;
    // Field names must match the columns server::LirunSum returns.
    o.columns = SummaryColumns({
        {"DangqianDate", u"日期"},      {"ZulinSum", u"租赁笔数"},     {"SumMoneys", u"租赁应收"},
        {"CBSumMoney", u"租赁成本"},     {"MaoliMoney", u"毛利"},       {"MaoliLv", u"毛利率(%)"},
        {"SkMoneys", u"总收款"},         {"FKMoneys", u"总付款"},       {"CYMoneys", u"收付差异"},
        {"DKMoneys", u"余额抵扣"},       {"DJQMoney", u"代金券额"},     {"SFKCY", u"收付实额"},
        {"OnthSkMoneys", u"其他收入"},   {"OnthFKMoneys", u"其他支出"}, {"OnthCYMoneys", u"其他差额"},
        {"FeeSkMoneys", u"费用申请"},    {"FeeFKMoneys", u"费用报销"},  {"FeeCYMoneys", u"费用差额"},
        {"CarFuzhuFee", u"车辆费用"},    {"SelfFee", u"内用费用"},
    });
    return o;
}

} // namespace

TFrmLirunSumRep::TFrmLirunSumRep(QWidget* parent) : PeriodSummaryReport(lirunSumRepReportOptions(), u"利润"_s, parent) {}

// Unlike the ReportFrame reports, which pass dayAfterPeriod, this gets the period's own last day
// from PeriodSummaryReport.
ReportTable TFrmLirunSumRep::runPeriod(server::SummaryPeriod period, const QDate& from, const QDate& lastDay) {
    return server::LirunSum(core::DM_data->conn(), period, from, lastDay, storeId(), operatorId());
}

} // namespace reports
