// One busy day booked through the program's own writers and dialogs, then every money column of
// 营业总表 (by day, month, year and store) and of 每日总揽 read against what was booked: the cash
// and bank accounts moved by 收付差异, money that passed no drawer (balance, coupon, transfer)
// apart, refunds of deposits as refunds, balances typed in the customer record not received.
//
// 2026-12-01, store 一号店 unless said otherwise (cash account 1001, bank account 1002):
//   customer C001 is created with an opening balance of 1000, then corrected to 1050 in the record
//   a recharge of 300 in cash (its note typed as "初始金额")
//   order ZL-0001: deposit 8000 (5000 cash, 3000 bank); rent 800 (500 cash, 200 balance, a coupon
//   of 100); the deposit refunded in full through the refund dialog, paid in cash
//   reservation YY-0001: deposit 500 in cash, 300 of it refunded through its refund dialog
//   1000 moved from the cash to the bank account; an other expense of 80 paid in cash
//   二号店: a long-term deposit of 2000 into the bank account

#include "support/DbTest.h"
#include "customers/CustomerRecord.h"
#include "customers/RechargeData.h"
#include "documents/StageTestSupport.h"
#include "finance/CouponTestData.h"
#include "finance/ReceiptTestData.h"
#include "finance/LedgerReports.h"
#include "finance/ReceiptWriter.h"
#include "finance/TransferWriter.h"
#include "rental/stages/UntTuiyajin.h"
#include "reports/server/SummaryReports.h"
#include "reservations/UntTuiDingjin.h"

#include "db/Query.h"

#include <QHash>

using namespace Qt::StringLiterals;
using reports::ReportTable;
using reports::server::SummaryFieldKind;
using reports::server::SummaryKind;
using reports::server::SummaryPeriod;
using testsupport::ScriptedUi;

namespace {

const QDate kBusyDay(2026, 12, 1);

Money amountOf(const QString& text) {
    return *Money::parse(text);
}

// The money columns' expected values by field; a column not named is expected to be 0.00.
using MoneyColumns = QHash<QString, QString>;

// Every money column of the row against `expected`.
void expectMoneyColumns(const ReportTable& t, int row, const MoneyColumns& expected) {
    ASSERT_LT(row, t.rows.size());
    int checked = 0;
    for (const QString& field : t.fields) {
        if (SummaryFieldKind(field) != SummaryKind::Money)
            continue;
        ++checked;
        const QString shown = Money::fromDb(t.value(row, field)).value_or(Money()).toText2();
        EXPECT_EQ(shown.toStdString(), expected.value(field, u"0.00"_s).toStdString()) << field.toStdString() << " row " << row;
    }
    EXPECT_GT(checked, 10);
}

class SummaryCashDayDbTest : public stagetest::SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        storeB = receipttest::addStore(conn(), u"二号店"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        login(true);
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('ADMIN', ?, 1)"_s, {store});
        coupontest::addCoupon(conn(), coupontest::Coupon(u"Q-001"_s)
                                          .from(QDate(2026, 11, 1))
                                          .until(QDate(2026, 12, 31))
                                          .issuedBy(store));
    }

    // A receipt as the money dialogs hand it to the writer, of the store's cashier 王会计.
    finance::Receipt receipt(int kind, qint64 businessId, const QString& summary, const QString& amount) const {
        finance::Receipt r;
        r.kind = kind;
        r.businessId = businessId;
        r.departId = store;
        r.syMan = u"F01"_s;
        r.inputMan = u"ADMIN"_s;
        r.sumMoneys = amountOf(amount);
        r.comeNote = summary;
        return r;
    }

    // A document whose deposit `amount` is taken by a receipt of `tenders` (DanjuFlags bit 8).
    void takeDeposit(finance::Receipt r) {
        const qint64 id = r.businessId;
        const QString deposit = r.sumMoneys->toDb().toString();
        finance::WriteReceipt(
            conn(), r, receipttest::lockingDocument([id, deposit](db::Connection& c, const finance::WrittenReceipt&) {
                testsupport::seedExec(c,
                                      u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8, YajinMoneys = ?, "
                                      "SyYajinMoney = ? WHERE FixNum = ?"_s,
                                      {deposit, deposit, id});
            }));
    }

    qint64 addCustomerWithOpeningBalance() {
        customers::CustomerRecord c;
        c.CustomCode = u"C001"_s;
        c.CustomName = u"赵一"_s;
        c.CustomTel = u"13800000001"_s;
        c.DepartID = store;
        EXPECT_EQ(customers::CustomerData::save(conn(), c, {std::nullopt, m("1000")}, u"ADMIN"_s, true),
                  customers::CustomerSaveResult::Saved);
        // A correction typed in the record later that day.
        EXPECT_EQ(customers::CustomerData::save(conn(), c, {std::nullopt, m("1050")}, u"ADMIN"_s, true),
                  customers::CustomerSaveResult::Saved);
        return c.CustomID;
    }

    // A recharge whose money the receipt dialog takes, as the recharge window books it.
    void recharge(qint64 customId, const QString& amount, const QString& note) {
        finance::Receipt r = receipt(finance::SyKindRecharge, 0, u"客户充值提现"_s, amount);
        r.customCode = u"C001"_s;
        r.cash = {cash, amountOf(amount)};
        customers::RechargeRequest request;
        request.customId = customId;
        request.amount = amountOf(amount);
        request.departId = store;
        request.handler = u"F01"_s;
        request.notes = note;
        request.operatorId = u"ADMIN"_s;
        finance::WriteReceipt(conn(), r, [&](db::Connection& c, const finance::WrittenReceipt& written) {
            customers::LinkRechargeReceipt(c, written.syRecnum, customers::WriteRecharge(c, request).movement);
        });
    }

    void refundOrderDeposit(qint64 order, const QString& amount) {
        ScriptedUi ui;
        rental::TFrmTuiyajin d;
        d.open(order, nullptr);
        stagetest::choose(d.TuiyaMan, u"王会计"_s);
        d.TuiyaDate->setText(u"2026-12-01"_s);
        d.BenciTuiyajin->setText(amount);
        stagetest::payStageInCash(ui, cash);
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(d.save());
        EXPECT_TRUE(ui.allConsumed());
    }

    void refundReservationDeposit(qint64 reservation, const QString& amount) {
        ScriptedUi ui;
        reservations::TFrmTuiDingjin d;
        d.open(reservation, nullptr);
        stagetest::choose(d.TuiyaMan, u"王会计"_s);
        d.BenciTuiyajin->setText(amount);
        stagetest::payStageInCash(ui, cash);
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(d.save());
        EXPECT_TRUE(ui.allConsumed());
    }

    void bookTheDay() {
        const qint64 customId = addCustomerWithOpeningBalance();
        recharge(customId, u"300"_s, u"初始金额"_s);

        const qint64 order = receipttest::addRental(conn(), u"ZL-0001"_s, u"C001"_s, store);
        finance::Receipt deposit = receipt(finance::SyKindRental, order, u"租赁收押金"_s, u"8000"_s);
        deposit.carCode = u"ZL-0001"_s;
        deposit.cash = {cash, m("5000")};
        deposit.bank = {bank, m("3000")};
        takeDeposit(deposit);
        finance::Receipt rent = receipt(finance::SyKindRental, order, u"租赁收款"_s, u"800"_s);
        rent.carCode = u"ZL-0001"_s;
        rent.customCode = u"C001"_s;
        rent.cash = {cash, m("500")};
        rent.hyMoney = m("200");
        rent.couponCodes = u"Q-001"_s;
        rent.couponMoney = m("100");
        finance::WriteReceipt(conn(), rent, receipttest::lockingDocument());
        refundOrderDeposit(order, u"8000"_s);

        const qint64 reservation = receipttest::addRental(conn(), u"YY-0001"_s, QString(), store);
        exec(u"UPDATE CarRepInfo SET FixType = 1 WHERE FixNum = ?"_s, {reservation});
        finance::Receipt reserved = receipt(finance::SyKindReservation, reservation, u"预约收定金"_s, u"500"_s);
        reserved.carCode = u"YY-0001"_s;
        reserved.cash = {cash, m("500")};
        takeDeposit(reserved);
        refundReservationDeposit(reservation, u"300"_s);

        finance::Transfer move;
        move.departId = store;
        move.syMan = u"F01"_s;
        move.inputMan = u"ADMIN"_s;
        move.amount = m("1000");
        move.outAccount = cash;
        move.inAccount = bank;
        finance::WriteTransfer(conn(), move);
        finance::Receipt expense = receipt(finance::SyKindOtherIncome, -1, u"其他支出"_s, u"80"_s);
        expense.inout = finance::SyPayment;
        expense.numberSeries = 13;
        expense.cash = {cash, m("80")};
        finance::WriteReceipt(conn(), expense);

        const qint64 longTerm = receipttest::addRental(conn(), u"CZ-0001"_s, QString(), storeB);
        exec(u"UPDATE CarRepInfo SET FixType = 2 WHERE FixNum = ?"_s, {longTerm});
        finance::Receipt longDeposit = receipt(finance::SyKindLongTerm, longTerm, u"长租收押金"_s, u"2000"_s);
        longDeposit.carCode = u"CZ-0001"_s;
        longDeposit.departId = storeB;
        longDeposit.bank = {bank, m("2000")};
        takeDeposit(longDeposit);
    }

    // What the cash and bank accounts moved that day, as the account balances report (账务余额)
    // shows it: received minus paid over every account.
    Money accountsMoved() {
        finance::AccountBalanceFilter filter;
        filter.from = kBusyDay;
        filter.to = kBusyDay;
        const finance::LedgerStatement st = finance::AccountBalanceQuery(filter);
        db::Query q(conn(), st.sql);
        q.bindAll(st.params).exec();
        Money moved;
        while (q.next())
            moved += Money::fromDb(q.value(u"SkMoney"_s)).value_or(Money()) - Money::fromDb(q.value(u"FkMoney"_s)).value_or(Money());
        return moved;
    }

    int storeB = 0, bank = 0;
};

// What both stores booked; 一号店 and 二号店 alone.
const MoneyColumns kWholeDay = {
    {u"ShouYajin"_s, u"10000.00"_s},  {u"TuiYajin"_s, u"8000.00"_s},   {u"ShouZujin"_s, u"800.00"_s},
    {u"ShouDingjin"_s, u"500.00"_s},  {u"TuiDingjin"_s, u"300.00"_s},  {u"CZMoneys"_s, u"300.00"_s},
    {u"DKMoneys"_s, u"200.00"_s},     {u"DJQMoney"_s, u"100.00"_s},    {u"OnthFKMoneys"_s, u"80.00"_s},
    {u"OnthCYMoneys"_s, u"-80.00"_s}, {u"SkMoneys"_s, u"3000.00"_s},   {u"FKMoneys"_s, u"80.00"_s},
    {u"CYMoneys"_s, u"2920.00"_s},
};
const MoneyColumns kFirstStore = {
    {u"ShouYajin"_s, u"8000.00"_s},   {u"TuiYajin"_s, u"8000.00"_s},   {u"ShouZujin"_s, u"800.00"_s},
    {u"ShouDingjin"_s, u"500.00"_s},  {u"TuiDingjin"_s, u"300.00"_s},  {u"CZMoneys"_s, u"300.00"_s},
    {u"DKMoneys"_s, u"200.00"_s},     {u"DJQMoney"_s, u"100.00"_s},    {u"OnthFKMoneys"_s, u"80.00"_s},
    {u"OnthCYMoneys"_s, u"-80.00"_s}, {u"SkMoneys"_s, u"1000.00"_s},   {u"FKMoneys"_s, u"80.00"_s},
    {u"CYMoneys"_s, u"920.00"_s},
};
const MoneyColumns kSecondStore = {
    {u"ShouYajin"_s, u"2000.00"_s}, {u"SkMoneys"_s, u"2000.00"_s}, {u"CYMoneys"_s, u"2000.00"_s}};

TEST_F(SummaryCashDayDbTest, MoneyColumnsAgreeWithTheLedgerAndTheAccounts) {
    bookTheDay();

    // The accounts moved by what passed the drawer; the ledger's receipts hold the balance and
    // coupon used besides, which the report shows apart.
    const Money moved = accountsMoved();
    EXPECT_EQ(moved.toText2(), kWholeDay.value(u"CYMoneys"_s));
    const Money receipts = Money::fromDb(scalar(u"SELECT SUM(SumMoneys) FROM FinSyInfo WHERE SyInout = 0 AND SyType <> 200"_s))
                               .value_or(Money());
    EXPECT_EQ((receipts - m("200") - m("100")).toText2(), kWholeDay.value(u"SkMoneys"_s));

    for (const SummaryPeriod period : {SummaryPeriod::Day, SummaryPeriod::Month, SummaryPeriod::Year}) {
        SCOPED_TRACE(static_cast<int>(period));
        const ReportTable t = reports::server::YingyeSum(conn(), period, kBusyDay, kBusyDay, -1, u"admin"_s);
        ASSERT_EQ(t.rows.size(), 1);
        expectMoneyColumns(t, 0, kWholeDay);
    }
    const ReportTable stores = reports::server::YingyeSum(conn(), SummaryPeriod::Store, kBusyDay, kBusyDay, -1, u"admin"_s);
    ASSERT_EQ(stores.rows.size(), 2);
    EXPECT_EQ(stores.value(0, u"DangqianDate"_s).toString(), u"一号店"_s);
    expectMoneyColumns(stores, 0, kFirstStore);
    EXPECT_EQ(stores.value(1, u"DangqianDate"_s).toString(), u"二号店"_s);
    expectMoneyColumns(stores, 1, kSecondStore);
    // The store chosen in the panel gives the same figures as its row.
    expectMoneyColumns(reports::server::YingyeSum(conn(), SummaryPeriod::Day, kBusyDay, kBusyDay, store, u"admin"_s), 0,
                       kFirstStore);

    expectMoneyColumns(reports::server::P_RepSearch_DaySum(conn(), kBusyDay, u"admin"_s), 0, kWholeDay);
}

} // namespace
