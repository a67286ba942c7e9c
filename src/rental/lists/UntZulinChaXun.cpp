/*
 * Declares the general rental query and wraps it in TFrmDocumentQuery. ZulinChaXunDefinition
 * assembles the columns, filter table, totals and colours, a batch menu guarded by one right code
 * per action, the detail action and four picker modes. After layout, system switch 28 can swap the
 * reservation price column for the reservation amount. ShowZulinChaXunSelect runs a new instance
 * of the form as a modal picker and returns the chosen number trimmed. FindZulinByCode hands the
 * lookup to FindDocumentByCode, limited to KindRental.
 */
#include "rental/lists/UntZulinChaXun.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "customers/UntPlmsg.h"
#include "db/Query.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "rental/UntFixMain.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AddOrderColumns;
using documents::AddReservationFields;
using documents::ApplyOrderConditions;
using documents::DocumentBatchMenu;
using documents::DocumentBatchRights;
using documents::FindDocumentByCode;
using documents::OrderConditionTable;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::SetOrderListTotalsAndColours;
using documents::StateColumns;
using documents::TFrmDocumentQuery;
using documents::VoidCheck;
using documents::ZulinPickAny;
using documents::ZulinPickByDay;
using documents::ZulinPickDepositOpen;
using documents::ZulinPickNotSettled;
using documents::server::KindRental;

namespace {

const QString kZulinChaXunTitle = u"租赁查询"_s;

// The default grid, left to right (an empty caption shows the field's name).
const char* const kColumns[][2] = {
    {"CarDate", "租赁日期"},          {"CarCode", "租赁单号"},          {"DepartName", "门店"},
    {"InputManName", "制单员"},       {"YdCarCode", "预约单号"},        {"UserType", "客户类型"},
    {"CustomCode", "客户编号"},       {"UserName", "客户姓名"},         {"MobilePhone", "手机号"},
    {"UserTele", "备用电话"},         {"UserAddress", "地址"},          {"ZhengjianType", "证件类型"},
    {"ZhengjianCode", "证件号码"},    {"InfoCome", "信息来源"},         {"Yongtu", "租赁用途"},
    {"JieshaoPenson", "介绍人"},      {"CarCPH", "车牌号"},             {"CarPmtype", "车辆类型"},
    {"CarName", "车辆名称"},          {"CarYanse", "车辆颜色"},         {"RanyouType", "油电类型"},
    {"FadongCode", "发动机号"},       {"ChejiaCode", "车架号"},         {"DaijiaManName", "代驾员"},
    {"DaijiaManName2", "代驾员2"},    {"QixianType", "计费模式"},       {"CarBeginDate", "期限开始"},
    {"CarEndDate", "期限结束"},       {"CarDayPrice", "租赁单价"},      {"UsHourBegin", "可用小时"},
    {"UsHourCaoPrice", "超时单价"},   {"UsMinBegin", "可用分钟"},       {"UsMinCaoPrice", "超分单价"},
    {"DayMaxLichen", "日限里程"},     {"LichenPrice", "超限单价"},      {"DaijiaPrice", "代驾单价"},
    {"DaijiaMoney", "应收代驾"},      {"YajinMoneys", "应收押金"},      {"ZujinMoneys", "应收租金"},
    {"KDSumMoney", "开单应收"},       {"YueYuePrice", "预约单价"},      {"YueYueYajinMoneys", "预约押金"},
    {"YewuManName", "业务员"},        {"YewuManName2", "业务员2"},      {"JSManName", "经手人"},
    {"SuicarFujian", "随车附件"},     {"TeshuNote", "特殊要求"},        {"QuCarAddress", "取车地址"},
    {"HuanCarAddress", "还车地址"},   {"Notes", "备注"},                {"YancheManName", "验车员"},
    {"YancheDate", "验车时间"},       {"QucheDate", "取车时间"},        {"YuyueHuancheDate", "预计还车时间"},
    {"FacheLichen", "发车里程"},      {"DqYouliang", "发车油量"},       {"YancheResult", "验车结果"},
    {"YancheXiangmu", "验车情况"},    {"YancheNote", "验车说明"},       {"XuzuManName", "续租员"},
    {"XuzuDate", "续租日期"},         {"XuzuEndDate", "续租到期日期"},  {"CarDayXZPrice", "续租单价"},
    {"ZujinXZMoneys", "续租租金"},    {"DaijiaXZPrice", "续租代驾单价"}, {"DaijiaXZMoney", "续租代驾金额"},
    {"XuzuNote", "续租说明"},         {"BaotingManName", "报停员"},     {"BaotingDate", "报停日期"},
    {"BaotingBeginDate", "报停开始"}, {"BaotingEndDate", "报停结束"},   {"BaotingNote", "报停原因"},
    {"JiuyuanManName", "救援办理员"}, {"JiuyuanDate", "救援日期"},      {"JiuyuanPensonList", "救援人员"},
    {"JiuyuanBeginDate", "救援开始"}, {"JiuyuanEndDate", "救援结束"},   {"JiuyuanYuanyin", "救援原因"},
    {"JiuyuanNote", "救援说明"},      {"HuanCarManName", "还车员"},     {"HuanCarDate", "还车日期"},
    {"HuanCarLichen", "还车里程"},    {"HuanCarYoubiao", "还车油量"},   {"CheshunInfo", "车损情况"},
    {"WeizhangNote", "违章情况"},     {"HuanCarNote", "还车说明"},      {"UsCarDay", "用车天数"},
    {"UsCarHour", "用车小时"},        {"UsCarMinute", "可车分钟"},      {"UsCarNumber", "用车次数"},
    {"SumLichen", "行驶里程"},        {"SumYouliang", "用油量"},        {"ChaoqiMoney", "超期金额"},
    {"ZujinSJMoneys", "实际租金"},    {"DaijiaCqMoney", "超期代驾"},    {"DaijiaSJMoney", "实际代驾"},
    {"ChaojiaMoney", "超驾金额"},     {"CheshunMoney", "车损金额"},     {"WeizhangMoney", "违章金额"},
    {"ShiguMoney", "事故金额"},       {"JiuyuanMoneys", "救援金额"},    {"QingjieMoney", "清洁费"},
    {"YoufeeMoney", "油费"},          {"StopCarMoney", "停车费"},       {"GoLuMoney", "过路费"},
    {"ZhushuMoney", "住宿费"},        {"OnterMoney", "其他费"},         {"SumMoneys", "总应收"},
    {"ZhekouMoney", "折扣金额"},      {"BaotingJMMoneys", "报停减免"},  {"SumShoukMoney", "总已收"},
    {"SumQKMoney", "总欠款"},         {"YTYajinMoney", "已退押金"},     {"SyYajinMoney", "剩余押金"},
    {"YYTuiyajinDate", "预退押日期"}, {"JiesuanManName", "结算员"},     {"JiesuanDate", "结算日期"},
    {"JiesuanNote", "结算说明"},      {"LastShouMoney", "最后收款金额"}, {"LastYajinMoney", "最后退押金额"},
    {"TuiyaManName", "最后退押员"},   {"TuiyaDate", "最后退押日期"},    {"CheckManName", "审核员"},
    {"CheckDate", "审核日期"},        {"PrintManName", "打印员"},       {"PrintDate", "打印日期"},
    {"PrintNum", "打印次数"},         {"HuifangEnd", "回访驾驶员"},     {"YewuHuifangResult", "回访业务员"},
    {"EndHuifangManName", "回访员"},  {"EndHuifangDate", "回访日期"},   {"ZulinFlagName", "租赁状态"},
    {"DanjuFlagName", "单据状态"},    {"Email", ""},                    {"WeixinCode", "微信号"},
    {"QQCode", "QQ号"},               {"BankInfo", "资金账户"},         {"Zhifubao", "支付宝"},
    {"DanbaoRen", "担保人"},          {"DanbaoTel", "担保电话"},        {"DanbaoAdder", "担保地址"},
    {"DanbaoZJ", "担保证件"},         {"DanbaoZJCode", "担保证件号"},   {"DanbaoGs", "担保公司"},
};


} // namespace

core::ListDefinition ZulinChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmZulinChaXun"_s;
    d.title = kZulinChaXunTitle;
    // Only KindRental enters this list, unlike the overdue and visit lists, which also take
    // KindLongTerm.
    SetDocumentListBase(d, {KindRental}, StateColumns::TextsAndFlags);
    // Each pair ties a rental field to its reservation counterpart, for example CarDayPrice with
    // YueYuePrice. YueYueMoney is the field afterLayout swaps in under switch 28.
    AddReservationFields(d, {{u"CarDayPrice"_s, u"YueYuePrice"_s},
                             {u"ZujinMoneys"_s, u"YueYueMoney"_s},
                             {u"YjYajinMoneys"_s, u"YueYueYajinMoneys"_s}});
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_FixZulinInfoCX1907"_s;
    d.exportTitle = u"租赁信息表"_s;
    d.expandedHeight = 191;
    // The only tick filter here is the void check; LongTermCheck is absent because long-term
    // orders are not in this list.
    d.checkFilters = {VoidCheck(u"含作废数据"_s)};
    // Unlike the worklists, this list starts with its date range ticked.
    d.dateChecked = true;
    OrderConditionTable table;
    // The shared dates come first, then the three period ends in the order given.
    table.dates = documents::conditions::RentalDates() + QStringList{u"租赁开始日期"_s, u"租赁结束日期"_s, u"续租结束日期"_s};
    // 收银员 is added after the shared persons.
    table.persons = documents::conditions::RentalPersons() << u"收银员"_s;
    table.states = documents::conditions::RentalStates();
    table.texts = documents::conditions::RentalTexts();
    // The rental query offers the billing modes of time-share orders only.
    table.textsWorded = {documents::conditions::TimeShareQixianType()};
    // Keeps all the shared other fields, where the pickup and overdue lists keep only the first
    // 14; the two addresses are appended.
    table.otherFields = documents::conditions::RentalOtherFields() << u"取车地址"_s << u"还车地址"_s;
    ApplyOrderConditions(d, table);
    d.statusLabel = u"单据情况"_s;

    // Pushed before AddOrderColumns, so the 32-wide selection column, which has no field, stays
    // leftmost.
    d.columns.push_back({QString(), u"选择"_s, 32});
    AddOrderColumns(d, kColumns);
    // Called after every column is added, so the totals and colours can refer to any of them.
    SetOrderListTotalsAndColours(d);

    // Each batch action is tied to its own right code. The ten codes run consecutively from 201202
    // (sms) to 201211 (removeImages).
    DocumentBatchRights rights;
    rights.sms = 201202;
    rights.print = 201203;
    rights.audit = 201204;
    rights.unaudit = 201205;
    rights.seal = 201206;
    rights.unseal = 201207;
    rights.voidDoc = 201208;
    rights.unvoid = 201209;
    rights.remove = 201210;
    rights.removeImages = 201211;
    // The batch menu's SMS action is wired to SmsRentalCustomer.
    d.batch = DocumentBatchMenu(rights, customers::SmsRentalCustomer, 0);

    // This list opens the order through ShowFixInfo, where the pickup worklist uses OpenFixInfo;
    // both take the key as a 64-bit id.
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) {
        ShowFixInfo(key.toLongLong(), f.DBGrid1, QString(), 0, QString());
    };
    // In each entry the second field is SQL appended as given (hence the leading and) and the
    // third is a state caption. ZulinPickByDay narrows by billing mode; NotSettled and DepositOpen
    // narrow by state.
    d.pickerModes = {
        {ZulinPickAny, QString(), QString()},
        {ZulinPickNotSettled, QString(), u"未结算"_s},
        {ZulinPickDepositOpen, QString(), u"押金未退完"_s},
        {ZulinPickByDay, u" and a.QixianType in ('按天短租', '按天中租', '按天长租')"_s, QString()},
    };
    // With switch 28 the reservation column shows the reservation's rent instead of its price.
    d.afterLayout = [](core::QueryListForm& f) {
        // Any value other than 1 keeps the price column unchanged.
        if (core::GetSysbaseValue(28) != 1)
            return;
        // Columns are taken by reference so that the rename sticks. Only the first YueYuePrice
        // column changes, and columnsChanged is signalled once before the loop stops.
        for (auto& c : f.GoodsInfo->columns()) {
            if (c.fieldName == u"YueYuePrice"_s) {
                c.fieldName = u"YueYueMoney"_s;
                c.caption = u"预约金额"_s;
                // The kind is set on the new field name, so YueYueMoney is treated as money.
                f.GoodsInfo->setFieldKind(c.fieldName, core::FieldKind::Money);
                f.GoodsInfo->columnsChanged();
                break;
            }
        }
    };
    return d;
}

// Everything beyond the definition comes from TFrmDocumentQuery.
TFrmZulinChaXun::TFrmZulinChaXun(QWidget* parent) : TFrmDocumentQuery(ZulinChaXunDefinition(), parent) {}

QString ShowZulinChaXunSelect(int mode) {
    // A new form is built for each call and handed to ShowAsPicker by unique_ptr. mode should be
    // one of the ZulinPick values in pickerModes.
    return core::QueryListForm::ShowAsPicker(std::make_unique<TFrmZulinChaXun>(), mode).code.trimmed();
}

qint64 FindZulinByCode(const QString& code) {
    // Passes KindRental alone as the kind to search.
    return FindDocumentByCode(code, KindRental);
}

} // namespace rental
