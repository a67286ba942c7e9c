/*
 * Builds the condition choices of the reservation lists. Five private tables hold the dates,
 * persons, states, text filters and other fields that are worded for reservations. The public
 * pickers return the entries named by a caption list, in that list's order. A caption missing from
 * the private table is looked up in the matching order table. ApplyReservationConditions fills a
 * list definition from an OrderConditionTable with these pickers, and the conditions namespace
 * supplies the default caption lists.
 */
#include "rental/ReservationConditions.h"

#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rental {

namespace {

// The entries of `own` named by `keys`, in the order of `keys`; a key `own` lacks is taken from
// the shared choices by `shared`.
template <typename T, typename KeyOf, typename Shared>
QVector<T> pickOwnOrShared(const QVector<T>& own, const QStringList& keys, KeyOf keyOf, Shared shared) {
    // The result follows the order of `keys`, not of `own`. A key that appears twice gives two
    // entries. If `own` holds two entries with one key, the first one wins. A key that neither
    // table knows is dropped, provided `shared` returns nothing for it.
    QVector<T> chosen;
    for (const QString& key : keys) {
        auto it = std::find_if(own.begin(), own.end(), [&](const T& entry) { return keyOf(entry) == key; });
        if (it != own.end())
            chosen.push_back(*it);
        else
            chosen += shared(QStringList{key});
    }
    return chosen;
}

// Each entry maps a caption to the column that the date range filters on.
const QVector<core::DateKind>& ownDates() {
    static const QVector<core::DateKind> all = {
        {u"预约日期"_s, u"a.CarDate"_s},       {u"确认日期"_s, u"a.CheckDate"_s},
        {u"取消日期"_s, u"a.BaotingDate"_s},   {u"预退定金日期"_s, u"a.YYTuiyajinDate"_s},
        {u"退定金日期"_s, u"a.TuiyaDate"_s},
    };
    return all;
}

// Each fragment carries one ? parameter, which is bound to the chosen person's code.
const QVector<core::PersonKind>& ownPersons() {
    static const QVector<core::PersonKind> all = {
        {u"确认员"_s, u" and a.CheckMan = ?"_s},
        {u"取消员"_s, u" and a.BaotingMan = ?"_s},
        {u"退定金员"_s, u" and a.TuiyaMan = ?"_s},
    };
    return all;
}

// Built once, on the first call. The server time is passed as a function, not a value, so it is
// read when the item asks for its parameter, not frozen at the moment this table is built.
const QVector<core::StatusItem>& ownStates() {
    static const QVector<core::StatusItem> all = [] {
        // Not taken up and due to start before now by the server's clock.
        const auto serverNow = [] { return QVariantList{db::dateTimeToDb(core::GetServerDateTime())}; };
        // Setting `lifts` makes this item cancel the not-cancelled condition that a list applies
        // by default; without it, 已取消 could never match a row.
        core::StatusItem cancelled(u"已取消"_s, u" and (a.DanjuFlags & 4) = 4"_s);
        cancelled.lifts = NotCancelledCondition();
        return QVector<core::StatusItem>{
            {u"未租赁"_s, u" and (a.DanjuFlags & 64) = 0"_s},
            {u"已租赁"_s, u" and (a.DanjuFlags & 64) = 64"_s},
            {u"超期未租"_s, u" and (a.DanjuFlags & 64) = 0 and a.CarBeginDate < ?"_s, serverNow},
            {u"已收定金"_s, u" and (a.DanjuFlags & 8) = 8"_s},
            {u"定金未退完"_s, u" and COALESCE(a.YajinMoneys, 0) <> COALESCE(a.YTYajinMoney, 0)"_s},
            {u"定金已退完"_s, u" and COALESCE(a.YajinMoneys, 0) = COALESCE(a.YTYajinMoney, 0)"_s},
            {u"未打印"_s, u" and a.PrintDate is null"_s},
            {u"已打印"_s, u" and a.PrintDate is not null"_s},
            {u"未确认"_s, u" and a.CheckDate is null"_s},
            {u"已确认"_s, u" and a.CheckDate is not null"_s},
            cancelled,
        };
    }();
    return all;
}

const QVector<core::TextFilter>& ownTexts() {
    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    static const QVector<core::TextFilter> all = {
        // A reservation is priced by the day, the hour, the minute or the use.
        TextFilter(u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
                   {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s}),
        TextFilter(u"RanyouType"_s, u"燃油充电"_s, {u"a.RanyouType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 6),
    };
    return all;
}

const QVector<core::OtherField>& ownOtherFields() {
    static const QVector<core::OtherField> all = {
        {u"取消原因"_s, u"a.BaotingNote"_s},
        {u"退定金说明"_s, u"a.TuiyaNote"_s},
    };
    return all;
}

} // namespace

// Reservations and orders share one void bit, so the orders' condition is reused as it stands.
QString NotCancelledCondition() {
    return kNotVoidCondition;
}

// Captions that are not in ownDates, such as 打印日期 from conditions::ReservationDates, come from
// OrderDateKinds.
QVector<core::DateKind> ReservationDateKinds(const QStringList& captions) {
    return pickOwnOrShared(ownDates(), captions, [](const core::DateKind& k) { return k.caption; }, OrderDateKinds);
}

QVector<core::PersonKind> ReservationPersonKinds(const QStringList& captions) {
    return pickOwnOrShared(ownPersons(), captions, [](const core::PersonKind& k) { return k.caption; }, OrderPersonKinds);
}

QVector<core::StatusItem> ReservationStatusItems(const QStringList& captions) {
    return pickOwnOrShared(ownStates(), captions, [](const core::StatusItem& s) { return s.caption; }, OrderStatusItems);
}

QVector<core::TextFilter> ReservationTextFilters(const QStringList& names) {
    return pickOwnOrShared(ownTexts(), names, [](const core::TextFilter& f) { return f.name; }, OrderTextFilters);
}

QVector<core::OtherField> ReservationOtherFields(const QStringList& captions) {
    return pickOwnOrShared(ownOtherFields(), captions, [](const core::OtherField& f) { return f.caption; },
                           OrderOtherFields);
}

void ApplyReservationConditions(core::ListDefinition& d, const OrderConditionTable& table) {
    d.dateKinds = ReservationDateKinds(table.dates);
    d.personKinds = ReservationPersonKinds(table.persons);
    d.statusItems = ReservationStatusItems(table.states);
    d.textFilters = ReservationTextFilters(table.texts);
    // A worded filter replaces every picked filter that has the same name. One whose name was not
    // picked is ignored. This runs after the picking, so it overrides both the own and the shared
    // wording.
    for (const core::TextFilter& worded : table.textsWorded)
        for (core::TextFilter& f : d.textFilters)
            if (f.name == worded.name)
                f = worded;
    d.otherFields = ReservationOtherFields(table.otherFields);
}

namespace conditions {

QStringList ReservationDates() {
    return {u"预约日期"_s, u"打印日期"_s, u"确认日期"_s, u"取消日期"_s, u"预退定金日期"_s, u"退定金日期"_s};
}

QStringList ReservationPersons() {
    return {u"制单员"_s, u"经手人"_s, u"业务员"_s, u"确认员"_s, u"取消员"_s, u"退定金员"_s, u"打印员"_s};
}

QStringList ReservationStates() {
    return {u"未租赁"_s, u"已租赁"_s, u"超期未租"_s, u"已收定金"_s, u"定金未退完"_s, u"定金已退完"_s,
            u"未打印"_s, u"已打印"_s, u"未确认"_s,   u"已确认"_s,   u"已取消"_s};
}

QStringList ReservationTexts(bool withFuel) {
    QStringList texts = {u"CarCode"_s,   u"QixianType"_s, u"UserType"_s,  u"UserName"_s,      u"UserTele"_s,  u"UserAddress"_s,
                         u"ZhengjianType"_s, u"CustomCode"_s, u"InfoCome"_s, u"Yongtu"_s, u"CarCPH"_s, u"CarName"_s,
                         u"CarPmtype"_s, u"CarYanse"_s,   u"RanyouType"_s, u"JieshaoPenson"_s, u"Notes"_s};
    // This removes every occurrence, which leaves the order of the remaining names unchanged.
    if (!withFuel)
        texts.removeAll(u"RanyouType"_s);
    return texts;
}

QStringList ReservationOtherFields(bool withFuelType) {
    QStringList fields = {u"证件号码"_s, u"电子邮箱"_s, u"微信帐号"_s,   u"QQ帐号"_s,     u"资金账户"_s,
                          u"支付宝"_s,   u"担保人"_s,   u"担保电话"_s,   u"担保地址"_s,   u"担保证件"_s,
                          u"担保证件号"_s, u"担保公司"_s, u"取消原因"_s, u"退定金说明"_s, u"特殊要求"_s};
    // When added, 燃油类型 stands before the two address fields, which always come last.
    if (withFuelType)
        fields << u"燃油类型"_s;
    fields << u"取车地址"_s << u"还车地址"_s;
    return fields;
}

} // namespace conditions

} // namespace rental
