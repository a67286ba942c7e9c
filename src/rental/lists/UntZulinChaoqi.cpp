/*
 * Declares the overdue list for time-share and long-term rentals that are out.
 * ZulinChaoqiDefinition admits both kinds, fixes the conditions to non-void orders with no return
 * date, offers the states 超期未还 and 即将到期, and opens the detail through OpenRowOrderWindow. The
 * constructor only selects the first state on top of QueryListForm.
 */
#include "rental/lists/UntZulinChaoqi.h"

#include "documents/DocumentQueryList.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AddOrderColumns;
using documents::ApplyOrderConditions;
using documents::LongTermCheck;
using documents::OpenRowOrderWindow;
using documents::OrderConditionTable;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::StateColumns;
using documents::kNotVoidCondition;
using documents::server::KindLongTerm;
using documents::server::KindRental;

namespace {

const QString kZulinChaoqiTitle = u"租赁超期"_s;

// The default grid, left to right.
const char* const kZulinChaoqiColumns[][2] = {
    {"CarDate", "制单日期"},          {"CarCode", "租赁单号"},         {"DepartName", "门店"},
    {"InputManName", "制单员"},       {"YdCarCode", "预定单号"},       {"UserType", "客户类型"},
    {"CustomCode", "客户编号"},       {"UserName", "客户姓名"},        {"MobilePhone", "手机号"},
    {"UserTele", "备用电话"},         {"UserAddress", "地址"},         {"ZhengjianType", "证件类型"},
    {"ZhengjianCode", "证件号码"},    {"InfoCome", "信息来源"},        {"Yongtu", "租赁用途"},
    {"JieshaoPenson", "介绍人"},      {"CarCPH", "车牌号"},            {"CarPmtype", "车辆类型"},
    {"CarName", "车辆名称"},          {"CarYanse", "车辆颜色"},        {"RanyouType", "油电类型"},
    {"DaijiaManName", "代驾员"},      {"DaijiaManName2", "代驾员2"},   {"QixianType", "计费模式"},
    {"UsCarNumber", "用车次数"},      {"UsHourBegin", "可用小时"},     {"UsMinBegin", "可用分钟"},
    {"CarBeginDate", "期限开始"},     {"CarEndDate", "期限结束"},      {"YewuManName", "业务员"},
    {"YewuManName2", "业务员2"},      {"JSManName", "经手人"},         {"SuicarFujian", "随车附件"},
    {"TeshuNote", "特殊要求"},        {"QuCarAddress", "取车地址"},    {"HuanCarAddress", "还车地址"},
    {"Notes", "备注"},                {"QucheDate", "取车时间"},       {"YuyueHuancheDate", "预计还车时间"},
    {"XuzuManName", "续租员"},       {"XuzuDate", "续租日期"},        {"XuzuEndDate", "续租到期日期"},
    {"XuzuNote", "续租说明"},         {"ZulinFlagName", "租赁状态"},   {"DanjuFlagName", "单据状态"},
    {"DanbaoRen", "担保人"},          {"DanbaoTel", "担保电话"},       {"DanbaoGs", "担保公司"},
};

} // namespace

core::ListDefinition ZulinChaoqiDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmZulinChaoqi"_s;
    d.title = kZulinChaoqiTitle;
    // Opens with the query already run, the panel folded away, no ticks, batch or picker.
    d.kind = core::ListKind::Due;
    // Both kinds enter the base query; LongTermCheck adds a tick filter that governs the long-term
    // orders.
    SetDocumentListBase(d, {KindRental, KindLongTerm}, StateColumns::Texts);
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_FixZulinChaoqi"_s;
    d.exportTitle = u"租赁超期信息表"_s;
    d.expandedHeight = 191;
    // Orders that are out: never void, never returned.
    d.fixedConditions = {kNotVoidCondition, u" and a.HuanCarDate is null"_s};
    d.checkFilters = {LongTermCheck()};
    // The date range starts unticked, as in the pickup worklist.
    d.dateChecked = false;

    OrderConditionTable table;
    table.dates = {u"制单日期"_s, u"打印日期"_s, u"审核日期"_s, u"取车日期"_s};
    // The persons are listed here rather than taken from the shared list; 续租员 is included because
    // extensions move the end date this list checks.
    table.persons = {u"制单员"_s, u"经手人"_s, u"代驾员"_s, u"业务员"_s, u"陪验员"_s, u"续租员"_s, u"打印员"_s, u"审核员"_s};
    // By the (extended) end against the server's time: passed, or still ahead. An order ending
    // this very moment is in neither.
    table.states = {u"超期未还"_s, u"即将到期"_s};
    table.texts = documents::conditions::RentalTexts();
    // The visit result is taken out of this list's text filters.
    table.texts.removeAll(u"HuifangResult"_s);
    table.textsWorded = {core::TextFilter(u"YdCarCode"_s, u"预 定 号"_s, {u"a.YdCarCode"_s})};
    // Keeps the first 14 shared other fields, or all of them if there are fewer, then appends the
    // two address fields.
    table.otherFields = documents::conditions::RentalOtherFields().mid(0, 14) << u"取车地址"_s << u"还车地址"_s;
    ApplyOrderConditions(d, table);
    // Unlike the other rental lists, which use 单据情况, this list labels its state selector 过滤数据 →.
    d.statusLabel = u"过滤数据 → "_s;

    AddOrderColumns(d, kZulinChaoqiColumns);
    // A long-term order opens in the long-term window.
    d.openDetail = OpenRowOrderWindow;
    return d;
}

// Index 0 follows table.states, so the list starts on the first state given there.
TFrmZulinChaoqi::TFrmZulinChaoqi(QWidget* parent) : core::QueryListForm(ZulinChaoqiDefinition(), parent) {
    COMcheck->setCurrentIndex(0); // 超期未还
}

} // namespace rental
