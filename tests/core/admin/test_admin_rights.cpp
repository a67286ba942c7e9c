/*
 * Tests the rights window TfrmOperPower and the PowerTree and powermove helpers behind it. A
 * PowerTree is built from rows of id, name and parent id, with 0 for the top level. An operator's
 * rights are split into a granted tree and a forbidden tree, and moving a right or group between
 * them carries its subtree, adds missing ancestors and drops groups left empty. The database tests
 * pick an operator, move rights with the arrow buttons, save, copy and paste, and check UserPower
 * afterwards. They include changes made at another desk through a second connection and searches
 * through powerdata::findRights.
 */
#include "core/lists/UntInsert.h"
#include "core/admin/UntOperPower.h"
#include "db/Query.h"
#include "support/AppTest.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// A small tree: 1 > (10 > (101, 102), 11 > 111), 2.
std::vector<PowerRow> smallTree() {
    // Each row gives id, name and parent id, with 0 marking a top-level entry.
    return {{1, u"模块"_s, 0}, {10, u"菜单甲"_s, 1}, {101, u"甲新增"_s, 10}, {102, u"甲删除"_s, 10},
            {11, u"菜单乙"_s, 1}, {111, u"乙新增"_s, 11}, {2, u"模块二"_s, 0}};
}

// Preorder ids show a tree's shape and order in one vector.
std::vector<int> ids(const PowerTree& t) {
    return t.preorder();
}

TEST(PowerTree, BuildsTheSameTreeWhateverTheRowOrderAndPutsOrphansOnTop) {
    auto rows = smallTree();
    // Entry 500 names parent 499, which is absent.
    rows.push_back({500, u"孤立"_s, 499});
    PowerTree a;
    a.build(rows);
    std::reverse(rows.begin(), rows.end());
    PowerTree b;
    b.build(rows);
    EXPECT_EQ(ids(a), ids(b));
    // The orphan lands at top level after the rest, and the order is the same for reversed rows.
    EXPECT_EQ(ids(a), (std::vector<int>{1, 10, 101, 102, 11, 111, 2, 500}));
    // pathTo lists ids from the top down to the entry.
    EXPECT_EQ(a.pathTo(102), (std::vector<int>{1, 10, 102}));
}

TEST(PowerTree, GrantingTheLastForbiddenChildEmptiesItsGroup) {
    PowerTree forbidden, granted;
    // Here the forbidden side holds only 102 under group 10, beside 11 and its 111 under the same
    // module.
    forbidden.build({{1, u"模块"_s, 0}, {10, u"菜单甲"_s, 1}, {102, u"甲删除"_s, 10}, {11, u"菜单乙"_s, 1},
                     {111, u"乙新增"_s, 11}});
    granted.build({{1, u"模块"_s, 0}, {10, u"菜单甲"_s, 1}, {101, u"甲新增"_s, 10}});
    // moveOne returns the id it moved; group 10 loses its last child and leaves the forbidden
    // side.
    EXPECT_EQ(powermove::moveOne(forbidden, granted, 102), 102);
    EXPECT_FALSE(forbidden.contains(10));
    EXPECT_TRUE(forbidden.contains(1)); // 菜单乙 is still forbidden below it
    // On the granted side 102 joins the existing group 10 after 101.
    EXPECT_EQ(ids(granted), (std::vector<int>{1, 10, 101, 102}));
}

TEST(PowerTree, MovingAGroupMovesItsSubtree) {
    PowerTree forbidden, granted;
    forbidden.build(smallTree());
    // Moving group 10 takes 101 and 102 with it and brings module 1 along as their ancestor on the
    // granted side.
    EXPECT_EQ(powermove::moveOne(forbidden, granted, 10), 10);
    EXPECT_EQ(ids(granted), (std::vector<int>{1, 10, 101, 102}));
    EXPECT_EQ(ids(forbidden), (std::vector<int>{1, 11, 111, 2}));
    // Back again: the group leaves the granted side, and with it the emptied module.
    EXPECT_EQ(powermove::moveOne(granted, forbidden, 10), 10);
    EXPECT_TRUE(granted.isEmpty());
    // After the round trip the forbidden side matches a freshly built tree, order included.
    EXPECT_EQ(ids(forbidden), ids([] {
                  PowerTree t;
                  t.build(smallTree());
                  return t;
              }()));
    // A return of 0 means the id was not in the source tree.
    EXPECT_EQ(powermove::moveOne(granted, forbidden, 10), 0); // nothing selected there any more
}

TEST(PowerTree, MovingEverythingCopiesOrMerges) {
    PowerTree forbidden, granted;
    forbidden.build(smallTree());
    // moveAll into an empty tree carries all seven entries and leaves the source empty.
    powermove::moveAll(forbidden, granted);
    EXPECT_TRUE(forbidden.isEmpty());
    EXPECT_EQ(ids(granted).size(), 7u);
    powermove::moveOne(granted, forbidden, 111);
    powermove::moveOne(granted, forbidden, 2);
    // moveAll into a tree that already has entries merges them back into the original order.
    powermove::moveAll(forbidden, granted);
    EXPECT_EQ(ids(granted), (std::vector<int>{1, 10, 101, 102, 11, 111, 2}));
}

TEST(PowerTree, PruningDropsGroupsWhoseRightsAreAllGranted) {
    PowerTree forbidden, granted;
    // The operator holds 1, 10, 101, 102 and 11; 111 and 2 are not held.
    forbidden.build({{1, u"模块"_s, 0}, {10, u"菜单甲"_s, 1}, {11, u"菜单乙"_s, 1}, {111, u"乙新增"_s, 11}, {2, u"模块二"_s, 0}});
    granted.build({{1, u"模块"_s, 0}, {10, u"菜单甲"_s, 1}, {101, u"甲新增"_s, 10}, {102, u"甲删除"_s, 10},
                   {11, u"菜单乙"_s, 1}});
    // prune drops forbidden groups whose rights are all granted: 10 goes because 101 and 102 are
    // held, while 11 stays for the unheld 111, and with it 1.
    powermove::prune(granted, forbidden);
    EXPECT_EQ(ids(forbidden), (std::vector<int>{1, 11, 111, 2}));
}

class RightsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // 1001 and 1002 start with overlapping rights and 1003 with none; every DepartPeson row
        // gets FlagInt 1, which the delete test later sees reset to 0.
        addOperator(u"1001"_s, u"张三"_s, 0, {100000, 101000, 101010, 101020});
        addOperator(u"1002"_s, u"李四"_s, 0, {100000, 101000, 101020, 101030});
        addOperator(u"1003"_s, u"王五"_s);
        exec(u"UPDATE DepartPeson SET FlagInt = 1"_s);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    void chooseOperator(TfrmOperPower& dlg, const QString& id) {
        // A failed ASSERT inside this helper returns only from the helper, so the calling test
        // goes on with the failure recorded.
        dlg.LoadOperators(id);
        ASSERT_EQ(dlg.currentUserId(), id);
    }
    std::set<int> stored(const QString& userId) {
        std::set<int> out;
        // Reads the rights straight from UserPower into a set, so row order does not matter.
        db::Query q(conn(), u"SELECT PowerID FROM UserPower WHERE UserID = ?"_s);
        q.bind(userId).exec();
        while (q.next())
            out.insert(static_cast<int>(q.integer(0)));
        return out;
    }
};

TEST_F(RightsDbTest, AnOperatorWithoutRightsSeesTheWholeTreeForbidden) {
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1003"_s);
    EXPECT_TRUE(dlg.granted().isEmpty());
    // With nothing granted, the forbidden tree holds every row of PowerQX.
    EXPECT_EQ(static_cast<int>(dlg.forbidden().preorder().size()), countRows(u"PowerQX"_s));
    // With the granted side empty, only the buttons that move rights toward it are on.
    EXPECT_FALSE(dlg.BtnToForbidden->isEnabled());
    EXPECT_FALSE(dlg.BtnAllToForbidden->isEnabled());
    EXPECT_TRUE(dlg.BtnToGranted->isEnabled());
    EXPECT_TRUE(dlg.BtnAllToGranted->isEnabled());
    // List entries read as id, two underscores, then name.
    EXPECT_EQ(dlg.UserList->currentItem()->text(), u"1003__王五"_s);
}

TEST_F(RightsDbTest, GrantWithdrawAndSaveRoundTrip) {
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1001"_s);
    // Held: 101010 and 101020 under 系统管理; the group stays forbidden for its other rights.
    EXPECT_TRUE(dlg.forbidden().contains(101000));
    EXPECT_FALSE(dlg.forbidden().contains(101010));
    ASSERT_TRUE(dlg.selectId(dlg.RightTree, 101030));
    dlg.BtnToGrantedClick();
    // After the move, the selection follows the right onto LeftTree, the granted side.
    EXPECT_EQ(dlg.selectedId(dlg.LeftTree), 101030);
    ASSERT_TRUE(dlg.selectId(dlg.LeftTree, 101010));
    dlg.BtnToForbiddenClick();
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"操作员 [1001__张三] 的权限修改成功!"_s);
    dlg.BtnSaveClick();
    // The saved set is the held {100000, 101000, 101010, 101020} plus 101030, less 101010.
    EXPECT_EQ(stored(u"1001"_s), (std::set<int>{100000, 101000, 101020, 101030}));
    EXPECT_EQ(stored(u"1002"_s), (std::set<int>{100000, 101000, 101020, 101030})); // untouched
    // Built again from the database, the trees show what was saved.
    EXPECT_EQ(dlg.granted().preorder(), (std::vector<int>{100000, 101000, 101020, 101030}));
    EXPECT_TRUE(dlg.forbidden().contains(101010));
    // One log row names the operator whose rights changed.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s,
                     {u"权限设置"_s, u"修改操作员 [1001__张三] 权限"_s})
                  .toInt(),
              1);
}

// While the window shows 张三's rights, another desk grants him 101050 and revokes 101020. His
// save writes only what was moved here (101030 granted, 101010 revoked): the other desk's grant and
// revocation stay.
TEST_F(RightsDbTest, ASaveWritesOnlyWhatWasMovedAndKeepsChangesMadeElsewhere) {
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1001"_s); // holds 100000, 101000, 101010, 101020
    ASSERT_TRUE(dlg.selectId(dlg.RightTree, 101030));
    dlg.BtnToGrantedClick();
    ASSERT_TRUE(dlg.selectId(dlg.LeftTree, 101010));
    dlg.BtnToForbiddenClick();
    otherWorkstation().exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1001', 101050)"_s);
    otherWorkstation().exec(u"DELETE FROM UserPower WHERE UserID = '1001' AND PowerID = 101020"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"操作员 [1001__张三] 的权限修改成功!"_s);
    dlg.BtnSaveClick();
    // Worked: the start is {100000, 101000, 101010, 101020}; this window adds 101030 and removes
    // 101010, the other desk adds 101050 and removes 101020, and all four changes survive.
    EXPECT_EQ(stored(u"1001"_s), (std::set<int>{100000, 101000, 101030, 101050}));
}

// The operator is deleted at another desk while the window shows him: saving or pasting his rights
// is refused with his name, no right is written for him and no success is told or logged.
TEST_F(RightsDbTest, RightsOfAnOperatorDeletedElsewhereAreNotWritten) {
    struct Case {
        const char* change;
        QString userId;
        QString entry;
        // click points at the handler, so save and paste share one loop body.
        void (TfrmOperPower::*click)();
    };
    const Case cases[] = {{"save", u"1001"_s, u"1001__张三"_s, &TfrmOperPower::BtnSaveClick},
                          {"paste", u"1003"_s, u"1003__王五"_s, &TfrmOperPower::PasteRightsClick}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TfrmOperPower dlg;
        dlg.FormShow();
        chooseOperator(dlg, u"1002"_s);
        // 1002's rights are copied first so that paste has a source.
        dlg.CopyRightsClick();
        chooseOperator(dlg, c.userId);
        ASSERT_TRUE(dlg.selectId(dlg.RightTree, 101030));
        dlg.BtnToGrantedClick();
        // The target operator is deleted through a second connection after the move and before the
        // click.
        powerdata::deleteOperator(otherWorkstation(), c.userId);
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"操作员 ["_s + c.entry + u"] 已不存在，可能已被删除，权限未保存！"_s);
            (dlg.*c.click)();
        }
        // Nothing is stored for him, no change is logged, and the window no longer has him
        // selected.
        EXPECT_TRUE(stored(c.userId).empty());
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s,
                         {u"修改操作员 ["_s + c.entry + u"] 权限"_s})
                      .toInt(),
                  0);
        EXPECT_NE(dlg.currentUserId(), c.userId); // the list no longer offers him
    }
}

TEST_F(RightsDbTest, GrantingEveryRightOfAGroupTakesTheGroupOffTheForbiddenSide) {
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1001"_s);
    // With 101010 and 101020 already held, granting these three leaves no right of 101000
    // forbidden, so the group leaves the forbidden side both before and after the save reloads the
    // trees.
    for (int id : {101030, 101050, 101060}) {
        ASSERT_TRUE(dlg.selectId(dlg.RightTree, id));
        dlg.BtnToGrantedClick();
    }
    EXPECT_FALSE(dlg.forbidden().contains(101000));
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"操作员 [1001__张三] 的权限修改成功!"_s);
    dlg.BtnSaveClick();
    EXPECT_FALSE(dlg.forbidden().contains(101000));
    EXPECT_TRUE(dlg.granted().contains(101000));
}

TEST_F(RightsDbTest, PasteAddsTheSourcesRightsAndKeepsTheTargets) {
    exec(u"DELETE FROM UserPower WHERE UserID = '1002' AND PowerID = 101030"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1002', 101050)"_s);
    TfrmOperPower dlg;
    dlg.FormShow();
    // Paste is disabled until some rights have been copied.
    EXPECT_FALSE(dlg.N_Paste->isEnabled());
    chooseOperator(dlg, u"1001"_s); // holds 101010 and 101020
    dlg.CopyRightsClick();
    EXPECT_TRUE(dlg.N_Paste->isEnabled());
    chooseOperator(dlg, u"1002"_s); // holds 101020 and 101050
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"操作员 [1002__李四] 的权限修改成功!"_s);
    dlg.PasteRightsClick();
    // The result is the union: 101010 comes from 1001, and 101050, which 1001 lacks, is kept.
    EXPECT_EQ(stored(u"1002"_s), (std::set<int>{100000, 101000, 101010, 101020, 101050}));
    // The window stays on the target operator with the pasted right shown as granted.
    EXPECT_EQ(dlg.currentUserId(), u"1002"_s);
    EXPECT_TRUE(dlg.granted().contains(101010));
}

// 李四 (holding 101030) has the window open when his right to assign rights is revoked at another
// desk: saving, pasting and deleting rights are refused and write nothing.
TEST_F(RightsDbTest, ARevokedRightToAssignRightsStopsTheNextChange) {
    // 1002 was given 101030 in SetUp and logs in holding it.
    loginAs(u"1002"_s, u"李四"_s);
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1001"_s);
    dlg.CopyRightsClick();
    chooseOperator(dlg, u"1003"_s);
    ASSERT_TRUE(dlg.selectId(dlg.RightTree, 101030));
    dlg.BtnToGrantedClick();
    otherWorkstation().exec(u"DELETE FROM UserPower WHERE UserID = '1002' AND PowerID = 101030"_s);
    ScriptedUi ui;
    // Save and paste each show the refusal, so two boxes are queued.
    for (int i = 0; i < 2; ++i)
        ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    dlg.BtnSaveClick();
    dlg.PasteRightsClick();
    EXPECT_TRUE(stored(u"1003"_s).empty());
    chooseOperator(dlg, u"1001"_s);
    // The same refusal stops deleting all of 1001's rights, leaving his set as it was.
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    dlg.DeleteAllRightsClick();
    EXPECT_EQ(stored(u"1001"_s), (std::set<int>{100000, 101000, 101010, 101020}));
}

TEST_F(RightsDbTest, SearchingSelectsTheRightOrSaysThereIsNone) {
    TfrmOperPower dlg;
    dlg.FormShow();
    chooseOperator(dlg, u"1003"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmInsert"_s, [](QDialog& d) {
          auto& input = static_cast<TFrmInsert&>(d);
          EXPECT_EQ(input.windowTitle(), u"权限查找"_s);
          // The typed text has spaces around it, yet the match still selects 101060.
          input.Edit1->setText(u" 可用终端 "_s);
          input.BtnOkClick();
          return input.result();
      })
        .expectBox(u"系统提示"_s, u"“飞行%”无此权限！"_s);
    dlg.FindRight(dlg.RightTree);
    EXPECT_EQ(dlg.selectedId(dlg.RightTree), 101060);
    // A text with no match shows the refusal box quoting it as typed, % included.
    dlg.FindRightText(dlg.RightTree, u"飞行%"_s);
}

// A typed "%" or "_" in the right search matches itself only.
TEST_F(RightsDbTest, SearchWildcardsMatchThemselves) {
    // These rows differ only where a wildcard would match: 100% against 1000, and A_1 against AB1.
    exec(u"INSERT INTO PowerQX (PowerId, PowerName, PowerFlag) VALUES "
         "(990001, '折扣100%', 0), (990002, '折扣1000', 0), (990003, '单号A_1', 0), (990004, '单号AB1', 0)"_s);
    // % and _ match only themselves; a_1 still finds A_1, so letter case is ignored, and 折扣1
    // matches both rows that start with it.
    EXPECT_EQ(powerdata::findRights(conn(), u"100%"_s), std::vector<int>{990001});
    EXPECT_EQ(powerdata::findRights(conn(), u"a_1"_s), std::vector<int>{990003});
    EXPECT_EQ(powerdata::findRights(conn(), u"折扣1"_s), (std::vector<int>{990001, 990002}));
}

TEST_F(RightsDbTest, DeletingOperators) {
    TfrmOperPower dlg;
    dlg.FormShow();
    {
        chooseOperator(dlg, u"ADMIN"_s);
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"不能删除系统管理员！"_s);
        // ADMIN cannot be deleted.
        dlg.DeleteOperatorClick();
    }
    chooseOperator(dlg, u"1001"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除操作员 [1001__张三]？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"操作员 [1001__张三] 已删除!"_s);
        dlg.DeleteOperatorClick();
    }
    // Deleting an operator removes his user row and his rights and sets his DepartPeson FlagInt
    // back to 0; three entries remain in the list.
    EXPECT_FALSE(scalar(u"SELECT C_userid FROM Z_sys_user WHERE C_userid = '1001'"_s).isValid());
    EXPECT_TRUE(stored(u"1001"_s).empty());
    EXPECT_EQ(scalar(u"SELECT FlagInt FROM DepartPeson WHERE C_code = '1001'"_s).toInt(), 0);
    EXPECT_EQ(dlg.UserList->count(), 3);

    // Logged in as 1002, he cannot delete himself, but deleting all his rights goes through after
    // he confirms; his user row stays.
    loginAs(u"1002"_s, u"李四"_s);
    chooseOperator(dlg, u"1002"_s);
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"不能删除当前登录的操作员！"_s)
        .expectBox(u"询问"_s, u"您是否确定要删除操作员 [1002__李四] 的所有权限？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"操作员 [1002__李四] 的权限已全部删除!"_s);
    dlg.DeleteOperatorClick();
    dlg.DeleteAllRightsClick();
    EXPECT_TRUE(stored(u"1002"_s).empty());
    EXPECT_TRUE(scalar(u"SELECT C_userid FROM Z_sys_user WHERE C_userid = '1002'"_s).isValid());
}

} // namespace
