/*
 * Builds the declaration of the long-term order query and shows it through the shared document
 * query window. The declaration gets the shared document-list and order-list settings for
 * KindLongTerm first, then its own grid section, filters, condition table, columns, totals, batch
 * menu, detail opener and picker modes. TFrmChangZuChaXun only hands a fresh declaration to
 * TFrmDocumentQuery. ShowChangZuChaXunSelect opens the same list as a picker and returns the
 * chosen code, and FindChangZuByCode looks up a code among long-term orders only.
 */
#include "longterm/UntChangZuChaXun.h"

#include "customers/UntPlmsg.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace longterm {

namespace {

// The default grid, left to right (an empty caption shows the field's name).
const char* const kColumns[][2] = {
    {"CarDate", "租赁日期"},           {"CarCode", "租赁单号"},          {"DepartName", "门店"},
    {"InputManName", "制单员"},        {"YdCarCode", "合同编号"},        {"UserType", "客户类型"},
    {"CustomCode", "客户编号"},        {"UserName", "客户姓名"},         {"MobilePhone", "手机号"},
    {"UserTele", "备用电话"},          {"UserAddress", "地址"},          {"ZhengjianType", "证件类型"},
    {"ZhengjianCode", "证件号码"},     {"InfoCome", "信息来源"},         {"Yongtu", "租赁用途"},
    {"JieshaoPenson", "介绍人"},       {"CarCPH", "车牌号"},             {"CarPmtype", "车辆类型"},
    {"CarName", "车辆名称"},           {"CarYanse", "车辆颜色"},         {"RanyouType", "油电类型"},
    {"FadongCode", "发动机号"},        {"ChejiaCode", "车架号"},         {"DaijiaManName", "代驾员"},
    {"DaijiaManName2", "代驾员2"},     {"QixianType", "期限模式"},       {"CarBeginDate", "期限开始"},
    {"CarEndDate", "期限结束"},        {"YajinMoneys", "应收押金"},      {"ZujinMoneys", "应收租金"},
    {"DaijiaMoney", "应收代驾"},       {"KDSumMoney", "开单应收"},       {"YewuManName", "业务员"},
    {"YewuManName2", "业务员2"},       {"JSManName", "经手人"},          {"SuicarFujian", "随车附件"},
    {"TeshuNote", "特殊要求"},         {"Notes", "备注"},                {"YancheManName", "验车员"},
    {"YancheDate", "验车时间"},        {"QucheDate", "取车时间"},        {"JiuyuanManName", "救援办理员"},
    {"JiuyuanDate", "救援日期"},       {"JiuyuanPensonList", "救援人员"}, {"JiuyuanBeginDate", "救援开始"},
    {"JiuyuanEndDate", "救援结束"},    {"JiuyuanYuanyin", "救援原因"},   {"JiuyuanNote", "救援说明"},
    {"HuanCarManName", "还车员"},      {"HuanCarDate", "还车日期"},      {"HuanCarLichen", "还车里程"},
    {"HuanCarYoubiao", "还车油量"},    {"CheshunInfo", "车损情况"},      {"WeizhangNote", "违章情况"},
    {"HuanCarNote", "还车说明"},       {"UsCarDay", "用车天数"},         {"CheshunMoney", "车损金额"},
    {"WeizhangMoney", "违章金额"},     {"ShiguMoney", "事故金额"},       {"JiuyuanMoneys", "救援金额"},
    {"QingjieMoney", "清洁费"},        {"YoufeeMoney", "油费"},          {"StopCarMoney", "停车费"},
    {"GoLuMoney", "过路费"},           {"ZhushuMoney", "住宿费"},        {"OnterMoney", "其他费"},
    {"SumMoneys", "总应收"},           {"ZhekouMoney", "折扣金额"},      {"SumShoukMoney", "总已收"},
    {"SumQKMoney", "总欠款"},          {"YTYajinMoney", "已退押金"},     {"SyYajinMoney", "剩余押金"},
    {"YYTuiyajinDate", "预退押日期"},  {"JiesuanManName", "结算员"},     {"JiesuanDate", "结算日期"},
    {"JiesuanNote", "结算说明"},       {"LastShouMoney", "最后收款金额"}, {"LastYajinMoney", "最后退押金额"},
    {"TuiyaManName", "最后退押员"},    {"TuiyaDate", "最后退押日期"},    {"NextSKDate", "下次收款日期"},
    {"CheckManName", "审核员"},        {"CheckDate", "审核日期"},        {"PrintManName", "打印员"},
    {"PrintDate", "打印日期"},         {"PrintNum", "打印次数"},         {"HuifangEnd", "回访驾驶员"},
    {"YewuHuifangResult", "回访业务员"}, {"EndHuifangManName", "回访员"}, {"EndHuifangDate", "回访日期"},
    {"ZulinFlagName", "租赁状态"},     {"DanjuFlagName", "单据状态"},    {"Email", ""},
    {"WeixinCode", "微信号"},          {"QQCode", "QQ号"},               {"BankInfo", "资金账户"},
    {"Zhifubao", "支付宝"},            {"DanbaoRen", "担保人"},          {"DanbaoTel", "担保电话"},
    {"DanbaoAdder", "担保地址"},       {"DanbaoZJ", "担保证件"},         {"DanbaoZJCode", "担保证件号"},
    {"DanbaoGs", "担保公司"},
};


} // namespace

core::ListDefinition ChangZuChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmChangZuChaXun"_s;
    d.title = u"长租查询"_s;
    // Only documents of KindLongTerm are listed, and their states come both as text and as flags
    // (StateColumns::TextsAndFlags).
    documents::SetDocumentListBase(d, {documents::server::KindLongTerm}, documents::StateColumns::TextsAndFlags);
    documents::SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_ChangzuInfoCX1907"_s;
    d.exportTitle = u"长租信息表"_s;
    d.expandedHeight = 191;
    // The single check filter is the void check captioned 含作废数据.
    d.checkFilters = {documents::VoidCheck(u"含作废数据"_s)};
    // The date range starts ticked, so the first query is bounded by dates.
    d.dateChecked = true;
    // The long-term tables give the dates, persons, states, worded texts and other fields; the
    // free texts are the rental ones. ApplyOrderConditions turns the table into the query panel's
    // conditions.
    documents::OrderConditionTable table;
    table.dates = documents::conditions::LongTermDates();
    table.persons = documents::conditions::LongTermPersons();
    table.states = documents::conditions::LongTermStates();
    table.texts = documents::conditions::RentalTexts();
    table.textsWorded = documents::conditions::LongTermTextsWorded();
    table.otherFields = documents::conditions::LongTermOtherFields();
    documents::ApplyOrderConditions(d, table);
    d.statusLabel = u"单据情况"_s;

    // This column has no field name and width 32, and it comes before every kColumns entry, so it
    // stands leftmost.
    d.columns.push_back({QString(), u"选择"_s, 32});
    // kColumns is added in its written order, and the empty caption of Email shows the field's own
    // name.
    documents::AddOrderColumns(d, kColumns);
    // Totals and row colours come from the shared order-list helper and are set after the columns
    // exist.
    documents::SetOrderListTotalsAndColours(d);

    // Each batch action has its own right code, 800202 to 800211 in the order written here; the
    // menu checks the matching code before it acts.
    documents::DocumentBatchRights rights;
    rights.sms = 800202;
    rights.print = 800203;
    rights.audit = 800204;
    rights.unaudit = 800205;
    rights.seal = 800206;
    rights.unseal = 800207;
    rights.voidDoc = 800208;
    rights.unvoid = 800209;
    rights.remove = 800210;
    rights.removeImages = 800211;
    // The menu sends its SMS through SmsRentalCustomer, prints kPrintContract and works on
    // KindLongTerm documents.
    d.batch = documents::DocumentBatchMenu(rights, customers::SmsRentalCustomer, kPrintContract, documents::server::KindLongTerm);

    // The row key is read as the order's FixNum, and the grid is passed so that the window's
    // 上一条/下一条 step through this list.
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) { ShowChangZu(key.toLongLong(), f.DBGrid1); };
    // The mode given to ShowChangZuChaXunSelect picks one of these; only the not-settled and
    // deposit-open modes carry a state caption (未结算, 押金未退完).
    d.pickerModes = {
        {ChangZuPickAny, QString(), QString()},
        {ChangZuPickNotSettled, QString(), u"未结算"_s},
        {ChangZuPickDepositOpen, QString(), u"押金未退完"_s},
    };
    return d;
}

// Each window builds its own declaration, so windows opened side by side share no list state.
TFrmChangZuChaXun::TFrmChangZuChaXun(QWidget* parent)
    : documents::TFrmDocumentQuery(ChangZuChaXunDefinition(), parent) {}

// The picker's result code is trimmed of surrounding whitespace before the caller sees it.
QString ShowChangZuChaXunSelect(int mode) {
    return core::QueryListForm::ShowAsPicker(std::make_unique<TFrmChangZuChaXun>(), mode).code.trimmed();
}

// The kind limits the lookup, so a code of another kind of document is not found here.
qint64 FindChangZuByCode(const QString& code) {
    return documents::FindDocumentByCode(code, documents::server::KindLongTerm);
}

} // namespace longterm
