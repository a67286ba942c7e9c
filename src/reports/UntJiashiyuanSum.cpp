/*
 * Sets up and runs the 代驾统计 ranking report, ranking chauffeur drivers by the chosen measure.
 * jiashiyuanSumReportOptions adds a staff filter for the driver, plate and vehicle filters, and
 * the long-term check box. The constructor passes these to RankingReport with the cost-and-margin
 * and expense totals switched on. runReport reads each filter by its name and forwards it, with
 * the date kind, period, store, measure and operator, to server::P_RepSearch_JiashiyuanSum.
 */
#include "reports/UntJiashiyuanSum.h"

#include "core/base/UntDM_data.h"
#include "reports/server/ReportFigures.h"
#include "reports/server/RankingReports.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions jiashiyuanSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmJiashiyuanSum"_s;
    o.title = u"代驾统计"_s;
    o.gridSection = u"DBGrid1_JiashiyuanListSum"_s;
    o.exportTitle = u"代驾统计"_s;
    o.dateKinds = figures::DateKindCaptions();
    o.staffClass = 0;
    // The names given here (DaijiaMan, CarName, CarType, CarYanse) are the keys runReport passes
    // to text(), so renaming one means changing both places.
    o.textFilters = {
        core::TextFilter(u"DaijiaMan"_s, u"代驾员"_s, {}, core::FilterMatch::Equals, core::FilterControl::Staff),
        PlateFilter(),
        VehicleFilter(u"CarName"_s, u"车辆名称"_s),
        VehicleFilter(u"CarType"_s, u"车辆类型"_s, 4),
        VehicleFilter(u"CarYanse"_s, u"颜色"_s, 5),
    };
    // LongTermFilter adds the CBChangzu check box that runReport reads.
    o.checkFilters = {LongTermFilter()};
    o.measures = server::JiashiyuanSumMeasures();
    // The field names must be columns returned by P_RepSearch_JiashiyuanSum; the kind letters are
    // interpreted by RankingColumns.
    o.columns = RankingColumns({
        {"mc", u"排名", 'I'},              {"DepartName", u"人员部门", 'T'},    {"DaijiaManName", u"代驾员", 'T'},
        {"NewSumDan", u"总笔数", 'S'},     {"NewSumYjsDan", u"已结算数", 'S'},  {"NewSumWjsDan", u"未结算数", 'S'},
        {"NewSumday", u"天数", 'S'},       {"NewSumHour", u"小时数", 'S'},      {"NewSumMin", u"分钟数", 'S'},
        {"NewSumrNum", u"次数", 'S'},      {"SumMoneys", u"应收款", 'M'},       {"SumShoukMoney", u"已收应收", 'M'},
        {"SumQKMoney", u"欠款", 'M'},      {"YajinMoneys", u"押金", 'M'},       {"YTYajinMoney", u"已退押金", 'M'},
        {"SyYajinMoney", u"剩余押金", 'M'}, {"CBSumMoney", u"租赁成本", 'M'},    {"MaoliMoney", u"毛利", 'M'},
        {"MaoliLv", u"毛利率(%)", 'R'},    {"InitMoney", u"上期费用余额", 'M'},  {"YwMoney", u"申请金额", 'M'},
        {"SkMoney", u"报销金额", 'M'},     {"EndMoney", u"当前余额", 'M'},      {"MinCarDate", u"最早租赁", 'D'},
        {"MaxCarDate", u"最后租赁", 'D'},
    });
    return o;
}

} // namespace

TFrmJiashiyuanSum::TFrmJiashiyuanSum(QWidget* parent)
    : RankingReport(jiashiyuanSumReportOptions(), TotalCostAndMargin | TotalExpenses, parent) {}

ReportTable TFrmJiashiyuanSum::runReport() {
    // The arguments follow the order the procedure takes them: driver, plate, name, type, colour.
    // A ticked CBChangzu passes -1 and an unticked one passes 1.
    return server::P_RepSearch_JiashiyuanSum(core::DM_data->conn(), dateKind(), periodFrom(), dayAfterPeriod(), storeId(),
                                             text(u"DaijiaMan"_s), text(u"CarCPH"_s), text(u"CarName"_s),
                                             text(u"CarType"_s), text(u"CarYanse"_s),
                                             isChecked(u"CBChangzu"_s) ? -1 : 1, measure(), operatorId());
}

} // namespace reports
