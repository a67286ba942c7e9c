// How a document's deposit was taken: the tenders of its deposit receipts net of its deposit
// refunds, written by the receipt writer as the money dialogs write them.

#include "ReceiptTestData.h"
#include "support/MoneyLiteral.h"
#include "finance/ReceiptWriter.h"
#include "finance/server/DepositSummary.h"
#include "support/DbTest.h"

using namespace Qt::StringLiterals;
using finance::Receipt;
using finance::server::fn_ShouKuanTypeInfo;

namespace {


} // namespace

class DepositSummaryDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"库存现金"_s);
        cash2 = receipttest::addAccount(conn(), 2, u"1002"_s, u"备用金"_s);
        icbc = receipttest::addAccount(conn(), 3, u"1101"_s, u"工行基本户"_s);
        ccb = receipttest::addAccount(conn(), 3, u"1102"_s, u"建行"_s);
        rental = receipttest::addRental(conn(), u"ZL-0001"_s, {}, store);
    }

    // A receipt of the rental order (or, with another kind, of the same number in that ledger).
    Receipt receipt(const char16_t* note, const char* amount, int kind = finance::SyKindRental) const {
        Receipt r;
        r.kind = kind;
        r.businessId = rental;
        r.carCode = u"ZL-0001"_s;
        r.departId = store;
        r.syMan = r.inputMan = u"ADMIN"_s;
        r.sumMoneys = m(amount);
        r.comeNote = QString::fromUtf16(note);
        return r;
    }

    QString summary(int kind = 0) { return fn_ShouKuanTypeInfo(conn(), u"ZL-0001"_s, kind, 0); }

    int store = 0, cash = 0, cash2 = 0, icbc = 0, ccb = 0;
    qint64 rental = 0;
};

// Deposit receipts add up by tender (every cash account as one, each bank account by name);
// refunds come off; rent and settlement receipts, other kinds and other documents do not count;
// a tender refunded in full drops out.
TEST_F(DepositSummaryDbTest, TendersOfTheDepositNetOfRefunds) {
    EXPECT_EQ(summary(), QString());

    Receipt deposit = receipt(u"租赁收押金", "800");
    deposit.cash = {cash, m("300")};
    deposit.bank = {icbc, m("300")};
    deposit.bank2 = {ccb, m("200")};
    finance::WriteReceipt(conn(), deposit, receipttest::lockingDocument());
    Receipt more = receipt(u"租赁收押金", "200");
    more.cash = {cash2, m("150")};
    more.otherName = u"支付宝"_s;
    more.otherMoney = m("50");
    finance::WriteReceipt(conn(), more, receipttest::lockingDocument());
    EXPECT_EQ(summary(), u"现金:450.00 银行(工行基本户):300.00 银行(建行):200.00 支付宝:50.00"_s);

    // Neither rent nor settlement receipts, nor the long-term ledger, nor another document.
    Receipt rent = receipt(u"租赁收款", "1000");
    rent.cash = {cash, m("1000")};
    finance::WriteReceipt(conn(), rent, receipttest::lockingDocument());
    Receipt settled = receipt(u"租赁结算收款", "-100");
    settled.bank = {icbc, m("-100")};
    finance::WriteReceipt(conn(), settled, receipttest::lockingDocument());
    Receipt longTerm = receipt(u"长租收押金", "70", finance::SyKindLongTerm);
    longTerm.cash = {cash, m("70")};
    finance::WriteReceipt(conn(), longTerm, receipttest::lockingDocument());
    const qint64 other = receipttest::addRental(conn(), u"ZL-0002"_s, {}, store);
    Receipt foreign = receipt(u"租赁收押金", "90");
    foreign.businessId = other;
    foreign.carCode = u"ZL-0002"_s;
    foreign.cash = {cash, m("90")};
    finance::WriteReceipt(conn(), foreign, receipttest::lockingDocument());
    EXPECT_EQ(summary(), u"现金:450.00 银行(工行基本户):300.00 银行(建行):200.00 支付宝:50.00"_s);

    // Refunds are receipts with negative amounts: the bank account paid back in full drops out.
    Receipt refund = receipt(u"租赁退押金", "-350");
    refund.bank = {ccb, m("-200")};
    refund.cash = {cash, m("-100")};
    refund.otherName = u"支付宝"_s;
    refund.otherMoney = m("-50");
    finance::WriteReceipt(conn(), refund, receipttest::lockingDocument());
    EXPECT_EQ(summary(), u"现金:350.00 银行(工行基本户):300.00"_s);

    EXPECT_EQ(summary(finance::SyKindLongTerm), u"现金:70.00"_s);
    EXPECT_EQ(summary(finance::SyKindRecharge), QString());
    EXPECT_EQ(fn_ShouKuanTypeInfo(conn(), u"ZL-0002"_s, 0, 0), u"现金:90.00"_s);
    EXPECT_EQ(fn_ShouKuanTypeInfo(conn(), u"ZL-9999"_s, 0, 0), QString());
}

// A deposit refunded in full leaves an empty text.
TEST_F(DepositSummaryDbTest, FullyRefundedDepositGivesNothing) {
    Receipt deposit = receipt(u"租赁收押金", "500");
    deposit.cash = {cash, m("500")};
    finance::WriteReceipt(conn(), deposit, receipttest::lockingDocument());
    Receipt refund = receipt(u"租赁退押金", "-500");
    refund.cash = {cash, m("-500")};
    finance::WriteReceipt(conn(), refund, receipttest::lockingDocument());
    EXPECT_EQ(summary(), QString());
}
