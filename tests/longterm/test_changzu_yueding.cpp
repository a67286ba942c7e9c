// The agreed collections list: the due window of switch 26, the date check with 含到期未收, the
// fixed conditions, the last collection's amount, opening, and the desktop reminder counting alike.

#include "support/ListChecks.h"

#include "app/Registration.h"
#include "core/lists/ListModel.h"
#include "core/shell/ReminderCounts.h"
#include "core/shell/UntMain.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/Features.h"
#include "longterm/UntChangZuYuedingSK.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class ChangZuYuedingDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan({801000}, {});
    }

    // A long-term order of the first store whose next collection is at `next` (NULL when empty);
    // `columns` sets more.
    qint64 addOrder(const QString& code, const QString& next, const QString& columns = {},
                    int kind = documents::server::KindLongTerm) {
        static const testsupport::DocumentDraft draft{u"2026-12-01 10:00:00"_s, u"2027-12-01 10:00:00"_s, u"包月"_s};
        const qint64 id = addDocument(draft, kind, code, -1, columns);
        if (!next.isEmpty())
            exec(u"UPDATE CarRepInfo SET NextSKDate = ? WHERE FixNum = ?"_s, {next, id});
        return id;
    }

    // The list as the main window opens it: shown, queried at once.
    static std::unique_ptr<longterm::TFrmChangZuYuedingSK> openList() {
        auto list = std::make_unique<longterm::TFrmChangZuYuedingSK>();
        list->show();
        settle(*list);
        return list;
    }
};

// Today is the 10th. With 3 lead days the orders due up to the 13th are listed, overdue ones too,
// the 14th not; with none only today's and overdue ones. Void orders, orders without a next
// collection and rental orders never.
TEST_F(ChangZuYuedingDbTest, DueWindowFollowsSwitch26) {
    addOrder(u"OVERDUE"_s, u"2026-11-20 00:00:00"_s);
    addOrder(u"TODAY-LATE"_s, u"2026-12-10 23:00:00"_s);
    addOrder(u"DUE-13TH"_s, u"2026-12-13 18:00:00"_s, u"LastShouMoney = 2500, BenciSkMoney = 99"_s);
    addOrder(u"DUE-14TH"_s, u"2026-12-14 00:00:00"_s);
    addOrder(u"NO-NEXT"_s, QString());
    addOrder(u"VOID"_s, u"2026-12-09 00:00:00"_s, u"DanjuFlags = 4"_s);
    addOrder(u"RENTAL"_s, u"2026-12-09 00:00:00"_s, {}, documents::server::KindRental);

    setSwitch(26, 3);
    auto list = openList();
    // Queried on opening, the panel folded away.
    EXPECT_EQ(codes(*list), (QStringList{u"DUE-13TH"_s, u"OVERDUE"_s, u"TODAY-LATE"_s}));
    EXPECT_EQ(list->TbFull->text(), u"查询"_s);
    EXPECT_FALSE(list->isPanelExpanded());
    // Latest collection first; the last collection's amount is what the collection wrote.
    EXPECT_EQ(list->GoodsInfo->value(0, u"CarCode"_s).toString(), u"DUE-13TH"_s);
    EXPECT_EQ(list->GoodsInfo->displayText(0, u"LastShouMoney"_s), u"2500.00"_s);
    bool lastAmountShown = false;
    for (const auto& c : list->GoodsInfo->columns())
        if (c.caption == u"最后收款金额")
            lastAmountShown = c.fieldName == u"LastShouMoney";
    EXPECT_TRUE(lastAmountShown);
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:3"_s);

    setSwitch(26, 0);
    query(*list);
    EXPECT_EQ(codes(*list), (QStringList{u"OVERDUE"_s, u"TODAY-LATE"_s}));

    // "已作废" never lifts the fixed condition.
    choose(list->COMcheck, u"已作废"_s);
    query(*list);
    EXPECT_EQ(codes(*list), QStringList());
}

// The date check: a range of whole days, with 含到期未收 also whatever is due by today.
TEST_F(ChangZuYuedingDbTest, DateCheckWithAndWithoutDueNotCollected) {
    addOrder(u"OVERDUE"_s, u"2026-12-01 00:00:00"_s);
    addOrder(u"DUE-20TH"_s, u"2026-12-20 09:00:00"_s);
    addOrder(u"DUE-21ST"_s, u"2026-12-21 00:00:00"_s);
    auto list = openList();
    list->CBZhidan->setChecked(true);
    list->DTPBegin->setDate(QDate(2026, 12, 20));
    list->DTPEnd->setDate(QDate(2026, 12, 20));
    query(*list);
    EXPECT_EQ(codes(*list), (QStringList{u"DUE-20TH"_s, u"OVERDUE"_s}));
    list->findChild<QCheckBox*>(u"CBDaoqi"_s)->setChecked(false);
    query(*list);
    EXPECT_EQ(codes(*list), QStringList{u"DUE-20TH"_s});
}

// The desktop's reminder counts the orders the list shows on opening.
TEST_F(ChangZuYuedingDbTest, ReminderCountsWhatTheListShows) {
    addOrder(u"OVERDUE"_s, u"2026-11-20 00:00:00"_s);
    addOrder(u"DUE-12TH"_s, u"2026-12-12 23:59:00"_s);
    addOrder(u"DUE-13TH"_s, u"2026-12-13 00:00:00"_s);
    addOrder(u"VOID"_s, u"2026-12-09 00:00:00"_s, u"DanjuFlags = 4"_s);
    app::registerRental();
    for (const int days : {0, 2, 5}) {
        SCOPED_TRACE(days);
        setSwitch(26, days);
        auto list = openList();
        core::ReminderOptions options = core::CurrentReminderOptions();
        EXPECT_EQ(core::CountReminders(dm().conn(), options)[core::TishiYuedingSK], list->GoodsInfo->rowCount());
    }
}

// The desktop's [查看] beside the agreed collections opens this list.
TEST_F(ChangZuYuedingDbTest, ReminderLinkOpensTheList) {
    longterm::registerListFeatures();
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = core::CreateMainWindow();
    w->show();
    w->viewReminder(core::TishiYuedingSK);
    auto* list = w->findChild<longterm::TFrmChangZuYuedingSK*>();
    ASSERT_NE(list, nullptr);
    settle(*list);
    EXPECT_TRUE(list->GoodsInfo->isOpen());
    EXPECT_FALSE(list->isPanelExpanded());
    list->close();
}

} // namespace
