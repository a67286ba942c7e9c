/*
 * Checks the SQL that StaffListQuery builds by running it on a seeded database: department and
 * branch filters, text and class search, birthday windows, computed display columns and the
 * address book. The fixture builds a small department tree, job posts and six people whose
 * birthdays sit a known number of days from a fixed today. codes() runs any BoundSql ordered by
 * code and returns the codes, so each case compares one list. The birthday window is also checked
 * against core::CountReminders, so the list and the reminder count pick the same people.
 */
#include "core/shell/ReminderCounts.h"
#include "core/base/DepartmentData.h"
#include "db/Query.h"
#include "organisation/StaffListQuery.h"
#include "support/DbTest.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

class StaffListDbTest : public DbTest {
protected:
    // Fixed today the offsets are measured from; the seeded birthdays are set relative to it.
    const QDate today{2026, 3, 6};
    // root holds east, which holds eastTeam; west stands apart, so a branch of root reaches three
    // departments but not west.
    int root = -1, east = -1, eastTeam = -1, west = -1;

    void SetUp() override {
        DbTest::SetUp();
        const auto add = [this](const QString& name, int parent) {
            DepartmentRecord r;
            r.DepartCode = name;
            r.DepartName = name;
            return DepartmentData::insert(conn(), r, parent);
        };
        root = add(u"总公司"_s, -1);
        east = add(u"东门店"_s, root);
        eastTeam = add(u"东门店一组"_s, east);
        west = add(u"西门店"_s, -1);
        // Item list 2 holds job posts and list 3 the C_duty value; stored numbers refer to
        // ValueOrder, so C_dutyS 2 shows 司机.
        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (2, '店长', 1, 0), (2, '司机', 2, 0), (3, '工程师', 1, 0)"_s);
        // Class numbers combine bits: 1 shows 驾驶员, 2 业务员, 16 其他人员, so 3 and 17 list two names
        // each. An empty birthday or post is stored as NULL.
        const char* rows[][7] = {
            // code, name, department, class, on duty, birthday, job post
            {"0001", "张三", "east", "1", "1", "1990-03-06", "2"},
            {"0002", "李四", "eastTeam", "3", "1", "1985-03-09", "1"},
            {"0003", "王五", "east", "16", "0", "1992-03-10", ""},
            {"0004", "赵%六", "west", "2", "1", "1980-03-01", "2"},
            {"0005", "钱七", "root", "0", "1", "", ""},
            {"A_06", "孙八", "west", "17", "1", "2000-02-29", ""},
        };
        for (const auto& r : rows) {
            const QString d = QString::fromUtf8(r[2]);
            // Any other department tag falls back to root.
            const int dept = d == u"east" ? east : d == u"eastTeam" ? eastTeam : d == u"west" ? west : root;
            // C_duty 1 and TichengFlag 3 are the same on every row, so their display text is
            // checked once for all rows.
            exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, UserClass, I_signed, DT_birthday, C_dutyS, C_duty, TichengFlag) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 3)"_s,
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), dept, QString::fromUtf8(r[3]).toInt(),
                  QString::fromUtf8(r[4]).toInt(), QDate::fromString(QString::fromUtf8(r[5]), u"yyyy-MM-dd"_s),
                  *r[6] ? QVariant(QString::fromUtf8(r[6]).toInt()) : QVariant(QMetaType(QMetaType::Int))});
        }
    }

    QStringList codes(const BoundSql& s) {
        db::Query q(conn(), s.sql + u" ORDER BY C_code"_s);
        q.bindAll(s.params).exec();
        QStringList out;
        while (q.next())
            out << q.text(u"C_code"_s);
        return out;
    }
};

TEST_F(StaffListDbTest, DepartmentBranchAndSearch) {
    struct Case {
        const char* what;
        std::function<void(StaffListQuery&)> build;
        QStringList expected;
    };
    // One department leaves out sub-departments (0002 in eastTeam) while a branch takes them in.
    // Search text matches part of the code regardless of case, with _ and % taken literally. A
    // class mask needs all its bits: 1|2 finds only class 3, and 16 finds 16 and 17. Birthday -1
    // means no filter, and a window of n days includes today and day n.
    const Case cases[] = {
        {"one department", [this](StaffListQuery& q) { q.department(east); }, {u"0001"_s, u"0003"_s}},
        {"branch", [this](StaffListQuery& q) { q.branch(root); }, {u"0001"_s, u"0002"_s, u"0003"_s, u"0005"_s}},
        {"branch on duty", [this](StaffListQuery& q) { q.branch(root).onDutyOnly(); }, {u"0001"_s, u"0002"_s, u"0005"_s}},
        {"code", [](StaffListQuery& q) { q.search({u"000"_s, {}, 0, -1}); },
         {u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s}},
        {"underscore is no wildcard", [](StaffListQuery& q) { q.search({u"a_"_s, {}, 0, -1}); }, {u"A_06"_s}},
        {"percent is no wildcard", [](StaffListQuery& q) { q.search({{}, u"%"_s, 0, -1}); }, {u"0004"_s}},
        {"classes combine", [](StaffListQuery& q) { q.search({{}, {}, 1 | 2, -1}); }, {u"0002"_s}},
        {"other staff", [](StaffListQuery& q) { q.search({{}, {}, 16, -1}); }, {u"0003"_s, u"A_06"_s}},
        {"birthday today", [](StaffListQuery& q) { q.search({{}, {}, 0, 0}); }, {u"0001"_s}},
        {"birthday within 3 days", [](StaffListQuery& q) { q.search({{}, {}, 0, 3}); }, {u"0001"_s, u"0002"_s}},
        {"birthday within 4 days", [](StaffListQuery& q) { q.search({{}, {}, 0, 4}); },
         {u"0001"_s, u"0002"_s, u"0003"_s}},
    };
    // SCOPED_TRACE names the failing case in the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StaffListQuery q(today);
        c.build(q);
        EXPECT_EQ(codes(q.statement()), c.expected);
    }
}

TEST_F(StaffListDbTest, ComputedColumns) {
    StaffListQuery q(today);
    const BoundSql s = q.statement();
    db::Query rows(conn(), s.sql + u" ORDER BY C_code"_s);
    rows.bindAll(s.params).exec();
    struct Expected {
        const char* birthDay; // empty: NULL
        const char* classes;
        const char* duty;
        const char* post;
        const char* depart;
    };
    // BirthDay is the day count only where the birthday is still ahead: 0004 and A_06, whose
    // birthdays have passed, and 0005, who has none, get NULL. Class names are joined by a space,
    // and class 0 gives an empty string.
    const Expected expected[] = {
        {"0", "驾驶员", "在岗", "司机", "东门店"},
        {"3", "驾驶员 业务员", "在岗", "店长", "东门店一组"},
        {"4", "其他人员", "离岗", "", "东门店"},
        {"", "业务员", "在岗", "司机", "西门店"},
        {"", "", "在岗", "", "总公司"},
        {"", "驾驶员 其他人员", "在岗", "", "西门店"},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(rows.next());
        SCOPED_TRACE(rows.text(u"C_code"_s).toStdString());
        if (*e.birthDay)
            EXPECT_EQ(rows.text(u"BirthDay"_s), QString::fromUtf8(e.birthDay));
        else
            EXPECT_TRUE(rows.isNull(u"BirthDay"_s));
        EXPECT_EQ(rows.text(u"PensonSx"_s), QString::fromUtf8(e.classes));
        EXPECT_EQ(rows.text(u"I_signedName"_s), QString::fromUtf8(e.duty));
        EXPECT_EQ(rows.text(u"C_dutyS"_s), QString::fromUtf8(e.post));
        EXPECT_EQ(rows.text(u"C_duty"_s), u"工程师"_s);
        EXPECT_EQ(rows.text(u"TichengFlagName"_s), u"按补贴和租赁费提成"_s);
        EXPECT_EQ(rows.text(u"DepartName"_s), QString::fromUtf8(e.depart));
    }
}

// Day counts run over month ends and the leap day of the year in question.
TEST_F(StaffListDbTest, BirthdayOffsetsAcrossMonthsAndLeapYears) {
    struct Case {
        QDate today;
        QDate birthday;
        int offset;
    };
    // Offsets are the birthday minus today within today's year, without wrapping: late in December
    // a 1 January birthday gives -363, and from 1 January a 31 December birthday gives 364. A 29
    // February birthday counts as 28 February in common years, so from 27 February it is 1 day
    // off, and 2 in a leap year.
    const Case cases[] = {
        {{2026, 3, 6}, {1990, 3, 6}, 0},    {{2026, 2, 27}, {1990, 3, 2}, 3},
        {{2024, 2, 27}, {1990, 3, 2}, 4},   {{2026, 12, 30}, {1990, 1, 1}, -363},
        {{2026, 2, 27}, {2000, 2, 29}, 1},  {{2024, 2, 27}, {2000, 2, 29}, 2},
        {{2026, 1, 1}, {1990, 12, 31}, 364},
    };
    for (const auto& c : cases) {
        exec(u"UPDATE DepartPeson SET DT_birthday = ? WHERE C_code = '0005'"_s, {c.birthday});
        const BoundSql o = StaffListQuery::birthdayOffset(u"p.DT_birthday"_s, c.today);
        EXPECT_EQ(scalar(u"SELECT "_s + o.sql + u" FROM DepartPeson p WHERE p.C_code = '0005'"_s, o.params).toInt(),
                  c.offset)
            << c.today.toString(Qt::ISODate).toStdString() << " " << c.birthday.toString(Qt::ISODate).toStdString();
    }
    // A NULL birthday gives a NULL offset, not a number.
    exec(u"UPDATE DepartPeson SET DT_birthday = NULL WHERE C_code = '0005'"_s);
    const BoundSql o = StaffListQuery::birthdayOffset(u"p.DT_birthday"_s, QDate(2026, 3, 6));
    EXPECT_TRUE(scalar(u"SELECT "_s + o.sql + u" FROM DepartPeson p WHERE p.C_code = '0005'"_s, o.params).isNull());
}

// The list's 近期生日 window is the main window's staff birthday count: it runs across the
// year's end, and a 29 February birthday falls on 28 February in other years.
TEST_F(StaffListDbTest, BirthdayWindowAgreesWithTheReminderCount) {
    struct Case {
        QDate today;
        int days;
        QDate birthday;
        bool listed;
    };
    // Unlike the raw offset, the window runs across the year's end: from 25 December with 10 days,
    // 4 January is in and 5 January out, and a birthday already passed is out. In a leap year a 29
    // February birthday keeps its own day, so with 0 days it is not listed on 28 February.
    const Case cases[] = {
        {{2026, 12, 25}, 10, {1990, 1, 4}, true},  {{2026, 12, 25}, 10, {1990, 1, 5}, false},
        {{2026, 12, 25}, 10, {1990, 12, 31}, true}, {{2026, 12, 25}, 10, {1990, 12, 24}, false},
        {{2026, 12, 31}, 0, {1990, 12, 31}, true},  {{2026, 12, 31}, 1, {1990, 1, 1}, true},
        {{2027, 2, 26}, 3, {2000, 2, 29}, true},    {{2028, 2, 26}, 3, {2000, 2, 29}, true},
        {{2028, 2, 28}, 0, {2000, 2, 29}, false},   {{2027, 2, 28}, 0, {2000, 2, 29}, true},
        {{2027, 3, 1}, 10, {2000, 2, 29}, false},   {{2026, 12, 30}, 60, {2000, 2, 29}, true},
    };
    // Clears every birthday so that only 0005 can be listed in each case.
    exec(u"UPDATE DepartPeson SET DT_birthday = NULL"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " +" + std::to_string(c.days) + " "
                     + c.birthday.toString(Qt::ISODate).toStdString());
        exec(u"UPDATE DepartPeson SET DT_birthday = ? WHERE C_code = '0005'"_s, {c.birthday});
        StaffListQuery q(c.today);
        q.search({{}, {}, 0, c.days});
        EXPECT_EQ(codes(q.statement()), c.listed ? QStringList{u"0005"_s} : QStringList{});
        core::ReminderOptions o;
        // The reminder count gets the same today and window and must count 0005 exactly when the
        // list shows him.
        o.now = QDateTime(c.today, QTime(9, 30));
        o.birthdayDays = c.days;
        EXPECT_EQ(core::CountReminders(conn(), o)[core::TishiPensonBrth], c.listed ? 1 : 0);
    }
}

TEST_F(StaffListDbTest, AddressBookFilters) {
    struct Case {
        AddressBookFilter filter;
        QStringList expected;
    };
    // Filter fields are code text, name text, post (-1 for any) and duty state, where 0 is
    // everyone, 1 on duty and 2 off duty, as in the form's CBSigned.
    const Case cases[] = {
        {{}, {u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s, u"A_06"_s}},
        {{u"0"_s, u"三"_s, -1, 0}, {u"0001"_s}},
        {{{}, {}, 2, 0}, {u"0001"_s, u"0004"_s}},
        {{{}, {}, -1, 2}, {u"0003"_s}},
        {{{}, {}, 2, 1}, {u"0001"_s, u"0004"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(StaffListQuery::addressBook(c.filter)), c.expected);

    // The address book returns I_signed itself as its display text, 离岗 for off duty.
    const auto book = StaffListQuery::addressBook({u"0003"_s, {}, -1, 0});
    db::Query q(conn(), book.sql);
    q.bindAll(book.params).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"I_signed"_s), u"离岗"_s);
}

} // namespace
