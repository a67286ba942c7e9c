// What a settlement leaves beside the order: this time's collection and deposit refund as two
// ledger rows the management reports read rightly (rent or deposit taken, deposit paid back),
// whose tenders add up to the net the operator paid or received; and the customer's points, given
// at the customer type's rate when the order is settled and taken back when it is no longer.

#include "documents/StageTestSupport.h"
#include "finance/ReceiptTestData.h"

#include "documents/DocumentActions.h"
#include "documents/OrderMoney.h"
#include "finance/ReceiptWriter.h"
#include "longterm/UntChangzuJiesuan.h"
#include "rental/stages/UntHuanCarJiesuan.h"
#include "reports/server/SummaryReports.h"
#include "reservations/UntYuyueQuxiao.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;
using reports::ReportTable;
using testsupport::ScriptedUi;

namespace {

const QDate kSettlementDay(2026, 12, 1);

// One ledger row as the case expects it.
struct Row {
    const char16_t* summary;
    const char* amount;
};

// A stage that nets a deposit refund against a collection, and what it must leave.
struct NetStageCase {
    const char* name;
    int kind;               // CarRepInfo.FixType
    const char* collection; // this time
    const char* refund;     // this time
    std::vector<Row> rows;
    const char16_t* incomeField; // the report's figure of money taken
    const char* income;
    const char16_t* refundField; // the report's figure of deposit paid back
    const char* refunded;
};

} // namespace

class SettlementLedgerDbTest : public stagetest::SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) "
             "VALUES ('I01', '李信息', ?, 1, 8)"_s,
             {store});
        customType = scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) "
                            "VALUES (0, '金卡', 1, 0.3333) RETURNING CustomType"_s)
                         .toInt();
        customer = receipttest::addCustomer(conn(), u"C001"_s, u"13800000001"_s, u"0"_s);
        exec(u"UPDATE CustomInfo SET CustomType = ?, DanJifen = 50 WHERE CustomID = ?"_s, {customType, customer});
    }

    // An order of `kind` on 粤A00001 of the store, for C001: rent 600 of which 100 is collected, a
    // deposit of 3000 taken (a reservation: a deposit of 500 taken).
    qint64 addDocument(int kind, const QString& number) {
        const qint64 id = receipttest::addRental(conn(), number, u"C001"_s, store);
        exec(u"UPDATE CarRepInfo SET FixType = ?, CarCPH = '粤A00001', CarName = '秦EV', QixianType = ?, "
             "CarBeginDate = '2026-11-28 10:00:00', CarEndDate = '2026-12-01 10:00:00', CarDayPrice = 200, "
             "ZujinMoneys = 600, ZujinSJMoneys = 600, SumMoneys = 600, SumShoukMoney = 100, SumQKMoney = 500, "
             "YajinMoneys = ?, SyYajinMoney = ?, DanjuFlags = 8 WHERE FixNum = ?"_s,
             {kind, kind == 2 ? u"包月"_s : u"按天短租"_s, kind == 1 ? 500 : 3000, kind == 1 ? 500 : 3000, id});
        if (kind == 1)
            exec(u"UPDATE CarRepInfo SET ZujinMoneys = 0, ZujinSJMoneys = 0, SumMoneys = NULL, SumShoukMoney = NULL, "
                 "SumQKMoney = NULL WHERE FixNum = ?"_s,
                 {id});
        return id;
    }

    // The settlement dialog of an order of `kind` (2 long-term, else time-share), open on `id`.
    static std::unique_ptr<documents::SettlementDialog> openSettlement(int kind, qint64 id) {
        std::unique_ptr<documents::SettlementDialog> d;
        if (kind == 2)
            d = std::make_unique<longterm::TFrmChangzuJiesuan>();
        else
            d = std::make_unique<rental::TFrmHuanCarJiesuan>();
        d->open(id, nullptr);
        return d;
    }

    // The text the settlement dialog of `id` shows in `field` once opened.
    static QString shownOnOpening(int kind, qint64 id, const char* field) {
        return openSettlement(kind, id)->findChild<QLineEdit*>(QString::fromLatin1(field))->text();
    }

    // The settlement of `id` returned with this time's amounts is refused with `refusal`.
    static void expectRefused(int kind, qint64 id, const QString& collection, const QString& refund,
                              const QString& refusal) {
        ScriptedUi ui;
        const auto d = openSettlement(kind, id);
        stagetest::fillReturn(*d);
        d->BenciSkMoney->setText(collection);
        d->BenciTuiyajin->setText(refund);
        ui.expectBox(u"系统提示"_s, refusal);
        EXPECT_FALSE(d->save());
        EXPECT_TRUE(ui.allConsumed());
    }

    // Signs in with switch 8 (receipts) as asked.
    void signIn(bool withReceipts) {
        receipts = withReceipts;
        login(withReceipts);
    }

    // The stage of the document saved with this time's amounts; with switch 8 on and a net, the
    // receipt is paid in cash at the net.
    void saveStage(int kind, qint64 id, const QString& collection, const QString& refund) {
        ScriptedUi ui;
        const bool net = Money::parse(collection) != Money::parse(refund);
        const auto pay = [&] {
            if (receipts && net)
                stagetest::payStageInCash(ui, cash);
            ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        };
        if (kind == 1) {
            reservations::TFrmYuyueQuxiao d;
            d.open(id, nullptr);
            stagetest::choose(d.BaotingMan, u"李信息"_s);
            d.OnterMoney->setText(collection);
            d.BenciSkMoney->setText(collection);
            d.BenciTuiyajin->setText(refund);
            pay();
            EXPECT_TRUE(d.save());
        } else {
            const auto d = openSettlement(kind, id);
            stagetest::fillReturn(*d);
            d->BenciSkMoney->setText(collection);
            d->BenciTuiyajin->setText(refund);
            pay();
            EXPECT_TRUE(d->save());
        }
        EXPECT_TRUE(ui.allConsumed());
    }

    // The document's ledger rows as (summary, amount), in the order they were written.
    std::vector<std::pair<std::string, std::string>> ledgerRows(qint64 id) {
        std::vector<std::pair<std::string, std::string>> rows;
        db::Query q(conn(), u"SELECT ComeNote, SumMoneys FROM FinSyInfo WHERE FixNum = ? ORDER BY SyRecnum"_s);
        q.bind(id).exec();
        while (q.next())
            rows.emplace_back(q.text(0).toStdString(), q.money(1).value_or(Money()).toText2().toStdString());
        return rows;
    }
    Money ledgerSum(const QString& column, qint64 id) {
        return Money::fromDb(scalar(u"SELECT SUM("_s + column + u") FROM FinSyInfo WHERE FixNum = ?"_s, {id}))
            .value_or(Money());
    }

    // The customer's points and what the order's 租车消费 rows gave.
    Money points() {
        return Money::fromDb(scalar(u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s, {customer}))
            .value_or(Money());
    }
    Money pointsOfOrder(const QString& number) {
        return Money::fromDb(scalar(u"SELECT SUM(Jifen) FROM CustomInfo_Xf WHERE XFtype = 0 AND XFCode = ? AND "
                                    "CustomID = ?"_s,
                                    {number, customer}))
            .value_or(Money());
    }

    int customType = 0;
    qint64 customer = 0;
    bool receipts = false;
};

class NetStageDbTest : public SettlementLedgerDbTest, public ::testing::WithParamInterface<NetStageCase> {};

// The collection and the refund are booked each as what it is, two rows of one number in the
// stage's transaction, also when they settle each other; their cash tenders add up to the net
// paid in cash, and 营业总表 reads the collection as money taken and the refund as deposit paid back.
TEST_P(NetStageDbTest, CollectionAndRefundAreBookedEachAsWhatItIs) {
    const NetStageCase& c = GetParam();
    signIn(true);
    const qint64 id = addDocument(c.kind, u"DOC-0001"_s);
    saveStage(c.kind, id, QString::fromLatin1(c.collection), QString::fromLatin1(c.refund));

    std::vector<std::pair<std::string, std::string>> expected;
    for (const Row& r : c.rows)
        expected.emplace_back(QString::fromUtf16(r.summary).toStdString(),
                              Money::parse(QString::fromLatin1(r.amount))->toText2().toStdString());
    EXPECT_EQ(ledgerRows(id), expected);
    const Money net = *Money::parse(QString::fromLatin1(c.collection)) - *Money::parse(QString::fromLatin1(c.refund));
    EXPECT_EQ(ledgerSum(u"SumMoneys"_s, id), net);
    EXPECT_EQ(ledgerSum(u"CashMoney"_s, id), net) << "the drawer moved by the net alone";
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT DanJucode) FROM FinSyInfo WHERE FixNum = ?"_s, {id}).toInt(), 1);

    const ReportTable t = reports::server::YingyeSum(conn(), reports::server::SummaryPeriod::Day, kSettlementDay,
                                                     kSettlementDay, -1, u"admin"_s);
    ASSERT_EQ(t.rows.size(), 1);
    const auto figure = [&](const char16_t* field) {
        return Money::fromDb(t.value(0, QString::fromUtf16(field))).value_or(Money()).toText2().toStdString();
    };
    const auto text = [](const char* amount) {
        return Money::parse(QString::fromLatin1(amount))->toText2().toStdString();
    };
    EXPECT_EQ(figure(c.incomeField), text(c.income));
    EXPECT_EQ(figure(c.refundField), text(c.refunded));
    EXPECT_EQ(figure(u"CYMoneys"), net.toText2().toStdString()) << "收付差异 is the change of the cash account";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, NetStageDbTest,
    ::testing::Values(
        NetStageCase{"RentalRefundAboveCollection", 0, "500", "3000",
                     {{u"租赁结算收款", "500"}, {u"租赁退押金", "-3000"}}, u"ShouZujin", "500", u"TuiYajin", "3000"},
        NetStageCase{"RentalCollectionAboveRefund", 0, "3000", "500",
                     {{u"租赁结算收款", "3000"}, {u"租赁退押金", "-500"}}, u"ShouZujin", "3000", u"TuiYajin", "500"},
        NetStageCase{"RentalRefundAlone", 0, "0", "800", {{u"租赁退押金", "-800"}}, u"ShouZujin", "0", u"TuiYajin", "800"},
        NetStageCase{"RentalCollectionEqualToRefund", 0, "500", "500",
                     {{u"租赁结算收款", "500"}, {u"租赁退押金", "-500"}}, u"ShouZujin", "500", u"TuiYajin", "500"},
        NetStageCase{"LongTermCollectionEqualToRefund", 2, "2000", "2000",
                     {{u"长租结算收款", "2000"}, {u"长租退押金", "-2000"}}, u"ShouZujin", "2000", u"TuiYajin", "2000"},
        NetStageCase{"ReservationCancellationNettingToZero", 1, "300", "300",
                     {{u"预约取消收款", "300"}, {u"预约退定金", "-300"}}, u"ShouDingjin", "300", u"TuiDingjin", "300"},
        NetStageCase{"LongTermRefundAboveCollection", 2, "500", "2000",
                     {{u"长租结算收款", "500"}, {u"长租退押金", "-2000"}}, u"ShouZujin", "500", u"TuiYajin", "2000"},
        NetStageCase{"ReservationCancellation", 1, "200", "300",
                     {{u"预约取消收款", "200"}, {u"预约退定金", "-300"}}, u"ShouDingjin", "200", u"TuiDingjin", "300"}),
    [](const ::testing::TestParamInfo<NetStageCase>& info) { return std::string(info.param.name); });

// The net of a settlement that pays a deposit back is taken as the other item (a store's mobile
// payments) like any receipt: the rent and the refund are booked, the net apart with its other
// item, and the order's totals take this time's amounts.
TEST_F(SettlementLedgerDbTest, SettlementNetTakesTheOtherItem) {
    signIn(true);
    for (const int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        const qint64 id = addDocument(kind, u"DOC-%1"_s.arg(kind));
        ScriptedUi ui;
        const auto d = openSettlement(kind, id);
        stagetest::fillReturn(*d);
        d->BenciSkMoney->setText(u"500"_s);
        d->BenciTuiyajin->setText(u"3000"_s);
        ui.expectDialog(u"TFrmFinSyInfo"_s, [](QDialog& dialog) {
            auto& f = static_cast<finance::TFrmFinSyInfo&>(dialog);
            f.OnthName->setText(u"微信"_s);
            f.OnthMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return dialog.result();
        });
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s); // once, for the receipt and the settlement
        EXPECT_TRUE(d->save());
        EXPECT_TRUE(ui.allConsumed());

        const QString collection = kind == 2 ? u"长租结算收款"_s : u"租赁结算收款"_s;
        const QString refund = kind == 2 ? u"长租退押金"_s : u"租赁退押金"_s;
        const std::vector<std::pair<std::string, std::string>> expected{
            {collection.toStdString(), "500.00"}, {refund.toStdString(), "-2500.00"}, {refund.toStdString(), "-500.00"}};
        EXPECT_EQ(ledgerRows(id), expected);
        EXPECT_EQ(scalar(u"SELECT OnthName FROM FinSyInfo WHERE FixNum = ? AND SumMoneys = -2500"_s, {id}).toString(),
                  u"微信"_s);
        EXPECT_EQ(ledgerSum(u"OnthMoney"_s, id), m("-2500")) << "the other items add up to the net";
        EXPECT_EQ(stagetest::storedAmount(conn(), id, "SumShoukMoney"), m("600"));
        EXPECT_EQ(stagetest::storedAmount(conn(), id, "YTYajinMoney"), m("3000"));
    }
}

// A deposit asked for but never taken (bit 8 clear) is not held: the settlement shows no deposit
// and none remaining, and a refund typed anyway is refused as a deposit not taken, with nothing
// booked. Once taken, the deposit shows and is paid back.
TEST_F(SettlementLedgerDbTest, SettlementShowsTheDepositHeld) {
    signIn(false);
    for (const int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        const qint64 id = addDocument(kind, u"DOC-%1"_s.arg(kind));
        exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE FixNum = ?"_s, {id});
        EXPECT_EQ(shownOnOpening(kind, id, "YajinMoneys"), QString());
        EXPECT_EQ(shownOnOpening(kind, id, "SyYajinMoney"), QString());
        expectRefused(kind, id, QString(), u"3000"_s, u"未收取押金，不能退押金操作！"_s);
        EXPECT_TRUE(ledgerRows(id).empty());
        EXPECT_FALSE(stagetest::storedAmount(conn(), id, "YTYajinMoney"));

        exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 WHERE FixNum = ?"_s, {id});
        EXPECT_EQ(shownOnOpening(kind, id, "YajinMoneys"), u"3000.00"_s);
        EXPECT_EQ(shownOnOpening(kind, id, "SyYajinMoney"), u"3000.00"_s);
        saveStage(kind, id, QString(), u"3000"_s);
        EXPECT_EQ(stagetest::storedAmount(conn(), id, "YTYajinMoney"), m("3000"));
        EXPECT_EQ(stagetest::storedAmount(conn(), id, "SyYajinMoney"), m("0"));
    }
}

// What an order collected beyond its total is paid back in the settlement itself, as a negative
// 本次收款: booked as a refund of rent (退多收款) beside a deposit refund made with it, the
// collected total falling to the total. More than was overpaid is refused with nothing written.
TEST_F(SettlementLedgerDbTest, SettlementPaysBackWhatWasOverpaid) {
    signIn(true);
    for (const int kind : {0, 2}) {
        for (const char* refund : {"0", "3000"}) {
            SCOPED_TRACE(std::to_string(kind) + " refund " + refund);
            const qint64 id = addDocument(kind, u"DOC-%1-%2"_s.arg(kind).arg(QString::fromLatin1(refund)));
            exec(u"UPDATE CarRepInfo SET SumShoukMoney = 800, SumQKMoney = -200 WHERE FixNum = ?"_s, {id});
            EXPECT_EQ(shownOnOpening(kind, id, "SumQKMoney"), u"-200.00"_s);
            expectRefused(kind, id, u"-200.01"_s, QString(), u"退多收款金额不能大于多收金额！"_s);
            EXPECT_TRUE(ledgerRows(id).empty());

            saveStage(kind, id, u"-200"_s, QString::fromLatin1(refund));
            const std::string excess = kind == 2 ? "长租退多收款" : "租赁退多收款";
            std::vector<std::pair<std::string, std::string>> expected{{excess, "-200.00"}};
            if (qstrcmp(refund, "0") != 0)
                expected.emplace_back(kind == 2 ? "长租退押金" : "租赁退押金", "-3000.00");
            EXPECT_EQ(ledgerRows(id), expected);
            const Money paid = -m("200") - m(refund);
            EXPECT_EQ(ledgerSum(u"SumMoneys"_s, id), paid);
            EXPECT_EQ(ledgerSum(u"CashMoney"_s, id), paid) << "paid out of the drawer";
            EXPECT_EQ(stagetest::storedAmount(conn(), id, "SumShoukMoney"), m("600"));
            EXPECT_EQ(stagetest::storedAmount(conn(), id, "SumQKMoney"), m("0"));
            EXPECT_EQ(stagetest::storedAmount(conn(), id, "YTYajinMoney").value_or(Money()), m(refund));
        }
    }
}

// A settled rental gives its customer the points of the customer type's rate on what the order
// collected, whole points rounded down (600 × 0.3333 = 199.98: 199), in a 租车消费 row named by the
// order's number; the void, which pays back what was collected, takes them back, and its reversal
// gives those of what the order then holds; a settlement saved again without its settlement date
// (the order no longer settled) takes them back too.
TEST_F(SettlementLedgerDbTest, SettledRentalEarnsPointsAndGivesThemBack) {
    signIn(false);
    const qint64 id = addDocument(0, u"ZL-0001"_s);
    saveStage(0, id, u"500"_s, u"0"_s);
    EXPECT_EQ(pointsOfOrder(u"ZL-0001"_s), m("199"));
    EXPECT_EQ(points(), m("249"));
    EXPECT_EQ(scalar(u"SELECT OldJifen FROM CustomInfo_Xf WHERE XFtype = 0"_s).toInt(), 50);
    EXPECT_EQ(scalar(u"SELECT DepartID FROM CustomInfo_Xf WHERE XFtype = 0"_s).toInt(), store);

    // Its deposit paid back, then voided with what it collected paid back, as the order window
    // voids it.
    const QVariant refunded = scalar(u"SELECT YTYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    const QVariant remaining = scalar(u"SELECT SyYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    exec(u"UPDATE CarRepInfo SET YTYajinMoney = YajinMoneys, SyYajinMoney = 0 WHERE FixNum = ?"_s, {id});
    const auto figures = documents::LoadOwedFigures(conn(), id);
    ASSERT_TRUE(figures);
    finance::WriteReceipt(conn(), receipttest::documentReceipt(0, id, -*figures->collected, u"租赁退多收款"_s),
                          documents::VoidRefund({id, *figures, u"ADMIN"_s, u"PC1"_s}));
    EXPECT_EQ(pointsOfOrder(u"ZL-0001"_s), m("0"));
    EXPECT_EQ(points(), m("50"));
    // Restored, it holds nothing now and earns nothing; collected again, it earns again.
    EXPECT_EQ(documents::ApplyDocumentAction(id, documents::DocumentAction::Unvoid), QString());
    EXPECT_EQ(points(), m("50"));
    exec(u"UPDATE CarRepInfo SET SumShoukMoney = ?, YTYajinMoney = ?, SyYajinMoney = ? WHERE FixNum = ?"_s,
         {figures->collected->toDb(), refunded, remaining, id});
    ASSERT_FALSE(documents::ApplyDocumentAction(id, documents::DocumentAction::Void).isEmpty()) << "it holds money again";
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {id});
    EXPECT_EQ(documents::ApplyDocumentAction(id, documents::DocumentAction::Unvoid), QString());
    EXPECT_EQ(points(), m("249"));

    // The settlement undone: saved again as a return only.
    {
        ScriptedUi ui;
        rental::TFrmHuanCarJiesuan d;
        d.open(id, nullptr);
        d.JiesuanDate->clear();
        ui.expectBox(u"系统提示"_s, u"还车信息已保存，尚未结算！"_s);
        EXPECT_TRUE(d.save());
    }
    ASSERT_TRUE(scalar(u"SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());
    EXPECT_EQ(points(), m("50"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo_Xf WHERE XFtype = 0"_s).toInt(), 4);
}

// The long-term settlement gives points the same way, and only once when it is saved again.
TEST_F(SettlementLedgerDbTest, SettledLongTermOrderEarnsPointsOnce) {
    signIn(true);
    const qint64 id = addDocument(2, u"CZ-0001"_s);
    saveStage(2, id, u"500"_s, u"2000"_s);
    EXPECT_EQ(pointsOfOrder(u"CZ-0001"_s), m("199"));
    saveStage(2, id, u"0"_s, u"0"_s);
    EXPECT_EQ(pointsOfOrder(u"CZ-0001"_s), m("199"));
    EXPECT_EQ(points(), m("249"));
}
