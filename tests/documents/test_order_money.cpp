// Rent and deposit taken on a saved rental order through the receipt dialog.

#include "finance/ReceiptTestData.h"
#include "support/MoneyLiteral.h"
#include "support/AppTest.h"

#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentMarks.h"
#include "finance/UntFinSyInfo.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {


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
    EXPECT_TRUE(rental::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
    EXPECT_TRUE(rental::CollectRent(order, m("400"), std::nullopt));
    EXPECT_EQ(Money::fromDb(column("SumShoukMoney")), m("500.5"));
    EXPECT_EQ(Money::fromDb(column("LastShouMoney")), m("200.5"));
    // Before settlement the order owes its rent (400) less what was collected: 100.5 paid over.
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("-100.5"));
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change"_s).toString(), u"上次收款金额：300"_s);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '租赁收款'"_s).toInt(), 2);
}

// What an unsettled order owes is its rent due so far less what was collected, whichever write
// came last: the list's 欠款 of an order whose rent is paid reads 0, never minus the rent.
TEST_F(OrderMoneyDbTest, AnUnsettledOrderWhoseRentIsPaidOwesNothing) {
    ScriptedUi ui;
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")).value_or(Money()), m("0")) << "nothing written yet";
    exec(u"UPDATE CarRepInfo SET SumQKMoney = NULL WHERE FixNum = ?"_s, {order});
    rental::server::RecordDocumentPrint(conn(), order, u"0001"_s, conn().serverNow());
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("400")) << "the rent is owed";
    payInCash(ui, u"400"_s);
    EXPECT_TRUE(rental::CollectRent(order, m("400"), m("0")));
    EXPECT_EQ(Money::fromDb(column("SumQKMoney")), m("0"));
}

// Amounts changed in the window but not saved are refused before any dialog opens; a cancelled
// dialog changes nothing.
TEST_F(OrderMoneyDbTest, RentRefusedUntilSavedAndCancelLeavesNothing) {
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"应收租金金额不符，请重新保存后再收取！"_s);
    ui.expectBox(u"系统提示"_s, u"应收代驾金额不符，请重新保存后再收取！"_s);
    EXPECT_FALSE(rental::CollectRent(order, m("400.01"), m("0")));
    EXPECT_FALSE(rental::CollectRent(order, m("400.00004"), m("50")));
    ui.expectDialog(u"TFrmFinSyInfo"_s, [](QDialog& d) {
        static_cast<finance::TFrmFinSyInfo&>(d).btnClose->click();
        return d.result();
    });
    EXPECT_FALSE(rental::CollectRent(order, m("400"), m("0")));
    EXPECT_TRUE(column("SumShoukMoney").isNull());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The deposit is taken once, exactly as saved, with the dialog's amount fixed; a zero deposit
// opens nothing.
TEST_F(OrderMoneyDbTest, DepositTakenOnce) {
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"请输入押金后收银！"_s);
    ui.expectBox(u"系统提示"_s, u"押金金额不符，请重新保存后再收取！"_s);
    EXPECT_FALSE(rental::CollectDeposit(order, std::nullopt));
    EXPECT_FALSE(rental::CollectDeposit(order, m("2000")));

    payInCash(ui, QString(), [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("3000"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    EXPECT_TRUE(rental::CollectDeposit(order, m("3000")));
    EXPECT_EQ(column("DanjuFlags").toInt() & 8, 8);
    EXPECT_EQ(Money::fromDb(column("SyYajinMoney")), m("3000"));
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁收押金"_s);

    ui.expectBox(u"系统提示"_s, u"已经收取押金，不能重复收取！"_s);
    EXPECT_FALSE(rental::CollectDeposit(order, m("3000")));

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0, YajinMoneys = 0 WHERE FixNum = ?"_s, {order});
    EXPECT_FALSE(rental::CollectDeposit(order, m("0")));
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
    EXPECT_FALSE(rental::CollectDeposit(order, m("3000")));
    EXPECT_EQ(column("DanjuFlags").toInt() & 8, 0);
    EXPECT_TRUE(column("SyYajinMoney").isNull());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The money line under the order's state.
TEST(OrderMoneyText, DescribesDepositAndDebt) {
    rental::OrderMoneyState s;
    s.sumMoneys = m("500");
    s.collected = m("300");
    s.owed = m("200");
    // No deposit asked: nothing is said of one.
    EXPECT_EQ(rental::OrderMoneyText(s), u"其他应收500.00元<已收300.00元、欠款200.00元>"_s);
    s.deposit = m("3000");
    EXPECT_EQ(rental::OrderMoneyText(s), u"押金未收、其他应收500.00元<已收300.00元、欠款200.00元>"_s);
    s.danjuFlags = 8;
    s.remaining = m("3000");
    EXPECT_EQ(rental::OrderMoneyText(s).left(12), u"押金已收3000.00元"_s);
    s.refunded = m("1000");
    s.remaining = m("2000");
    EXPECT_TRUE(rental::OrderMoneyText(s).startsWith(u"押金已收<已退1000.00元 剩余2000.00元>"_s));
    s.remaining = Money();
    EXPECT_TRUE(rental::OrderMoneyText(s).startsWith(u"押金已收<已退完1000.00元>"_s));
}

// The money line as stored: before the settlement the order owes the rent due so far and its
// deposit while it is not taken, less what was collected; settled, the settlement's figures. A
// reservation deposit collected and not yet moved into the rent is named.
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
         u"押金未收、其他应收3400.00元<已收300.00元、欠款3100.00元>"_s},
        {u"deposit taken, extended", u"DanjuFlags = 8, SyYajinMoney = 3000, ZujinXZMoneys = 100", nullptr,
         u"押金已收3000.00元、其他应收500.00元<已收300.00元、欠款200.00元>"_s},
        {u"from a reservation", u"YdCarCode = 'YY-1'", nullptr,
         u"押金已收3000.00元、其他应收500.00元<已收300.00元、欠款200.00元>"_s + unmoved},
        {u"reservation deposit moved", u"SumShoukMoney = 800",
         u"CBDate = '2026-12-02 10:00:00', SyYajinMoney = 0, YTYajinMoney = 500",
         u"押金已收3000.00元、其他应收500.00元<已收800.00元、欠款-300.00元>"_s},
        {u"settled", u"JiesuanDate = '2026-12-05 10:00:00', SumMoneys = 850, SumQKMoney = 50", nullptr,
         u"押金已收3000.00元、其他应收850.00元<已收800.00元、欠款50.00元>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        exec(u"UPDATE CarRepInfo SET "_s + QString::fromUtf16(c.update) + u" WHERE FixNum = ?"_s, {order});
        if (c.reservationUpdate)
            exec(u"UPDATE CarRepInfo SET "_s + QString::fromUtf16(c.reservationUpdate) + u" WHERE CarCode = 'YY-1'"_s);
        const auto state = rental::LoadOrderMoneyState(conn(), order);
        ASSERT_TRUE(state);
        EXPECT_EQ(rental::OrderMoneyText(*state), c.line);
    }
}
