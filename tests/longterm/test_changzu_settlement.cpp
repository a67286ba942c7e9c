// The long-term settlement: the amounts as the dialog works them out, and the settlement
// procedure as the dialog calls it by position (running totals, the return alone, the refund's
// bounds, the state gate).

#include "support/DbTest.h"
#include "support/MoneyLiteral.h"
#include "support/ProcedureCalls.h"

#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "documents/OrderMoney.h"
#include "finance/ReceiptTestData.h"
#include "finance/ReceiptWriter.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"
#include "longterm/ChangzuSettlement.h"
#include "longterm/server/OrderSave.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {


std::optional<Money> om(const char* text) {
    return text ? std::optional<Money>(m(text)) : std::nullopt;
}

} // namespace

// 总应收 = the charges − the discount, 总欠款 = 总应收 − collected so far; every charge counts,
// the driver fee and the rescue too; amounts not given count as zero.
TEST(ChangzuSettlement, TotalAndOwedFromTheAmounts) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> charges;
        const char* discount;
        const char* collected;
        const char* total;
        const char* owed;
    } cases[] = {
        {{{"ZujinMoneys", "3000"}, {"CheshunMoney", "200"}}, "100", "1000", "3100", "2100"},
        {{{"ZujinMoneys", "3000"}, {"CheshunMoney", "200"}, {"DaijiaMoney", "150"}}, "100", "1000", "3250", "2250"},
        {{{"JiuyuanMoneys", "80.5"}, {"WeizhangMoney", "0.25"}, {"ShiguMoney", "1"}, {"YoufeeMoney", "1"},
          {"StopCarMoney", "1"}, {"QingjieMoney", "1"}, {"GoLuMoney", "1"}, {"ZhushuMoney", "1"}, {"OnterMoney", "1"}},
         nullptr, nullptr, "87.75", "87.75"},
        {{}, "50", nullptr, "-50", "-50"},
        {{{"ZujinMoneys", "3000"}, {"SumMoneys", "999"}, {"YajinMoneys", "5000"}}, nullptr, "3000", "3000", "0"},
    };
    for (const Case& c : cases) {
        longterm::ChangzuSettlement s;
        for (const auto& [column, amount] : c.charges)
            s.setCharge(QString::fromLatin1(column), m(amount));
        s.setDiscount(om(c.discount));
        s.setCollected(om(c.collected));
        EXPECT_EQ(s.total(), m(c.total)) << c.total;
        EXPECT_EQ(s.owed(), m(c.owed)) << c.owed;
    }

    // A charge changed again replaces its amount; emptied, it counts as zero.
    longterm::ChangzuSettlement s;
    s.setCharge(u"DaijiaMoney"_s, m("150"));
    s.setCharge(u"DaijiaMoney"_s, m("120"));
    EXPECT_EQ(s.total(), m("120"));
    s.setCharge(u"DaijiaMoney"_s, std::nullopt);
    EXPECT_EQ(s.total(), Money());
}

// 本次实收 = this time's collection − this time's refund.
TEST(ChangzuSettlement, NetOfThisTime) {
    const struct {
        const char* collection;
        const char* refund;
        const char* net;
    } cases[] = {{"500", "2000", "-1500"}, {"2100", nullptr, "2100"}, {nullptr, "300", "-300"}, {nullptr, nullptr, "0"}};
    for (const auto& c : cases) {
        longterm::ChangzuSettlement s;
        s.setThisTime(om(c.collection), om(c.refund));
        EXPECT_EQ(s.net(), m(c.net)) << c.net;
    }
}

namespace {

const QDateTime kChangzuSettlementNow(QDate(2026, 12, 10), QTime(9, 30));
const QString kJiesuan = u"P_RepChangzuInfoSave_Jiesuan"_s;
const QVariant N; // a position given as NULL

QVariant t(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

class ChangzuSettlementSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kChangzuSettlementNow);
    }
    void TearDown() override {
        db::Connection::setFixedClock({});
        DbTest::TearDown();
    }

    // A long-term order from 2026-09-01 08:00 billed by the year (one period): rent 3000,
    // collected 1000, deposit 5000 taken (`flags`).
    qint64 addOrder(int flags = 8, int kind = 2) {
        static int serial = 0;
        return scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, DanjuFlags, QixianType, CarBeginDate, CarEndDate, "
                      "ZujinMoneys, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, SyYajinMoney) VALUES (?, ?, ?, "
                      "'包年', '2026-09-01 08:00:00', '2026-12-01 08:00:00', 3000, 3000, 1000, 2000, 5000, 5000) "
                      "RETURNING FixNum"_s,
                      {u"CZ-%1"_s.arg(++serial, 4, 10, QLatin1Char('0')), kind, flags})
            .toLongLong();
    }

    // The 41 positions: the return at `returned` settled at `settled`, the amount due, this
    // time's collection and refund, totals a client read earlier (which the server ignores), and
    // the figures and the columns the dialog rests on as the order holds them now.
    QVariantList settlement(qint64 fixNum, const QVariant& returned, const QVariant& settled, const QVariant& due,
                            const QVariant& collection, const QVariant& refund) {
        QVariantList v(41);
        v[0] = fixNum;
        v[1] = t(u"CZ-0001");
        v[2] = returned;
        v[3] = t(u"S01");
        v[4] = t(u"还车");
        v[5] = t(u"150");
        v[6] = t(u"左前门划痕");
        v[7] = t(u"200");
        v[16] = t(u"100");
        v[17] = due;
        v[18] = t(u"99999"); // stale totals
        v[19] = t(u"99999");
        v[20] = t(u"2026-12-20");
        v[21] = settled;
        v[22] = settled.isNull() ? N : t(u"F01");
        v[23] = t(u"无违章");
        v[24] = t(u"ADMIN");
        v[25] = t(u"PC1");
        v[26] = t(u"-99999");
        v[27] = t(u"-99999");
        v[28] = t(u"结清");
        v[29] = collection;
        v[30] = refund;
        const char* loaded[] = {"ZujinMoneys",   "CarBeginDate", "CarEndDate",  "DaijiaMoney", "JiuyuanMoneys",
                                "SumShoukMoney", "YTYajinMoney", "HuanCarDate", "JiesuanDate"};
        for (int i = 0; i < 9; ++i)
            v[31 + i] = fixNum > 0 ? column(fixNum, loaded[i]) : N;
        v[40] = documents::server::ColumnsFingerprint(conn(), fixNum, documents::server::StageKeptColumns(kJiesuan));
        return v;
    }

    QString refusal(const QVariantList& values) { return testsupport::refusalOf(conn(), kJiesuan, values); }

    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(QString::fromLatin1(name)), {fixNum});
    }
    std::optional<Money> money(qint64 fixNum, const char* name) { return Money::fromDb(column(fixNum, name)); }
    QString when(qint64 fixNum, const char* name) {
        return db::dateTimeFromDb(column(fixNum, name)).toString(u"yyyy-MM-dd hh:mm"_s);
    }
};

// This time's collection and refund are added to the totals as stored, whatever totals the
// client sends; the return, the charges and the settlement are kept as sent, with the days used;
// the receivable is the server's: rent 3000 + driver 150 + damage 200 − discount 100.
TEST_F(ChangzuSettlementSaveDbTest, SettlementAddsThisTimeToTheStoredTotals) {
    const qint64 id = addOrder();
    // Picked up a day after the term's begin: the days used still run from the begin, as the
    // settlement dialog shows them (92, not 91).
    exec(u"UPDATE CarRepInfo SET QucheDate = '2026-09-02 08:00:00' WHERE FixNum = ?"_s, {id});
    ASSERT_EQ(refusal(settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), t(u"2100"),
                                 t(u"1000"))),
              QString());
    EXPECT_EQ(money(id, "SumShoukMoney"), m("3100"));
    EXPECT_EQ(money(id, "SumQKMoney"), m("150"));
    EXPECT_EQ(money(id, "LastShouMoney"), m("2100"));
    EXPECT_EQ(money(id, "YTYajinMoney"), m("1000"));
    EXPECT_EQ(money(id, "SyYajinMoney"), m("4000"));
    EXPECT_EQ(money(id, "LastYajinMoney"), m("1000"));
    EXPECT_EQ(money(id, "SumMoneys"), m("3250"));
    EXPECT_EQ(money(id, "DaijiaMoney"), m("150"));
    EXPECT_EQ(money(id, "CheshunMoney"), m("200"));
    EXPECT_EQ(money(id, "ZhekouMoney"), m("100"));
    EXPECT_EQ(when(id, "HuanCarDate"), u"2026-12-01 10:00"_s);
    EXPECT_EQ(when(id, "JiesuanDate"), u"2026-12-01 10:30"_s);
    EXPECT_EQ(column(id, "JiesuanMan").toString(), u"F01"_s);
    EXPECT_EQ(column(id, "JiesuanNote").toString(), u"结清"_s);
    EXPECT_EQ(column(id, "CheshunInfo").toString(), u"左前门划痕"_s);
    EXPECT_EQ(column(id, "UsCarDay").toLongLong(), 92);
    EXPECT_TRUE(column(id, "BenciSkMoney").isNull()) << "this time's amounts are not stored";

    // A second save with nothing this time changes only the return and charge data.
    ASSERT_EQ(refusal(settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), N, N)), QString());
    EXPECT_EQ(money(id, "SumShoukMoney"), m("3100"));
    EXPECT_EQ(money(id, "YTYajinMoney"), m("1000"));
}

// Saved again once settled (the dialog left open), the settlement keeps the charges and the
// discount the receivable was settled on, whatever is sent; this time's collection still counts.
TEST_F(ChangzuSettlementSaveDbTest, SettledOrderKeepsItsCharges) {
    const qint64 id = addOrder();
    ASSERT_EQ(refusal(settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), t(u"2100"), N)),
              QString());
    ASSERT_EQ(money(id, "SumMoneys"), m("3250"));

    QVariantList again = settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), t(u"150"), N);
    again[5] = t(u"900");  // driver fee
    again[13] = t(u"500"); // 过路费
    again[16] = N;         // discount dropped
    ASSERT_EQ(refusal(again), QString());
    EXPECT_EQ(money(id, "SumMoneys"), m("3250"));
    EXPECT_EQ(money(id, "GoLuMoney").value_or(Money()), Money());
    EXPECT_EQ(money(id, "DaijiaMoney"), m("150"));
    EXPECT_EQ(money(id, "ZhekouMoney"), m("100"));
    EXPECT_EQ(money(id, "SumShoukMoney"), m("3250"));
    EXPECT_EQ(money(id, "SumQKMoney").value_or(Money()), Money());
}

// A return alone leaves the order returned and not settled.
TEST_F(ChangzuSettlementSaveDbTest, ReturnOnlyLeavesTheOrderUnsettled) {
    const qint64 id = addOrder();
    ASSERT_EQ(refusal(settlement(id, t(u"2026-12-01 10:00"), N, t(u"3100"), N, N)), QString());
    EXPECT_FALSE(column(id, "HuanCarDate").isNull());
    EXPECT_TRUE(column(id, "JiesuanDate").isNull());
    EXPECT_TRUE(column(id, "JiesuanMan").isNull());
    EXPECT_EQ(money(id, "SumShoukMoney"), m("1000"));
    EXPECT_EQ(money(id, "SumQKMoney"), m("2250"));
}

// Refusals, each leaving the order as it was: a negative refund, a refund above the deposit
// remaining or of a deposit never taken, a void order, an order of another kind, no order.
TEST_F(ChangzuSettlementSaveDbTest, RefusalsLeaveTheOrderUntouched) {
    const qint64 open = addOrder();
    const qint64 notTaken = addOrder(0);
    const qint64 voided = addOrder(8 | 4);
    const qint64 rental = addOrder(8, 0);
    const struct {
        qint64 id;
        const char16_t* refund;
        const char16_t* message;
    } cases[] = {
        {open, u"-1", u"退押金金额不能为负数！"},
        {open, u"5000.01", u"退押金金额不能大于剩余押金！"},
        {notTaken, u"100", u"未收取押金，不能退押金操作！"},
        {voided, u"100", u"单据已作废，不能操作！"},
        {rental, u"100", u"单据类型不符！"},
        {-1, u"100", u"请选择租赁单后，才保存！"},
        {999999, u"100", u"单据不存在，可能已被删除！"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(settlement(c.id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), t(u"10"),
                                     t(c.refund))),
                  QString::fromUtf16(c.message));
    }
    for (qint64 id : {open, notTaken, voided, rental}) {
        EXPECT_TRUE(column(id, "HuanCarDate").isNull());
        EXPECT_EQ(money(id, "SumShoukMoney"), m("1000"));
        EXPECT_FALSE(money(id, "YTYajinMoney"));
    }

    // The whole deposit remaining may be refunded.
    ASSERT_EQ(refusal(settlement(open, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), N, t(u"5000"))),
              QString());
    EXPECT_EQ(money(open, "SyYajinMoney"), m("0"));
}

// One rule for the receivable in the order's save and its settlement: the rent of every started
// period of the term plus the charges less the discount. A window save after a return keeps the
// return's charges, and a three-month order at 3000 collected in full owes nothing once settled,
// whatever receivable the dialog sends.
TEST_F(ChangzuSettlementSaveDbTest, ReceivableIsOneRuleForSaveAndSettlement) {
    documents::server::DocumentRecord r;
    r.UserName = u"李四"_s;
    r.CarCPH = u"粤A00001"_s;
    r.QixianType = u"包月"_s;
    r.CarBeginDate = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
    r.CarEndDate = QDateTime(QDate(2026, 11, 30), QTime(8, 0));
    r.ZujinMoneys = m("3000");
    const qint64 id = longterm::server::P_RepChangzuInfoSave(conn(), r, {}, u"ADMIN"_s).fixNum;
    EXPECT_EQ(money(id, "SumMoneys"), m("9000"));
    exec(u"UPDATE CarRepInfo SET SumShoukMoney = 9000, SumQKMoney = 0 WHERE FixNum = ?"_s, {id});

    // A return with driver fee 150, damage 200 and discount 100.
    ASSERT_EQ(refusal(settlement(id, t(u"2026-11-30 10:00"), N, t(u"3000"), N, N)), QString());
    EXPECT_EQ(money(id, "SumMoneys"), m("9250"));
    EXPECT_EQ(money(id, "SumQKMoney"), m("250"));
    auto shown = documents::server::LoadDocument(conn(), id);
    ASSERT_TRUE(shown);
    longterm::server::P_RepChangzuInfoSave(conn(), *shown, {}, u"ADMIN"_s);
    EXPECT_EQ(money(id, "SumMoneys"), m("9250")) << "the return's charges stay";

    ASSERT_EQ(refusal(settlement(id, t(u"2026-11-30 10:00"), t(u"2026-11-30 10:30"), t(u"3000"), t(u"250"), N)),
              QString());
    EXPECT_EQ(money(id, "SumMoneys"), m("9250"));
    EXPECT_EQ(money(id, "SumQKMoney"), m("0"));
    // The rent actually charged, as the lists' 实际 and the settlement print show it.
    EXPECT_EQ(money(id, "ZujinSJMoneys"), m("9000"));
}

// A collection, a longer term, a rescue or a settlement saved at another workstation while the
// settlement dialog is open refuses the dialog's save: its figures rest on what it loaded, and the
// operator would collect twice or leave the new charges owed by nobody. Reopened, it saves.
TEST_F(ChangzuSettlementSaveDbTest, ChangeElsewhereWhileOpenIsRefused) {
    const struct {
        const char* what;
        std::function<void(db::Connection&, qint64)> elsewhere;
    } cases[] = {
        {"rent collected",
         [](db::Connection& c, qint64 id) {
             finance::WriteReceipt(c, receipttest::documentReceipt(finance::SyKindLongTerm, id, m("500"), u"长租收款"_s),
                                   documents::RentCollection({id, *documents::LoadOwedFigures(c, id), u"ADMIN"_s, u"PC2"_s}));
         }},
        {"term extended",
         [](db::Connection& c, qint64 id) {
             auto order = documents::server::LoadDocument(c, id);
             ASSERT_TRUE(order);
             order->CarEndDate = order->CarEndDate.addMonths(1);
             longterm::server::P_RepChangzuInfoSave(c, *order, {}, u"ADMIN"_s);
         }},
        {"rescue charged",
         [](db::Connection& c, qint64 id) {
             QVariantList v(14);
             v[0] = id;
             v[9] = t(u"80");
             testsupport::callByPosition(c, u"P_RepZulinInfoSave_Jiuyuan"_s, v);
         }},
    };
    for (const auto& c : cases) {
        const qint64 id = addOrder();
        const QVariantList opened = settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"),
                                               t(u"2100"), N);
        c.elsewhere(otherWorkstation(), id);
        const std::optional<Money> collected = money(id, "SumShoukMoney");

        EXPECT_EQ(refusal(opened), u"单据已被其他用户修改，请重新打开"_s) << c.what;
        EXPECT_TRUE(column(id, "HuanCarDate").isNull()) << c.what;
        EXPECT_EQ(money(id, "SumShoukMoney"), collected) << c.what;

        EXPECT_EQ(refusal(settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"), t(u"2100"), N)),
                  QString())
            << c.what;
    }

    // Settled at another workstation meanwhile: the second settlement would collect again.
    const qint64 id = addOrder();
    const QVariantList opened = settlement(id, t(u"2026-12-01 10:00"), t(u"2026-12-01 10:30"), t(u"3100"),
                                           t(u"2100"), N);
    testsupport::callByPosition(otherWorkstation(), kJiesuan, opened);
    EXPECT_EQ(refusal(opened), u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_EQ(money(id, "SumShoukMoney"), m("3100"));
}

// Two workstations open the settlement of an order returned and settled before. The first adds
// damage (车损) 200, which raises the receivable; the second, still showing no damage, saves after
// it and is refused: the damage and the receivable stay. Reopened, it shows the damage and saves.
TEST_F(ChangzuSettlementSaveDbTest, SecondWorkstationKeepsTheFirstsReturnCharges) {
    const qint64 id = addOrder();
    const auto shownNow = [&](const QVariant& damage, const QVariant& fines) {
        // Returned, not settled: a settled order keeps its charges.
        QVariantList v = settlement(id, t(u"2026-12-01 10:00"), N, t(u"3050"), N, N);
        v[7] = damage; // CheshunMoney
        v[8] = fines;  // WeizhangMoney
        return v;
    };
    ASSERT_EQ(refusal(shownNow(N, N)), QString());
    const Money due = *money(id, "SumMoneys");

    const QVariantList first = shownNow(t(u"200"), N);
    const QVariantList second = shownNow(N, t(u"50"));
    testsupport::callByPosition(otherWorkstation(), kJiesuan, first);
    EXPECT_EQ(money(id, "SumMoneys"), due + m("200"));

    EXPECT_EQ(refusal(second), u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_EQ(money(id, "CheshunMoney"), m("200"));
    EXPECT_FALSE(money(id, "WeizhangMoney"));
    EXPECT_EQ(money(id, "SumMoneys"), due + m("200"));
    EXPECT_EQ(money(id, "SumQKMoney"), due + m("200") - m("1000"));

    EXPECT_EQ(refusal(shownNow(t(u"200"), t(u"50"))), QString());
    EXPECT_EQ(money(id, "SumMoneys"), due + m("250"));
}
