#include "core/widgets/BtnImage.h"
#include "core/shell/Desktop.h"
#include "core/widgets/DockForm.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"
#include "core/widgets/Marquee.h"
#include "core/base/OperationLog.h"
#include "core/base/ScreenFit.h"
#include "core/admin/PcClock.h"
#include "core/base/LoginState.h"
#include "core/base/Rights.h"
#include "core/base/SysIni.h"
#include "core/shell/UntMain.h"
#include "db/Connection.h"
#include "platform/SystemClock.h"
#include "support/AppTest.h"
#include "support/TestClock.h"
#include "support/TimeZone.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// A docked list as the lists of later subsystems are: its close handling logs the exit and
// releases its tab.
class ListStub : public QWidget {
public:
    explicit ListStub(const QString& caption) { setWindowTitle(caption); }
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuse) {
            event->ignore();
            return;
        }
        write_sys_log(DM_data->LoginUserID, windowTitle(), u"退出"_s + windowTitle());
        event->accept();
        CloseDockedForm(this);
    }
};

// Processes events until `done` holds, at most `ms` milliseconds.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

QWidget* openStub(const QString& key, const QString& caption) {
    return DockForm(key, [caption] { return new ListStub(caption); });
}

// What the test features saw when they were opened.
int g_flagWhenOpened = -1;
QStringList g_mainWindowOpened;

class MainWindowDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        registerCoreFeatures();
        auto& r = FeatureRegistry::instance();
        // Features of later subsystems, standing in so their entries are enabled.
        for (const char* key : {"OpenFixInfo", "TFrmShouyinChaXun", "TFrmPersonGsMingxi", "TFrmPersonjiangcun",
                                "TFrmDingjinChaXun", "TFrmYuyueChaoqi", "TFrmKefuToushu", "TFrmCarList",
                                "ShowOntherSyInfo"}) {
            const QString k = QString::fromLatin1(key);
            r.add(k, [k] { g_mainWindowOpened << k; });
        }
        r.add(u"TFrmZulinHuifangList"_s, [] {
            g_flagWhenOpened = DM_data->WeiHuifangFlag();
            g_mainWindowOpened << u"TFrmZulinHuifangList"_s;
        });
        g_flagWhenOpened = -1;
        g_mainWindowOpened.clear();
        exec(u"DELETE FROM z_sys_log"_s);
    }

    std::unique_ptr<TFrmMain> openMain() {
        auto w = CreateMainWindow();
        w->resize(1600, 900);
        w->show();
        return w;
    }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }

    static bool visibleEntry(const TFrmMain& w, const char16_t* top, const char16_t* caption) {
        QAction* a = w.entryAction(QString::fromUtf16(top), QString::fromUtf16(caption));
        EXPECT_NE(a, nullptr) << QString::fromUtf16(caption).toStdString();
        return a && a->isVisible();
    }
};

TEST_F(MainWindowDbTest, AdminSeesEverythingAndTheOperatorInTheStatusBar) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    EXPECT_EQ(w->ke->text(), u"操作员：ADMIN 系统管理员"_s);
    EXPECT_EQ(w->windowTitle(), u"Kestrova新能源汽车分时长租租车管理系统2020.1"_s);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(w->topMenu(i)->menuAction()->isVisible()) << i;
        EXPECT_TRUE(w->toolbarButton(i)->isVisible()) << i;
    }
    // Every entry is there; those of features not built yet are disabled.
    for (const MenuEntryDef& e : MenuEntries())
        EXPECT_TRUE(w->entryAction(entryTop(e), entryCaption(e))->isVisible()) << entryCaption(e).toStdString();
    EXPECT_TRUE(w->entryAction(u"系统管理"_s, u"数据备份"_s)->isEnabled());
    EXPECT_TRUE(w->entryAction(u"系统管理"_s, u"修改密码"_s)->isEnabled());
    EXPECT_TRUE(w->entryAction(u"基础设置"_s, u"序号设置"_s)->isEnabled());
    EXPECT_FALSE(w->entryAction(u"决策报表"_s, u"每日总揽"_s)->isEnabled());
    EXPECT_TRUE(w->entryAction(u"分时租赁"_s, u"租赁开单"_s)->isEnabled());
    // The whole top bar, side by side, and the reminder page first.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        EXPECT_TRUE(w->BtnTop[n]->isVisible()) << n;
    EXPECT_EQ(w->BtnTop[12]->x() - w->BtnTop[10]->x(), 68);
    EXPECT_EQ(w->currentDesktopPage(), PageTishi);
    for (const SideButtonDef& s : SideButtons())
        EXPECT_TRUE(w->sideButton(s.page)->isVisible());
}

// The home page and a docked list fit a 1366×768 screen with a task bar: the side column scrolls
// rather than pushing the window's title bar and status bar off the screen.
TEST_F(MainWindowDbTest, AMenuTitleIsNoLongerHighlightedOnceItsMenuClosesElsewhere) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (int i : {1, 2}) {
        auto* button = qobject_cast<QToolButton*>(w->ToolBar2->widgetForAction(w->toolbarButton(i)));
        ASSERT_NE(button, nullptr);
        QMenu* menu = w->topMenu(i);
        // The pointer went from the title down into its menu: the title was told of the entry
        // but, its menu holding the mouse, never of the leave.
        button->setAttribute(Qt::WA_UnderMouse, true);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QPoint inMenu(menu->width() / 2, menu->height() - 4);
        QCursor::setPos(menu->mapToGlobal(inMenu));
        menu->close();
        QTest::qWait(50);
        EXPECT_FALSE(button->testAttribute(Qt::WA_UnderMouse)) << i;
    }
}

TEST_F(MainWindowDbTest, FitsTheSmallestScreen) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    const int room = LargestWindowSize().height();
    EXPECT_LE(w->minimumSizeHint().height(), room);
    openStub(u"TFrmStaffStub"_s, u"人员管理"_s);
    QCoreApplication::processEvents();
    EXPECT_LE(w->minimumSizeHint().height(), room);
    w->resize(1366, room);
    QCoreApplication::processEvents();
    EXPECT_LE(w->height(), room);
}

TEST_F(MainWindowDbTest, AnOperatorSeesOnlyWhatHisRightsAllow) {
    addOperator(u"1001"_s, u"张三"_s, 0,
                {200000, 200100, 500000, 500100, 501300, 201200, 300000, 300500, 202300, 102040});
    loginAs(u"1001"_s, u"张三"_s);
    auto w = CreateMainWindow();
    const int firstButtonX = w->BtnTop[1]->x();
    const int firstLabelX = w->LabTop[1]->x();
    w->resize(1600, 900);
    w->show();

    // Menus and their toolbar buttons.
    EXPECT_FALSE(w->topMenu(1)->menuAction()->isVisible()); // 预约管理
    EXPECT_FALSE(w->toolbarButton(1)->isVisible());
    EXPECT_TRUE(w->topMenu(2)->menuAction()->isVisible());  // 分时租赁
    EXPECT_TRUE(w->toolbarButton(2)->isVisible());
    EXPECT_FALSE(w->toolbarButton(4)->isVisible());         // 车辆管理
    EXPECT_FALSE(w->toolbarButton(8)->isVisible());         // 提醒管理
    EXPECT_TRUE(w->toolbarButton(0)->isVisible());          // 系统管理: always
    EXPECT_TRUE(w->toolbarButton(11)->isVisible());         // 帮助中心: always
    EXPECT_TRUE(visibleEntry(*w, u"分时租赁", u"租赁开单"));
    EXPECT_FALSE(visibleEntry(*w, u"分时租赁", u"验车取车"));
    EXPECT_TRUE(visibleEntry(*w, u"系统管理", u"修改密码"));
    EXPECT_FALSE(visibleEntry(*w, u"系统管理", u"数据备份"));
    EXPECT_TRUE(visibleEntry(*w, u"帮助中心", u"关于我们"));
    // A submenu whose entries are all hidden goes too.
    const auto sub = [&](int top, const QString& title) {
        for (QAction* a : w->topMenu(top)->actions())
            if (a->menu() && a->text() == title)
                return a->isVisible();
        ADD_FAILURE() << title.toStdString();
        return false;
    };
    EXPECT_FALSE(sub(2, u"报表统计"_s));
    EXPECT_FALSE(sub(2, u"租赁其他"_s));

    // Top bar: 租车开单 takes BtnTop1's place, 其他收款 next to it, then 退出系统.
    for (int n : {1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_FALSE(w->BtnTop[n]->isVisible()) << n;
    EXPECT_TRUE(w->BtnTop[5]->isVisible());
    EXPECT_EQ(w->BtnTop[5]->x(), firstButtonX);
    EXPECT_EQ(w->LabTop[5]->x(), firstLabelX);
    EXPECT_EQ(w->BtnTop[10]->x(), firstButtonX + 68);
    EXPECT_EQ(w->BtnTop[12]->x(), firstButtonX + 2 * 68);
    EXPECT_EQ(w->LabTop[12]->x(), firstLabelX + 2 * 68);

    // Side column: 预约管理 and 合同管理 are gone, 租赁管理 moves to the top.
    EXPECT_FALSE(w->sideButton(PageKuozhan)->isVisible());
    EXPECT_FALSE(w->sideButton(PageHT)->isVisible());
    EXPECT_FALSE(w->sideButton(PageCar)->isVisible());
    EXPECT_TRUE(w->sideButton(PageXT)->isVisible());
    EXPECT_EQ(w->sideButton(PageZulin)->y(), 16);
    EXPECT_LT(w->sideButton(PageKehu)->y(), w->sideButton(PageZhangwu)->y());
    EXPECT_LT(w->sideButton(PageZhangwu)->y(), w->sideButton(PageXT)->y());
    // Without the reminder menu the first page is 租赁管理, marked in the side column.
    EXPECT_EQ(w->currentDesktopPage(), PageZulin);
    EXPECT_FALSE(w->sideButton(PageZulin)->PEnable());
    EXPECT_TRUE(w->sideButton(PageKehu)->PEnable());

    // Desktop buttons follow the right of the feature they open.
    EXPECT_TRUE(w->desktopButton(PageZulin, u"租赁开单"_s)->PEnable());
    EXPECT_FALSE(w->desktopButton(PageKehu, u"客户投诉"_s)->PEnable()); // 投诉处理 needs 200500
    EXPECT_FALSE(w->findChild<QToolButton*>(u"btnToolCar"_s)->isEnabled()); // 车辆档案 needs 400100

    // Quick buttons.
    w->ShowDesktopPage(PageZhangwu);
    EXPECT_EQ(w->TBPr[4]->text(), u"提成明细"_s);
    EXPECT_TRUE(w->TBPr[4]->isEnabled());
    EXPECT_EQ(w->TBPr[5]->text(), u"奖惩查询"_s);
    EXPECT_FALSE(w->TBPr[5]->isEnabled());
    EXPECT_FALSE(w->TBPr[6]->isVisible());
    w->ShowDesktopPage(PageKuozhan);
    EXPECT_EQ(w->TBPr[2]->text(), u"定金查询"_s);
    EXPECT_TRUE(w->TBPr[2]->isEnabled());
    EXPECT_FALSE(w->TBPr[3]->isEnabled()); // 预约超期 needs 202400
    w->ShowDesktopPage(PageXT);
    for (int b = 1; b <= 8; ++b)
        EXPECT_FALSE(w->TBPr[b]->isVisible()) << b;

    // A button runs its entry's action.
    w->desktopButton(PageZulin, u"租赁开单"_s)->click();
    w->BtnTop[10]->click();
    EXPECT_EQ(g_mainWindowOpened, QStringList({u"OpenFixInfo"_s, u"ShowOntherSyInfo"_s}));
}

TEST(DesktopRules, StartPageAndPlaces) {
    struct Case {
        bool reminders;
        std::vector<int> rights;
        int page;
    };
    const Case cases[] = {
        {true, {}, PageTishi},
        {false, {200000, 300000}, PageZulin},
        {false, {305000, 300000}, PageHT},
        {false, {400000, 500000}, PageCar},
        {false, {202000, 103000}, PageKuozhan},
        {false, {103000}, PageQy},
        {false, {}, PageXT},
    };
    for (const Case& c : cases) {
        const auto has = [&](int right) { return std::find(c.rights.begin(), c.rights.end(), right) != c.rights.end(); };
        EXPECT_EQ(StartPage(c.reminders, has), c.page);
    }
    EXPECT_EQ(PackPlaces({false, true, false, true, true}, 100, 68), (std::vector<int>{100, 100, 168, 168, 236}));
    EXPECT_EQ(SideColumnGap(1080, 1040, 800, 46, 16), 25);
    EXPECT_EQ(SideColumnGap(768, 768, 500, 46, 16), 20);
    EXPECT_EQ(SideColumnGap(1080, 1080, 528, 46, 16), 20);
}

TEST_F(MainWindowDbTest, DockedFormsOpenOncePerClassAndCloseThroughTheTimer) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    QTabWidget* tabs = w->RzPageControl1;

    QWidget* a = openStub(u"TStubA"_s, u"租赁查询"_s);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), u"租赁查询"_s);
    QWidget* b = openStub(u"TStubB"_s, u"预约查询"_s);
    EXPECT_EQ(openStub(u"TStubA"_s, u"租赁查询"_s), a); // the same list again: its tab comes forward
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 1);

    // Its own exit: one "退出" row, the tab hidden at once and freed ~100 ms later; the tab before
    // the last one becomes active.
    tabs->setCurrentIndex(2);
    QPointer<QWidget> gone(b);
    b->close();
    EXPECT_EQ(logRows(u"退出预约查询"_s), 1);
    EXPECT_FALSE(tabs->isTabVisible(2));
    EXPECT_TRUE(w->TimerClose->isActive());
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); }));
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(w->TimerClose->isActive());

    // Closing one in the middle: its neighbour takes its place and becomes active.
    QWidget* c = openStub(u"TStubC"_s, u"收款查询"_s);
    openStub(u"TStubD"_s, u"验车取车"_s);
    tabs->setCurrentIndex(tabs->indexOf(c->parentWidget()));
    const int place = tabs->currentIndex();
    c->close();
    EXPECT_TRUE(waitFor([&] { return tabs->count() == 3; }));
    EXPECT_EQ(tabs->currentIndex(), place);
    EXPECT_EQ(tabs->tabText(place), u"验车取车"_s);

    // The tab's close button closes the form as its own exit does, and the tab goes at once.
    exec(u"DELETE FROM z_sys_log"_s);
    w->RzPageControl1Close(place);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(logRows(u"退出验车取车"_s), 1);
    EXPECT_EQ(FindDockedForm(u"TStubD"_s), nullptr);
    // The home tab has no close.
    w->RzPageControl1Close(0);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(0), w->TabSheet1);

    // Two tabs hidden but not freed yet, then another tab's close button: all three go.
    QWidget* e = openStub(u"TStubE"_s, u"E"_s);
    QWidget* f = openStub(u"TStubF"_s, u"F"_s);
    openStub(u"TStubG"_s, u"G"_s);
    EXPECT_EQ(tabs->count(), 5);
    e->close();
    f->close();
    w->RzPageControl1Close(tabs->count() - 1);
    EXPECT_EQ(tabs->count(), 2);

    // A form that refuses to close keeps its tab.
    auto* stubborn = static_cast<ListStub*>(openStub(u"TStubH"_s, u"H"_s));
    stubborn->refuse = true;
    w->RzPageControl1Close(2);
    EXPECT_EQ(tabs->count(), 3);
    stubborn->refuse = false;

    // The switch list of the application core docks the same way.
    ASSERT_TRUE(FeatureRegistry::instance().open(u"TFrm_CONSet"_s));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"配置值"_s);
}

TEST_F(MainWindowDbTest, ExitAsksFirst) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要退出系统？"_s, QMessageBox::No);
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要退出系统？"_s, QMessageBox::No);
        w->BtnTop[12]->click();
        EXPECT_TRUE(w->isVisible());
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要退出系统？"_s, QMessageBox::Yes);
        w->runEntry(*FindMenuEntry(u"系统管理"_s, u"退出系统"_s));
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log"_s).toInt(), 0);
}

TEST_F(MainWindowDbTest, UnvisitedListAndReminderLinks) {
    addOperator(u"1002"_s, u"李四"_s, 0, {600000, 600100, 104070});
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    {
        auto w = openMain();
        w->runEntry(*FindMenuEntry(u"提醒管理"_s, u"未回访"_s));
        EXPECT_EQ(g_flagWhenOpened, 1);
        DM_data->WeiHuifangFlag() = 0;
        w->runEntry(*FindMenuEntry(u"分时租赁"_s, u"租赁回访"_s));
        EXPECT_EQ(g_flagWhenOpened, 0);
        w->viewReminder(2); // [查看] beside the unvisited count
        EXPECT_EQ(g_flagWhenOpened, 1);
    }
    DM_data->WeiHuifangFlag() = 0;
    loginAs(u"1002"_s, u"李四"_s);
    auto w = openMain();
    g_mainWindowOpened.clear();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"你没有权限查看数据！"_s).expectBox(u"系统提示"_s, u"你没有权限查看数据！"_s);
        w->viewReminder(2);
        w->viewReminder(1); // 预约超期: not held either
    }
    EXPECT_TRUE(g_mainWindowOpened.isEmpty());
}

TEST_F(MainWindowDbTest, ReminderCountsNeedTheReminderRight) {
    exec(u"INSERT INTO CarRepInfo (FixType, DanjuFlags, DepartID, InputMan, CarEndDate) VALUES (0, 0, 1, 'x', ?)"_s,
         {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    addOperator(u"1003"_s, u"王五"_s, 0, {600000});
    loginAs(u"1003"_s, u"王五"_s);
    {
        auto w = openMain();
        w->RefreshReminderCounts();
        w->waitForReminderCounts();
        EXPECT_EQ(w->Tishi[0]->text(), u"0"_s);
    }
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    DM_data->RightFlags[QxOwnOnly] = false;
    auto w = openMain();
    w->RefreshReminderCounts();
    w->waitForReminderCounts();
    EXPECT_EQ(w->Tishi[0]->text(), u"1"_s);
    // Half a second after the window opens the counts are computed once by themselves.
    exec(u"INSERT INTO CarRepInfo (FixType, DanjuFlags, DepartID, InputMan, CarEndDate) VALUES (2, 0, 1, 'x', ?)"_s,
         {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    EXPECT_TRUE(waitFor([&] { return w->Tishi[0]->text() == u"2"_s; }, 3000));
    EXPECT_FALSE(w->TimerTishi->isActive());
}

// On a database a second connection can read (PostgreSQL, a SQLite file) the counts are read on
// one of their own: the window goes on at once and shows them when they are in.
TEST_F(MainWindowDbTest, ReminderCountsAreReadWhileTheWindowGoesOn) {
    QTemporaryDir folder;
    std::unique_ptr<db::Connection> file = isPostgres() ? nullptr : testsupport::openSharedDatabase(folder.path());
    db::Connection& c = file ? *file : conn();
    testsupport::seedExec(
        c, u"INSERT INTO CarRepInfo (FixType, DanjuFlags, DepartID, InputMan, CarEndDate) VALUES (0, 0, 1, 'x', ?)"_s,
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    TDM_data data(c);
    DM_data = &data;
    ASSERT_TRUE(LoadLoginState(data, u"ADMIN"_s, u"系统管理员"_s));
    data.RightFlags[QxOwnOnly] = false;
    {
        auto w = openMain();
        w->RefreshReminderCounts();
        EXPECT_EQ(w->Tishi[0]->text(), u"0"_s);
        w->waitForReminderCounts();
        EXPECT_EQ(w->Tishi[0]->text(), u"1"_s);
        // 刷新 again: the newest counts replace the shown ones.
        testsupport::seedExec(
            c,
            u"INSERT INTO CarRepInfo (FixType, DanjuFlags, DepartID, InputMan, CarEndDate) VALUES (2, 0, 1, 'x', ?)"_s,
            {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
        w->RefreshReminderCounts();
        EXPECT_EQ(w->Tishi[0]->text(), u"1"_s);
        w->waitForReminderCounts();
        EXPECT_EQ(w->Tishi[0]->text(), u"2"_s);
    }
    DM_data = &dm();
}

TEST_F(MainWindowDbTest, TimersFollowSwitchesAndSettings) {
    exec(u"UPDATE SysSetInfo SET TonggaoInfo = '  今日起全场八折  ', Yjtsflag = 1, SoftName = ' 总店 '"_s);
    setSwitch(1, 0);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    {
        auto w = openMain();
        EXPECT_FALSE(w->Timer2->isActive()); // switch 1 at 0: no marquee
        EXPECT_TRUE(w->TimerYijian->isActive());
        EXPECT_EQ(w->windowTitle(), u"Kestrova新能源汽车分时长租租车管理系统2020.1 总店"_s);
    }
    setSwitch(1, 1);
    dm().FeedbackFlag = u"1"_s;
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_EQ(w->Timer2->interval(), 10000);
    EXPECT_FALSE(w->TimerYijian->isActive());
    w->TimerTimer();
    EXPECT_EQ(w->RzMarqueeStatus1->text(), u"今日起全场八折"_s);
    EXPECT_EQ(w->Timer2->interval(), 300000);
}

TEST_F(MainWindowDbTest, MenuPicturesFollowSwitch5) {
    setSwitch(5, 1);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto w = openMain();
    EXPECT_FALSE(w->entryAction(u"系统管理"_s, u"修改密码"_s)->icon().isNull());
    setSwitch(5, 0);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    auto plain = openMain();
    EXPECT_TRUE(plain->entryAction(u"系统管理"_s, u"修改密码"_s)->icon().isNull());
}

TEST(ImageButton, PicturesFollowMouseAndEnabledState) {
    QPixmap enter(8, 8), leave(8, 8), disabled(8, 8);
    enter.fill(Qt::red);
    leave.fill(Qt::green);
    disabled.fill(Qt::gray);
    TBtnImage button;
    button.setXEnterPicture(enter);
    button.setXLeavePicture(leave);
    button.setXDisablePicture(disabled);
    const auto shown = [&] { return button.picture().toImage().pixelColor(2, 2); };
    QEnterEvent in(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent out(QEvent::Leave);

    QApplication::sendEvent(&button, &in); // XActive off: no change
    EXPECT_EQ(shown(), QColor(Qt::green));
    button.setXActive(true);
    QApplication::sendEvent(&button, &in);
    EXPECT_EQ(shown(), QColor(Qt::red));
    QApplication::sendEvent(&button, &out);
    EXPECT_EQ(shown(), QColor(Qt::green));

    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.SetPEnable(false);
    EXPECT_EQ(shown(), QColor(Qt::gray));
    QApplication::sendEvent(&button, &in);
    EXPECT_EQ(shown(), QColor(Qt::gray));
    button.resize(8, 8);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    button.SetPEnable(true);
    EXPECT_EQ(shown(), QColor(Qt::green));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A button given its pictures to draw draws each only when it is first shown or asked for: the
// desktop's pages hold many, and the window is made at login.
TEST(ImageButton, DrawsEachPictureWhenItIsFirstNeeded) {
    std::vector<TBtnImage::Picture> drawn;
    const auto colourOf = [](TBtnImage::Picture p) {
        return p == TBtnImage::Picture::Enter ? QColor(Qt::red) : p == TBtnImage::Picture::Leave ? QColor(Qt::green) : QColor(Qt::gray);
    };
    TBtnImage button;
    button.setXActive(true);
    button.setXPictures(QSize(8, 8), [&](TBtnImage::Picture p) {
        drawn.push_back(p);
        QPixmap pm(8, 8);
        pm.fill(colourOf(p));
        return pm;
    });
    EXPECT_EQ(button.sizeHint(), QSize(8, 8));
    EXPECT_TRUE(drawn.empty());
    const auto shown = [&] { return button.picture().toImage().pixelColor(2, 2); };
    EXPECT_EQ(shown(), QColor(Qt::green));
    QEnterEvent in(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &in);
    EXPECT_EQ(shown(), QColor(Qt::red));
    QEvent out(QEvent::Leave);
    QApplication::sendEvent(&button, &out);
    EXPECT_EQ(shown(), QColor(Qt::green));
    button.SetPEnable(false);
    EXPECT_EQ(shown(), QColor(Qt::gray));
    EXPECT_EQ(drawn, (std::vector<TBtnImage::Picture>{TBtnImage::Picture::Leave, TBtnImage::Picture::Enter,
                                                      TBtnImage::Picture::Disable}));
}

TEST_F(MainWindowDbTest, ClockIsSetFromTheServersLocalTime) {
    const QDateTime server(QDate(2024, 3, 1), QTime(7, 30));
    db::Connection::setFixedClock(server);
    QDateTime set;
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"本机时间未能设置：系统不允许本程序修改时间（需要管理员权限）。\n服务器时间为 2024-03-01 07:30:00。"_s);
        ui.expectBox(u"提示"_s, u"本机时间已按服务器时间设置为 2024-03-01 07:30:00。"_s);
        for (const bool allowed : {false, true})
            SyncPcClock([&](const QDateTime& utc) {
                set = utc;
                return allowed;
            });
    }
    db::Connection::setFixedClock(std::nullopt);
    EXPECT_EQ(set, platform::localToUtc(server, QTimeZone::systemTimeZone()));
    EXPECT_EQ(set.timeSpec(), Qt::UTC);
}

// A server that keeps its local time in another zone (UTC here, the desk in Shanghai) sets the
// desk to the same moment, not to its own wall clock read as the desk's.
TEST_F(MainWindowDbTest, ClockIsSetToTheServersMomentWhateverZoneItKeeps) {
    testsupport::LocalTimeZone shanghai("Asia/Shanghai");
    struct ServerZone {
        db::Connection& c;
        explicit ServerZone(db::Connection& conn) : c(conn) {
            if (!c.isSqlite())
                c.execScript(u"SET TIME ZONE 'UTC'"_s);
        }
        ~ServerZone() {
            if (!c.isSqlite())
                c.execScript(u"SET TIME ZONE DEFAULT"_s);
        }
    } zone(conn());
    QDateTime set;
    ScriptedUi ui;
    ui.expectBoxTitled(u"提示"_s);
    const QDateTime before = testsupport::now().toUTC().addSecs(-2); // the real clocks, not fixed
    SyncPcClock([&](const QDateTime& utc) {
        set = utc;
        return true;
    });
    const QDateTime after = testsupport::now().toUTC().addSecs(2);
    EXPECT_GE(set, before);
    EXPECT_LE(set, after);
}

} // namespace

// 初始化列 forgets the saved columns of the docked lists, the reminder lists and the call and
// SMS statistics among them; No keeps them.
TEST_F(MainWindowDbTest, ResetOfTheColumnsCoversEveryList) {
    const QStringList sections = {u"DBGrid1_penson"_s,      u"DBGrid1_CustomBrth"_s,  u"DBGrid1_PensonBrth"_s,
                                  u"DBGrid1_PensonJsz"_s,   u"DBGrid1_BaoxianBrth"_s, u"DBGrid1_YearCheckBrth"_s,
                                  u"DBGrid1_BaoyangBrth"_s, u"DBGrid1_FixComeTelSum"_s, u"DBGrid1_MsginfoSum"_s};
    const auto saved = [&] {
        QStringList out;
        for (const QString& s : sections)
            for (const QString& section : {s, s + u"_sx"_s})
                if (!SysIni().value(section, u"FieldName1"_s).isEmpty())
                    out << section;
        return out;
    };
    for (const QString& s : sections) {
        SysIni().setValue(s, u"FieldName1"_s, u"1,1,80,"_s);
        SysIni().setValue(s + u"_sx"_s, u"FieldName1"_s, u"1"_s);
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"是否恢复默认显示列？"_s, QMessageBox::No);
        ResetAllGridLayouts();
    }
    EXPECT_EQ(saved().size(), 2 * sections.size());
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"是否恢复默认显示列？"_s, QMessageBox::Yes).expectBox(u"提示"_s, u"恢复成功！"_s);
        ResetAllGridLayouts();
    }
    EXPECT_EQ(saved(), QStringList());
}
