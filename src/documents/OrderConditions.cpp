/*
 * Holds the shared condition choices of the rental-family order lists as tables built once, on
 * first use, in function-local statics, and hands each list the entries it names, in the order it
 * names them. The Order… functions pick entries by caption, key or name, and ApplyOrderConditions
 * uses them to fill all five condition fields of a ListDefinition from an OrderConditionTable. The
 * worded filters of the table then replace the shared filters of the same name. The conditions
 * namespace only returns key lists for those tables. Conditions that depend on the server's time
 * carry a function as their parameters, so the time is read at each query rather than when the
 * table is built.
 */
#include "documents/OrderConditions.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"
#include "documents/DocumentStatus.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace documents {

// The 已作废 and 已取消 status items below carry this string as their lifts value. VoidCheck's condition
// is the same text written out as a literal.
const QString kNotVoidCondition = u" and (a.DanjuFlags & 4) = 0"_s;

// The appended condition drops rows whose FixType is 2. The third value is true here but false in
// VoidCheck, whose declaration says it starts unticked.
core::CheckFilter LongTermCheck() {
    return {u"CBChangzu"_s, u"含长租数据"_s, true, u" and a.FixType <> 2"_s, QString()};
}

// Takes the caption as a parameter so that a reservation list can show its own wording over the
// same control name and the same void-bit condition.
core::CheckFilter VoidCheck(const QString& caption) {
    return {u"CBZuofei"_s, caption, false, u" and (a.DanjuFlags & 4) = 0"_s, QString()};
}

namespace {

// Picks the entries named by `keys` out of `all`, in the order of `keys`.
template <typename T, typename KeyOf>
QVector<T> pick(const QVector<T>& all, const QStringList& keys, KeyOf keyOf) {
    // Runs a linear scan of `all` for each key, so the result follows the caller's order, not the
    // table's. A key given twice yields the entry twice, and the first entry with a matching key
    // wins.
    QVector<T> chosen;
    for (const QString& key : keys) {
        bool found = false;
        for (const T& entry : all) {
            if (keyOf(entry) == key) {
                chosen.push_back(entry);
                found = true;
                break;
            }
        }
        // A key missing from the table stops debug builds. In release builds the assertion
        // compiles away and the key is skipped: keys {"租赁日期", "X"} return one date kind. Q_UNUSED
        // keeps release builds from warning that `found` is never read.
        Q_ASSERT_X(found, "OrderConditions", qPrintable(key));
        Q_UNUSED(found);
    }
    return chosen;
}

// The server's time, bound at each query.
QVariantList serverNow() {
    // Passed as a function rather than called, so every query binds the server's current time to
    // the condition's single placeholder.
    return {db::dateTimeToDb(core::GetServerDateTime())};
}

const QVector<core::DateKind>& allDates() {
    // The captions are unique, but several share a column. 租赁日期, 制单日期, 预约日期 and 合同日期 all read
    // a.CarDate, so each kind of document can name the same date its own way.
    static const QVector<core::DateKind> all = {
        {u"租赁日期"_s, u"a.CarDate"_s},          {u"制单日期"_s, u"a.CarDate"_s},
        {u"打印日期"_s, u"a.PrintDate"_s},        {u"审核日期"_s, u"a.CheckDate"_s},
        {u"回访日期"_s, u"a.EndHuifangDate"_s},   {u"取车日期"_s, u"a.QucheDate"_s},
        {u"续租日期"_s, u"a.XuzuDate"_s},         {u"报停日期"_s, u"a.BaotingDate"_s},
        {u"救援日期"_s, u"a.JiuyuanDate"_s},      {u"还车日期"_s, u"a.HuanCarDate"_s},
        {u"结算日期"_s, u"a.JiesuanDate"_s},      {u"预退押金日期"_s, u"a.YYTuiyajinDate"_s},
        {u"退押日期"_s, u"a.TuiyaDate"_s},        {u"租赁开始日期"_s, u"a.CarBeginDate"_s},
        {u"租赁结束日期"_s, u"a.CarEndDate"_s},   {u"续租结束日期"_s, u"a.XuzuEndDate"_s},
        // A long-term order's agreed next collection.
        {u"下次收款日期"_s, u"a.NextSKDate"_s},
        // A reservation's: its date, confirmation, cancellation and deposit refund.
        {u"预约日期"_s, u"a.CarDate"_s},          {u"确认日期"_s, u"a.CheckDate"_s},
        {u"取消日期"_s, u"a.BaotingDate"_s},      {u"预退定金日期"_s, u"a.YYTuiyajinDate"_s},
        {u"退定金日期"_s, u"a.TuiyaDate"_s},
        // An affiliation contract's date and its termination.
        {u"合同日期"_s, u"a.CarDate"_s},          {u"终止日期"_s, u"a.TuiyaDate"_s},
    };
    return all;
}

const QVector<core::PersonKind>& allPersons() {
    // 代驾员 and 业务员 each test two columns, so their conditions hold two placeholders where the other
    // roles hold one.
    static const QVector<core::PersonKind> all = {
        {u"制单员"_s, u" and a.InputMan = ?"_s},
        {u"经手人"_s, u" and a.JSMan = ?"_s},
        {u"代驾员"_s, u" and (a.DaijiaMan = ? or a.DaijiaMan2 = ?)"_s},
        {u"业务员"_s, u" and (a.YewuMan = ? or a.YewuMan2 = ?)"_s},
        {u"陪验员"_s, u" and a.YancheMan = ?"_s},
        // The long-term lists' name for the same role.
        {u"验车员"_s, u" and a.YancheMan = ?"_s},
        {u"续租员"_s, u" and a.XuzuMan = ?"_s},
        {u"报停员"_s, u" and a.BaotingMan = ?"_s},
        {u"救援员"_s, u" and a.JiuyuanMan = ?"_s},
        {u"还车员"_s, u" and a.HuanCarMan = ?"_s},
        {u"结算员"_s, u" and a.JiesuanMan = ?"_s},
        {u"退押员"_s, u" and a.TuiyaMan = ?"_s},
        {u"打印员"_s, u" and a.PrintMan = ?"_s},
        {u"审核员"_s, u" and a.CheckMan = ?"_s},
        {u"回访员"_s, u" and a.EndHuifangMan = ?"_s},
        // Orders for which the cashier took a rental receipt, whoever else is named on them.
        {u"收银员"_s, u" and a.CarCode in (select x.CarCode from FinSyInfo x where x.SyType = 0 and x.SyMan = ?)"_s},
        // A reservation's confirmer, canceller and deposit refunder.
        {u"确认员"_s, u" and a.CheckMan = ?"_s},
        {u"取消员"_s, u" and a.BaotingMan = ?"_s},
        {u"退定金员"_s, u" and a.TuiyaMan = ?"_s},
        // An affiliation contract's terminator and the last one to settle with the owner.
        {u"终止员"_s, u" and a.TuiyaMan = ?"_s},
        {u"最后结算员"_s, u" and a.JiesuanMan = ?"_s},
    };
    return all;
}

// A status item under the key a list names it by: its caption, unless the caption means another
// test on another kind of document ("即将到期" of the orders and of the reservations).
struct KeyedStatus {
    // Not explicit on purpose: the core::StatusItem{...} entries of allStates convert to
    // KeyedStatus through this constructor and are keyed by their own caption.
    KeyedStatus(core::StatusItem item) : key(item.caption), item(std::move(item)) {}
    // Used where two items share a caption. The reservations' 即将到期 is stored under "预约即将到期", so a
    // lookup by "即将到期" finds only the rental one.
    KeyedStatus(QString key, core::StatusItem item) : key(std::move(key)), item(std::move(item)) {}
    KeyedStatus(const QString& caption, const QString& condition, std::function<QVariantList()> params = {})
        : key(caption), item(caption, condition, std::move(params)) {}
    QString key;
    core::StatusItem item;
};

// The server's time less switch 25's days (read at each query): a reservation whose start lies
// after it is due, as the reminder of due reservations counts them.
QVariantList reservationDueFrom() {
    // The day count is read on every call. If switch 25 holds 3, the bound time is three days
    // before the server's time. If it holds 0, the bound time is the server's time itself.
    return {db::dateTimeToDb(core::GetServerDateTime().addDays(-core::GetSysbaseValue(25)))};
}

const QVector<KeyedStatus>& allStates() {
    // An immediately invoked lambda, so the shared pieces (the effective end, the void and
    // cancelled items, the deposit-held test) can be built before the list that uses them. It runs
    // only once.
    static const QVector<KeyedStatus> all = [] {
        const QString end = statussql::EffectiveEnd();
        core::StatusItem voided(u"已作废"_s, u" and (a.DanjuFlags & 4) = 4"_s);
        // Choosing 已作废 lifts the not-void condition that otherwise drops void orders, so the void
        // rows can come back at all.
        voided.lifts = kNotVoidCondition;
        // A reservation's cancellation is the same bit: the analyses that leave cancelled
        // reservations out count them when they are asked for.
        core::StatusItem cancelled(u"已取消"_s, u" and (a.DanjuFlags & 4) = 4"_s);
        cancelled.lifts = kNotVoidCondition;
        // A reservation's deposit still held: taken (bit 8) and not all refunded or transferred.
        const QString depositHeld = u" and "_s + statussql::DepositOutstandingCondition();
        // The order here does not matter, because pick follows the list's keys. Distinct keys may
        // share a condition: 未封单 and 未租赁 both test bit 64 clear, and 未审核 and 未确认 both test a null
        // CheckDate.
        return QVector<KeyedStatus>{
            {u"未取车"_s, u" and a.QucheDate is null"_s},
            {u"已取车"_s, u" and a.QucheDate is not null"_s},
            {u"超期未还"_s, u" and "_s + statussql::OverdueCondition(QDateTime()).sql, serverNow},
            {u"有续租"_s, u" and a.XuzuDate is not null"_s},
            {u"有报停"_s, u" and a.BaotingDate is not null"_s},
            {u"有救援"_s, u" and a.JiuyuanDate is not null"_s},
            {u"未还车"_s, u" and a.HuanCarDate is null"_s},
            {u"已还车"_s, u" and a.HuanCarDate is not null"_s},
            {u"未结算"_s, u" and a.JiesuanDate is null"_s},
            {u"已结算"_s, u" and a.JiesuanDate is not null"_s},
            {u"押金未退完"_s, u" and "_s + statussql::DepositOutstandingCondition()},
            {u"押金已退完"_s, u" and "_s + statussql::DepositClearedCondition()},
            {u"未打印"_s, u" and a.PrintDate is null"_s},
            {u"已打印"_s, u" and a.PrintDate is not null"_s},
            {u"未审核"_s, u" and a.CheckDate is null"_s},
            {u"已审核"_s, u" and a.CheckDate is not null"_s},
            {u"未封单"_s, u" and (a.DanjuFlags & 64) = 0"_s},
            {u"已封单"_s, u" and (a.DanjuFlags & 64) = 64"_s},
            {u"未回访"_s, u" and a.EndHuifangDate is null"_s},
            {u"已回访"_s, u" and a.EndHuifangDate is not null"_s},
            voided,
            // Out and running: the (extended) end still ahead.
            core::StatusItem{u"即将到期"_s, u" and "_s + end + u" > ?"_s, serverNow},
            // The reservations' (taken up: bit 64; cancelled: bit 4).
            core::StatusItem{u"未租赁"_s, u" and (a.DanjuFlags & 64) = 0"_s},
            core::StatusItem{u"已租赁"_s, u" and (a.DanjuFlags & 64) = 64"_s},
            core::StatusItem{u"超期未租"_s, u" and (a.DanjuFlags & 64) = 0 and a.CarBeginDate < ?"_s, serverNow},
            core::StatusItem{u"已收定金"_s, u" and (a.DanjuFlags & 8) = 8"_s},
            core::StatusItem{u"定金未退完"_s, depositHeld},
            core::StatusItem{u"定金已退完"_s, u" and COALESCE(a.YajinMoneys, 0) = COALESCE(a.YTYajinMoney, 0)"_s},
            core::StatusItem{u"未确认"_s, u" and a.CheckDate is null"_s},
            core::StatusItem{u"已确认"_s, u" and a.CheckDate is not null"_s},
            cancelled,
            core::StatusItem{u"已定金转租金"_s, u" and a.CBDate is not null"_s},
            core::StatusItem{u"未定金转租金"_s, u" and a.CBDate is null"_s + depositHeld},
            // Open reservations starting after the server's time less switch 25's days.
            KeyedStatus{u"预约即将到期"_s, core::StatusItem{u"即将到期"_s, u" and a.CarBeginDate > ?"_s, reservationDueFrom}},
            // An affiliation contract's: terminated (person and date), and its other payments to
            // the owner (asked YajinMoneys, paid YTYajinMoney).
            core::StatusItem{u"未终止"_s, u" and a.TuiyaDate is null"_s},
            core::StatusItem{u"已终止"_s, u" and a.TuiyaDate is not null"_s},
            core::StatusItem{u"其他付款未付"_s, u" and COALESCE(a.YajinMoneys, 0) <> COALESCE(a.YTYajinMoney, 0)"_s},
            core::StatusItem{u"其他付款已付"_s, u" and COALESCE(a.YajinMoneys, 0) = COALESCE(a.YTYajinMoney, 0)"_s},
        };
    }();
    return all;
}

// A plate is searched for among the few plates that hold the typed text, looked up along the
// documents' plate index.
core::TextFilter plateFilter() {
    // Besides its one column, the plate filter names CarRepInfo as the index its values are looked
    // up in.
    core::TextFilter plate(u"CarCPH"_s, u"车 牌 号"_s, {u"a.CarCPH"_s});
    plate.valuesIndexedIn = u"CarRepInfo"_s;
    return plate;
}

const QVector<core::TextFilter>& allTexts() {
    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    // Filters are keyed by control name. HuifangResult and UserTele each search two columns. The
    // constructor's numeric arguments are passed through unchanged.
    static const QVector<core::TextFilter> all = {
        TextFilter(u"CarCode"_s, u"单 据 号"_s, {u"a.CarCode"_s}),
        TextFilter(u"YdCarCode"_s, u"预 约 号"_s, {u"a.YdCarCode"_s}),
        TextFilter(u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
                   {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s, u"包月"_s,
                    u"包年"_s}),
        TextFilter(u"UserType"_s, u"客户类型"_s, {u"a.UserType"_s}, FilterMatch::Contains, FilterControl::CustomerType),
        TextFilter(u"UserName"_s, u"用户姓名"_s, {u"a.UserName"_s}),
        // Phone numbers are searched by their first digits (or whole), answered from an index.
        TextFilter(u"UserTele"_s, u"电话号码"_s, {u"a.UserTele"_s, u"a.MobilePhone"_s}, FilterMatch::Leading),
        TextFilter(u"UserAddress"_s, u"用户地址"_s, {u"a.UserAddress"_s}),
        TextFilter(u"ZhengjianType"_s, u"证件类型"_s, {u"a.ZhengjianType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 1),
        TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s}),
        TextFilter(u"InfoCome"_s, u"信息来源"_s, {u"a.InfoCome"_s}, FilterMatch::Contains, FilterControl::Dictionary, 13),
        TextFilter(u"Yongtu"_s, u"租赁用途"_s, {u"a.Yongtu"_s}, FilterMatch::Contains, FilterControl::Dictionary, 12),
        plateFilter(),
        TextFilter(u"CarName"_s, u"车辆名称"_s, {u"a.CarName"_s}),
        TextFilter(u"FadongCode"_s, u"发动机号"_s, {u"a.FadongCode"_s}),
        TextFilter(u"ChejiaCode"_s, u"车 架 号"_s, {u"a.ChejiaCode"_s}),
        TextFilter(u"CarPmtype"_s, u"车辆类型"_s, {u"a.CarPmtype"_s}, FilterMatch::Contains, FilterControl::Dictionary, 4),
        TextFilter(u"CarYanse"_s, u"车辆颜色"_s, {u"a.CarYanse"_s}, FilterMatch::Equals, FilterControl::Dictionary, 5),
        TextFilter(u"RanyouType"_s, u"油电类型"_s, {u"a.RanyouType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 6),
        TextFilter(u"JieshaoPenson"_s, u"介 绍 人"_s, {u"a.JieshaoPenson"_s}),
        TextFilter(u"Notes"_s, u"备    注"_s, {u"a.Notes"_s}),
        TextFilter(u"TeshuNote"_s, u"特殊要求"_s, {u"a.TeshuNote"_s}),
        TextFilter(u"HuifangResult"_s, u"回访结果"_s, {u"a.HuifangEnd"_s, u"a.YewuHuifangResult"_s}, FilterMatch::Equals,
                   FilterControl::FixedList, -1, {u"非常满意"_s, u"满意"_s, u"一般"_s, u"不满意"_s, u"非常不满意"_s}),
    };
    return all;
}

const QVector<core::OtherField>& allOtherFields() {
    // Several captions share a column: 报停原因 and 取消原因 read a.BaotingNote, and 退押说明, 退定金说明 and 终止说明
    // read a.TuiyaNote. Each kind of document can therefore name one note its own way.
    static const QVector<core::OtherField> all = {
        {u"证件号码"_s, u"a.ZhengjianCode"_s}, {u"电子邮箱"_s, u"a.Email"_s},         {u"微信帐号"_s, u"a.WeixinCode"_s},
        {u"QQ帐号"_s, u"a.QQCode"_s},          {u"资金账户"_s, u"a.BankInfo"_s},      {u"支付宝"_s, u"a.Zhifubao"_s},
        {u"担保人"_s, u"a.DanbaoRen"_s},       {u"担保电话"_s, u"a.DanbaoTel"_s},     {u"担保地址"_s, u"a.DanbaoAdder"_s},
        {u"担保证件"_s, u"a.DanbaoZJ"_s},      {u"担保证件号"_s, u"a.DanbaoZJCode"_s}, {u"担保公司"_s, u"a.DanbaoGs"_s},
        {u"验车说明"_s, u"a.YancheNote"_s},    {u"续租说明"_s, u"a.XuzuNote"_s},      {u"报停原因"_s, u"a.BaotingNote"_s},
        {u"还车说明"_s, u"a.HuanCarNote"_s},   {u"结算说明"_s, u"a.JiesuanNote"_s},   {u"退押说明"_s, u"a.TuiyaNote"_s},
        {u"车损情况"_s, u"a.CheshunInfo"_s},   {u"违章情况"_s, u"a.WeizhangNote"_s},  {u"特殊要求"_s, u"a.TeshuNote"_s},
        {u"介绍人"_s, u"a.JieshaoPenson"_s},   {u"发动机号"_s, u"a.FadongCode"_s},    {u"车架号"_s, u"a.ChejiaCode"_s},
        {u"燃油类型"_s, u"a.RanyouType"_s},    {u"预约号"_s, u"a.YdCarCode"_s},       {u"取车地址"_s, u"a.QuCarAddress"_s},
        {u"还车地址"_s, u"a.HuanCarAddress"_s}, {u"取消原因"_s, u"a.BaotingNote"_s},   {u"退定金说明"_s, u"a.TuiyaNote"_s},
        {u"终止说明"_s, u"a.TuiyaNote"_s},
    };
    return all;
}

} // namespace

QVector<core::DateKind> OrderDateKinds(const QStringList& captions) {
    return pick(allDates(), captions, [](const core::DateKind& k) { return k.caption; });
}

QVector<core::PersonKind> OrderPersonKinds(const QStringList& captions) {
    return pick(allPersons(), captions, [](const core::PersonKind& k) { return k.caption; });
}

QVector<core::StatusItem> OrderStatusItems(const QStringList& keys) {
    QVector<core::StatusItem> items;
    // pick returns whole KeyedStatus entries, and only their items are kept. The item keeps its
    // own caption, so the key "预约即将到期" still shows as 即将到期.
    for (const KeyedStatus& s : pick(allStates(), keys, [](const KeyedStatus& s) { return s.key; }))
        items.push_back(s.item);
    return items;
}

QVector<core::TextFilter> OrderTextFilters(const QStringList& names) {
    return pick(allTexts(), names, [](const core::TextFilter& f) { return f.name; });
}

QVector<core::OtherField> OrderOtherFields(const QStringList& captions) {
    return pick(allOtherFields(), captions, [](const core::OtherField& f) { return f.caption; });
}

void ApplyOrderConditions(core::ListDefinition& d, const OrderConditionTable& table) {
    // Overwrites all five condition fields of `d`, so anything set in them before is lost. A list
    // that adds its own choice has to append it after this call.
    d.dateKinds = OrderDateKinds(table.dates);
    d.personKinds = OrderPersonKinds(table.persons);
    d.statusItems = OrderStatusItems(table.states);
    d.textFilters = OrderTextFilters(table.texts);
    // Runs after the text filters are chosen and replaces every filter with a matching name in
    // place, keeping its panel position. A worded filter whose name is not in table.texts is
    // ignored, not added. For example, LongTermTextsWorded turns 预 约 号 into 合同编号 only because the
    // long-term texts include YdCarCode.
    for (const core::TextFilter& worded : table.textsWorded)
        for (core::TextFilter& f : d.textFilters)
            if (f.name == worded.name)
                f = worded;
    d.otherFields = OrderOtherFields(table.otherFields);
}

namespace conditions {

QStringList RentalDates() {
    // Twelve captions, all rental order dates. 制单日期 is left out because it reads the same column
    // as 租赁日期.
    return {u"租赁日期"_s, u"打印日期"_s, u"审核日期"_s, u"回访日期"_s, u"取车日期"_s,     u"续租日期"_s,
            u"报停日期"_s, u"救援日期"_s, u"还车日期"_s, u"结算日期"_s, u"预退押金日期"_s, u"退押日期"_s};
}

QStringList RentalPersons() {
    // Fourteen roles. 收银员 and the reservation roles are left to lists that ask for them.
    return {u"制单员"_s, u"经手人"_s, u"代驾员"_s, u"业务员"_s, u"陪验员"_s, u"续租员"_s, u"报停员"_s,
            u"救援员"_s, u"还车员"_s, u"结算员"_s, u"退押员"_s, u"打印员"_s, u"审核员"_s, u"回访员"_s};
}

QStringList RentalStates() {
    // Twenty-one states ending in 已作废, whose lifts lets the void orders be queried.
    return {u"未取车"_s,   u"已取车"_s,     u"超期未还"_s,   u"有续租"_s, u"有报停"_s, u"有救援"_s, u"未还车"_s,
            u"已还车"_s,   u"未结算"_s,     u"已结算"_s,     u"押金未退完"_s, u"押金已退完"_s, u"未打印"_s,
            u"已打印"_s,   u"未审核"_s,     u"已审核"_s,     u"未封单"_s, u"已封单"_s, u"未回访"_s, u"已回访"_s,
            u"已作废"_s};
}

QStringList RentalTexts() {
    // Every shared filter, in panel order. Lists that need other wording replace entries through
    // their textsWorded.
    return {u"CarCode"_s,    u"YdCarCode"_s,  u"QixianType"_s,    u"UserType"_s,      u"UserName"_s, u"UserTele"_s,
            u"UserAddress"_s, u"ZhengjianType"_s, u"CustomCode"_s, u"InfoCome"_s,     u"Yongtu"_s,   u"CarCPH"_s,
            u"CarName"_s,    u"FadongCode"_s, u"ChejiaCode"_s,    u"CarPmtype"_s,     u"CarYanse"_s, u"RanyouType"_s,
            u"JieshaoPenson"_s, u"Notes"_s,   u"TeshuNote"_s,     u"HuifangResult"_s};
}

core::TextFilter TimeShareQixianType() {
    // The shared 计费模式 without 包月 and 包年. ReservationTextsWorded puts it in place of the shared
    // filter.
    return core::TextFilter(u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, core::FilterMatch::Equals,
                            core::FilterControl::FixedList, -1,
                            {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s});
}

QStringList LongTermDates() {
    // The rental dates without 续租日期 and 报停日期, plus 下次收款日期 at the end.
    return {u"租赁日期"_s, u"打印日期"_s, u"审核日期"_s, u"回访日期"_s,     u"取车日期"_s,   u"救援日期"_s,
            u"还车日期"_s, u"结算日期"_s, u"预退押金日期"_s, u"退押日期"_s, u"下次收款日期"_s};
}

QStringList LongTermPersons() {
    // Uses 验车员 where the rental lists use 陪验员. Both test a.YancheMan.
    return {u"制单员"_s, u"经手人"_s, u"代驾员"_s, u"业务员"_s, u"验车员"_s, u"救援员"_s,
            u"还车员"_s, u"结算员"_s, u"退押员"_s, u"打印员"_s, u"审核员"_s, u"回访员"_s};
}

QStringList LongTermStates() {
    // The rental states without 有续租 and 有报停 (19 entries).
    return {u"未取车"_s, u"已取车"_s, u"超期未还"_s, u"有救援"_s,     u"未还车"_s,     u"已还车"_s, u"未结算"_s,
            u"已结算"_s, u"押金未退完"_s, u"押金已退完"_s, u"未打印"_s, u"已打印"_s, u"未审核"_s, u"已审核"_s,
            u"未封单"_s, u"已封单"_s, u"未回访"_s, u"已回访"_s, u"已作废"_s};
}

QVector<core::TextFilter> LongTermTextsWorded() {
    // Both replace shared filters of the same name. YdCarCode keeps its column but is captioned
    // 合同编号. QixianType offers only 包月 and 包年 after the list's first entry.
    return {core::TextFilter(u"YdCarCode"_s, u"合同编号"_s, {u"a.YdCarCode"_s}),
            core::TextFilter(u"QixianType"_s, u"期限模式"_s, {u"a.QixianType"_s}, core::FilterMatch::Equals,
                             core::FilterControl::FixedList, -1, {QString(), u"包月"_s, u"包年"_s})};
}

QStringList LongTermOtherFields() {
    // The first twelve shared fields, then 还车说明 through 违章情况 (17 entries).
    return {u"证件号码"_s, u"电子邮箱"_s, u"微信帐号"_s, u"QQ帐号"_s,   u"资金账户"_s, u"支付宝"_s,
            u"担保人"_s,   u"担保电话"_s, u"担保地址"_s, u"担保证件"_s, u"担保证件号"_s, u"担保公司"_s,
            u"还车说明"_s, u"结算说明"_s, u"退押说明"_s, u"车损情况"_s, u"违章情况"_s};
}

QStringList ReservationTexts() {
    // The rental texts without YdCarCode, FadongCode, ChejiaCode and HuifangResult.
    return {u"CarCode"_s,    u"QixianType"_s, u"UserType"_s,   u"UserName"_s,  u"UserTele"_s,   u"UserAddress"_s,
            u"ZhengjianType"_s, u"CustomCode"_s, u"InfoCome"_s, u"Yongtu"_s,   u"CarCPH"_s,     u"CarName"_s,
            u"CarPmtype"_s,  u"CarYanse"_s,   u"RanyouType"_s, u"JieshaoPenson"_s, u"Notes"_s,  u"TeshuNote"_s};
}

QVector<core::TextFilter> ReservationTextsWorded() {
    // Replaces 计费模式 with the time-share list and recaptions RanyouType as 燃油充电. That filter keeps
    // the shared filter's column, match and dictionary control.
    return {TimeShareQixianType(),
            core::TextFilter(u"RanyouType"_s, u"燃油充电"_s, {u"a.RanyouType"_s}, core::FilterMatch::Equals,
                             core::FilterControl::Dictionary, 6)};
}

QStringList ReservationOtherFields() {
    // The first twelve shared fields, then the reservation notes, which reuse a.BaotingNote and
    // a.TuiyaNote, and the two addresses.
    return {u"证件号码"_s, u"电子邮箱"_s, u"微信帐号"_s, u"QQ帐号"_s,     u"资金账户"_s, u"支付宝"_s,
            u"担保人"_s,   u"担保电话"_s, u"担保地址"_s, u"担保证件"_s, u"担保证件号"_s, u"担保公司"_s,
            u"取消原因"_s, u"退定金说明"_s, u"取车地址"_s, u"还车地址"_s};
}

QStringList RentalOtherFields() {
    // The first twenty entries of the shared other-field table, in the same order.
    return {u"证件号码"_s, u"电子邮箱"_s, u"微信帐号"_s, u"QQ帐号"_s,   u"资金账户"_s, u"支付宝"_s,   u"担保人"_s,
            u"担保电话"_s, u"担保地址"_s, u"担保证件"_s, u"担保证件号"_s, u"担保公司"_s, u"验车说明"_s, u"续租说明"_s,
            u"报停原因"_s, u"还车说明"_s, u"结算说明"_s, u"退押说明"_s, u"车损情况"_s, u"违章情况"_s};
}

} // namespace conditions

} // namespace documents
