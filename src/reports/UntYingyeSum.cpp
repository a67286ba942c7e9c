/*
 * Sets up the business summary form and runs each of its periods. yingyeSumReportOptions gives the
 * form its titles, grid, a report-kind filter and the summary columns, and sets storesOnly to
 * false. The constructor passes these options with its label to PeriodSummaryReport. runPeriod
 * receives a period kind with its first and last day and forwards them, with the chosen store and
 * operator, to server::YingyeSum.
 */
#include "reports/UntYingyeSum.h"

#include "core/base/UntDM_data.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions yingyeSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmYingyeSum"_s;
    o.title = u"营业总表"_s;
    o.gridSection = u"DBGrid1_YingyeRepSum"_s;
    o.storesOnly = false;
    o.textFilters = {RepKindFilter()};
    // Each pair names a returned field and its caption; unlike the ranking form's columns, no type
    // letter is given.
    o.columns = SummaryColumns({
        {"DangqianDate", u"日期"},      {"ZulinSum", u"租赁笔数"},     {"ZulinHYSum", u"会员笔数"},
        {"ZulinNOSum", u"非会员数"},     {"JiesuanSum", u"结算数"},     {"Daoqi", u"待结算数"},
        {"SumMoneys", u"租赁应收"},      {"ShouYajin", u"收押金"},      {"TuiYajin", u"退押金"},
        {"ShouZujin", u"收租金"},        {"YuyueSum", u"预约数"},       {"YuyueCGSum", u"预约成功"},
        {"YuyueQXSum", u"预约取消"},     {"ShouDingjin", u"收定金"},    {"TuiDingjin", u"退定金"},
        {"QuxiaoSk", u"取消收款"},       {"GuakaoSum", u"新增挂靠"},    {"GuakaoYewu", u"挂靠笔数"},
        {"QuxiaoJiesuan", u"挂靠结算"},  {"CZMoneys", u"充值提现"},     {"DKMoneys", u"余额抵扣"},
        {"DJQMoney", u"代金券额"},       {"DhNumber", u"兑换数量"},     {"NewhySum", u"新增会员"},
        {"ToushuSum", u"投诉次数"},      {"WeiZhangCs", u"违章次数"},   {"WeiZhangFee", u"违章金额"},
        {"AddNumberCs", u"加油充电量"},  {"AddYouFee", u"加油充电费"},  {"WeiBaoCs", u"维保次数"},
        {"WeiBaoFee", u"维保费用"},      {"ShiguCs", u"事故次数"},      {"ChesunFee", u"事故金额"},
        {"PeichanFee", u"赔偿金额"},     {"YearCs", u"年检次数"},       {"YearFee", u"年检费用"},
        {"BaoxianCs", u"保险次数"},      {"BaoxianFee", u"保险费用"},   {"SelfCs", u"内用次数"},
        {"SelfFee", u"内用费用"},        {"OnthSkMoneys", u"其他收入"}, {"OnthFKMoneys", u"其他支出"},
        {"OnthCYMoneys", u"其他差额"},   {"FeeSkMoneys", u"费用申请"},  {"FeeFKMoneys", u"费用报销"},
        {"FeeCYMoneys", u"费用差额"},    {"SkMoneys", u"总收款"},       {"FKMoneys", u"总付款"},
        {"CYMoneys", u"收付差异"},
    });
    return o;
}

} // namespace

TFrmYingyeSum::TFrmYingyeSum(QWidget* parent) : PeriodSummaryReport(yingyeSumReportOptions(), u"营业"_s, parent) {}

// Takes the period's last day rather than the day after it, and hands both ends unchanged to
// server::YingyeSum.
ReportTable TFrmYingyeSum::runPeriod(server::SummaryPeriod period, const QDate& from, const QDate& lastDay) {
    return server::YingyeSum(core::DM_data->conn(), period, from, lastDay, storeId(), operatorId());
}

} // namespace reports
