// The money action behind every receipt: one transaction writes the ledger row, its number,
// the balance used, the coupons and the caller's document update, or nothing.

#include "CouponTestData.h"
#include "support/MoneyLiteral.h"
#include "ReceiptTestData.h"
#include "app/ServerCatalog.h"
#include "core/base/Refusal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/ReceiptWriter.h"
#include "support/DbTest.h"

#include <QTemporaryDir>
#include <utility>

using namespace Qt::StringLiterals;
using finance::Receipt;
using finance::WrittenReceipt;

namespace {


} // namespace

class ReceiptWriterDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        bank2 = receipttest::addAccount(conn(), 3, u"1003"_s, u"建行"_s);
        bank3 = receipttest::addAccount(conn(), 3, u"1004"_s, u"农行"_s);
        customer = receipttest::addCustomer(conn(), u"K001"_s, u"13800000001"_s, u"100"_s);
        rental = receipttest::addRental(conn(), u"ZL-0001"_s, u"K001"_s, store);
    }

    Receipt rentalReceipt(const char* amount) const {
        Receipt r;
        r.kind = finance::SyKindRental;
        r.businessId = rental;
        r.carCode = u"ZL-0001"_s;
        r.customCode = u"K001"_s;
        r.userName = u"客户K001"_s;
        r.departId = store;
        r.syMan = r.inputMan = u"ADMIN"_s;
        r.sumMoneys = m(amount);
        r.comeNote = u"租赁收押金"_s;
        return r;
    }

    // A settlement's net `net` with the deposit refund `refund` inside, no tenders yet.
    Receipt settlementNet(const char* net, const char* refund) const {
        Receipt r = rentalReceipt(net);
        r.comeNote = u"租赁结算收款"_s;
        r.refundWithin = finance::RefundWithin{m(refund), u"租赁退押金"_s, u"押金抵扣"_s};
        return r;
    }

    // Writes `r` on an empty ledger and the same action again, which books nothing more.
    WrittenReceipt writeAndRetry(const Receipt& r) {
        exec(u"DELETE FROM FinSyInfo"_s);
        const WrittenReceipt first = finance::WriteReceipt(conn(), r, receipttest::lockingDocument());
        const WrittenReceipt again = finance::WriteReceipt(conn(), r, receipttest::lockingDocument());
        EXPECT_EQ(again.syRecnum, first.syRecnum);
        EXPECT_EQ(again.amount, *r.sumMoneys);
        return first;
    }

    Money balance() { return Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})).value(); }

    int store = 0, cash = 0, bank = 0, bank2 = 0, bank3 = 0;
    qint64 customer = 0, rental = 0;
};

// Every tender of a document receipt lands in its columns; the balance use moves the
// customer's balance with its movement row; the caller's update sees the number and amount
// and runs in the same transaction.
TEST_F(ReceiptWriterDbTest, DocumentReceiptWithEveryTender) {
    Receipt r = rentalReceipt("230");
    r.cash = {cash, m("100")};
    r.bank = {bank, m("50")};
    r.bank2 = {bank2, m("20")};
    r.bank3 = {bank3, m("10")};
    r.hyMoney = m("30");
    for (const QString code : {u"Q1"_s, u"Q2"_s})
        coupontest::addCoupon(conn(), coupontest::Coupon(code).value(u"10"_s).from(QDate(2000, 1, 1)).until(QDate(2100, 1, 1)));
    r.couponCodes = u" Q1，Q2 "_s;
    r.couponMoney = m("15");
    r.otherName = u"支付宝"_s;
    r.otherMoney = m("5");
    WrittenReceipt seen;
    const auto update = receipttest::lockingDocument([&](db::Connection& c, const WrittenReceipt& wr) {
        seen = wr;
        testsupport::seedExec(
            c, u"UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + ? WHERE FixNum = ?"_s,
            {wr.amount.toDb(), rental});
    });
    const WrittenReceipt w = finance::WriteReceipt(conn(), r, update);

    EXPECT_EQ(seen.danJucode, w.danJucode);
    EXPECT_EQ(w.amount, m("230"));
    EXPECT_TRUE(w.danJucode.startsWith(u"SK"_s)) << w.danJucode.toStdString();
    db::Query q(conn(), u"SELECT DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, DepartID, SyMan, InputMan, "
                        "SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, BankID3, BankMoney3, "
                        "HYMoney, DJQCodeList, DJQMoney, OnthName, OnthMoney, ComeNote, SyDate, InputDate "
                        "FROM FinSyInfo WHERE SyRecnum = ?"_s);
    q.bind(w.syRecnum).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), w.danJucode);
    EXPECT_EQ(q.integer(1), 0);
    EXPECT_EQ(q.integer(2), 0);
    EXPECT_EQ(q.integer(3), rental);
    EXPECT_EQ(q.text(4), u"ZL-0001"_s);
    EXPECT_EQ(q.text(5), u"K001"_s);
    EXPECT_EQ(q.integer(6), store);
    EXPECT_EQ(q.text(7), u"ADMIN"_s);
    EXPECT_EQ(q.money(9), m("230"));
    EXPECT_EQ(q.integer(10), cash);
    EXPECT_EQ(q.money(11), m("100"));
    EXPECT_EQ(q.integer(12), bank);
    EXPECT_EQ(q.money(13), m("50"));
    EXPECT_EQ(q.integer(14), bank2);
    EXPECT_EQ(q.money(15), m("20"));
    EXPECT_EQ(q.integer(16), bank3);
    EXPECT_EQ(q.money(17), m("10"));
    EXPECT_EQ(q.money(18), m("30"));
    EXPECT_EQ(q.text(19), u"Q1，Q2"_s);
    EXPECT_EQ(q.money(20), m("15"));
    EXPECT_EQ(q.text(21), u"支付宝"_s);
    EXPECT_EQ(q.money(22), m("5"));
    EXPECT_EQ(q.text(23), u"租赁收押金"_s);
    EXPECT_TRUE(q.dateTime(24).isValid());
    EXPECT_TRUE(q.dateTime(25).isValid());

    EXPECT_EQ(balance(), m("70"));
    db::Query x(conn(), u"SELECT XFtype, OldCzMoneys, CzMoneys, Notes, XFCode FROM CustomInfo_Xf WHERE CustomID = ?"_s);
    x.bind(customer).exec();
    ASSERT_TRUE(x.next());
    EXPECT_EQ(x.integer(0), 1);
    EXPECT_EQ(x.money(1), m("100"));
    EXPECT_EQ(x.money(2), m("-30"));
    EXPECT_EQ(x.text(3), u"抵扣余额"_s);
    EXPECT_FALSE(x.text(4).isEmpty());
    EXPECT_FALSE(x.next());
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {rental})), m("230"));
}

// Money on a document is booked only through the document's gate, and the gate comes first: a
// receipt of any document kind without one is refused, a gate's refusal leaves no ledger row, no
// balance used and no number taken, and the gate runs before this receipt's row exists.
TEST_F(ReceiptWriterDbTest, DocumentReceiptsPassTheirGateFirst) {
    Receipt r = rentalReceipt("100");
    r.cash = {cash, m("70")};
    r.hyMoney = m("30");
    for (const int kind : {finance::SyKindAffiliation, finance::SyKindLongTerm, finance::SyKindReservation,
                           finance::SyKindRental}) {
        SCOPED_TRACE(kind);
        r.kind = kind;
        EXPECT_THROW(finance::WriteReceipt(conn(), r), db::Error);
        EXPECT_THROW(finance::WriteReceipt(conn(), r, [](db::Connection&, const WrittenReceipt&) {}), db::Error);
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

    r.kind = finance::SyKindRental;
    const QVariant counter = scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s);
    int rowsSeenByTheGate = -1;
    const auto refusing = finance::DocumentUpdate::gated([&](db::Connection& c, const Receipt&) {
        rowsSeenByTheGate = c.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt();
        throw db::Refused(u"租金收银"_s, u"单据已作废，不能操作！"_s);
    });
    EXPECT_THROW(finance::WriteReceipt(conn(), r, refusing), db::Refused);
    EXPECT_EQ(rowsSeenByTheGate, 0);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(balance(), m("100"));
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s), counter);

    rowsSeenByTheGate = -1;
    const auto passing = finance::DocumentUpdate::gated([&](db::Connection& c, const Receipt&) {
        rowsSeenByTheGate = c.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt();
    });
    finance::WriteReceipt(conn(), r, passing);
    EXPECT_EQ(rowsSeenByTheGate, 0);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// A free entry: no business record, only the typed number; empty tenders stay NULL and an
// account tender without amount writes no account.
TEST_F(ReceiptWriterDbTest, FreeEntryWritesOnlyGivenTenders) {
    Receipt r;
    r.kind = finance::SyKindFree;
    r.businessId = -1;
    r.carCode = u"手工-7"_s;
    r.departId = store;
    r.syMan = r.inputMan = u"ADMIN"_s;
    r.sumMoneys = m("-50");
    r.cash = {cash, m("-50")};
    r.bank = {bank, std::nullopt};
    r.comeNote = u"其他收款"_s;
    const WrittenReceipt w = finance::WriteReceipt(conn(), r);
    db::Query q(conn(), u"SELECT FixNum, SumMoneys, CashMoney, BankID, BankMoney, HYMoney, CustomCode FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), -1);
    EXPECT_EQ(q.money(1), m("-50"));
    EXPECT_EQ(q.money(2), m("-50"));
    for (int c : {3, 4, 5, 6})
        EXPECT_TRUE(q.isNull(c)) << c;
    EXPECT_EQ(w.amount, m("-50"));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
}

// What the operator must correct is refused before anything is written; tenders within
// 0.0001 of the amount are accepted.
TEST_F(ReceiptWriterDbTest, RefusesTendersThatDoNotHold) {
    struct Case {
        const char* name;
        std::function<void(Receipt&)> change;
        const char16_t* refusal; // nullptr: accepted
    };
    const Case cases[] = {
        {"differs by 0.01", [&](Receipt& r) { r.cash = {cash, m("99.99")}; }, u"收银明细金额和收银金额不等，请检查后才保存！"},
        {"within 0.0001", [&](Receipt& r) { r.cash = {cash, m("99.9999")}; }, nullptr},
        {"bank without account", [&](Receipt& r) { r.bank = {std::nullopt, m("100")}; }, u"请选择银行科目！"},
        {"typed account", [&](Receipt& r) { r.bank3 = {0, m("100")}; }, u"请选择银行科目3！"},
        {"negative balance use",
         [&](Receipt& r) { r.cash = {cash, m("130")}; r.hyMoney = m("-30"); }, u"冲抵余额不能为负数！"},
        {"balance exceeded",
         [&](Receipt& r) { r.cash = {cash, m("-0.01")}; r.hyMoney = m("100.01"); }, u"客户余额不足！"},
        {"coupon amount without numbers",
         [&](Receipt& r) { r.cash = {cash, m("90")}; r.couponMoney = m("10"); }, u"请输入代金券号，多个代金券用逗号隔开！"},
        {"other amount without name",
         [&](Receipt& r) { r.cash = {cash, m("90")}; r.otherMoney = m("10"); }, u"请输入其他项目名称！"},
        {"no amount", [&](Receipt& r) { r.sumMoneys.reset(); }, u"请输入收银金额！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM FinSyInfo"_s);
        Receipt r = rentalReceipt("100");
        c.change(r);
        if (!c.refusal) {
            EXPECT_NO_THROW(finance::WriteReceipt(conn(), r, receipttest::lockingDocument()));
            EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
            continue;
        }
        try {
            finance::WriteReceipt(conn(), r, receipttest::lockingDocument());
            ADD_FAILURE() << "accepted";
        } catch (const core::Refusal& e) {
            EXPECT_EQ(e.text(), QString::fromUtf16(c.refusal));
        }
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        EXPECT_EQ(balance(), m("100"));
    }
}

// A failure in the caller's update undoes the ledger row, the balance deducted and the number
// taken, so saving again books the money once.
TEST_F(ReceiptWriterDbTest, FailingDocumentUpdateLeavesNothing) {
    Receipt r = rentalReceipt("100");
    r.cash = {cash, m("70")};
    r.hyMoney = m("30");
    const QVariant counter = scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s);
    const auto failing = receipttest::lockingDocument([](db::Connection& c, const WrittenReceipt&) {
        testsupport::seedExec(c, u"UPDATE CarRepInfo SET NoSuchColumn = 1"_s);
    });
    EXPECT_THROW(finance::WriteReceipt(conn(), r, failing), db::Error);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
    EXPECT_EQ(balance(), m("100"));
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s), counter);

    const WrittenReceipt w = finance::WriteReceipt(conn(), r, receipttest::lockingDocument());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
    EXPECT_EQ(balance(), m("70"));
    EXPECT_FALSE(w.danJucode.isEmpty());
}

// Saving the same action again (its commit's answer was lost) finds the row it booked: one
// ledger row, the balance and the document moved once, the same number returned.
TEST_F(ReceiptWriterDbTest, TheSameActionSavedAgainBooksOnce) {
    Receipt r = rentalReceipt("100");
    r.cash = {cash, m("70")};
    r.hyMoney = m("30");
    const auto update = receipttest::lockingDocument([&](db::Connection& c, const WrittenReceipt& wr) {
        testsupport::seedExec(
            c, u"UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + ? WHERE FixNum = ?"_s,
            {wr.amount.toDb(), rental});
    });
    const WrittenReceipt first = finance::WriteReceipt(conn(), r, update);
    const WrittenReceipt again = finance::WriteReceipt(conn(), r, update);
    EXPECT_EQ(again.syRecnum, first.syRecnum);
    EXPECT_EQ(again.danJucode, first.danJucode);
    EXPECT_EQ(again.amount, m("100"));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
    EXPECT_EQ(balance(), m("70"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {rental})), m("100"));

    // Another action with the same tenders is booked as its own.
    Receipt other = rentalReceipt("100");
    other.cash = {cash, m("100")};
    finance::WriteReceipt(conn(), other, receipttest::lockingDocument());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
}

// A settlement's net with a deposit refund inside: the collection and the refund are two rows of
// one number, each under its own summary; the tenders given for the net go with the row on the
// net's side, the part the two settle between them is the other item 押金抵扣 on both, so each
// row adds up and the accounts move by the net alone. The same action saved again books neither
// row twice.
TEST_F(ReceiptWriterDbTest, CollectionAndDepositRefundInOneNetAreTwoRowsBookedOnce) {
    struct Case {
        const char* net;
        const char* refund;
        const char* collectionCash; // the tenders of the collection row
        const char* collectionBalance;
        const char* collectionOffset;
        const char* refundCash; // the tenders of the refund row
        const char* refundOffset;
    } cases[] = {
        {"-2500", "3000", nullptr, nullptr, "500", "-2500", "-500"},
        {"2500", "500", "2470", "30", "500", nullptr, "-500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.net);
        Receipt r = settlementNet(c.net, c.refund);
        if (m(c.net) < Money()) {
            r.cash = {cash, m(c.net)};
        } else {
            r.cash = {cash, m(c.net) - m("30")};
            r.hyMoney = m("30");
        }
        const WrittenReceipt first = writeAndRetry(r);

        db::Query q(conn(), u"SELECT ComeNote, SumMoneys, CashMoney, HYMoney, OnthName, OnthMoney, DanJucode "
                            "FROM FinSyInfo ORDER BY SyRecnum"_s);
        q.exec();
        const auto amount = [&](int column) { return q.money(column); };
        const auto given = [](const char* text) { return text ? std::optional<Money>(m(text)) : std::nullopt; };
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), u"租赁结算收款"_s);
        EXPECT_EQ(amount(1), m(c.net) + m(c.refund));
        EXPECT_EQ(amount(2), given(c.collectionCash));
        EXPECT_EQ(amount(3), given(c.collectionBalance));
        EXPECT_EQ(q.text(4), u"押金抵扣"_s);
        EXPECT_EQ(amount(5), given(c.collectionOffset));
        EXPECT_EQ(q.text(6), first.danJucode);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), u"租赁退押金"_s);
        EXPECT_EQ(amount(1), -m(c.refund));
        EXPECT_EQ(amount(2), given(c.refundCash));
        EXPECT_EQ(amount(5), given(c.refundOffset));
        EXPECT_EQ(q.text(6), first.danJucode);
        EXPECT_FALSE(q.next()) << "booked once";
    }
    EXPECT_EQ(balance(), m("70")) << "the balance used once";
}

// The net of a collection and a refund paid with the other item (a store books mobile payments
// there): the row on the net's side is two rows of its summary, the net with its other item and
// the settled part with 押金抵扣, so the other item is not asked to carry both. Every row adds up,
// the rows add up to the net, and the action saved again books none of the three twice.
TEST_F(ReceiptWriterDbTest, NetPaidWithTheOtherItemBooksTheSettledPartApart) {
    struct Row {
        const char16_t* summary;
        const char* amount;
        const char16_t* otherName;
    };
    struct Case {
        const char* net;
        const char* refund;
        std::vector<Row> rows;
    } cases[] = {
        {"-2500", "3000", {{u"租赁结算收款", "500", u"押金抵扣"}, {u"租赁退押金", "-2500", u"支付宝"},
                           {u"租赁退押金", "-500", u"押金抵扣"}}},
        {"2500", "500", {{u"租赁结算收款", "2500", u"支付宝"}, {u"租赁结算收款", "500", u"押金抵扣"},
                         {u"租赁退押金", "-500", u"押金抵扣"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.net);
        Receipt r = settlementNet(c.net, c.refund);
        r.otherName = u"支付宝"_s;
        r.otherMoney = m(c.net);
        const WrittenReceipt first = writeAndRetry(r);

        db::Query q(conn(), u"SELECT ComeNote, SumMoneys, OnthName, OnthMoney, DanJucode FROM FinSyInfo "
                            "ORDER BY SyRecnum"_s);
        q.exec();
        for (const Row& row : c.rows) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text(0), QString::fromUtf16(row.summary));
            EXPECT_EQ(q.money(1), m(row.amount));
            EXPECT_EQ(q.text(2), QString::fromUtf16(row.otherName));
            EXPECT_EQ(q.money(3), m(row.amount)) << "the row adds up";
            EXPECT_EQ(q.text(4), first.danJucode);
        }
        EXPECT_FALSE(q.next()) << "booked once";
    }
}

// The connection drops in the middle of the action: the action fails with nothing booked, the
// next action opens the connection again, and saving again books the money once.
TEST_F(ReceiptWriterDbTest, DroppedConnectionFailsTheActionAndTheRetryBooksOnce) {
    if (!isPostgres())
        GTEST_SKIP() << "a dropped server connection is PostgreSQL's";
    Receipt r = rentalReceipt("100");
    r.cash = {cash, m("100")};
    bool dropped = false;
    const auto dropOnce = receipttest::lockingDocument([&](db::Connection& c, const WrittenReceipt&) {
        if (!std::exchange(dropped, true))
            c.scalar(u"SELECT pg_terminate_backend(pg_backend_pid())"_s);
    });
    EXPECT_THROW(finance::WriteReceipt(conn(), r, dropOnce), db::Error);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    const WrittenReceipt w = finance::WriteReceipt(conn(), r, dropOnce);
    EXPECT_EQ(finance::WriteReceipt(conn(), r, receipttest::lockingDocument()).syRecnum, w.syRecnum);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// The balance customer: a code wins over another customer's phone; a phone is used only when
// no code matches; two customers with the phone are refused; stopped customers are skipped.
TEST_F(ReceiptWriterDbTest, BalanceCustomerByCodeThenPhone) {
    receipttest::addCustomer(conn(), u"13800000001"_s, u"13900000000"_s, u"5"_s); // code = K001's phone
    receipttest::addCustomer(conn(), u"K002"_s, u"13700000000"_s, u"7"_s);
    receipttest::addCustomer(conn(), u"K003"_s, u"13600000000"_s, u"8"_s);
    receipttest::addCustomer(conn(), u"K004"_s, u"13600000000"_s, u"9"_s);
    receipttest::addCustomer(conn(), u"K005"_s, u"13500000000"_s, u"9"_s, 1); // stopped

    EXPECT_EQ(finance::FindBalanceCustomer(conn(), u"13800000001"_s)->customCode, u"13800000001"_s);
    EXPECT_EQ(finance::FindBalanceCustomer(conn(), u" 13700000000 "_s)->customCode, u"K002"_s);
    EXPECT_EQ(finance::FindBalanceCustomer(conn(), u"K002"_s)->balance, m("7"));
    EXPECT_FALSE(finance::FindBalanceCustomer(conn(), u"K005"_s));
    EXPECT_FALSE(finance::FindBalanceCustomer(conn(), u"13500000000"_s));
    EXPECT_FALSE(finance::FindBalanceCustomer(conn(), u"1370000000%"_s));
    EXPECT_THROW(finance::FindBalanceCustomer(conn(), u"13600000000"_s), core::Refusal);

    // The customer is the one the document names when the receipt is booked.
    exec(u"UPDATE CarRepInfo SET CustomCode = '13600000000' WHERE FixNum = ?"_s, {rental});
    Receipt r = rentalReceipt("10");
    r.hyMoney = m("10");
    EXPECT_THROW(finance::WriteReceipt(conn(), r, receipttest::lockingDocument()), core::Refusal);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// Two workstations that both saw a balance of 100 each try to use 60 of it: the second is
// refused, its row is not written, and the balance never goes below zero.
class ReceiptTwoWorkstationsDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::usingPostgres()) {
            first = testsupport::openFreshDatabase();
        } else {
            ASSERT_TRUE(dir.isValid());
            db::ConnectionSettings s;
            s.sqliteFile = dir.filePath(u"receipts.db"_s);
            first = std::make_unique<db::Connection>(s);
            first->open();
            app::prepareDatabase(*first);
        }
        second = testsupport::openSecondConnection(*first);
    }
    void TearDown() override {
        second.reset();
        testsupport::dropFreshDatabase(std::move(first));
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> first, second;
};

TEST_F(ReceiptTwoWorkstationsDbTest, SecondUseOfTheSameBalanceIsRefused) {
    const int store = receipttest::addStore(*first, u"一号店"_s);
    const qint64 customer = receipttest::addCustomer(*first, u"K001"_s, u"13800000001"_s, u"100"_s);
    const auto receiptFor = [&](db::Connection& c) {
        Receipt r;
        r.kind = finance::SyKindRental;
        r.businessId = receipttest::addRental(c, u"ZL-%1"_s.arg(quintptr(&c)), u"K001"_s, store);
        r.customCode = u"K001"_s;
        r.departId = store;
        r.inputMan = r.syMan = u"ADMIN"_s;
        r.sumMoneys = m("60");
        r.hyMoney = m("60");
        return r;
    };
    const Receipt a = receiptFor(*first);
    const Receipt b = receiptFor(*second);

    finance::WriteReceipt(*first, a, receipttest::lockingDocument());
    try {
        finance::WriteReceipt(*second, b, receipttest::lockingDocument());
        ADD_FAILURE() << "the balance was used twice";
    } catch (const core::Refusal& e) {
        EXPECT_EQ(e.text(), u"客户余额不足！"_s);
    }
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt(), 1);
    EXPECT_EQ(Money::fromDb(first->scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              m("40"));
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CustomInfo_Xf"_s).toInt(), 1);
}
