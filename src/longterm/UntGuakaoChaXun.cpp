/*
 * Declares the affiliation contract list as data: GuakaoChaXunDefinition fills one ListDefinition
 * through the shared document helpers, the condition table and the column table below, and both
 * the window's constructor and the picker build their window from it. GuakaoZulinFlagName turns
 * the contract's dates and flag into text in SQL with a single bound value, the current time. The
 * definition takes only that SQL text and hands over a callback that binds the server's time.
 */
#include "longterm/UntGuakaoChaXun.h"

#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"
#include "documents/DocumentStatus.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/Affiliation.h"
#include "longterm/LongTermPrint.h"
#include "longterm/server/GuakaoSave.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace longterm {

namespace {

// The default grid, left to right, after the selection column.
const char* const kGuakaoChaXunColumns[][2] = {
    {"CarDate", "租赁日期"},         {"CarCode", "租赁单号"},        {"DepartName", "门店"},
    {"InputManName", "制单员"},      {"YdCarCode", "合同编号"},      {"UserName", "客户姓名"},
    {"MobilePhone", "手机号"},       {"UserTele", "备用电话"},       {"UserAddress", "地址"},
    {"ZhengjianType", "证件类型"},   {"ZhengjianCode", "证件号码"},  {"CarCPH", "车牌号"},
    {"CarPmtype", "车辆类型"},       {"CarName", "车辆名称"},        {"CarYanse", "车辆颜色"},
    {"RanyouType", "油电类型"},      {"FadongCode", "发动机号"},     {"ChejiaCode", "车架号"},
    {"QixianType", "期限模式"},      {"CarBeginDate", "期限开始"},   {"CarEndDate", "期限结束"},
    {"JSManName", "经手人"},         {"DayMaxLichen", "日限里程"},   {"GuakaoCxPrice", "超限单价"},
    {"GuakaoBl", "结算比例(%)"},     {"CarDayPrice", "结算单价"},    {"SuicarFujian", "随车附件"},
    {"Notes", "备注"},               {"YancheManName", "验车员"},    {"YancheDate", "验车时间"},
    {"QucheDate", "取车时间"},       {"HuanCarManName", "还车员"},   {"HuanCarDate", "还车日期"},
    {"HuanCarLichen", "还车里程"},   {"CheshunInfo", "车损情况"},    {"WeizhangNote", "违章情况"},
    {"HuanCarNote", "还车说明"},     {"SumShoukMoney", "总已结算"},  {"YajinMoneys", "其他应付"},
    {"YTYajinMoney", "其他已付"},    {"SyYajinMoney", "其他未付"},   {"JiesuanManName", "最后结算员"},
    {"JiesuanDate", "最后结算日期"}, {"LastShouMoney", "最后付款金额"}, {"TuiyaManName", "终止员"},
    {"TuiyaDate", "终止日期"},       {"CheckManName", "审核员"},     {"CheckDate", "审核日期"},
    {"PrintManName", "打印员"},      {"PrintDate", "打印日期"},      {"PrintNum", "打印次数"},
    {"ZulinFlagName", "租赁状态"},   {"DanjuFlagName", "单据状态"},
};

// "a.Column"
QString col(const QString& alias, const char* column) {
    // An empty alias gives the bare name: col("", "QucheDate") is "QucheDate", and col("a",
    // "QucheDate") is "a.QucheDate".
    return alias.isEmpty() ? QString::fromLatin1(column) : alias + QLatin1Char('.') + QLatin1String(column);
}

} // namespace

documents::SqlPart GuakaoZulinFlagName(const QDateTime& now, const QString& alias) {
    const QString picked = col(alias, "QucheDate") + u" is not null"_s;
    // Four case parts are joined with ||, each empty when its test fails, so the text grows along
    // the term. A car picked up, not returned, with CarEndDate before now and not terminated gives
    // "已取车→超期未终止"; one picked up, returned and terminated gives "已取车→已还车→合同已终止". The first arg
    // call fills %1 to %4, with the pick test used three times as %1, and the second fills %5. The
    // termination test needs every bit of ContractTerminated set in GuakaoFlag, and the single ?
    // is why params holds just the time.
    return {u"((case when %1 then '已取车' else '' end)"
            " || (case when %1 and %2 is null and %3 < ? then '→超期未终止' else '' end)"
            " || (case when %1 and %2 is not null then '→已还车' else '' end)"
            " || (case when (%4 & %5) = %5 then '→合同已终止' else '' end))"_s
                .arg(picked, col(alias, "HuanCarDate"), col(alias, "CarEndDate"), col(alias, "GuakaoFlag"))
                .arg(int(server::ContractTerminated)),
            {db::dateTimeToDb(now)}};
}

documents::OrderConditionTable GuakaoConditionTable() {
    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    documents::OrderConditionTable t;
    t.dates = {u"合同日期"_s, u"打印日期"_s, u"审核日期"_s, u"取车日期"_s, u"还车日期"_s, u"终止日期"_s};
    t.persons = {u"制单员"_s, u"经手人"_s, u"验车员"_s, u"还车员"_s,
                 u"终止员"_s, u"打印员"_s, u"审核员"_s, u"最后结算员"_s};
    t.states = {u"未取车"_s,     u"已取车"_s,     u"未还车"_s, u"已还车"_s, u"未终止"_s,
                u"已终止"_s,     u"其他付款未付"_s, u"其他付款已付"_s, u"未打印"_s, u"已打印"_s,
                u"未审核"_s,     u"已审核"_s,     u"未封单"_s, u"已封单"_s, u"已作废"_s};
    t.texts = {u"CarCode"_s,    u"YdCarCode"_s, u"QixianType"_s, u"UserName"_s,  u"UserTele"_s,
               u"UserAddress"_s, u"ZhengjianType"_s, u"CarCPH"_s, u"CarName"_s,   u"FadongCode"_s,
               u"CarPmtype"_s,  u"CarYanse"_s,  u"RanyouType"_s, u"Notes"_s};
    // These are worded filters. The settlement mode filter is an exact match picked from a fixed
    // list holding an empty entry and the two modes the contract window switches between, 租赁费比列
    // and 固定结算价.
    t.textsWorded = {
        TextFilter(u"YdCarCode"_s, u"合同编号"_s, {u"a.YdCarCode"_s}),
        TextFilter(u"QixianType"_s, u"结算模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
                   {QString(), u"租赁费比列"_s, u"固定结算价"_s}),
        TextFilter(u"UserName"_s, u"车主姓名"_s, {u"a.UserName"_s}),
        TextFilter(u"UserAddress"_s, u"联系地址"_s, {u"a.UserAddress"_s}),
    };
    t.otherFields = {u"车架号"_s, u"证件号码"_s, u"还车说明"_s, u"终止说明"_s, u"车损情况"_s, u"违章情况"_s};
    return t;
}

core::ListDefinition GuakaoChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmGuakaoChaXun"_s;
    d.title = u"挂靠查询"_s;
    // The contract's own term state in place of an order's chain of stages.
    documents::SetDocumentBase(d, documents::server::KindAffiliation,
                            {GuakaoZulinFlagName({}).sql + u" AS ZulinFlagName"_s,
                             documents::statussql::DanjuFlagName() + u" AS DanjuFlagName"_s},
                            [] { return GuakaoZulinFlagName(core::GetServerDateTime()).params; });
    documents::AddOrderStaffNames(d);
    documents::AddStoreName(d);
    documents::SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_GuakaoInfoCX"_s;
    d.exportTitle = u"挂靠信息表"_s;
    d.expandedHeight = 147;
    d.checkFilters = {documents::VoidCheck(u"含作废数据"_s)};
    d.dateChecked = true;
    documents::ApplyOrderConditions(d, GuakaoConditionTable());
    d.statusLabel = u"单据情况"_s;

    // This column has no field and is pushed before AddOrderColumns so that it stays leftmost.
    d.columns.push_back({QString(), u"选择"_s, 32});
    documents::AddOrderColumns(d, kGuakaoChaXunColumns);
    // Each total carries a label and the columns it shows: three under the other-payment label and
    // one under 总已结算.
    d.totals = {
        {u"其他付款/已付/剩余:"_s, {u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s}},
        {u"总已结算:"_s, {u"SumShoukMoney"_s}},
    };

    // Every batch command has its own right; audit takes the named kRightGuakaoBatchAudit.
    documents::DocumentBatchRights rights;
    rights.print = 800703;
    rights.audit = kRightGuakaoBatchAudit;
    rights.unaudit = 800805;
    rights.seal = 800806;
    rights.unseal = 800807;
    rights.voidDoc = 800808;
    rights.unvoid = 800809;
    rights.remove = 800810;
    rights.removeImages = 800811;
    d.batch = documents::DocumentBatchMenu(rights, 0, kPrintGuakaoContract, documents::server::KindAffiliation);

    // The row's key is read as the contract's number, and the grid goes along so the opened window
    // can step through this list's rows.
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) { ShowGuaKao(key.toLongLong(), f.DBGrid1); };
    // This is the picker's only mode, captioned 未终止.
    d.pickerModes = {{GuakaoPickNotEnded, QString(), u"未终止"_s}};
    return d;
}

TFrmGuakaoChaXun::TFrmGuakaoChaXun(QWidget* parent) : documents::TFrmDocumentQuery(GuakaoChaXunDefinition(), parent) {}

// Builds a new list window, shows it as a picker in the given mode and returns the picked code
// with surrounding spaces removed.
QString ShowGuakaoChaXunSelect(int mode) {
    return core::QueryListForm::ShowAsPicker(std::make_unique<TFrmGuakaoChaXun>(), mode).code.trimmed();
}

} // namespace longterm
