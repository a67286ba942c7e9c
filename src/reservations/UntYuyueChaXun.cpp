/*
 * Declares the reservation query list as data and builds its form from that declaration.
 * YuyueChaXunDefinition fills one core::ListDefinition with the grid's columns, the filter
 * conditions, the totals, the row-colour rules with their legend, the batch menu, the detail
 * opener and the picker modes, and TFrmDocumentQuery is built from the result.
 * AddReservationColumns, OpenReservationDetail and ShowReservationRentUnderSwitch28 are also used
 * by the due list in UntYuyueChaoqi.cpp. ShowYuyueChaXunSelect opens a new instance as a picker.
 */
#include "reservations/UntYuyueChaXun.h"

#include "core/base/Rights.h"
#include "customers/UntPlmsg.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/Reservations.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace reservations {

using documents::AddOrderColumn;
using documents::AddOrderColumns;
using documents::ApplyOrderConditions;
using documents::DocumentBatchMenu;
using documents::DocumentBatchRights;
using documents::OrderConditionTable;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::StateColumns;
using documents::TFrmDocumentQuery;
using documents::VoidCheck;
using documents::server::FlagSealed;
using documents::server::FlagVoid;
using documents::server::KindReservation;

namespace {

// The print kind of a reservation ("预约单").
constexpr int kReservationPrintKind = 20;

// The reservation lists' columns from the number to the notes, after their date column.
const char* const kReservationColumns[][2] = {
    {"CarCode", "预约单号"},        {"DepartName", "门店"},         {"InputManName", "制单员"},
    {"UserType", "客户类型"},       {"CustomCode", "客户编号"},     {"UserName", "客户姓名"},
    {"MobilePhone", "手机号"},      {"UserTele", "备用电话"},       {"UserAddress", "地址"},
    {"ZhengjianType", "证件类型"},  {"ZhengjianCode", "证件号码"},  {"InfoCome", "信息来源"},
    {"Yongtu", "租赁用途"},         {"JieshaoPenson", "介绍人"},    {"CarCPH", "车牌号"},
    {"CarPmtype", "车辆类型"},      {"CarName", "车辆名称"},        {"CarYanse", "车辆颜色"},
    {"RanyouType", "燃油充电"},     {"QixianType", "计费模式"},     {"CarBeginDate", "期限开始"},
    {"CarEndDate", "期限结束"},     {"CarDayPrice", "租赁单价"},    {"UsHourBegin", "可用小时"},
    {"UsHourCaoPrice", "超时单价"}, {"UsMinBegin", "可用分钟"},     {"UsMinCaoPrice", "超分单价"},
    {"UsCarNumber", "用车次数"},    {"YjYajinMoneys", "预计押金"},  {"YajinMoneys", "定金"},
    {"YewuManName", "业务员"},      {"YewuManName2", "业务员2"},    {"JSManName", "经手人"},
    {"QuCarAddress", "取车地址"},   {"HuanCarAddress", "还车地址"}, {"TeshuNote", "特殊要求"},
    {"Notes", "备注"},
};

// The query's columns after those (an empty caption shows the field's name).
const char* const kQueryColumns[][2] = {
    {"BaotingManName", "取消员"},        {"BaotingDate", "取消日期"},         {"BaotingNote", "取消原因"},
    {"YTYajinMoney", "已退定金"},        {"SyYajinMoney", "剩余定金"},        {"YYTuiyajinDate", "预退定金日期"},
    {"BenciSkMoney", "最后收款金额"},    {"BenciTuiyajin", "最后退定金金额"}, {"TuiyaManName", "最后退定金员"},
    {"TuiyaDate", "最后退定金日期"},     {"CheckManName", "确认员"},          {"CheckDate", "确认日期"},
    {"PrintManName", "打印员"},          {"PrintDate", "打印日期"},           {"PrintNum", "打印次数"},
    {"ZulinFlagName", "预约状态"},       {"DanjuFlagName", "单据状态"},       {"Email", ""},
    {"WeixinCode", "微信号"},            {"QQCode", "QQ号"},                  {"BankInfo", "资金账户"},
    {"Zhifubao", "支付宝"},              {"DanbaoRen", "担保人"},             {"DanbaoTel", "担保电话"},
    {"DanbaoAdder", "担保地址"},         {"DanbaoZJ", "担保证件"},            {"DanbaoZJCode", "担保证件号"},
    {"DanbaoGs", "担保公司"},
};

// The row rules and the legend use the same three colours, so each legend entry matches the rows
// it explains.
const QColor kCancelledColor(0, 128, 0);
const QColor kStartPassedColor(255, 0, 0);
const QColor kWaitingColor(0, 0, 255);

// Neither cancelled nor taken up.
bool isOpen(const core::RowRecord& r) {
    // True only when both bits are clear. A row whose DanjuFlags has FlagVoid set, FlagSealed set,
    // or both gives false.
    return (r.value(u"DanjuFlags"_s).toInt() & (FlagVoid | FlagSealed)) == 0;
}

} // namespace

// The columns go in this order: the unbound 选择 column, the date, the shared reservation columns,
// then kQueryColumns. The shared columns are placed after their date column.
core::ListDefinition YuyueChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmYuyueChaXun"_s;
    d.title = u"预约查询"_s;
    SetDocumentListBase(d, {KindReservation}, StateColumns::TextsAndFlags);
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_FixYuyueInfoCX19"_s;
    d.exportTitle = u"预约信息表"_s;
    d.expandedHeight = 168;
    // The only tick filter is VoidCheck, captioned 含取消数据.
    d.checkFilters = {VoidCheck(u"含取消数据"_s)};
    d.dateChecked = true;

    // Lists the dates, persons and states the query panel offers. ApplyOrderConditions then writes
    // them into d.
    OrderConditionTable table;
    table.dates = {u"预约日期"_s, u"打印日期"_s, u"确认日期"_s, u"取消日期"_s, u"预退定金日期"_s, u"退定金日期"_s,
                   u"租赁开始日期"_s, u"租赁结束日期"_s};
    table.persons = {u"制单员"_s, u"经手人"_s, u"业务员"_s, u"确认员"_s, u"取消员"_s, u"退定金员"_s, u"打印员"_s};
    table.states = {u"未租赁"_s, u"已租赁"_s, u"超期未租"_s, u"已收定金"_s, u"定金未退完"_s, u"定金已退完"_s,
                    u"未打印"_s, u"已打印"_s, u"未确认"_s, u"已确认"_s, u"已取消"_s, u"已定金转租金"_s,
                    u"未定金转租金"_s};
    table.texts = documents::conditions::ReservationTexts();
    table.textsWorded = documents::conditions::ReservationTextsWorded();
    table.otherFields = documents::conditions::ReservationOtherFields();
    ApplyOrderConditions(d, table);
    d.statusLabel = u"单据情况"_s;

    // This column has no field name, so no record value is bound to it.
    d.columns.push_back({QString(), u"选择"_s, 32});
    AddOrderColumn(d, "CarDate", "预约日期");
    AddReservationColumns(d);
    AddOrderColumns(d, kQueryColumns);
    // Each entry pairs a caption with the fields shown after it. The first entry holds the
    // deposit, the amount refunded and the amount remaining, in that order.
    d.totals = {
        {u"定金/已退/剩余:"_s, {u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s}},
        {u"其他应收:"_s, {u"SumMoneys"_s}},
        {u"其他已收:"_s, {u"SumShoukMoney"_s}},
        {u"其他欠款:"_s, {u"SumQKMoney"_s}},
    };
    // The first rule that applies colours the row. Cancelled through the cancellation (it has a
    // date; a batch cancel has none); open and due to start, or open and waiting; else the
    // normal colour (taken up, or cancelled from a list).
    d.rowColors = {
        {[](const core::RowRecord& r) { return !r.isNull(u"BaotingDate"_s); }, kCancelledColor},
        {[](const core::RowRecord& r) { return isOpen(r) && r.value(u"DanjuFlagInt"_s).toInt() == 1; }, kStartPassedColor},
        {isOpen, kWaitingColor},
    };
    // Listed in a different order from the rules above. The colours still match because they come
    // from the same constants.
    d.legend = {{u"超期未租赁"_s, kStartPassedColor}, {u" 未租赁"_s, kWaitingColor}, {u" 已取消"_s, kCancelledColor}};

    // Each batch action gets its own right number. DocumentBatchMenu receives these together with
    // the SMS kind, the print kind and the document kind.
    DocumentBatchRights rights;
    rights.sms = 202202;
    rights.print = 202208;
    rights.audit = 202203;
    rights.unaudit = 202204;
    rights.voidDoc = 202205;
    rights.unvoid = 202206;
    rights.remove = 202207;
    d.batch = DocumentBatchMenu(rights, customers::SmsReservation, kReservationPrintKind, KindReservation);

    // Double-clicking a row passes its key to OpenReservationDetail.
    d.openDetail = OpenReservationDetail;
    // Locked on the mode's state. 未租赁 serves the cancellation and the rental order, which both
    // take open reservations only, so a cancelled one is never offered there.
    d.pickerModes = {
        {YuyuePickNotTakenUp, u" and (a.DanjuFlags & 4) = 0"_s, u"未租赁"_s},
        // A cancelled reservation's deposit is still to be refunded or moved.
        {YuyuePickDepositOpen, QString(), u"定金未退完"_s, {u"CBZuofei"_s}},
        {YuyuePickNotTransferred, QString(), u"未定金转租金"_s, {u"CBZuofei"_s}},
    };
    // Together with pickerModes, this fixes the status filter to the state named in the chosen
    // mode.
    d.pickerLocksStatus = true;
    d.afterLayout = ShowReservationRentUnderSwitch28;
    return d;
}

// Appends kReservationColumns without a date column. Each caller adds its own date column first:
// 预约日期 here, 制单日期 in the due list.
void AddReservationColumns(core::ListDefinition& d) {
    AddOrderColumns(d, kReservationColumns);
}

// The key is read as the reservation's number. The grid is passed on to the window, which hands it
// to finishForm together with its prior and next buttons.
void OpenReservationDetail(core::QueryListForm& f, const QVariant& key) {
    ShowYuyueDan(key.toLongLong(), f.DBGrid1);
}

// Does nothing unless switch 28 is exactly 1. It finds the first column bound to CarDayPrice,
// rebinds it to ZujinMoneys and recaptions it, signals the change once, then stops. A list without
// that column is left as it is.
void ShowReservationRentUnderSwitch28(core::QueryListForm& f) {
    if (core::GetSysbaseValue(28) != 1)
        return;
    for (auto& c : f.GoodsInfo->columns()) {
        if (c.fieldName == u"CarDayPrice"_s) {
            c.fieldName = u"ZujinMoneys"_s;
            c.caption = u"租赁金额"_s;
            f.GoodsInfo->columnsChanged();
            break;
        }
    }
}

// The whole declaration is built each time a form is constructed.
TFrmYuyueChaXun::TFrmYuyueChaXun(QWidget* parent) : TFrmDocumentQuery(YuyueChaXunDefinition(), parent) {}

// A new form is handed to ShowAsPicker, and mode selects one of the picker modes declared above.
// The chosen code is returned with surrounding whitespace trimmed.
QString ShowYuyueChaXunSelect(int mode) {
    return core::QueryListForm::ShowAsPicker(std::make_unique<TFrmYuyueChaXun>(), mode).code.trimmed();
}

} // namespace reservations
