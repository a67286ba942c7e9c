/*
 * Lists long-term orders by their agreed next collection date (NextSKDate) so that due rents can
 * be collected. The declaration puts a fixed condition on every query and replaces the usual date
 * step with dueWindow, which appends SQL text and its parameters in matching order.
 * CollectionDueBefore turns a lead-day count into an exclusive cutoff at midnight. The window runs
 * its first query the first time it is shown.
 */
#include "longterm/UntChangZuYuedingSK.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/lists/ListQuery.h"
#include "db/DateTimeText.h"
#include "documents/DocumentQueryList.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/LongTerm.h"

#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace longterm {

namespace {

// The switch of the collection lead days.
constexpr int kLeadDaysSwitch = 26;

const char* const kChangZuYuedingSKColumns[][2] = {
    {"CarDate", "租赁日期"},      {"CarCode", "租赁单号"},        {"DepartName", "门店"},
    {"InputManName", "制单员"},   {"NextSKDate", "下次收款日期"}, {"YdCarCode", "合同编号"},
    {"UserType", "客户类型"},     {"CustomCode", "客户编号"},     {"UserName", "客户姓名"},
    {"MobilePhone", "手机号"},    {"UserTele", "备用电话"},       {"UserAddress", "地址"},
    {"CarCPH", "车牌号"},         {"CarPmtype", "车辆类型"},      {"CarName", "车辆名称"},
    {"CarYanse", "车辆颜色"},     {"DaijiaManName", "代驾员"},    {"QixianType", "期限模式"},
    {"CarBeginDate", "期限开始"}, {"CarEndDate", "期限结束"},     {"ZujinMoneys", "应收租金"},
    {"DaijiaMoney", "应收代驾"},  {"KDSumMoney", "开单应收"},     {"YewuManName", "业务员"},
    {"JSManName", "经手人"},      {"UsCarDay", "用车天数"},       {"SumMoneys", "总应收"},
    {"SumShoukMoney", "总已收"},  {"SumQKMoney", "总欠款"},
    // The amount the last collection took.
    {"LastShouMoney", "最后收款金额"},
    {"ZulinFlagName", "租赁状态"}, {"Notes", "备注"},
};

const QString kDueNotCollected = u"CBDaoqi"_s;

// The date step: unticked, the due window of switch 26 (read at each query); ticked, the range of
// whole days, with 含到期未收 also whatever is due by today.
void dueWindow(const core::ListFilterValues& v, QString& conditions, QVariantList& params) {
    // Both windows are measured from the server's clock, not the local one.
    const QDateTime now = core::GetServerDateTime();
    if (!v.dateChecked) {
        // Only an upper bound is set, so every overdue order is listed too. Example: now is the
        // 10th at 15:00 and switch 26 holds 3, so the cutoff is the 14th 00:00 and every
        // NextSKDate up to the end of the 13th is listed.
        conditions += u" and a.NextSKDate < ?"_s;
        params << db::dateTimeToDb(CollectionDueBefore(now, core::GetSysbaseValue(kLeadDaysSwitch)));
        return;
    }
    // With an invalid end date the step adds nothing, and only the fixed conditions apply.
    if (!v.dateFrom.isValid() || !v.dateTo.isValid())
        return;
    const QVariant from = db::dateTimeToDb(QDateTime(v.dateFrom, QTime(0, 0)));
    // The upper bound is midnight after dateTo and is exclusive, so all of dateTo is included: 1st
    // to 5th gives [1st 00:00, 6th 00:00).
    const QVariant to = db::dateTimeToDb(QDateTime(v.dateTo.addDays(1), QTime(0, 0)));
    // A missing check reads as ticked, the same as the filter's default.
    if (v.checks.value(kDueNotCollected, true)) {
        conditions += u" and ((a.NextSKDate >= ? and a.NextSKDate < ?) or a.NextSKDate < ?)"_s;
        // A lead of 0 gives tomorrow's midnight, so the or-branch adds anything due by the end of
        // today, even before the range.
        params << from << to << db::dateTimeToDb(CollectionDueBefore(now, 0));
    } else {
        conditions += u" and a.NextSKDate >= ? and a.NextSKDate < ?"_s;
        params << from << to;
    }
}

} // namespace

QDateTime CollectionDueBefore(const QDateTime& now, int leadDays) {
    // leadDays is widened to qint64 before the +1, so a large switch value cannot overflow int. A
    // lead of 0 gives the start of tomorrow.
    return QDateTime(now.date().addDays(qint64(leadDays) + 1), QTime(0, 0));
}

core::ListDefinition ChangZuYuedingSKDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmChangZuYuedingSK"_s;
    d.title = u"约定收款"_s;
    documents::SetDocumentListBase(d, {documents::server::KindLongTerm}, documents::StateColumns::Texts);
    documents::SetOrderListFrame(d);
    d.order = {{u"NextSKDate"_s, false}};
    // Written as one condition, so that the state "已作废" never lifts it.
    d.fixedConditions = {u" and a.NextSKDate is not null and (a.DanjuFlags & 4) = 0"_s};
    d.gridSection = u"DBGrid1_YuedingSKCX"_s;
    d.exportTitle = u"长租信息表"_s;
    d.expandedHeight = 191;

    documents::OrderConditionTable table;
    // The only date filter is 下次收款日期, the one field that dueWindow compares.
    table.dates = {u"下次收款日期"_s};
    table.persons = documents::conditions::LongTermPersons();
    table.states = documents::conditions::LongTermStates();
    table.texts = documents::conditions::RentalTexts();
    table.textsWorded = documents::conditions::LongTermTextsWorded();
    table.otherFields = documents::conditions::LongTermOtherFields();
    documents::ApplyOrderConditions(d, table);
    d.dateCheckCaption = u"下次收款日期"_s;
    // Unticked at first, so the opening query shows the switch-26 window.
    d.dateChecked = false;
    // The key kDueNotCollected is read only while the date range is ticked.
    d.checkFilters = {{kDueNotCollected, u"含到期未收"_s, true, QString(), QString()}};
    d.dateCondition = dueWindow;
    d.statusLabel = u"单据情况"_s;

    documents::AddOrderColumns(d, kChangZuYuedingSKColumns);
    // The renewal and actual columns (ZujinXZMoneys, DaijiaSJMoney and the like) are summed here
    // although they are not among the grid columns.
    d.totals = {
        {u"租金/续租/实际:"_s, {u"ZujinMoneys"_s, u"ZujinXZMoneys"_s, u"ZujinSJMoneys"_s}},
        {u"代驾/续租/实际:"_s, {u"DaijiaMoney"_s, u"DaijiaXZMoney"_s, u"DaijiaSJMoney"_s}},
        {u"总应收:"_s, {u"SumMoneys"_s}},
        {u"总已收:"_s, {u"SumShoukMoney"_s}},
        {u"总欠款:"_s, {u"SumQKMoney"_s}},
    };
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) { ShowChangZu(key.toLongLong(), f.DBGrid1); };
    return d;
}

TFrmChangZuYuedingSK::TFrmChangZuYuedingSK(QWidget* parent)
    : core::QueryListForm(ChangZuYuedingSKDefinition(), parent) {}

void TFrmChangZuYuedingSK::showEvent(QShowEvent* event) {
    // The base handler runs first; opened_ then keeps later shows from querying again.
    core::QueryListForm::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    // What is due now, with the whole grid in view.
    BtnQueryClick();
    TbFullClick();
}

} // namespace longterm
