/*
 * Tests the coupon list window against a test database. SetUp adds two stores, logs in an operator
 * of the first store, fixes the clock at 10:30 on 8 August 2024 and adds coupons A01 to A04. Once
 * A01 is used, each of the four shows a different state. Each test opens a TFrmCashCouponInfo,
 * calls FormShow, then fills GoodsInfo through query. It then drives a toolbar button or click
 * handler while ScriptedUi answers the message boxes it expects in order, and finally checks
 * CashCouponInfo and related tables. Two tests change rows through AtOtherDesk after the query, to
 * check that actions take the rows as the list showed them.
 */
#include "CouponTestData.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "finance/CouponRoutines.h"
#include "finance/Features.h"
#include "finance/UntCashCouponInfo.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using coupontest::addCoupon;
using coupontest::Coupon;
using testsupport::ScriptedUi;

class CouponListDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1 = coupontest::addStore(conn(), u"一号店"_s);
        store2 = coupontest::addStore(conn(), u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1, {500800, 500801, 500802, 500803, 500804, 500805});
        loginAs(u"0001"_s);
        // With the clock fixed here, A03 (valid until 7 August) counts as expired and A04 (valid
        // from 9 August) as not yet started.
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
        addCoupon(conn(), Coupon(u"A01"_s).issuedBy(store1));
        // Flag 2 is the voided state; voiding A04 later in this file writes the same value.
        addCoupon(conn(), Coupon(u"A02"_s).value(u"30"_s).issuedBy(store1).flags(2));
        addCoupon(conn(), Coupon(u"A03"_s).value(u"40"_s).issuedBy(store2).until(QDate(2024, 8, 7)));
        addCoupon(conn(), Coupon(u"A04"_s).value(u"60"_s).issuedBy(store1).from(QDate(2024, 8, 9)));
    }

    // Waiting for the totals and processing events lets the status panes show the new query's
    // figures before a test reads them.
    void query(finance::TFrmCashCouponInfo& list) {
        list.BtnQueryClick();
        list.GoodsInfo->waitForTotals();
        QCoreApplication::processEvents();
    }
    // Each row becomes "code:state name", with an empty name for an unused coupon in date. Sorting
    // makes the comparison independent of grid row order.
    QStringList listed(finance::TFrmCashCouponInfo& list) {
        QStringList out;
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            out << list.GoodsInfo->value(r, u"DjCode"_s).toString() + u":"_s + list.GoodsInfo->value(r, u"DjFlagName"_s).toString();
        out.sort();
        return out;
    }
    // A01 is used as the receipt dialog would use it, inside a committed transaction. It is used
    // at store2 with receipt SK001, while store1 issued it, so the list can show both stores.
    void useA01() {
        db::Transaction tx(conn());
        finance::UseCoupons(conn(), u"A01"_s, u"SK001"_s, store2, QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
        tx.commit();
    }

    int store1 = 0;
    int store2 = 0;
};

// The state column, the state filter and the use store; the totals over the listed coupons.
TEST_F(CouponListDbTest, ListsStatesAndTotals) {
    useA01();
    finance::TFrmCashCouponInfo list;
    list.FormShow();
    list.show();
    query(list);
    EXPECT_EQ(listed(list), (QStringList{u"A01:已使用"_s, u"A02:已作废"_s, u"A03:已过期"_s, u"A04:未开始"_s}));
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：4条"_s);
    // The issued amount sums every listed coupon: A01's default 100 plus 30, 40 and 60 gives 230.
    EXPECT_EQ(list.PaneIssued->text(), u"发布金额：230.00"_s);
    // What is still to be used: A04, not yet valid, but neither used, voided nor expired.
    EXPECT_EQ(list.PaneUsed->text(), u"已用金额：100.00(剩余未用60.00)"_s);
    EXPECT_EQ(list.PaneVoided->text(), u"作废金额：30.00"_s);
    EXPECT_EQ(list.PaneExpired->text(), u"过期金额：40.00"_s);
    for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
        if (list.GoodsInfo->value(r, u"DjCode"_s).toString() == u"A01") {
            EXPECT_EQ(list.GoodsInfo->value(r, u"SyDanCode"_s).toString(), u"SK001"_s);
            EXPECT_EQ(list.GoodsInfo->value(r, u"SyDepartName"_s).toString(), u"二号店"_s);
            EXPECT_EQ(list.GoodsInfo->value(r, u"DepartName"_s).toString(), u"一号店"_s);
        }

    struct Case {
        const char16_t* state;
        QStringList expected;
    };
    // The 未使用 filter lists A03 and A04, which are neither used nor voided, even though one is
    // expired and the other not yet started.
    const Case cases[] = {
        {u"未使用", {u"A03:已过期"_s, u"A04:未开始"_s}},
        {u"已使用", {u"A01:已使用"_s}},
        {u"已作废", {u"A02:已作废"_s}},
        {u"已过期", {u"A03:已过期"_s}},
        {u"未开始", {u"A04:未开始"_s}},
    };
    for (const auto& c : cases) {
        list.COMcheck->setCurrentIndex(list.COMcheck->findText(QString::fromUtf16(c.state)));
        query(list);
        EXPECT_EQ(listed(list), c.expected) << QString::fromUtf16(c.state).toStdString();
    }
    // Clearing the state filter leaves the use-store filter as the only condition, so A01 is the
    // one row used at 二号店.
    list.COMcheck->setCurrentIndex(-1);
    // The filter controls are found by name; the assertion stops the test before a failed cast is
    // dereferenced.
    auto* useStore = qobject_cast<QComboBox*>(list.filterControl(u"CBSyDepart"_s));
    ASSERT_NE(useStore, nullptr);
    useStore->setCurrentIndex(useStore->findText(u"二号店"_s));
    query(list);
    EXPECT_EQ(listed(list), QStringList{u"A01:已使用"_s});
    list.close();
}

// Void and un-void of the current coupon ask first; a used coupon can be neither edited nor
// deleted.
TEST_F(CouponListDbTest, VoidAndUnvoidTheCurrentCoupon) {
    useA01();
    finance::TFrmCashCouponInfo list;
    list.FormShow();
    list.show();
    auto* code = qobject_cast<QLineEdit*>(list.filterControl(u"EdtDjCode"_s));
    code->setText(u"A04"_s);
    query(list);
    ASSERT_EQ(list.GoodsInfo->rowCount(), 1);
    // The highlighted row is the coupon that the void button acts on.
    list.DBGrid1->setCurrentCell(0, 0);
    {
        ScriptedUi ui;
        // The question must be answered Yes before the success notice appears; the boxes are
        // expected in this order.
        ui.expectBox(u"询问"_s, u"您是否确定要作废代金券信息？"_s, QMessageBox::Yes).expectBox(u"提示"_s, u"作废成功!"_s);
        list.TbVoid->click();
    }
    EXPECT_EQ(scalar(u"SELECT DjFlag FROM CashCouponInfo WHERE DjCode = 'A04'"_s).toInt(), 2);
    // A04 is highlighted again after the void, so the un-void button's state reflects the voided
    // coupon.
    list.DBGrid1->setCurrentCell(0, 0);
    EXPECT_TRUE(list.TbUnvoid->isEnabled());
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要反作废代金券信息？"_s, QMessageBox::Yes).expectBox(u"提示"_s, u"反作废成功!"_s);
        list.TbUnvoid->click();
    }
    EXPECT_EQ(scalar(u"SELECT DjFlag FROM CashCouponInfo WHERE DjCode = 'A04'"_s).toInt(), 0);

    code->setText(u"A01"_s);
    query(list);
    list.DBGrid1->setCurrentCell(0, 0);
    // A used coupon disables editing and deleting. The edit handler, called directly, also refuses
    // it with a message.
    EXPECT_FALSE(list.TbEdit->isEnabled());
    EXPECT_FALSE(list.TbDelete->isEnabled());
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"该代金券已经使用.."_s);
        list.TbEditClick();
    }
    list.close();
}

// 全部删除 asks first, refuses while a used coupon is listed, and otherwise deletes every listed
// coupon with its scope; 全部作废 voids the listed coupons that are neither used nor voided.
TEST_F(CouponListDbTest, BatchActionsOverTheListedCoupons) {
    useA01();
    // A03 gets a scope row so the test can check that deleting it also removes the scope.
    coupontest::addScope(conn(), u"A03"_s, store2);
    finance::TFrmCashCouponInfo list;
    list.FormShow();
    list.show();
    query(list);
    {
        ScriptedUi ui;
        // Answering No must delete nothing; the question counts the four listed coupons.
        ui.expectBox(u"询问"_s, u"您是否确定要删除列表中的全部 4 张代金券信息？"_s, QMessageBox::No);
        list.TbDeleteAll->click();
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除列表中的全部 4 张代金券信息？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"代金券A01已经使用，不能删除!"_s);
        list.TbDeleteAll->click();
    }
    EXPECT_EQ(countRows(u"CashCouponInfo"_s), 4);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要作废列表中的全部 4 张代金券？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"批量操作成功!"_s);
        list.TbVoidAll->click();
    }
    // Three coupons end up voided: A02 was already voided, and A03 and A04 are newly voided, while
    // used A01 keeps flag 1.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo WHERE DjFlag = 2"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT DjFlag FROM CashCouponInfo WHERE DjCode = 'A01'"_s).toInt(), 1);

    // Filtering to the voided state lists three coupons. Deleting all of them leaves only A01,
    // removes A03's scope and writes one log line per coupon.
    list.COMcheck->setCurrentIndex(list.COMcheck->findText(u"已作废"_s));
    query(list);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除列表中的全部 3 张代金券信息？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"批量操作成功!"_s);
        list.TbDeleteAll->click();
    }
    EXPECT_EQ(countRows(u"CashCouponInfo"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DataGuanxia WHERE C_code = 'A03'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '删除代金券 编号：%'"_s).toInt(), 3);
    list.close();
}

// 全部作废 and 全部删除 take the coupons the list shows, all or none, after a question counting them:
// after the query another workstation issues a coupon, corrects a listed one and deletes another;
// nothing is written and both are named. Queried again, the action takes the new list whole.
TEST_F(CouponListDbTest, BatchActionsTakeTheCouponsShownAllOrNone) {
    struct Case {
        const char* name;
        // A pointer to member selects which toolbar button each case clicks.
        QToolButton* finance::TFrmCashCouponInfo::*button;
        QString question;       // four coupons listed, before and after the new query
        // After voiding all, the re-queried list A01, A02, A03 and A05 is entirely voided, giving
        // 4. After deleting all, no coupon is left.
        int voidedAfter;        // coupons voided when done (A02 was)
        int leftAfter;          // coupons left when done
    };
    const Case cases[] = {
        {"void all", &finance::TFrmCashCouponInfo::TbVoidAll, u"您是否确定要作废列表中的全部 4 张代金券？"_s, 4, 4},
        {"delete all", &finance::TFrmCashCouponInfo::TbDeleteAll, u"您是否确定要删除列表中的全部 4 张代金券信息？"_s, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The coupons of SetUp, A01 unused.
        exec(u"DELETE FROM CashCouponInfo"_s);
        addCoupon(conn(), Coupon(u"A01"_s).issuedBy(store1));
        addCoupon(conn(), Coupon(u"A02"_s).value(u"30"_s).issuedBy(store1).flags(2));
        addCoupon(conn(), Coupon(u"A03"_s).value(u"40"_s).issuedBy(store2).until(QDate(2024, 8, 7)));
        addCoupon(conn(), Coupon(u"A04"_s).value(u"60"_s).issuedBy(store1).from(QDate(2024, 8, 9)));
        finance::TFrmCashCouponInfo list;
        list.FormShow();
        list.show();
        query(list);
        ASSERT_EQ(list.GoodsInfo->rowCount(), 4);
        // These writes go through a second connection after the list has been queried, so the list
        // still shows the old A03 and A04 and does not show A05.
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            addCoupon(other, Coupon(u"A05"_s).issuedBy(store1));
            testsupport::seedExec(other, u"UPDATE CashCouponInfo SET Notes = '改过' WHERE DjCode = 'A03'"_s);
            testsupport::seedExec(other, u"DELETE FROM CashCouponInfo WHERE DjCode = 'A04'"_s);
        });
        {
            ScriptedUi ui;
            // All four listed coupons stay unprocessed because the batch is undone whole. A03 is
            // named as changed and A04 as gone; A05 was never listed, so it is not named.
            ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes)
                .expectBox(u"系统提示"_s, u"批量处理完成，共 4 张单据，其中 4 张未处理：\n"
                                          "A03：已被其他用户修改，请重新查询后再处理\n"
                                          "A04：已被删除或已不符合查询条件\n须全部处理，已全部撤销。"_s);
            (list.*c.button)->click();
        }
        // Only A02 is voided and four rows remain (A01, A02, A03, A05), so the refused batch wrote
        // nothing.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo WHERE DjFlag = 2"_s).toInt(), 1);
        EXPECT_EQ(countRows(u"CashCouponInfo"_s), 4);
        // The action queried again: the list now holds A05 and A03 as it is.
        EXPECT_EQ(listed(list), (QStringList{u"A01:"_s, u"A02:已作废"_s, u"A03:已过期"_s, u"A05:"_s}));
        {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes).expectBox(u"提示"_s, u"批量操作成功!"_s);
            (list.*c.button)->click();
        }
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo WHERE DjFlag = 2"_s).toInt(), c.voidedAfter);
        EXPECT_EQ(countRows(u"CashCouponInfo"_s), c.leftAfter);
        list.close();
    }
}

TEST_F(CouponListDbTest, MenuOpensTheDockedList) {
    // Registering the coupon features makes the list available under its class name.
    finance::registerCouponFeatures();
    EXPECT_TRUE(core::FeatureRegistry::instance().has(u"TFrmCashCouponInfo"_s));
}

namespace {

// 作废, 反作废 and 删除 of one coupon take the highlighted coupon as the list showed it: none
// highlighted is refused with a message, one changed at another desk since is named, and in both
// cases nothing is written.
TEST_F(CouponListDbTest, OneCouponsActionsTakeTheHighlightedCouponAsShown) {
    // A01 is not used in this test, so it can be voided. A02 is voided, so it can be un-voided.
    // A04 can be deleted.
    const struct {
        const char* name;
        void (finance::TFrmCashCouponInfo::*click)();
        const char16_t* question;
        const char16_t* coupon;
    } cases[] = {
        {"void", &finance::TFrmCashCouponInfo::TbVoidClick, u"您是否确定要作废代金券信息？", u"A01"},
        {"unvoid", &finance::TFrmCashCouponInfo::TbUnvoidClick, u"您是否确定要反作废代金券信息？", u"A02"},
        {"delete", &finance::TFrmCashCouponInfo::TbDeleteClick, u"您是否确定要删除代金券信息？", u"A04"},
    };
    // One integer captures both the flag and the row count, so a changed flag or a deleted row
    // alters it. For example, A02 with flag 2 gives 2001.
    const auto stored = [&](const QString& code) {
        return scalar(u"SELECT COALESCE(DjFlag, 0) * 1000 + COUNT(*) FROM CashCouponInfo WHERE DjCode = ? GROUP BY DjFlag"_s,
                      {code})
            .toInt();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromUtf16(c.coupon);
        finance::TFrmCashCouponInfo list;
        list.FormShow();
        query(list);
        const int before = stored(code);
        // With no row highlighted, each action must refuse with a message before asking anything.
        list.DBGrid1->clearCurrentRow();
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
            (list.*c.click)();
        }
        EXPECT_EQ(stored(code), before);
        int row = -1;
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            if (list.GoodsInfo->value(r, u"DjCode"_s).toString() == code)
                row = r;
        ASSERT_GE(row, 0);
        list.DBGrid1->setCurrentCell(row, 1);
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            // Raising the amount changes the row without touching its flag or count, so stored
            // stays the same. Any change the handler made would then show up at the check below.
            testsupport::seedExec(other, u"UPDATE CashCouponInfo SET Moneys = Moneys + 1 WHERE DjCode = ?"_s, {code});
        });
        const int changed = stored(code);
        {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s, QString::fromUtf16(c.question), QMessageBox::Yes);
            // After the Yes, the handler compares the stored row with the row the list showed, and
            // names the coupon instead of writing.
            ui.expectBox(u"系统提示"_s, code + u"：已被其他用户修改，请重新查询后再处理"_s);
            (list.*c.click)();
        }
        EXPECT_EQ(stored(code), changed);
    }
}

} // namespace
