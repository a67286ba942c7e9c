// The six reminder lists: the rows of each are the rows its desktop reminder counts (window days
// from the switches, stopped staff and customers, disposed cars, the operator's stores), query
// errors are reported, the desktop's [查看] opens them under the cached rights, and 短信 queues
// messages to the ticked people.

#include "support/ListChecks.h"

#include "app/Registration.h"
#include "core/base/OperationLog.h"
#include "core/shell/ReminderCounts.h"
#include "core/shell/UntMain.h"
#include "customers/UntPlmsg.h"
#include "reports/Features.h"
#include "reports/UntReminderList.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <map>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Today is 2026-12-10 (kListNow). 张三 sees the first store only.
class ReminderListDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        app::registerSubsystems();
        openAsZhangsan({}, {});
        // Staff: birthday, licence expiry (NULL when empty), on duty, store.
        addStaff(u"S-TODAY"_s, u"1990-12-10"_s, u"2026-11-01"_s, 1, store1_);
        addStaff(u"S-IN3"_s, u"1985-12-13"_s, u"2026-12-12"_s, 1, store1_);
        addStaff(u"S-IN4"_s, u"1985-12-14"_s, u"2026-12-13"_s, 1, store1_);
        addStaff(u"S-PAST"_s, u"1980-12-09"_s, QString(), 1, store1_);
        addStaff(u"S-STOP"_s, u"1990-12-10"_s, u"2026-11-01"_s, 0, store1_);
        addStaff(u"S-OTHER"_s, u"1990-12-10"_s, u"2026-11-01"_s, 1, store2_);
        // Customers: birthday, stopped, store.
        addCustomer(u"C-TODAY"_s, u"2000-12-10"_s, 0, store1_);
        addCustomer(u"C-IN3"_s, u"1999-12-13"_s, 0, store1_);
        addCustomer(u"C-PAST"_s, u"1999-12-09"_s, 0, store1_);
        addCustomer(u"C-STOP"_s, u"2000-12-10"_s, 1, store1_);
        addCustomer(u"C-OTHER"_s, u"2000-12-10"_s, 0, store2_);
        // Cars: insurance, second insurance, inspection, maintenance, disposed, store.
        const QString lastMonth = u"2026-11-05 00:00:00"_s;
        addCar(u"A-OLD"_s, lastMonth, {}, lastMonth, lastMonth, 0, store1_);
        addCar(u"A-INS2"_s, {}, u"2026-12-12 10:00:00"_s, {}, {}, 0, store1_);
        addCar(u"A-IN3"_s, {}, {}, u"2026-12-13 08:00:00"_s, u"2026-12-12 00:00:00"_s, 0, store1_);
        addCar(u"A-GONE"_s, lastMonth, lastMonth, lastMonth, lastMonth, 1, store1_);
        addCar(u"A-OTHER"_s, lastMonth, lastMonth, lastMonth, lastMonth, 0, store2_);
    }

    static QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

    void addStaff(const QString& code, const QString& birthday, const QString& licence, int onDuty, int store) {
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, DT_birthday, daoqirq, C_addtel) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {code, code, store, onDuty, orNull(birthday), orNull(licence), u"1380000"_s + code});
    }
    void addCustomer(const QString& code, const QString& birthday, int flag, int store) {
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, DepartID, CustomFlag, BirthDate, CustomTel) "
             "VALUES (?, ?, ?, ?, ?, ?)"_s,
             {code, code, store, flag, orNull(birthday), u"1390000"_s + code});
    }
    void addCar(const QString& plate, const QString& insurance, const QString& insurance2, const QString& inspection,
                const QString& maintenance, int flag, int store) {
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID, CarFlag, BaoxianDaoqiDate, BaoxianDaoqiDate2, "
             "YearCheckDaoqiDate, NextBaoyangDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {plate, plate, store, flag, orNull(insurance), orNull(insurance2), orNull(inspection), orNull(maintenance)});
    }

    void setWindowDays(int days) {
        for (int s : {12, 13, 29})
            setSwitch(s, days);
    }

    static std::unique_ptr<reports::TFrmReminderList> openList(const char* formName) {
        auto list = std::make_unique<reports::TFrmReminderList>(*reports::FindReminderList(QString::fromLatin1(formName)));
        list->show();
        settle(*list);
        return list;
    }

    static QStringList rows(const reports::TFrmReminderList& list) {
        return testsupport::ListCodes(list, list.definition().codeField);
    }
};

struct WindowCase {
    int days;
    std::map<std::string, QStringList> listed; // form name -> codes, sorted
};

// Every list shows what its count counts, for several window lengths: birthdays from today to
// today + n days (yesterday's never), due dates less than n days ahead with every overdue one
// (last month's inspection whatever the switch), a car by its second insurance alone; stopped
// staff and customers, disposed cars and the other store's rows never.
TEST_F(ReminderListDbTest, ListsShowWhatTheRemindersCount) {
    const WindowCase cases[] = {
        {0,
         {{"TFrmPensonBrth", {u"S-TODAY"_s}},
          {"TFrmCustomBrth", {u"C-TODAY"_s}},
          {"TFrmBaoxianBrth", {u"A-OLD"_s}},
          {"TFrmYearCheckBrth", {u"A-OLD"_s}},
          {"TFrmBaoyangBrth", {u"A-OLD"_s}},
          {"TFrmPensonJsz", {u"S-TODAY"_s}}}},
        {3,
         {{"TFrmPensonBrth", {u"S-IN3"_s, u"S-TODAY"_s}},
          {"TFrmCustomBrth", {u"C-IN3"_s, u"C-TODAY"_s}},
          {"TFrmBaoxianBrth", {u"A-INS2"_s, u"A-OLD"_s}},
          {"TFrmYearCheckBrth", {u"A-OLD"_s}},
          {"TFrmBaoyangBrth", {u"A-IN3"_s, u"A-OLD"_s}},
          {"TFrmPensonJsz", {u"S-IN3"_s, u"S-TODAY"_s}}}},
        {4,
         {{"TFrmPensonBrth", {u"S-IN3"_s, u"S-IN4"_s, u"S-TODAY"_s}},
          {"TFrmCustomBrth", {u"C-IN3"_s, u"C-TODAY"_s}},
          {"TFrmBaoxianBrth", {u"A-INS2"_s, u"A-OLD"_s}},
          {"TFrmYearCheckBrth", {u"A-IN3"_s, u"A-OLD"_s}},
          {"TFrmBaoyangBrth", {u"A-IN3"_s, u"A-OLD"_s}},
          {"TFrmPensonJsz", {u"S-IN3"_s, u"S-IN4"_s, u"S-TODAY"_s}}}},
    };
    for (const auto& c : cases) {
        setWindowDays(c.days);
        const core::ReminderCounts counts = core::CountReminders(dm().conn(), core::CurrentReminderOptions());
        for (const auto& m : reports::ReminderListMembers()) {
            SCOPED_TRACE(std::string(m.formName) + " days " + std::to_string(c.days));
            auto list = openList(m.formName);
            EXPECT_EQ(rows(*list), c.listed.at(m.formName));
            EXPECT_EQ(counts[m.count], list->GoodsInfo->totalRows());
            EXPECT_EQ(list->StatusPaneNum->text(), u"合计:"_s + QString::number(list->GoodsInfo->totalRows()));
            list->close();
        }
    }

    // An operator without store jurisdiction sees every store's rows, the counts likewise.
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    setWindowDays(0);
    const core::ReminderCounts counts = core::CountReminders(dm().conn(), core::CurrentReminderOptions());
    for (const char* form : {"TFrmPensonBrth", "TFrmCustomBrth", "TFrmYearCheckBrth"}) {
        SCOPED_TRACE(form);
        auto list = openList(form);
        const QStringList listed = rows(*list);
        EXPECT_EQ(listed.size(), 2);
        EXPECT_TRUE(listed.filter(u"-OTHER"_s).size() == 1) << listed.join(u' ').toStdString();
        EXPECT_EQ(counts[reports::FindReminderList(QString::fromLatin1(form))->count], 2);
        list->close();
    }
}

// The rows carry the texts the grid shows: the staff's title text, the customer's days to the
// birthday, the car's type name.
TEST_F(ReminderListDbTest, RowsCarryTheirNamesAndDays) {
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder) VALUES (3, '技师', 901), (4, '轿车', 901)"_s);
    exec(u"UPDATE DepartPeson SET C_duty = 901 WHERE C_code = 'S-IN3'"_s);
    exec(u"UPDATE CarListInfo SET CarType = 901 WHERE CarCPH = 'A-IN3'"_s);
    setWindowDays(3);
    auto staff = openList("TFrmPensonBrth");
    const int s = testsupport::ListRowOf(*staff, u"S-IN3"_s, u"C_code"_s);
    ASSERT_GE(s, 0);
    EXPECT_EQ(staff->GoodsInfo->value(s, u"C_duty"_s).toString(), u"技师"_s);
    EXPECT_EQ(staff->GoodsInfo->value(s, u"BirthDay"_s).toInt(), 3);
    EXPECT_EQ(staff->GoodsInfo->value(s, u"DepartName"_s).toString(), u"一号店"_s);
    auto customers = openList("TFrmCustomBrth");
    const int c = testsupport::ListRowOf(*customers, u"C-TODAY"_s, u"CustomCode"_s);
    ASSERT_GE(c, 0);
    EXPECT_EQ(customers->GoodsInfo->value(c, u"BirthDay"_s).toInt(), 0);
    auto cars = openList("TFrmBaoyangBrth");
    const int r = testsupport::ListRowOf(*cars, u"A-IN3"_s, u"CarCPH"_s);
    ASSERT_GE(r, 0);
    EXPECT_EQ(cars->GoodsInfo->value(r, u"CarTypeName"_s).toString(), u"轿车"_s);
}

// A query the database refuses is written to the error file and shown, not taken for an empty list.
TEST_F(ReminderListDbTest, QueryErrorsAreReported) {
    conn().execScript(u"ALTER TABLE CustomInfo_Type RENAME TO CustomInfo_Type_gone"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"错误"_s, u"数据库操作错误"_s).expectBox(u"错误"_s, u"数据库操作错误"_s);
        auto list = openList("TFrmCustomBrth");
        EXPECT_FALSE(list->GoodsInfo->isOpen());
        list->TbRefreshClick();
        EXPECT_FALSE(list->GoodsInfo->isOpen());
        list->close();
    }
    QFile log(core::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(u"TFrmCustomBrth"_s), 2);
}

// [查看] beside each of the six reminders opens its list, docked, once the cached right allows;
// an operator without it is told so and nothing opens. 短信 only on the staff and customer lists;
// 导出 needs the export right.
TEST_F(ReminderListDbTest, ReminderLinksOpenTheirLists) {
    reports::registerReminderFeatures();
    {
        ScriptedUi ui;
        for (int i = 0; i < 6; ++i)
            ui.expectBox(u"系统提示"_s, u"你没有权限查看数据！"_s);
        auto w = core::CreateMainWindow();
        w->show();
        for (const auto& m : reports::ReminderListMembers())
            w->viewReminder(m.count);
        EXPECT_EQ(w->findChild<reports::TFrmReminderList*>(), nullptr);
    }
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = core::CreateMainWindow();
    w->show();
    for (const auto& m : reports::ReminderListMembers()) {
        SCOPED_TRACE(m.formName);
        w->viewReminder(m.count);
        auto* list = w->findChild<reports::TFrmReminderList*>(QString::fromLatin1(m.formName));
        ASSERT_NE(list, nullptr);
        settle(*list);
        EXPECT_TRUE(list->GoodsInfo->isOpen());
        QStringList tools;
        for (QAction* a : list->ToolBar1->actions())
            if (a->isVisible())
                if (auto* b = qobject_cast<QToolButton*>(list->ToolBar1->widgetForAction(a)))
                    tools << b->text();
        const QStringList expected = m.smsKind != 0 ? QStringList{u"刷新"_s, u"导出"_s, u"短信"_s, u"退出"_s}
                                                    : QStringList{u"刷新"_s, u"导出"_s, u"退出"_s};
        EXPECT_EQ(tools, expected);
        EXPECT_TRUE(list->TbExport->isEnabled());
        list->close();
    }
}

// 短信 on the staff birthdays queues one message per person ticked in the dialog.
TEST_F(ReminderListDbTest, SmsGoesToTheTickedPeople) {
    setWindowDays(3);
    auto list = openList("TFrmPensonBrth");
    ASSERT_EQ(rows(*list), (QStringList{u"S-IN3"_s, u"S-TODAY"_s}));
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
            auto& dialog = static_cast<customers::TFrmPlmsg&>(d);
            dialog.DBGrid1CellClick(0, 0);
            dialog.memNr->setPlainText(u"生日快乐"_s);
            dialog.btnSubmitClick();
            return int(QDialog::Accepted);
        });
        ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
        list->TbSmsClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE dxlx = 9 AND nr = '生日快乐'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT haoma FROM dx"_s).toString(), u"1380000"_s + list->GoodsInfo->value(0, u"C_code"_s).toString());
}

} // namespace
