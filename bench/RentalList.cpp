#include "RentalList.h"

#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"

using namespace Qt::StringLiterals;
using namespace core;

namespace {

// The names the list shows are lookups, joined only where a statement reads them (a click on a
// name's column title sorts by it in one pass; counts and pages in other orders skip the joins).
// Each join meets at most one row: staff codes and document numbers are unique.
ListLookup staffLookup(const QString& column, const QString& field) {
    const QString alias = field + u"_p"_s;
    return {u" left join DepartPeson %1 on %1.C_code = b.%2"_s.arg(alias, column), {{field, alias + u".C_name"_s}}};
}

const QString kEndDate = u"(case when a.XuzuDate is not null then a.XuzuEndDate else a.CarEndDate end)"_s;

} // namespace

ListDefinition benchRentalList() {
    ListDefinition d;
    d.formName = u"TFrmBenchRental"_s;
    d.title = u"租赁查询"_s;
    const char* const staff[][2] = {
        {"InputMan", "InputManName"},   {"JSMan", "JSManName"},           {"DaijiaMan", "DaijiaManName"},
        {"DaijiaMan2", "DaijiaManName2"}, {"YewuMan", "YewuManName"},     {"YewuMan2", "YewuManName2"},
        {"YancheMan", "YancheManName"}, {"XuzuMan", "XuzuManName"},       {"BaotingMan", "BaotingManName"},
        {"JiuyuanMan", "JiuyuanManName"}, {"HuanCarMan", "HuanCarManName"}, {"JiesuanMan", "JiesuanManName"},
        {"TuiyaMan", "TuiyaManName"},   {"PrintMan", "PrintManName"},     {"CheckMan", "CheckManName"},
        {"EndHuifangMan", "EndHuifangManName"},
    };
    for (const auto& s : staff)
        d.lookups.push_back(staffLookup(QString::fromLatin1(s[0]), QString::fromLatin1(s[1])));
    d.lookups.push_back({u" left join Department dep on dep.DepartID = b.DepartID"_s, {{u"DepartName"_s, u"dep.DepartName"_s}}});
    d.lookups.push_back({u" left join CarRepInfo yd on yd.CarCode = b.YdCarCode and yd.FixType = 1"_s,
                         {{u"YueYuePrice"_s, u"yd.CarDayPrice"_s}, {u"YueYueYajinMoneys"_s, u"yd.YjYajinMoneys"_s}}});
    d.baseSql =
        u"select a.*"
          ", case when a.QucheDate is null then '' else '已取车'"
          " || case when a.XuzuDate is not null then '→有续租' else '' end"
          " || case when a.BaotingDate is not null then '→有报停' else '' end"
          " || case when a.JiuyuanDate is not null then '→有救援' else '' end"
          " || case when a.HuanCarDate is null and "_s
        + kEndDate
        + u" < ? then '→超期未还' else '' end"
          " || case when a.HuanCarDate is not null then '→已还车' else '' end"
          " || case when a.JiesuanDate is not null then '→已结算' else '' end"
          " || case when a.JiesuanDate is not null and COALESCE(a.YajinMoneys, 0) <> COALESCE(a.YTYajinMoney, 0) then '→押金未退完' else '' end"
          " || case when a.JiesuanDate is not null and COALESCE(a.YajinMoneys, 0) = COALESCE(a.YTYajinMoney, 0) then '→押金已退完' else '' end"
          " || case when a.EndHuifangDate is not null then '→已回访' else '' end end AS ZulinFlagName"
          ", case when a.DanjuFlags & 4 = 4 then '已作废' else (case when a.PrintDate is not null then '已打印' else '' end"
          " || case when a.CheckDate is not null then '已审核' else '' end"
          " || case when a.DanjuFlags & 68 = 64 then '已封单' else '' end) end AS DanjuFlagName"
          ", case when COALESCE(a.HuanCarLichen, 0) <> 0 and COALESCE(a.FacheLichen, 0) <> 0 then a.HuanCarLichen - a.FacheLichen end AS SumLichen"
          ", case when COALESCE(a.DqYouliang, 0) <> 0 and COALESCE(a.HuanCarYoubiao, 0) <> 0 then a.DqYouliang - a.HuanCarYoubiao end AS SumYouliang"
          ", case when a.DanjuFlags & 4 = 0 and a.HuanCarDate is null and "_s
        + kEndDate
        + u" < ? then 1 else 0 end AS DanjuFlagInt"
          " from CarRepInfo a where a.FixType = 0"_s;
    d.baseParams = [] {
        const QVariant now = db::dateTimeToDb(GetServerDateTime());
        return QVariantList{now, now};
    };
    d.keyField = u"FixNum"_s;
    d.codeField = u"CarCode"_s;
    d.order = {{u"CarDate"_s, false}};
    d.gridSection = u"DBGrid1_FixZulinInfoCX1907"_s;
    d.exportTitle = u"租赁信息表"_s;
    d.ownRecordsCondition = u" and a.InputMan = ?"_s;
    d.checkFilters = {{u"CBZuofei"_s, u"含作废数据"_s, false, u" and a.DanjuFlags & 4 = 0"_s, QString()}};
    d.dateKinds = {{u"租赁日期"_s, u"a.CarDate"_s}, {u"打印日期"_s, u"a.PrintDate"_s}, {u"审核日期"_s, u"a.CheckDate"_s},
                   {u"取车日期"_s, u"a.QucheDate"_s}, {u"还车日期"_s, u"a.HuanCarDate"_s},
                   {u"结算日期"_s, u"a.JiesuanDate"_s}};
    d.personKinds = {{u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"经手人"_s, u" and a.JSMan = ?"_s},
                     {u"业务员"_s, u" and (a.YewuMan = ? or a.YewuMan2 = ?) "_s}};
    d.statusItems = {
        {u"未取车"_s, u" and a.QucheDate is null"_s, {}},
        {u"已取车"_s, u" and a.QucheDate is not null"_s, {}},
        {u"超期未还"_s, u" and a.HuanCarDate is null and "_s + kEndDate + u" < ? "_s,
         [] { return QVariantList{db::dateTimeToDb(GetServerDateTime())}; }},
        {u"未结算"_s, u" and a.JiesuanDate is null"_s, {}},
        {u"已结算"_s, u" and a.JiesuanDate is not null"_s, {}},
    };
    d.storeCombo = true;
    d.textFilters = {
        {u"CarCode"_s, u"单 据 号"_s, {u"a.CarCode"_s}},
        {u"UserName"_s, u"用户姓名"_s, {u"a.UserName"_s}},
        {u"Phone"_s, u"电话号码"_s, {u"a.UserTele"_s, u"a.MobilePhone"_s}, FilterMatch::Leading},
        {u"CarCPH"_s, u"车 牌 号"_s, {u"a.CarCPH"_s}},
        {u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
         {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s}},
        {u"ZhengjianType"_s, u"证件类型"_s, {u"a.ZhengjianType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 1},
        {u"CarPmtype"_s, u"车辆类型"_s, {u"a.CarPmtype"_s}, FilterMatch::Contains, FilterControl::Dictionary, 4},
    };
    d.otherFields = {{u"证件号码"_s, u"a.ZhengjianCode"_s}, {u"担保人"_s, u"a.DanbaoRen"_s}};
    const std::pair<const char*, const char*> columns[] = {
        {"CarDate", "租赁日期"},      {"CarCode", "租赁单号"},     {"DepartName", "门店"},       {"InputManName", "制单员"},
        {"YdCarCode", "预约单号"},    {"UserType", "客户类型"},    {"CustomCode", "客户编号"},   {"UserName", "客户姓名"},
        {"MobilePhone", "手机号"},    {"UserAddress", "地址"},     {"ZhengjianType", "证件类型"}, {"ZhengjianCode", "证件号码"},
        {"CarCPH", "车牌号"},         {"CarPmtype", "车辆类型"},   {"CarName", "车辆名称"},      {"QixianType", "计费模式"},
        {"CarBeginDate", "期限开始"}, {"CarEndDate", "期限结束"},  {"CarDayPrice", "租赁单价"},  {"YajinMoneys", "应收押金"},
        {"ZujinMoneys", "应收租金"},  {"YueYuePrice", "预约单价"}, {"YewuManName", "业务员"},     {"QucheDate", "取车时间"},
        {"HuanCarDate", "还车日期"},  {"SumLichen", "行驶里程"},   {"SumMoneys", "总应收"},       {"SumShoukMoney", "总已收"},
        {"SumQKMoney", "总欠款"},     {"YTYajinMoney", "已退押金"}, {"JiesuanDate", "结算日期"},  {"PrintNum", "打印次数"},
        {"ZulinFlagName", "租赁状态"}, {"DanjuFlagName", "单据状态"}, {"Notes", "备注"},
    };
    d.columns.push_back({QString(), u"选择"_s, 32});
    for (const auto& [field, caption] : columns)
        d.columns.push_back({QString::fromLatin1(field), QString::fromUtf8(caption), 90});
    d.columns[22].kind = FieldKind::Money; // YueYuePrice
    d.totals = {
        {u"押金/已退/剩余:"_s, {u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s}},
        {u"租金/续租/实际:"_s, {u"ZujinMoneys"_s, u"ZujinXZMoneys"_s, u"ZujinSJMoneys"_s}},
        {u"代驾/续租/实际:"_s, {u"DaijiaMoney"_s, u"DaijiaXZMoney"_s, u"DaijiaSJMoney"_s}},
        {u"总应收:"_s, {u"SumMoneys"_s}},
        {u"总已收:"_s, {u"SumShoukMoney"_s}},
        {u"总欠款:"_s, {u"SumQKMoney"_s}},
    };
    d.rowColors = {
        {[](const RowRecord& r) { return (r.value(u"DanjuFlags"_s).toInt() & 4) == 4; }, QColor(0, 128, 0)},
        {[](const RowRecord& r) { return r.isNull(u"QucheDate"_s) && r.isNull(u"JiesuanDate"_s); }, QColor(128, 0, 128)},
        {[](const RowRecord& r) { return r.value(u"DanjuFlagInt"_s).toInt() == 1; }, QColor(255, 0, 0)},
        {[](const RowRecord& r) {
             return !r.isNull(u"JiesuanDate"_s) && r.money(u"YajinMoneys"_s).value_or(Money()) != r.money(u"YTYajinMoney"_s).value_or(Money());
         },
         QColor(0, 0, 255)},
    };
    d.legend = {{u"未取车"_s, QColor(128, 0, 128)}, {u" 超期未还车"_s, QColor(255, 0, 0)},
                {u" 押金未退完"_s, QColor(0, 0, 255)}, {u" 已作废"_s, QColor(0, 128, 0)}};
    return d;
}
