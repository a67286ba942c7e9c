/*
 * Sets up and runs the 介绍统计 ranking report, ranking introducers by the chosen measure.
 * jieshaoSumReportOptions adds an introducer text filter, plate and vehicle filters, and the
 * long-term check box; the exported file is titled 介绍人统计. The constructor passes these options to
 * RankingReport with the cost-and-margin and reservation totals switched on. runReport forwards
 * every filter value, the date kind, period, store, measure and operator to
 * server::P_RepSearch_Jieshao.
 */
#include "reports/UntJieshaoSum.h"

#include "core/base/UntDM_data.h"
#include "reports/server/ReportFigures.h"
#include "reports/server/RankingReports.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions jieshaoSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmJieshaoSum"_s;
    o.title = u"介绍统计"_s;
    o.gridSection = u"DBGrid1_JieshaoListSum"_s;
    // The export title differs from the window title (介绍人统计 vs 介绍统计).
    o.exportTitle = u"介绍人统计"_s;
    o.dateKinds = figures::DateKindCaptions();
    o.textFilters = {
        core::TextFilter(u"JieshaoPenson"_s, u"介绍人"_s, {}),
        PlateFilter(),
        VehicleFilter(u"CarName"_s, u"车辆名称"_s),
        VehicleFilter(u"CarType"_s, u"车辆类型"_s, 4),
        VehicleFilter(u"CarYanse"_s, u"颜色"_s, 5),
    };
    o.checkFilters = {LongTermFilter()};
    o.measures = server::JieshaoSumMeasures();
    // Field names must be columns returned by P_RepSearch_Jieshao; the kind letters are read by
    // RankingColumns.
    o.columns = RankingColumns({
        {"mc", u"排名", 'I'},              {"JieshaoPenson", u"介绍人", 'T'},   {"NewSumDan", u"总笔数", 'I'},
        {"SumYjsDan", u"已结算数", 'I'},   {"SumWjsDan", u"未结算数", 'I'},     {"NewSumday", u"天数", 'I'},
        {"NewSumHour", u"小时数", 'I'},    {"NewSumMin", u"分钟数", 'I'},       {"NewSumrNum", u"次数", 'I'},
        {"SumMoneys", u"应收款", 'M'},     {"SumShoukMoney", u"已收应收", 'M'}, {"SumQKMoney", u"欠款", 'M'},
        {"YajinMoneys", u"押金", 'M'},     {"YTYajinMoney", u"已退押金", 'M'},  {"SyYajinMoney", u"剩余押金", 'M'},
        {"CBSumMoney", u"租赁成本", 'M'},  {"MaoliMoney", u"毛利", 'M'},        {"MaoliLv", u"毛利率(%)", 'R'},
        {"SumYYDan", u"预约数", 'I'},      {"SumYYCGDan", u"预约成功", 'I'},    {"SumQXCGDan", u"取消预约", 'I'},
        {"YdZrlv", u"成功率(%)", 'R'},     {"Ydqxlv", u"取消率(%)", 'R'},       {"YYYajinMoneys", u"定金", 'M'},
        {"YYYTYajinMoney", u"已退定金", 'M'}, {"YYSyYajinMoney", u"剩余定金", 'M'}, {"YYSumQKMoney", u"预约欠款", 'M'},
        {"MinCarDate", u"最早租赁", 'D'},  {"MaxCarDate", u"最后租赁", 'D'},
    });
    return o;
}

} // namespace

TFrmJieshaoSum::TFrmJieshaoSum(QWidget* parent)
    : RankingReport(jieshaoSumReportOptions(), TotalCostAndMargin | TotalReservations, parent) {}

ReportTable TFrmJieshaoSum::runReport() {
    // The text filters are passed in the procedure's order; a ticked CBChangzu passes -1,
    // otherwise 1.
    return server::P_RepSearch_Jieshao(core::DM_data->conn(), dateKind(), periodFrom(), dayAfterPeriod(), storeId(),
                                       text(u"JieshaoPenson"_s), text(u"CarCPH"_s), text(u"CarName"_s),
                                       text(u"CarType"_s), text(u"CarYanse"_s), isChecked(u"CBChangzu"_s) ? -1 : 1,
                                       measure(), operatorId());
}

} // namespace reports
