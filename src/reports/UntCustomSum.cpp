/*
 * The customer ranking report. The options give it the date kinds, plate and customer filters, a
 * 含非会员 check and the measure combo. RankingReport adds the reservation and balance totals.
 * runReport passes the panel's values and the chosen measure to P_RepSearch_CustomSum.
 */
#include "reports/UntCustomSum.h"

#include "core/base/UntDM_data.h"
#include "reports/server/ReportFigures.h"
#include "reports/server/RankingReports.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions customSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmCustomSum"_s;
    o.title = u"客户统计"_s;
    o.gridSection = u"DBGrid1_CustomListSum"_s;
    o.exportTitle = u"客户人统计"_s;
    // The date kinds make CBDate visible, and dateKind() is passed as the procedure's first
    // condition.
    o.dateKinds = figures::DateKindCaptions();
    o.textFilters = {
        PlateFilter(),
        core::TextFilter(u"UserType"_s, u"客户类型"_s, {}, core::FilterMatch::Equals, core::FilterControl::CustomerType),
        core::TextFilter(u"CustomCode"_s, u"客户编号"_s, {}),
        core::TextFilter(u"UserName"_s, u"客户名称"_s, {}),
        core::TextFilter(u"MobilePhone"_s, u"客户电话"_s, {}),
    };
    // 含非会员 starts ticked.
    o.checkFilters = {{u"CBHuiyuan"_s, u"含非会员"_s, true, {}, {}}};
    o.measures = server::CustomSumMeasures();
    // The mc column for 排名 is filled on the client by the ranking's row numbering.
    o.columns = RankingColumns({
        {"mc", u"排名", 'I'},             {"UserType", u"客户类型", 'T'},     {"CustomCode", u"客户编号", 'T'},
        {"UserName", u"客户名称", 'T'},   {"MobilePhone", u"客户电话", 'T'},  {"SumDan", u"租赁笔数", 'I'},
        {"SumYjsDan", u"已结算数", 'I'},  {"SumWjsDan", u"未结算数", 'I'},    {"Sumday", u"天数", 'I'},
        {"SumHour", u"小时数", 'I'},      {"SumMin", u"分钟数", 'I'},         {"SumCarNumber", u"次数", 'I'},
        {"SumMoneys", u"应收款", 'M'},    {"SumShoukMoney", u"已收应收", 'M'}, {"SumQKMoney", u"欠款", 'M'},
        {"YajinMoneys", u"押金", 'M'},    {"YTYajinMoney", u"已退押金", 'M'}, {"SyYajinMoney", u"剩余押金", 'M'},
        {"SumYYDan", u"预约数", 'I'},     {"SumQXCGDan", u"取消预约", 'I'},   {"YYYajinMoneys", u"定金", 'M'},
        {"YYYTYajinMoney", u"已退定金", 'M'}, {"YYSyYajinMoney", u"剩余定金", 'M'}, {"YYSumQKMoney", u"预约欠款", 'M'},
        {"BegMoneys", u"上期余额", 'M'},  {"CZMoneys", u"充值提现", 'M'},     {"DKMoneys", u"余额抵扣", 'M'},
        {"EndMoneys", u"当期余额", 'M'},  {"DanMoneys", u"当前余额", 'M'},    {"BegJifen", u"上期积分", 'M'},
        {"CZJifen", u"获得积分", 'M'},    {"DhNumber", u"兑换数量", 'I'},     {"DHJifen", u"兑换积分", 'M'},
        {"EndJifen", u"当期积分", 'M'},   {"DanJifen", u"当前积分", 'M'},     {"MinCarDate", u"最早租赁", 'D'},
        {"MaxCarDate", u"最后租赁", 'D'},
    });
    return o;
}

} // namespace

TFrmCustomSum::TFrmCustomSum(QWidget* parent)
    : RankingReport(customSumReportOptions(), TotalReservations | TotalBalances, parent) {}

ReportTable TFrmCustomSum::runReport() {
    // The ticked 含非会员 check is passed as -1 and the unticked one as 1. measure() is the combo
    // index, or the default when nothing is chosen.
    return server::P_RepSearch_CustomSum(core::DM_data->conn(), dateKind(), periodFrom(), dayAfterPeriod(), storeId(),
                                         text(u"CarCPH"_s), text(u"UserType"_s), text(u"CustomCode"_s),
                                         text(u"UserName"_s), text(u"MobilePhone"_s),
                                         isChecked(u"CBHuiyuan"_s) ? -1 : 1, measure(), operatorId());
}

} // namespace reports
