#include "CouponTestData.h"
#include "app/ServerCatalog.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/CouponRoutines.h"
#include "support/DbTest.h"

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using coupontest::addCoupon;
using coupontest::addScope;
using coupontest::Coupon;

namespace {

const QDateTime kNow(QDate(2024, 8, 8), QTime(10, 30));

} // namespace

class CouponRoutinesDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store1 = coupontest::addStore(conn(), u"一号店"_s);
        store2 = coupontest::addStore(conn(), u"二号店"_s);
        store3 = coupontest::addStore(conn(), u"三号店"_s);
    }
    int store1 = 0;
    int store2 = 0;
    int store3 = 0;
};

TEST(CouponCodes, SplitTakesEitherCommaAndTrims) {
    EXPECT_EQ(finance::SplitCouponCodes(u"A01，A02"_s), (QStringList{u"A01"_s, u"A02"_s}));
    EXPECT_EQ(finance::SplitCouponCodes(u" A01 , A02,，"_s), (QStringList{u"A01"_s, u"A02"_s}));
    EXPECT_TRUE(finance::SplitCouponCodes(u" , "_s).isEmpty());
}

// Every listed coupon must exist, be unused, in date (whole days) and valid for the store; the
// refusal names the first coupon that is not, and the face values of all are summed.
TEST_F(CouponRoutinesDbTest, StateNamesTheFirstCouponThatMayNotPay) {
    addCoupon(conn(), Coupon(u"A01"_s).issuedBy(store1));
    addCoupon(conn(), Coupon(u"A02"_s).value(u"50.5"_s).issuedBy(store1));
    addCoupon(conn(), Coupon(u"DAY"_s).from(QDate(2024, 8, 8)).until(QDate(2024, 8, 8)));
    addCoupon(conn(), Coupon(u"USED"_s).flags(1));
    addCoupon(conn(), Coupon(u"BOTH"_s).flags(3));
    addCoupon(conn(), Coupon(u"VOID"_s).flags(2));
    addCoupon(conn(), Coupon(u"LATER"_s).from(QDate(2024, 8, 9)).until(QDate(2024, 9, 1)));
    addCoupon(conn(), Coupon(u"OLD"_s).from(QDate(2024, 7, 1)).until(QDate(2024, 8, 7)));
    addCoupon(conn(), Coupon(u"ODD"_s).from(QDate(2024, 8, 10)).until(QDate(2024, 8, 1)));
    addCoupon(conn(), Coupon(u"S23"_s));
    addScope(conn(), u"S23"_s, store2);
    addScope(conn(), u"S23"_s, store3);
    // A staff member whose code is a coupon's number: his store jurisdiction is no coupon scope.
    addCoupon(conn(), Coupon(u"0007"_s));
    addScope(conn(), u"0007"_s, store2, 0);

    struct Case {
        const char16_t* codes;
        int store;
        const char16_t* problem;
        const char* faceValue;
    };
    const Case cases[] = {
        {u"A01", 1, u"", "100.00"},
        {u"A01，A02", 1, u"", "150.50"},
        {u" A01 , A02 ,", 1, u"", "150.50"},
        {u"DAY", 1, u"", "100.00"},
        {u"USED", 1, u"代金券USED已使用", "100.00"},
        {u"BOTH", 1, u"代金券BOTH已使用", "100.00"},
        {u"VOID", 1, u"代金券VOID已作废", "100.00"},
        {u"LATER", 1, u"代金券LATER未开始", "100.00"},
        {u"OLD", 1, u"代金券OLD已过期", "100.00"},
        {u"ODD", 1, u"代金券ODD未开始已过期", "100.00"},
        {u"NOPE", 1, u"代金券NOPE不存在", "0.00"},
        {u"A01,NOPE,USED", 1, u"代金券NOPE不存在", "200.00"},
        {u"A01,A01", 1, u"代金券A01重复", "100.00"},
        {u"S23", 2, u"", "100.00"},
        {u"S23", 5, u"代金券S23非本店使用范围", "100.00"},
        {u"0007", 5, u"", "100.00"},
        {u"OLD,S23", 5, u"代金券OLD已过期", "200.00"},
    };
    for (const auto& c : cases) {
        const int store = c.store == 1 ? store1 : c.store == 2 ? store2 : 999;
        const auto state = finance::GetCouponState(conn(), QString::fromUtf16(c.codes), store, kNow);
        SCOPED_TRACE(QString::fromUtf16(c.codes).toStdString());
        EXPECT_EQ(state.problem, QString::fromUtf16(c.problem));
        EXPECT_EQ(state.usable(), QString::fromUtf16(c.problem).isEmpty());
        EXPECT_EQ(state.faceValue.toText2(), QString::fromLatin1(c.faceValue));
    }
    // A scoped coupon outside its scope also names the other reason.
    EXPECT_EQ(finance::GetCouponState(conn(), u"S23"_s, std::nullopt, kNow).problem, u"代金券S23非本店使用范围"_s);
}

// As the receipt dialog calls it: checked first, then used inside the transaction that writes the
// receipt. The use records the receipt, the time and the using store, and keeps the issuing store.
TEST_F(CouponRoutinesDbTest, UseMarksTheCouponsOfTheReceipt) {
    addCoupon(conn(), Coupon(u"A01"_s).issuedBy(store1));
    addCoupon(conn(), Coupon(u"A02"_s).value(u"20"_s).issuedBy(store1));
    addScope(conn(), u"A02"_s, store2);
    const auto state = finance::GetCouponState(conn(), u"A01，A02"_s, store2, kNow);
    ASSERT_TRUE(state.usable()) << state.problem.toStdString();
    {
        db::Transaction tx(conn());
        testsupport::seedExec(
            conn(),
            u"INSERT INTO FinSyInfo (SyType, DanJucode, SumMoneys, DJQCodeList, DJQMoney) VALUES (0, 'SK001', 120, 'A01，A02', 120)"_s);
        finance::UseCoupons(conn(), u"A01，A02"_s, u"SK001"_s, store2, kNow);
        tx.commit();
    }
    db::Query q(conn(), u"SELECT DjCode, DjFlag, SyDate, SyDepartID, DepartID, SyDanCode, SyMoneys FROM CashCouponInfo ORDER BY DjCode"_s);
    q.exec();
    for (const char16_t* code : {u"A01", u"A02"}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), QString::fromUtf16(code));
        EXPECT_EQ(q.integer(1), 1);
        EXPECT_EQ(q.dateTime(2), kNow);
        EXPECT_EQ(q.integer(3), store2);
        EXPECT_EQ(q.integer(4), store1);
        EXPECT_EQ(q.text(5), u"SK001"_s);
    }
    EXPECT_EQ(q.money(6)->toText2(), u"20.00"_s);
    EXPECT_EQ(finance::GetCouponState(conn(), u"A01"_s, store2, kNow).problem, u"代金券A01已使用"_s);
}

// A coupon that can no longer be taken stops the use with its number, and the caller's rollback
// leaves every coupon of the receipt as it was.
TEST_F(CouponRoutinesDbTest, UseRefusesACouponThatMayNotPay) {
    addCoupon(conn(), Coupon(u"A01"_s));
    addCoupon(conn(), Coupon(u"USED"_s).flags(1));
    addCoupon(conn(), Coupon(u"S2"_s));
    addScope(conn(), u"S2"_s, store2);
    struct Case {
        const char16_t* codes;
        const char16_t* named;
    };
    const Case cases[] = {
        {u"A01,USED", u"代金券USED已使用"},
        {u"A01,NOPE", u"代金券NOPE不存在"},
        {u"A01,S2", u"代金券S2非本店使用范围"},
        {u"A01,A01", u"代金券A01重复"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.codes).toStdString());
        db::Transaction tx(conn());
        try {
            finance::UseCoupons(conn(), QString::fromUtf16(c.codes), u"SK009"_s, store1, kNow);
            ADD_FAILURE() << "used";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.named))) << e.text().toStdString();
        }
        tx.rollback();
        EXPECT_EQ(scalar(u"SELECT DjFlag FROM CashCouponInfo WHERE DjCode = 'A01'"_s).toInt(), 0);
    }
    // An expired coupon is refused even when the receipt did not check first.
    db::Transaction tx(conn());
    EXPECT_THROW(finance::UseCoupons(conn(), u"A01"_s, u"SK010"_s, store1, kNow.addDays(30)), db::Error);
}

// Two workstations take the same coupon: both checks pass, the first use commits, and the second
// workstation's use is refused inside its own transaction.
TEST(CouponWorkstationsDbTest, SecondWorkstationCannotUseTheSameCoupon) {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> first;
    if (testsupport::usingPostgres()) {
        first = testsupport::openFreshDatabase();
    } else {
        ASSERT_TRUE(dir.isValid());
        db::ConnectionSettings s;
        s.sqliteFile = dir.filePath(u"coupons.db"_s);
        first = std::make_unique<db::Connection>(s);
        first->open();
        app::prepareDatabase(*first);
    }
    const int store = coupontest::addStore(*first, u"一号店"_s);
    addCoupon(*first, Coupon(u"A01"_s));
    auto second = testsupport::openSecondConnection(*first);

    EXPECT_TRUE(finance::GetCouponState(*first, u"A01"_s, store, kNow).usable());
    EXPECT_TRUE(finance::GetCouponState(*second, u"A01"_s, store, kNow).usable());
    {
        db::Transaction tx(*first);
        finance::UseCoupons(*first, u"A01"_s, u"SK001"_s, store, kNow);
        tx.commit();
    }
    {
        db::Transaction tx(*second);
        try {
            finance::UseCoupons(*second, u"A01"_s, u"SK002"_s, store, kNow);
            ADD_FAILURE() << "the coupon was used twice";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), u"代金券A01已使用"_s);
        }
    }
    EXPECT_EQ(second->scalar(u"SELECT SyDanCode FROM CashCouponInfo WHERE DjCode = 'A01'"_s).toString(), u"SK001"_s);
    second.reset();
    testsupport::dropFreshDatabase(std::move(first));
}
