// What the money dialogs do with the operator's input before it is booked: closing with changed
// input asks first, and an account typed instead of picked is looked up.

#include "ReceiptTestData.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/UntChangeSyInfo.h"
#include "finance/UntFinFkInfo.h"
#include "finance/UntFinSyInfo.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

class MoneyDialogInputDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        receipttest::addAccount(conn(), 3, u"1001"_s, u"工行"_s); // the same code as a bank account
        rental = receipttest::addRental(conn(), u"ZL-0001"_s, QString(), store);
        loginAs(u"ADMIN"_s);
    }

    // Types into an account edit and leaves it.
    static void typeAccount(QLineEdit* edit, const QString& text) {
        QTest::keyClicks(edit, text);
        Q_EMIT edit->editingFinished();
    }

    int store = 0, cash = 0;
    qint64 rental = 0;
};

TEST_F(MoneyDialogInputDbTest, ReceiptPaymentAndTransferAskBeforeDiscardingInput) {
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto d = std::make_unique<finance::TFrmFinSyInfo>(rental, 0, u"租赁收款"_s, false, Money(), false,
                                                              finance::DocumentUpdate{});
            d->Load();
            return d;
        },
        u"btnClose"_s, [](QDialog& d) { static_cast<finance::TFrmFinSyInfo&>(d).SumMoneys->setText(u"300"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto d = std::make_unique<finance::TFrmFinFkInfo>(-1, 100, QString(), false, Money(), false);
            d->Load();
            return d;
        },
        u"btnClose"_s, [](QDialog& d) { static_cast<finance::TFrmFinFkInfo&>(d).Notes->setText(u"油费"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto d = std::make_unique<finance::TFrmChangeSyInfo>();
            d->Load();
            return d;
        },
        u"btnClose"_s, [](QDialog& d) { static_cast<finance::TFrmChangeSyInfo&>(d).Notes->setText(u"调拨"_s); });
}

// A code typed and left becomes the account, as a pick makes it; an unknown code says so and
// stays unpicked, so the save asks for an account.
TEST_F(MoneyDialogInputDbTest, TypedAccountCodeIsLookedUp) {
    ScriptedUi ui;
    finance::TFrmFinSyInfo d(rental, 0, u"租赁收款"_s, false, Money(), false, finance::DocumentUpdate{});
    d.Load();

    typeAccount(d.CashID, u"1001"_s);
    EXPECT_EQ(d.CashID->text(), u"1001-现金"_s);
    EXPECT_EQ(core::tagOf(d.CashID), cash);

    d.CashID->clear();
    ui.expectBox(u"系统提示"_s, u"科目编码“9999”不存在！"_s);
    typeAccount(d.CashID, u"9999"_s);
    EXPECT_EQ(core::tagOf(d.CashID), 0);
    d.SumMoneys->setText(u"300"_s);
    d.CashMoney->setText(u"300"_s);
    ui.expectBox(u"系统提示"_s, u"请选择现金科目！"_s);
    EXPECT_FALSE(d.Save());
    EXPECT_TRUE(ui.allConsumed());
}

// The receipt names what it does: money paid out is a refund, or a withdrawal from a balance.
TEST_F(MoneyDialogInputDbTest, TitleSaysWhatTheMoneyDoes) {
    const struct {
        int kind;
        const char* amount;
        const char16_t* title;
    } cases[] = {{0, "300", u"收款"}, {0, "-300", u"退款"}, {finance::SyKindRecharge, "-50", u"提现"},
                 {finance::SyKindRecharge, "50", u"收款"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        finance::TFrmFinSyInfo d(c.kind == 0 ? rental : 0, c.kind, QString(), false, *Money::parse(QString::fromLatin1(c.amount)),
                                 false, finance::DocumentUpdate{});
        EXPECT_EQ(d.windowTitle(), QString::fromUtf16(c.title));
    }
}

} // namespace
