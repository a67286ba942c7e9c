/*
 * Sets up and runs the 门店统计 ranking report. departIDSumReportOptions fills a ReportFrameOptions
 * with the form and grid names, date kinds, a plate filter, the measures and the ranking columns.
 * The constructor hands these to RankingReport with the reservation and cash totals switched on.
 * runReport reads the frame's current date kind, period, store, plate text, measure and operator,
 * and passes them to server::P_RepSearch_DepartIDSum; the base class shows the table it returns.
 */
#include "reports/UntDepartIDSum.h"

#include "core/base/UntDM_data.h"
#include "reports/server/ReportFigures.h"
#include "reports/server/RankingReports.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions departIDSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmDepartIDSum"_s;
    o.title = u"门店统计"_s;
    o.gridSection = u"DBGrid1_DepartIDListSum"_s;
    o.exportTitle = u"门店统计"_s;
    o.dateKinds = figures::DateKindCaptions();
    // False lets the store picker offer every department, so rows are not limited to stores.
    o.storesOnly = false;
    o.textFilters = {PlateFilter()};
    o.measures = server::DepartIDSumMeasures();
    o.defaultMeasure = 9;
    // Each entry is a result field of P_RepSearch_DepartIDSum, its caption and a kind letter that
    // RankingColumns interprets; a field name missing from the query's result has nothing to show.
    o.columns = RankingColumns({
        {"mc", u"排名", 'I'},           {"DepartName", u"门店", 'T'},      {"SumDan", u"租赁笔数", 'I'},
        {"HySumDan", u"会员笔数", 'I'},  {"NoHySumDan", u"非会员数", 'I'},  {"SumYjsDan", u"已结算数", 'I'},
        {"SumWjsDan", u"未结算数", 'I'}, {"Sumday", u"天数", 'I'},          {"SumHour", u"小时数", 'I'},
        {"SumMin", u"分钟数", 'I'},      {"SumCarNumber", u"次数", 'I'},    {"SumMoneys", u"应收款", 'M'},
        {"AvgMoneys", u"平均应收", 'M'}, {"SumShoukMoney", u"已收应收", 'M'}, {"SumQKMoney", u"欠款", 'M'},
        {"CBSumMoney", u"租赁成本", 'M'}, {"MaoliMoney", u"租赁毛利", 'M'}, {"MaoliLv", u"毛利率(%)", 'R'},
        {"YajinMoneys", u"押金", 'M'},   {"YTYajinMoney", u"已退押金", 'M'}, {"SyYajinMoney", u"剩余押金", 'M'},
        {"SumYYDan", u"预约数", 'I'},    {"SumYYCGDan", u"预约成功", 'I'},  {"YdZrlv", u"成功率(%)", 'R'},
        {"SumQXCGDan", u"取消预约", 'I'}, {"Ydqxlv", u"取消率(%)", 'R'},     {"YYYajinMoneys", u"定金", 'M'},
        {"YYYTYajinMoney", u"已退定金", 'M'}, {"YYSyYajinMoney", u"剩余定金", 'M'}, {"YYSumQKMoney", u"预约欠款", 'M'},
        {"NewhySum", u"新增会员", 'I'},  {"HuiyuanSum", u"会员总数", 'I'},  {"DhNumber", u"兑换数量", 'I'},
        {"CZMoneys", u"充值提现", 'M'},  {"DKMoneys", u"余额抵扣", 'M'},    {"DJQMoney", u"代金券额", 'M'},
        {"SkMoneys", u"收款金额", 'M'},  {"FKMoneys", u"付款金额", 'M'},    {"CYMoneys", u"收付差额", 'M'},
        {"MinCarDate", u"最早租赁", 'D'}, {"MaxCarDate", u"最后租赁", 'D'},
    });
    return o;
}

} // namespace

TFrmDepartIDSum::TFrmDepartIDSum(QWidget* parent)
    : RankingReport(departIDSumReportOptions(), TotalReservations | TotalCash, parent) {}

ReportTable TFrmDepartIDSum::runReport() {
    // The upper bound is the day after the period, so the period's last day is included in full;
    // the plate filter is read by the name CarCPH given by PlateFilter.
    return server::P_RepSearch_DepartIDSum(core::DM_data->conn(), dateKind(), periodFrom(), dayAfterPeriod(), storeId(),
                                           text(u"CarCPH"_s), measure(), operatorId());
}

} // namespace reports
