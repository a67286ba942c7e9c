// Rent and deposit taken on a saved rental order through the receipt dialog.

#include "finance/ReceiptTestData.h"
#include "support/MoneyLiteral.h"
#include "support/AppTest.h"

#include "core/widgets/FormStyle.h"
#include "customers/CustomerRecord.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/DocumentMarks.h"
#include "rental/UntFixMain.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinSyInfo.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QString kChangedElsewhere = u"单据已被其他用户修改，请重新打开"_s;

} // namespace

class OrderMoneyDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        order = receipttest::addRental(conn(), u"ZL-0001"_s, QString(), store);
        exec(u"UPDATE CarRepInfo SET ZujinMoneys = 400, DaijiaMoney = 0, YajinMoneys = 3000 WHERE FixNum = ?"_s, {order});
        loginAs(u"ADMIN"_s);
    }

    // The receipt dialog paid in cash: the typed amount, or the preset one when none is typed.
    // `saved`: the receipt is booked and says so; else the caller's update refuses it.
    void payInCash(ScriptedUi& ui, const QString& typed, const std::function<void(finance::TFrmFinSyInfo&)>& check = {},
                   bool saved = true) {
        ui.expectDialog(u"TFrmFinSyInfo"_s, [=, this](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
            if (check)
                check(f);
            if (!typed.isEmpty())
                f.SumMoneys->setText(typed);
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return d.result();
        });
        if (saved)
            ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    }
    QVariant column(const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {order});
    }

    int store = 0, cash = 0;
    qint64 order = 0;
};

// Each collection adds to the collected total and replaces the last one; from the second on a
// change row names the previous amount.
TEST_F(OrderMoneyDbTest, RentCollectionsAccumulate) {
    ScriptedUi ui;
    payInCash(ui, u"300"_s);
    payInCash(ui, u"200.5"_s);
    EXPECT_TRUE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
    EXPECT_TRUE(documents::CollectRent(order, m("400"), std::nullopt));
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("500.5"));
    EXPECT_EQ(Money::fromDb(column("LastShouMoney")), m("200.5"));
    // Before settlement the order owes its rent (400) less what was collected: 100.5 paid over.
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("-100.5"));
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change"_s).toString(), u"上次收款金额：300"_s);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '租赁收款'"_s).toInt(), 2);
}

// A receipt writes its order once: the collected total, the last collection and the owed figure
// by its rule in one UPDATE (a second one filed the row anew in every index of the table), both
// for a collection and for an excess paid back.
TEST_F(OrderMoneyDbTest, AReceiptWritesItsOrderOnce) {
    const auto orderUpdates = [this](const Money& amount, const char* note, const finance::DocumentUpdate& update) {
        int updates = 0;
        db::Query::setObserver([&updates](const db::Connection&, const QString& sql, const QVariantList&) {
            // The lock SQLite's gate takes writes nothing ("WHERE 1 = 0").
            if (sql.startsWith(u"UPDATE CarRepInfo "_s) && !sql.contains(u"1 = 0"_s))
                ++updates;
        });
        finance::WriteReceipt(conn(), receipttest::documentReceipt(finance::SyKindRental, order, amount, QString::fromUtf8(note)),
                              update);
        db::Query::setObserver({});
        return updates;
    };
    // Not settled and without a total: it owes its rent (400) less what it collected.
    EXPECT_EQ(orderUpdates(m("300"), "租赁收款", documents::RentCollection({order, *documents::LoadOwedFigures(conn(), order), u"0001"_s, u"PC1"_s})), 1);
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("300"));
    EXPECT_EQ(Money::fromDb(column("LastShouMoney")), m("300"));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("100"));
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-01-08 09:00:00', SumMoneys = 250 WHERE FixNum = ?"_s, {order});
    EXPECT_EQ(orderUpdates(-m("50"), "租赁退多收款", documents::ExcessRefund({order, *documents::LoadOwedFigures(conn(), order), u"ADMIN"_s, u"PC1"_s})), 1);
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("250"));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("0"));
    EXPECT_EQ(Money::fromDb(column("LastShouMoney")), m("300"));
}

// What an unsettled order owes is its rent due so far less what was collected, whichever write
// came last: the list's 欠款 of an order whose rent is paid reads 0, never minus the rent.
TEST_F(OrderMoneyDbTest, AnUnsettledOrderWhoseRentIsPaidOwesNothing) {
    ScriptedUi ui;
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")).value_or(Money()), m("0")) << "nothing written yet";
    exec(u"UPDATE CarRepInfo SET SumQKMoney = NULL WHERE FixNum = ?"_s, {order});
    documents::server::RecordDocumentPrint(conn(), order, u"0001"_s, conn().serverNow());
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("400")) << "the rent is owed";
    payInCash(ui, u"400"_s);
    EXPECT_TRUE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("0"));
}

// Amounts changed in the window but not saved are refused before any dialog opens; a cancelled
// dialog changes nothing.
TEST_F(OrderMoneyDbTest, RentRefusedUntilSavedAndCancelLeavesNothing) {
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"应收租金金额不符，请重新保存后再收取！"_s);
    ui.expectBox(u"系统提示"_s, u"应收代驾金额不符，请重新保存后再收取！"_s);
    EXPECT_FALSE(documents::CollectRent(order, m("400.01"), m("0")));
    EXPECT_FALSE(documents::CollectRent(order, m("400.00004"), m("50")));
    ui.expectDialog(u"TFrmFinSyInfo"_s, [](QDialog& d) {
        static_cast<finance::TFrmFinSyInfo&>(d).btnClose->click();
        return d.result();
    });
    EXPECT_FALSE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_TRUE(column("SumShoukMoney").isNull());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The deposit is taken once, exactly as saved, with the dialog's amount fixed; a zero deposit
// opens nothing.
TEST_F(OrderMoneyDbTest, DepositTakenOnce) {
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"请输入押金后收银！"_s);
    ui.expectBox(u"系统提示"_s, u"押金金额不符，请重新保存后再收取！"_s);
    EXPECT_FALSE(documents::CollectDeposit(order, std::nullopt));
    EXPECT_FALSE(documents::CollectDeposit(order, m("2000")));

    payInCash(ui, QString(), [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("3000"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    EXPECT_TRUE(documents::CollectDeposit(order, m("3000")));
    EXPECT_EQ(column("DanjuFlags").toInt() & 8, 8);
    EXPECT_EQ(Money::fromDb(column("SyYajinMoney")), m("3000"));
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁收押金"_s);

    ui.expectBox(u"系统提示"_s, u"已经收取押金，不能重复收取！"_s);
    EXPECT_FALSE(documents::CollectDeposit(order, m("3000")));

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0, YajinMoneys = 0 WHERE FixNum = ?"_s, {order});
    EXPECT_FALSE(documents::CollectDeposit(order, m("0")));
    EXPECT_EQ(column("DanjuFlags").toInt(), 0);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// The deposit changed on another workstation while the receipt dialog was open: the receipt is
// not written and the deposit is not marked taken.
TEST_F(OrderMoneyDbTest, DepositChangedMeanwhileIsNotTaken) {
    ScriptedUi ui;
    payInCash(ui, QString(), [this](finance::TFrmFinSyInfo&) {
        exec(u"UPDATE CarRepInfo SET YajinMoneys = 2000 WHERE FixNum = ?"_s, {order});
    }, false);
    ui.expectBox(u"系统提示"_s, u"押金金额不符，请重新保存后再收取！"_s);
    EXPECT_FALSE(documents::CollectDeposit(order, m("3000")));
    EXPECT_EQ(column("DanjuFlags").toInt() & 8, 0);
    EXPECT_TRUE(column("SyYajinMoney").isNull());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The order voided, sealed or deleted on another workstation while the receipt dialog was open:
// the order's gate refuses before any ledger row is written (the ledger refuses every write here,
// so a row written first would show the ledger's error instead), nothing is booked, and the
// deposit stays untaken.
TEST_F(OrderMoneyDbTest, ReceiptOnAnOrderChangedWhileOpenPassesItsGateFirst) {
    addOperator(u"0001"_s, u"张三"_s, store); // without the sealed-edit right
    loginAs(u"0001"_s);
    refuseWrites(u"FinSyInfo"_s, u"ledger written"_s);
    const struct {
        const char* what;
        const char16_t* meanwhile;
        const char16_t* refusal;
    } cases[] = {
        {"voided", u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?", u"单据已作废，不能操作！"},
        {"sealed", u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?", u"已经封单不能在修改！"},
        {"deleted", u"DELETE FROM CarRepInfo WHERE FixNum = ?", u"单据不存在，可能已被删除！"},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool deposit : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (deposit ? " deposit" : " rent"));
            const qint64 id = receipttest::addRental(conn(), u"ZL-1%1"_s.arg(++n), QString(), store);
            exec(u"UPDATE CarRepInfo SET ZujinMoneys = 400, YajinMoneys = 3000 WHERE FixNum = ?"_s, {id});
            ScriptedUi ui;
            payInCash(
                ui, deposit ? QString() : u"400"_s,
                [&](finance::TFrmFinSyInfo&) {
                    testsupport::seedExec(otherWorkstation(), QString::fromUtf16(c.meanwhile), {id});
                },
                false);
            ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.refusal));
            EXPECT_FALSE(deposit ? documents::CollectDeposit(id, m("3000")) : documents::CollectRent(id, m("400"), m("0")));
            EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ? AND (SumShoukMoney IS NOT NULL "
                             "OR DanjuFlags & 8 <> 0 OR SyYajinMoney IS NOT NULL)"_s,
                             {id})
                          .toInt(),
                      0);
        }
    }
}

// The customer's code and name changed on another desk while the receipt dialog is open: the
// ledger row names the order and its customer as they are when the receipt is booked, and the
// balance is taken from the customer under his new code.
TEST_F(OrderMoneyDbTest, ReceiptNamesTheCustomerAsTheOrderHoldsHimWhenBooked) {
    const qint64 customer = receipttest::addCustomer(conn(), u"K001"_s, u"13800000001"_s, u"100"_s);
    exec(u"UPDATE CarRepInfo SET CustomCode = 'K001', UserName = '李四' WHERE FixNum = ?"_s, {order});
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
        EXPECT_EQ(f.CustomCode->text(), u"K001"_s);
        auto record = *customers::CustomerData::load(otherWorkstation(), customer);
        record.CustomCode = u"K001-新"_s;
        record.CustomName = u"李思"_s;
        EXPECT_EQ(int(customers::CustomerData::save(otherWorkstation(), record, {}, u"ADMIN"_s, true)),
                  int(customers::CustomerSaveResult::Saved));
        f.SumMoneys->setText(u"400"_s);
        f.HYMoney->setText(u"100"_s);
        f.CashID->setText(u"1001-现金"_s);
        core::setTag(f.CashID, cash);
        f.CashMoney->setText(u"300"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(scalar(u"SELECT CustomCode FROM FinSyInfo"_s).toString(), u"K001-新"_s);
    EXPECT_EQ(scalar(u"SELECT UserName FROM FinSyInfo"_s).toString(), u"李思"_s);
    EXPECT_EQ(scalar(u"SELECT CarCode FROM FinSyInfo"_s).toString(), u"ZL-0001"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})), m("0"));
}

// Two desks collect the rent each saw owed on a settled order: once the first has booked it the
// second's figures are stale, so it is refused and the order is not paid twice.
TEST_F(OrderMoneyDbTest, RentFromAStaleOwedFigureIsRefused) {
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-01-08 09:00:00', SumMoneys = 600, SumQKMoney = 600 "
         "WHERE FixNum = ?"_s,
         {order});
    ScriptedUi ui;
    payInCash(ui, u"600"_s,
              [this](finance::TFrmFinSyInfo&) {
                  db::Connection& desk2 = otherWorkstation();
                  const auto loaded = *documents::LoadOwedFigures(desk2, order);
                  finance::WriteReceipt(desk2,
                                        receipttest::documentReceipt(finance::SyKindRental, order, m("600"), u"租赁收款"_s),
                                        documents::RentCollection({order, loaded, u"0002"_s, u"PC2"_s}));
              },
              false);
    ui.expectBox(u"系统提示"_s, kChangedElsewhere);
    EXPECT_FALSE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("600"));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("0"));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);

    // Reopened on what is stored now, the desk collects again only what it then sees.
    payInCash(ui, u"50"_s);
    EXPECT_TRUE(documents::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("650"));
}

// "退多收款": a settled order that collected 1600 of the 1000 it is due pays the 600 back as a
// refund of rent (a receipt of -600 in its ledger kind) and owes nothing; then nothing is left to
// pay back. A rental order not settled has no amount due yet; a refund beyond the excess, or made
// from figures another desk changed since, is refused with nothing booked.
TEST_F(OrderMoneyDbTest, ExcessCollectedIsPaidBack) {
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"未结算不能退多收款！"_s);
    EXPECT_FALSE(documents::RefundExcess(order));
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-01-08 09:00:00', SumMoneys = 1000, SumShoukMoney = 1600, "
         "SumQKMoney = -600 WHERE FixNum = ?"_s,
         {order});

    const auto refund = [this](const char* amount, const documents::OwedFigures& loaded) {
        const finance::Receipt r =
            receipttest::documentReceipt(finance::SyKindRental, order, -m(amount), u"租赁退多收款"_s);
        return finance::WriteReceipt(conn(), r, documents::ExcessRefund({order, loaded, u"ADMIN"_s, u"PC1"_s}));
    };
    const documents::OwedFigures loaded = *documents::LoadOwedFigures(conn(), order);
    const auto refusalOf = [&](const std::function<void()>& act) {
        try {
            act();
        } catch (const db::Refused& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(refusalOf([&] { refund("600.01", loaded); }), u"退多收款金额不能大于多收金额！"_s);
    EXPECT_EQ(refusalOf([&] { refund("-1", loaded); }), u"退多收款金额必须大于零！"_s);
    auto stale = loaded;
    stale.collected = m("1500");
    EXPECT_EQ(refusalOf([&] { refund("500", stale); }), kChangedElsewhere);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

    payInCash(ui, QString(), [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("-600"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    EXPECT_TRUE(documents::RefundExcess(order));
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("1000"));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("0"));
    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, SumMoneys, ComeNote FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), finance::SyReceipt);
    EXPECT_EQ(q.integer(1), finance::SyKindRental);
    EXPECT_EQ(q.integer(2), order);
    EXPECT_EQ(q.money(3), m("-600"));
    EXPECT_EQ(q.text(4), u"租赁退多收款"_s);

    ui.expectBox(u"系统提示"_s, u"没有多收款，不能退多收款！"_s);
    EXPECT_FALSE(documents::RefundExcess(order));
    EXPECT_EQ(refusalOf([&] { refund("1", *documents::LoadOwedFigures(conn(), order)); }), u"没有多收款，不能退多收款！"_s);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// The money line under the order's state.
TEST(OrderMoneyText, DescribesDepositAndDebt) {
    documents::OrderMoneyState s;
    s.sumMoneys = m("500");
    s.collected = m("300");
    s.owed = m("200");
    // No deposit asked: nothing is said of one.
    EXPECT_EQ(documents::OrderMoneyText(s), u"其他应收500.00元<已收300.00元、欠款200.00元>"_s);
    s.deposit = m("3000");
    EXPECT_EQ(documents::OrderMoneyText(s), u"押金未收、其他应收500.00元<已收300.00元、欠款200.00元>"_s);
    s.danjuFlags = 8;
    s.remaining = m("3000");
    EXPECT_EQ(documents::OrderMoneyText(s).left(12), u"押金已收3000.00元"_s);
    s.refunded = m("1000");
    s.remaining = m("2000");
    EXPECT_TRUE(documents::OrderMoneyText(s).startsWith(u"押金已收<已退1000.00元 剩余2000.00元>"_s));
    s.remaining = Money();
    EXPECT_TRUE(documents::OrderMoneyText(s).startsWith(u"押金已收<已退完1000.00元>"_s));
}

// The money line as stored: before the settlement the order owes the rent due so far less what
// was collected; settled, the settlement's figures. The deposit is named apart, never owed in
// 其他应收 or 欠款, whether it is taken or not. A
// reservation deposit collected and not yet moved into the rent is named; once moved, the line
// says how much of what was collected came from it, which the rental receipts do not hold.
TEST_F(OrderMoneyDbTest, MoneyLineOwesWhatIsDueSoFar) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DepartID, DanjuFlags, YajinMoneys, SyYajinMoney) "
         "VALUES (1, 'YY-1', ?, 72, 500, 500)"_s,
         {store});
    const QString unmoved = u"、预约单YY-1的定金500.00元尚未转为租金"_s;
    const struct {
        const char16_t* name;
        const char16_t* update;
        const char16_t* reservationUpdate;
        QString line;
    } cases[] = {
        {u"rent collected, deposit not taken", u"SumShoukMoney = 300, SumQKMoney = -300", nullptr,
         u"押金未收、其他应收400.00元<已收300.00元、欠款100.00元>"_s},
        {u"deposit taken, extended", u"DanjuFlags = 8, SyYajinMoney = 3000, ZujinXZMoneys = 100", nullptr,
         u"押金已收3000.00元、其他应收500.00元<已收300.00元、欠款200.00元>"_s},
        {u"from a reservation", u"YdCarCode = 'YY-1'", nullptr,
         u"押金已收3000.00元、其他应收500.00元<已收300.00元、欠款200.00元>"_s + unmoved},
        {u"reservation deposit moved", u"SumShoukMoney = 800",
         u"CBDate = '2026-12-02 10:00:00', CBSumMoney = 500, SyYajinMoney = 0, YTYajinMoney = 500",
         u"押金已收3000.00元、其他应收500.00元<已收800.00元(含预约定金转入500.00元)、欠款-300.00元>"_s},
        {u"settled", u"JiesuanDate = '2026-12-05 10:00:00', SumMoneys = 850, SumQKMoney = 50", nullptr,
         u"押金已收3000.00元、其他应收850.00元<已收800.00元(含预约定金转入500.00元)、欠款50.00元>"_s},

    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        exec(u"UPDATE CarRepInfo SET "_s + QString::fromUtf16(c.update) + u" WHERE FixNum = ?"_s, {order});
        if (c.reservationUpdate)
            exec(u"UPDATE CarRepInfo SET "_s + QString::fromUtf16(c.reservationUpdate) + u" WHERE CarCode = 'YY-1'"_s);
        const auto state = documents::LoadOrderMoneyState(conn(), order);
        ASSERT_TRUE(state);
        EXPECT_EQ(documents::OrderMoneyText(*state), c.line);
    }
    // A later order carrying the same reservation number was not credited with the deposit.
    const qint64 later = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, YdCarCode, DanjuFlags) "
                                "VALUES (0, 'ZL-2', 'YY-1', 0) RETURNING FixNum"_s)
                             .toLongLong();
    EXPECT_FALSE(documents::server::MovedReservationDeposit(conn(), later));
}

// The order window pays the excess back from its own button, as 租金收银 takes rent.
TEST_F(OrderMoneyDbTest, TheOrderWindowPaysTheExcessBack) {
    ScriptedUi ui;
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-01-08 09:00:00', SumMoneys = 1000, SumShoukMoney = 1250 "
         "WHERE FixNum = ?"_s,
         {order});
    auto* w = rental::OpenFixInfo(order, nullptr, QString(), 0, QString());
    ASSERT_TRUE(w);
    auto* button = w->findChild<QPushButton*>(u"btnRefundExcess"_s);
    ASSERT_TRUE(button);
    payInCash(ui, QString(), [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), m("-250")); });
    button->click();
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("1000"));
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁退多收款"_s);
    w->close();
    delete w;
}
