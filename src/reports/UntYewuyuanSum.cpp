/*
 * Sets up the salesman performance ranking form and runs its query. reportOptions gives the form
 * its titles, grid, date kinds, staff and vehicle filters, long-term check, measure captions and
 * ranked columns, and the constructor hands them to RankingReport. runReport reads the filters
 * back by their field names. It passes them, with the period, store, chosen measure and operator,
 * to server::P_RepSearch_YewunanSum, which returns the table already ranked.
 */
#include "reports/UntYewuyuanSum.h"

#include "core/base/UntDM_data.h"
#include "reports/server/ReportFigures.h"
#include "reports/server/RankingReports.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions reportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmYewuyuanSum"_s;
    o.title = u"业绩统计"_s;
    o.gridSection = u"DBGrid1_YewuyuanListSum"_s;
    o.exportTitle = u"业绩统计"_s;
    o.dateKinds = figures::DateKindCaptions();
    o.staffClass = 1;
    o.textFilters = {
        core::TextFilter(u"YewuMan"_s, u"业务员"_s, {}, core::FilterMatch::Equals, core::FilterControl::Staff),
        PlateFilter(),
        VehicleFilter(u"CarName"_s, u"车辆名称"_s),
        VehicleFilter(u"CarType"_s, u"车辆类型"_s, 4),
        VehicleFilter(u"CarYanse"_s, u"颜色"_s, 5),
    };
    o.checkFilters = {LongTermFilter()};
    // The captions come from the same list the server ranks by, so the chosen measure's position
    // picks the same field there; a position outside that list ranks by the first measure.
    o.measures = server::YewuyuanSumMeasures();
    o.columns = RankingColumns({
        {"mc", u"排名", 'I'},              {"DepartName", u"人员部门", 'T'},    {"YewuManName", u"业务员", 'T'},
        {"NewSumDan", u"总笔数", 'S'},     {"NewSumYjsDan", u"已结算数", 'S'},  {"NewSumWjsDan", u"未结算数", 'S'},
        {"NewSumday", u"天数", 'S'},       {"NewSumHour", u"小时数", 'S'},      {"NewSumMin", u"分钟数", 'S'},
        {"NewSumrNum", u"次数", 'S'},      {"SumMoneys", u"应收款", 'M'},       {"SumShoukMoney", u"已收应收", 'M'},
        {"SumQKMoney", u"欠款", 'M'},      {"YajinMoneys", u"押金", 'M'},       {"YTYajinMoney", u"已退押金", 'M'},
        {"SyYajinMoney", u"剩余押金", 'M'}, {"CBSumMoney", u"租赁成本", 'M'},    {"MaoliMoney", u"毛利", 'M'},
        {"MaoliLv", u"毛利率(%)", 'R'},    {"NewSumYYDan", u"预约数", 'S'},     {"NewSumYYCGDan", u"预约成功", 'S'},
        {"NewSumQXCGDan", u"取消预约", 'S'}, {"YdZrlv", u"成功率(%)", 'R'},      {"Ydqxlv", u"取消率(%)", 'R'},
        {"InitMoney", u"上期费用余额", 'M'}, {"YwMoney", u"申请金额", 'M'},      {"SkMoney", u"报销金额", 'M'},
        {"EndMoney", u"当前余额", 'M'},    {"MinCarDate", u"最早租赁", 'D'},    {"MaxCarDate", u"最后租赁", 'D'},
    });
    return o;
}

} // namespace

TFrmYewuyuanSum::TFrmYewuyuanSum(QWidget* parent)
    : RankingReport(reportOptions(), TotalCostAndMargin | TotalExpenses, parent) {}

ReportTable TFrmYewuyuanSum::runReport() {
    // A checked long-term box sends -1, which makes the server count long-term orders too;
    // unchecked sends 1, which leaves them out. The end passed is the day after the period, since
    // the server takes an exclusive end.
    return server::P_RepSearch_YewunanSum(core::DM_data->conn(), dateKind(), periodFrom(), dayAfterPeriod(), storeId(),
                                          text(u"YewuMan"_s), text(u"CarCPH"_s), text(u"CarName"_s),
                                          text(u"CarType"_s), text(u"CarYanse"_s),
                                          isChecked(u"CBChangzu"_s) ? -1 : 1, measure(), operatorId());
}

} // namespace reports
