/*
 * Declares the pickup worklist and the form that shows it. QucheYancheCXDefinition fills a
 * ListDefinition with base columns plus a computed ChaoqiFlag, fixed conditions that keep only
 * open orders, the condition table, an extra 超期未取车 state and a red row rule keyed on ChaoqiFlag.
 * The constructor hands that definition to QueryListForm, then adds a 验车取车 button before the exit
 * button, routes grid double-clicks to TbYancheClick and selects the first state. TbYancheClick
 * opens the pickup dialog on the current row and then refreshes the list.
 */
#include "rental/lists/UntQucheYancheCX.h"

#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"
#include "documents/DocumentQueryList.h"
#include "documents/DocumentStatus.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "rental/UntFixMain.h"
#include "rental/stages/UntYanche.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AddOrderColumns;
using documents::ApplyOrderConditions;
using documents::OrderConditionTable;
using documents::OrderStatusItems;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::SqlPart;
using documents::StateColumns;
using documents::server::KindRental;

namespace {

const QString kQucheYancheCXTitle = u"验车取车"_s;

// The car is not picked up and its period began before `now`.
SqlPart PickupOverdueCondition(const QDateTime& now) {
    // Returns the SQL text and its one bound value together, so the single ? and its parameter
    // stay paired. Callers that only need the text pass a null QDateTime and read .sql; the real
    // time is bound later by serverNowParam or the base-list lambda.
    return {u"a.QucheDate is null and a.CarBeginDate < ?"_s, {db::dateTimeToDb(now)}};
}

// The default grid, left to right.
const char* const kQucheYancheColumns[][2] = {
    {"CarDate", "制单日期"},        {"CarCode", "租赁单号"},         {"DepartName", "门店"},
    {"InputManName", "制单员"},     {"YdCarCode", "预定单号"},       {"UserType", "客户类型"},
    {"CustomCode", "客户编号"},     {"UserName", "客户姓名"},        {"MobilePhone", "手机号"},
    {"UserTele", "备用电话"},       {"UserAddress", "地址"},         {"ZhengjianType", "证件类型"},
    {"ZhengjianCode", "证件号码"},  {"InfoCome", "信息来源"},        {"Yongtu", "租赁用途"},
    {"JieshaoPenson", "介绍人"},    {"CarCPH", "车牌号"},            {"CarPmtype", "车辆类型"},
    {"CarName", "车辆名称"},        {"CarYanse", "车辆颜色"},        {"RanyouType", "燃油充电"},
    {"DaijiaManName", "代驾员"},    {"DaijiaManName2", "代驾员2"},   {"QixianType", "计费模式"},
    {"UsHourBegin", "可用小时"},    {"UsHourCaoPrice", "超时单价"},  {"UsMinBegin", "可用分钟"},
    {"UsMinCaoPrice", "超分单价"},  {"UsCarNumber", "用车次数"},     {"CarBeginDate", "期限开始"},
    {"CarEndDate", "期限结束"},     {"YewuManName", "业务员"},       {"YewuManName2", "业务员2"},
    {"JSManName", "经手人"},        {"SuicarFujian", "随车附件"},    {"TeshuNote", "特殊要求"},
    {"QuCarAddress", "取车地址"},   {"HuanCarAddress", "还车地址"},  {"Notes", "备注"},
    {"QucheDate", "取车时间"},      {"YuyueHuancheDate", "预计还车时间"}, {"ZulinFlagName", "租赁状态"},
    {"DanjuFlagName", "单据状态"},
};

// Pure red, applied by the row colour rule when ChaoqiFlag is 1.
const QColor kOverdueColor(255, 0, 0);

// Reads the server's clock at each call, not the local one, and returns a one-element list for the
// condition's single placeholder.
QVariantList serverNowParam() {
    return PickupOverdueCondition(core::GetServerDateTime()).params;
}

} // namespace

// Builds a fresh definition on every call; the constructor calls it once per form.
core::ListDefinition QucheYancheCXDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmQucheYancheCX"_s;
    d.title = kQucheYancheCXTitle;
    // Opens with the query already run, the panel folded away, no ticks, batch or picker.
    d.kind = core::ListKind::Due;
    // The overdue flag's text only; its values are bound at each query.
    SetDocumentListBase(d, {KindRental}, StateColumns::Texts,
                        {u"(case when "_s + PickupOverdueCondition(QDateTime()).sql + u" then 1 else 0 end) AS ChaoqiFlag"_s},
                        [](const QDateTime& now) { return PickupOverdueCondition(now).params; });
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_FixYancheCX"_s;
    d.exportTitle = u"验车取车信息表"_s;
    d.expandedHeight = 191;
    // Open orders only: never void, never returned.
    d.fixedConditions = {u" and (a.DanjuFlags & 4) = 0 and a.HuanCarDate is null"_s};
    // Unlike the general rental query, this list starts with its date range unticked.
    d.dateChecked = false;
    OrderConditionTable table;
    table.dates = {u"制单日期"_s, u"打印日期"_s, u"审核日期"_s, u"取车日期"_s, u"租赁开始日期"_s};
    table.persons = {u"制单员"_s, u"经手人"_s, u"代驾员"_s, u"业务员"_s, u"陪验员"_s, u"打印员"_s, u"审核员"_s};
    table.states = {u"未取车"_s};
    table.texts = documents::conditions::RentalTexts();
    // The visit result is taken out of this list's text filters.
    table.texts.removeAll(u"HuifangResult"_s);
    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    // The selector shows the day-billing modes by their short names; orders store the full ones.
    TextFilter billing(u"QixianType"_s, u"期限模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList,
                       -1, {QString(), u"短租"_s, u"中租"_s, u"长租"_s});
    // values lines up index for index with the shown items: choosing 中租 (index 2) compares
    // a.QixianType with 按天中租.
    billing.values = {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s};
    table.textsWorded = {billing, TextFilter(u"YdCarCode"_s, u"预 定 号"_s, {u"a.YdCarCode"_s}),
                         TextFilter(u"RanyouType"_s, u"燃油充电"_s, {u"a.RanyouType"_s}, FilterMatch::Equals,
                                    FilterControl::Dictionary, 6)};
    // mid(0, 14) keeps the first 14 shared fields, or all of them if there are fewer; the two
    // address fields are then appended.
    table.otherFields = documents::conditions::RentalOtherFields().mid(0, 14) << u"取车地址"_s << u"还车地址"_s;
    ApplyOrderConditions(d, table);
    // The worklist's own states beside the shared one.
    d.statusItems.push_back({u"超期未取车"_s, u" and "_s + PickupOverdueCondition(QDateTime()).sql, serverNowParam});
    // Appended after 超期未取车, so the state list reads 未取车 (from table.states), then 超期未取车, then 已取车.
    d.statusItems += OrderStatusItems({u"已取车"_s});
    d.statusLabel = u"单据情况"_s;
    AddOrderColumns(d, kQucheYancheColumns);
    // ChaoqiFlag is the computed column added by SetDocumentListBase. A row turns red when the
    // flag is 1, whatever state let it in.
    d.rowColors = {{[](const core::RowRecord& r) { return r.value(u"ChaoqiFlag"_s).toInt() == 1; }, kOverdueColor}};
    // The row key is converted to a 64-bit order id; the order window opens through OpenFixInfo,
    // with the grid passed along.
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) {
        OpenFixInfo(key.toLongLong(), f.DBGrid1, QString(), 0, QString());
    };
    return d;
}

// Adds the pickup button, the double-click route and the status note on top of the widgets
// QueryListForm creates.
TFrmQucheYancheCX::TFrmQucheYancheCX(QWidget* parent) : core::QueryListForm(QucheYancheCXDefinition(), parent) {
    TbYanche = new QToolButton(ToolBar1);
    TbYanche->setObjectName(u"TbYanche"_s);
    TbYanche->setText(u"验车取车"_s);
    TbYanche->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // If no action holds TbExit, exitAction stays null and insertWidget appends the button at the
    // end of the tool bar.
    QAction* exitAction = nullptr;
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == TbExit)
            exitAction = a;
    ToolBar1->insertWidget(exitAction, TbYanche);
    connect(TbYanche, &QToolButton::clicked, this, &TFrmQucheYancheCX::TbYancheClick);

    // A double-click opens the pickup dialog rather than the order window.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    // Connected after the disconnect, so this is the only double-click handler. The clicked index
    // is ignored; TbYancheClick works from the current row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmQucheYancheCX::TbYancheClick);
    // The tooltip explains the red rows set by rowColors.
    DBGrid1->setToolTip(u"红色：超期未取车单据"_s);

    // The note restates the fixed condition a.HuanCarDate is null.
    LabelNote = new QLabel(u"说明：只包含未还车数据"_s, StatusBar1);
    LabelNote->setObjectName(u"LabelNote"_s);
    StatusBar1->addWidget(LabelNote);

    COMcheck->setCurrentIndex(0); // 未取车
}

// Acts on at most one order per click, and only when CurrentRowAsShown confirms the highlighted
// row.
void TFrmQucheYancheCX::TbYancheClick() {
    // Does nothing when the result set is closed or empty.
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    // The highlighted order as the list showed it; none highlighted, or changed since: refused.
    const auto row = CurrentRowAsShown();
    if (!row)
        return;
    // The dialog receives the row key as an order id, with the grid passed along.
    ShowYanche(row->key.toLongLong(), DBGrid1);
    refreshAfterAction(); // a picked-up order is no longer awaiting its car
}

} // namespace rental
