/*
 * Declares the six reminder lists and builds each one's list definition and window. kMembers ties
 * each form name to its title, reminder count, source, SMS kind and grid section, and
 * ReminderListMembers and FindReminderList expose that table. ReminderListDefinition turns a
 * member into a core::ListDefinition: the source's base query, key and code fields, order and
 * columns, plus a date condition that appends the reminder criterion for the member's count.
 * TFrmReminderList builds a QueryListForm from that definition, hides the search, full-view and
 * columns buttons, and adds 刷新 and, when the member has an SMS kind, 短信.
 */
#include "reports/UntReminderList.h"

#include "core/base/Ucommon.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListQuery.h"
#include "customers/CustomerListQuery.h"
#include "customers/UntPlmsg.h"
#include "fleet/CarQueries.h"
#include "organisation/StaffListQuery.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

using core::ReminderCount;

// The three car lists have smsKind 0, so the constructor gives them no 短信 button; the other three
// use the staff or customer SMS kind that matches their source.
constexpr std::array<ReminderListMember, 6> kMembers{{
    {"TFrmPensonBrth", u"员工生日", core::TishiPensonBrth, ReminderSource::Staff, customers::SmsStaff,
     "DBGrid1_PensonBrth"},
    {"TFrmCustomBrth", u"客户生日", core::TishiCustomBrth, ReminderSource::Customers, customers::SmsCustomers,
     "DBGrid1_CustomBrth"},
    {"TFrmBaoxianBrth", u"保险到期", core::TishiBaoxian, ReminderSource::Cars, 0, "DBGrid1_BaoxianBrth"},
    {"TFrmYearCheckBrth", u"年检到期", core::TishiYearCheck, ReminderSource::Cars, 0, "DBGrid1_YearCheckBrth"},
    {"TFrmBaoyangBrth", u"需保养", core::TishiBaoyang, ReminderSource::Cars, 0, "DBGrid1_BaoyangBrth"},
    {"TFrmPensonJsz", u"驾驶证到期", core::TishiPensonJsz, ReminderSource::Staff, customers::SmsStaff,
     "DBGrid1_PensonJsz"},
}};

// A static grid column: result field, caption and width, copied into core::ListColumn by
// addColumns.
struct Column {
    const char* field;
    const char16_t* caption;
    int width;
};

const Column kStaffBirthdayColumns[] = {
    {"DepartName", u"部门", 80},     {"C_code", u"人员编码", 70},      {"C_name", u"姓名", 70},
    {"C_sex", u"性别", 40},          {"DT_birthday", u"出生日期", 80}, {"BirthDay", u"距生日天数", 70},
    {"OnWorkDate", u"入职日期", 80}, {"C_dutyS", u"职位", 70},         {"C_duty", u"职称", 70},
    {"C_addtel", u"电话手机", 100},  {"C_adder", u"联系地址", 140},    {"C_sfnumber", u"证件号码", 130},
    {"JszCode", u"驾驶证号", 120},   {"PensonSx", u"人员属性", 150},   {"C_sremark", u"备注", 140},
};

const Column kLicenceColumns[] = {
    {"DepartName", u"部门", 80},        {"C_code", u"人员编码", 70},      {"C_name", u"姓名", 70},
    {"C_sex", u"性别", 40},             {"JszCode", u"驾驶证号", 120},    {"linzhengrq", u"领证日期", 80},
    {"daoqirq", u"到期日期", 80},       {"zhunjiachexing", u"准驾车型", 70}, {"fazhengjiguan", u"发证机关", 100},
    {"OnWorkDate", u"入职日期", 80},    {"C_dutyS", u"职位", 70},         {"C_duty", u"职称", 70},
    {"C_addtel", u"电话手机", 100},     {"C_adder", u"联系地址", 140},    {"C_sfnumber", u"证件号码", 130},
    {"PensonSx", u"人员属性", 150},     {"C_sremark", u"备注", 140},
};

const Column kCustomerColumns[] = {
    {"DepartName", u"部门", 80},          {"TypeName", u"客户类型", 70},     {"CustomCode", u"客户编号|会员号", 90},
    {"CustomName", u"客户名称", 90},      {"CustomSex", u"性别", 40},        {"CustomTel", u"电话", 90},
    {"CustomByTel", u"备用电话", 90},     {"CustomAdder", u"客户地址", 140}, {"Zhengjian", u"证件名称", 70},
    {"ZhengjianCode", u"证件号码", 130},  {"BirthDate", u"生日", 80},        {"BirthDay", u"距生日天数", 70},
    {"CustomGs", u"公司名称", 120},       {"JszCode", u"介绍人员", 70},      {"Notes", u"备注", 140},
};

const Column kCarLeadColumns[] = {
    {"DepartName", u"部门", 80},  {"CarTypeName", u"车辆类型", 64}, {"CarCPH", u"车牌号", 76},
    {"CarName", u"车辆名称", 90}, {"CarYanse", u"颜色", 50},        {"CarPailiang", u"排量", 50},
};

const Column kCarTailColumns[] = {
    {"FadongCode", u"发动机号", 100}, {"ChejiaCode", u"车架号", 120}, {"XingshiCode", u"行驶证号", 100},
    {"YunyingCode", u"运营编号", 90}, {"BaoxianCode", u"保险单号", 100}, {"Lichen", u"里程", 60},
    {"CarPmtype", u"厂家", 90},       {"BuyDate", u"购买日期", 80},    {"InPutDate", u"登记日期", 80},
    {"CarNotes", u"备注", 140},
};

template <std::size_t N>
void addColumns(QVector<core::ListColumn>& out, const Column (&columns)[N]) {
    for (const Column& c : columns)
        out.push_back(core::ListColumn(QString::fromLatin1(c.field), QString::fromUtf16(c.caption), c.width));
}

// The three vehicle lists differ in their due dates and in the fuel column's caption.
QVector<core::ListColumn> carColumns(core::ReminderCount count) {
    QVector<core::ListColumn> out;
    addColumns(out, kCarLeadColumns);
    // The 需保养 list captions the fuel column 燃油类型; the insurance and annual-check lists use 油电类型.
    out.push_back({u"RanyouTypeName"_s, count == core::TishiBaoyang ? u"燃油类型"_s : u"油电类型"_s, 64});
    if (count == core::TishiBaoxian) {
        out.push_back({u"BaoxianDaoqiDate"_s, u"保险到期日期"_s, 90});
        out.push_back({u"BaoxianDaoqiDate2"_s, u"保险到期2"_s, 90});
    } else if (count == core::TishiYearCheck) {
        out.push_back({u"YearCheckDaoqiDate"_s, u"年检到期日期"_s, 90});
    } else {
        out.push_back({u"NextBaoyangDate"_s, u"需保养日期"_s, 90});
    }
    addColumns(out, kCarTailColumns);
    return out;
}

// The day the birthday column counts from: the server's.
QDate serverToday() {
    // Each call asks the server, so the lambdas that call it get the server's current day every
    // time they run.
    return core::GetServerDateTime().date();
}

} // namespace

std::span<const ReminderListMember> ReminderListMembers() {
    // The span views a static array, so it stays valid for the whole run.
    return kMembers;
}

const ReminderListMember* FindReminderList(const QString& formName) {
    // A linear scan over the six entries; the first entry whose form name matches is returned.
    for (const auto& m : kMembers)
        if (formName == QLatin1String(m.formName))
            return &m;
    return nullptr;
}

core::ListDefinition ReminderListDefinition(const ReminderListMember& m) {
    core::ListDefinition d;
    d.formName = QString::fromLatin1(m.formName);
    d.title = QString::fromUtf16(m.title);
    d.exportTitle = d.title;
    d.gridSection = QString::fromLatin1(m.gridSection);
    d.kind = core::ListKind::Due;
    d.dateOnly = true;
    d.expandedHeight = 0;

    // There is no default case: a new ReminderSource without its own case would leave the query
    // and columns empty.
    switch (m.source) {
    case ReminderSource::Staff:
        // Every staff column with the title and job-post texts, the class names, the store's
        // name and the days to this year's birthday.
        d.baseSql = organisation::StaffListQuery(QDate(2000, 1, 1)).statement().sql;
        d.baseParams = [] { return organisation::StaffListQuery(serverToday()).statement().params; };
        d.keyField = u"C_code"_s;
        d.codeField = u"C_code"_s;
        d.order = {{u"C_code"_s, true}};
        // The licence list shows licence dates and classes; the birthday list shows the birth date
        // and the days to it.
        if (m.count == core::TishiPensonJsz)
            addColumns(d.columns, kLicenceColumns);
        else
            addColumns(d.columns, kStaffBirthdayColumns);
        break;
    case ReminderSource::Customers: {
        customers::CustomerListFilter every;
        // Any status makes every customer a candidate, so only the reminder condition narrows the
        // rows.
        every.status = customers::CustomerStatus::Any;
        d.baseSql = customers::customerListQuery(every, QString(), QDate(2000, 1, 1)).sql;
        // The filter is captured by value, so the lambda stays valid after this function returns.
        d.baseParams = [every] { return customers::customerListQuery(every, QString(), serverToday()).params; };
        d.keyField = u"CustomID"_s;
        d.codeField = u"CustomCode"_s;
        d.order = customers::customerListOrder();
        addColumns(d.columns, kCustomerColumns);
        break;
    }
    case ReminderSource::Cars: {
        fleet::CarListFilter every;
        every.carStatus = fleet::CarStatus::Any;
        // Cars get only the SQL text; no baseParams is set for them.
        d.baseSql = fleet::carListByFilter(every, QString()).sql;
        d.keyField = u"Recnum"_s;
        d.codeField = u"CarCPH"_s;
        d.order = fleet::carListOrder();
        d.columns = carColumns(m.count);
        break;
    }
    }
    // BirthDay is marked as an integer field so the list treats the days-to-birthday as a number
    // rather than as text.
    for (auto& c : d.columns)
        if (c.field == u"BirthDay")
            c.kind = core::FieldKind::Integer;

    // The rows the desktop reminder counts, with the switches and the server's day of this query.
    const core::ReminderCount count = m.count;
    d.dateCondition = [count](const core::ListFilterValues&, QString& conditions, QVariantList& params) {
        // The condition and its parameters are appended to what is already collected, joined with
        // and; CurrentReminderOptions is read each time the lambda runs, so changed switches apply
        // at the next refresh.
        conditions += u" and "_s + core::ReminderCondition(count, core::CurrentReminderOptions(), params);
    };
    return d;
}

// member_ is a reference, so the member must outlive the form; entries of kMembers are static and
// do.
TFrmReminderList::TFrmReminderList(const ReminderListMember& member, QWidget* parent)
    : core::QueryListForm(ReminderListDefinition(member), parent), member_(member) {
    // The tool bar holds 刷新, 导出, 短信 and 退出; the list has no query panel.
    for (QToolButton* hidden : {TbSearch, TbFull, TbColumns})
        for (QAction* a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == hidden)
                a->setVisible(false);
    TbRefresh = new QToolButton(ToolBar1);
    TbRefresh->setObjectName(u"TbRefresh"_s);
    TbRefresh->setText(u"刷新"_s);
    TbRefresh->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Inserting before the bar's first action puts 刷新 first; on an empty bar value(0) is null and
    // the button is appended.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), TbRefresh);
    connect(TbRefresh, &QToolButton::clicked, this, &TFrmReminderList::TbRefreshClick);
    if (member_.smsKind > 0) {
        TbSms = new QToolButton(ToolBar1);
        TbSms->setObjectName(u"TbSms"_s);
        TbSms->setText(u"短信"_s);
        TbSms->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // If TbExit is not on the bar, exitAction stays null and 短信 goes at the end.
        QAction* exitAction = nullptr;
        for (QAction* a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == TbExit)
                exitAction = a;
        ToolBar1->insertWidget(exitAction, TbSms);
        connect(TbSms, &QToolButton::clicked, this, &TFrmReminderList::TbSmsClick);
        // The SMS dialog sends to the rows ticked in it.
        GoodsInfo->setTickable(true);
    }
}

void TFrmReminderList::TbRefreshClick() {
    // RefreshClick from QueryListForm reruns the query, which rebuilds the date condition with the
    // current switches.
    RefreshClick();
}

void TFrmReminderList::TbSmsClick() {
    // Nothing happens when the list has no 短信 button, is not open, or has no rows.
    if (!TbSms || !GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    // The dialog gets the grid and the member's SMS kind, which says whether staff or customers
    // are messaged.
    customers::ShowPlmsg(*GoodsInfo, member_.smsKind, QString());
}

} // namespace reports
