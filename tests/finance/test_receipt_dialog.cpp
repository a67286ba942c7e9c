// The receipt dialog "收款" as the document windows open it: prefilled from the document,
// checked, saved with the caller's update in one transaction, or closed with nothing written.

#include "ReceiptTestData.h"
#include "support/MoneyLiteral.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/UntFinSyInfo.h"
#include "support/AppTest.h"
#include "support/ProcedureCalls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using finance::TFrmFinSyInfo;
using finance::WrittenReceipt;
using testsupport::ScriptedUi;

namespace {


TFrmFinSyInfo& receiptDialogForm(QDialog& d) {
    return static_cast<TFrmFinSyInfo&>(d);
}

// What the account picker leaves in an edit.
void pickAccount(QLineEdit* edit, int accountId, const QString& text) {
    edit->setText(text);
    core::setTag(edit, accountId);
}

} // namespace

class ReceiptDialogDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        customer = receipttest::addCustomer(conn(), u"K001"_s, u"13800000001"_s, u"80"_s);
        rental = receipttest::addRental(conn(), u"ZL-0001"_s, u"13800000001"_s, store);
        loginAs(u"ADMIN"_s);
    }

    // The rental window's own update: the collected total.
    finance::DocumentUpdate bookInto() const {
        return receipttest::lockingDocument([fixNum = rental](db::Connection& c, const WrittenReceipt& w) {
            testsupport::seedExec(
                c, u"UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + ? WHERE FixNum = ?"_s,
                {w.amount.toDb(), fixNum});
        });
    }

    int store = 0, cash = 0, bank = 0;
    qint64 customer = 0, rental = 0;
};

// The deposit of a rental: the dialog shows the document (the customer found by the phone the
// document holds), the fixed amount read-only; cash plus balance make the amount; the caller
// learns the amount and its update is written with the row.
TEST_F(ReceiptDialogDbTest, DocumentDepositSavedWithCallersUpdate) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_EQ(d.windowTitle(), u"收款"_s);
        EXPECT_EQ(f.CarCode->text(), u"ZL-0001"_s);
        EXPECT_EQ(f.CustomCode->text(), u"K001"_s);
        EXPECT_EQ(f.UserName->text(), u"客户K001"_s);
        EXPECT_EQ(f.OldHYMoney->money(), m("80"));
        EXPECT_EQ(f.DepartID->currentText(), u"一号店"_s);
        EXPECT_TRUE(f.SyDate->hasValue());
        EXPECT_EQ(f.SumMoneys->money(), m("500"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
        EXPECT_TRUE(f.NextSkDate->isHidden());
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"470"_s);
        f.HYMoney->setText(u"30"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s); // said before the dialog closes
    Money amount;
    EXPECT_TRUE(finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收押金"_s, false, m("500"), bookInto()));
    EXPECT_EQ(amount, m("500"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {rental})), m("500"));
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁收押金"_s);
    EXPECT_EQ(scalar(u"SELECT CustomCode FROM FinSyInfo"_s).toString(), u"K001"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})), m("50"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入收银 单号：ZL-0001'"_s).toInt(), 1);
}

// A refund is a negative preset paid out as a negative cash amount; the summary defaults to 收款
// when the caller gives none, and a typed amount is taken when nothing is preset.
TEST_F(ReceiptDialogDbTest, RefundAndTypedAmount) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_EQ(f.SumMoneys->money(), m("-50"));
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"-50"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_FALSE(f.SumMoneys->isReadOnly());
        EXPECT_FALSE(f.SumMoneys->money());
        f.SumMoneys->setText(u"120"_s);
        pickAccount(f.BankID, bank, u"1002-工行"_s);
        f.BankMoney->setText(u"120"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    Money refund, typed;
    EXPECT_TRUE(finance::ShowFinSyInfo(rental, finance::SyKindRental, refund, u"租赁退押金"_s, false, m("-50"),
                                       receipttest::lockingDocument()));
    EXPECT_TRUE(finance::ShowFinSyInfo(rental, finance::SyKindRental, typed, {}, false, Money(),
                                       receipttest::lockingDocument()));
    EXPECT_EQ(refund, m("-50"));
    EXPECT_EQ(typed, m("120"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '收款' AND BankID = ?"_s, {bank}).toInt(), 1);
}

// The checks, in their order, each with its box and nothing written; the dialog stays open
// and is then closed, which returns false and leaves the amount alone.
TEST_F(ReceiptDialogDbTest, ChecksRefuseAndCloseWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(TFrmFinSyInfo&)> fill;
        const char16_t* message;
    };
    const Case cases[] = {
        {"bank amount without account", [](TFrmFinSyInfo& f) { f.BankMoney->setText(u"100"_s); }, u"请选择银行科目！"},
        {"typed account", [](TFrmFinSyInfo& f) {
             f.BankID->setText(u"工行"_s);
             f.BankMoney->setText(u"100"_s);
         }, u"请选择银行科目！"},
        {"account without amount", [this](TFrmFinSyInfo& f) { pickAccount(f.CashID, cash, u"1001-现金"_s); }, u"请输入现金金额！"},
        {"balance exceeded", [](TFrmFinSyInfo& f) { f.HYMoney->setText(u"80.01"_s); }, u"客户余额不足！"},
        {"coupons without numbers", [](TFrmFinSyInfo& f) { f.DJQMoney->setText(u"10"_s); },
         u"请输入代金券号，多个代金券用逗号隔开！"},
        {"other without name", [](TFrmFinSyInfo& f) { f.OnthMoney->setText(u"100"_s); }, u"请输入其他项目名称！"},
        {"sum differs by 0.01", [this](TFrmFinSyInfo& f) {
             pickAccount(f.CashID, cash, u"1001-现金"_s);
             f.CashMoney->setText(u"99.99"_s);
         }, u"收银明细金额和收银金额不等，请检查后才保存！"},
        {"no store", [](TFrmFinSyInfo& f) { f.DepartID->setCurrentIndex(-1); }, u"请选择门店部门！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
            auto& f = receiptDialogForm(d);
            c.fill(f);
            f.btnSave->click();
            EXPECT_FALSE(f.saved());
            f.btnClose->click();
            return d.result();
        });
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the input typed
        Money amount = m("7");
        EXPECT_FALSE(finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收款"_s, false, m("100"),
                                            receipttest::lockingDocument()));
        EXPECT_EQ(amount, m("7"));
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出收银单号：ZL-0001'"_s).toInt(),
              int(std::size(cases)));
}

// A failing document update shows the error and leaves no row and no balance change; saving
// again after the cause is gone books the money once.
TEST_F(ReceiptDialogDbTest, FailedUpdateShowsErrorAndRetryBooksOnce) {
    bool fail = true;
    int updates = 0;
    const finance::DocumentUpdate update = receipttest::lockingDocument([&](db::Connection& c, const WrittenReceipt& w) {
        if (fail)
            throw db::Error(u"update"_s, u"document locked"_s);
        ++updates;
        bookInto().update(c, w);
    });
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"70"_s);
        f.HYMoney->setText(u"30"_s);
        f.btnSave->click();
        EXPECT_FALSE(f.saved());
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo"_s)), m("80"));
        fail = false;
        f.btnSave->click();
        f.btnSave->click(); // the dialog has closed; a second press books nothing
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存出错, 请检查原因！\ndocument locked"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    Money amount;
    EXPECT_TRUE(finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收押金"_s, false, m("100"), update));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo"_s)), m("50"));
}

// A refusal of the server inside the document's part (a stage procedure on an order voided
// meanwhile, a busy database) is shown as the server words it, not as a failed save, and writes
// nothing.
TEST_F(ReceiptDialogDbTest, ServerRefusalInTheUpdateShowsItsText) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {rental});
    const struct {
        const char* what;
        finance::DocumentUpdate update;
        const char16_t* shown;
    } cases[] = {
        {"refused by the procedure",
         finance::DocumentUpdate::gated([fixNum = rental](db::Connection& c, const finance::Receipt&) {
             QVariantList v(14);
             v[0] = fixNum;
             v[9] = u"80"_s;
             testsupport::callByPosition(c, u"P_RepZulinInfoSave_Jiuyuan"_s, v);
         }),
         u"单据已作废，不能操作！"},
        {"busy", receipttest::lockingDocument([](db::Connection&, const WrittenReceipt&) { throw db::Busy(u"update"_s); }),
         u"数据库正忙，请稍后再试"},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
            auto& f = receiptDialogForm(d);
            pickAccount(f.CashID, cash, u"1001-现金"_s);
            f.CashMoney->setText(u"100"_s);
            f.btnSave->click();
            EXPECT_FALSE(f.saved()) << c.what;
            f.btnClose->click(); // what was typed is thrown away only on Yes
            return d.result();
        });
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.shown));
        ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
        Money amount;
        EXPECT_FALSE(finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收款"_s, false, m("100"), c.update))
            << c.what;
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0) << c.what;
    }
}

// The recharge (kind 1) takes no balance and no coupons; the long-term collection asks for the
// next collection date and hands it back with the amount.
TEST_F(ReceiptDialogDbTest, RechargeHidesBalanceAndLongTermReturnsNextDate) {
    const qint64 xf = scalar(u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, DepartID) VALUES ('CZ-1', 1, ?, ?) "
                             "RETURNING XFRecnum"_s, {customer, store}).toLongLong();
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_EQ(f.CarCode->text(), u"CZ-1"_s);
        EXPECT_EQ(f.CustomCode->text(), u"K001"_s);
        EXPECT_TRUE(f.HYMoney->isHidden());
        EXPECT_TRUE(f.DJQCodeList->isHidden());
        EXPECT_TRUE(f.OldHYMoney->isHidden());
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"200"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_FALSE(f.NextSkDate->isHidden());
        f.SumMoneys->setText(u"300"_s);
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"300"_s);
        f.NextSkDate->setDateTime(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    Money recharge, rent;
    QString next;
    EXPECT_TRUE(finance::ShowFinSyInfo(xf, finance::SyKindRecharge, recharge, u"客户充值提现"_s, false, m("200")));
    EXPECT_TRUE(finance::ShowFinSyInfoNextSK(rental, finance::SyKindLongTerm, rent, u"长租收款"_s, false, next, Money(),
                                             receipttest::lockingDocument()));
    EXPECT_EQ(recharge, m("200"));
    EXPECT_EQ(rent, m("300"));
    EXPECT_EQ(next, u"2026-02-01 09:00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SyType = 1 AND FixNum = ?"_s, {xf}).toInt(), 1);
}

// With the lock and a preset amount only a save ends the dialog.
TEST_F(ReceiptDialogDbTest, LockedDialogEndsOnlyBySaving) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
        auto& f = receiptDialogForm(d);
        EXPECT_TRUE(f.btnClose->isHidden());
        d.reject();
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(f.saved());
        pickAccount(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"10"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    Money amount;
    EXPECT_TRUE(finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收款"_s, true, m("10"),
                                       receipttest::lockingDocument()));
}

// The server's clock unreadable as the dialog opens: the operator is told, the dialog is not
// shown and nothing is received; no exception leaves the caller's handler.
TEST_F(ReceiptDialogDbTest, AnUnreadableServerTimeKeepsTheDialogClosed) {
    db::Connection::setFixedClock(QDateTime());
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, u"数据库操作错误"_s); // the entry row of the operation log
    ui.expectBox(u"错误"_s, u"获取系统时间错误！"_s);
    Money amount;
    bool shown = true;
    EXPECT_NO_THROW(shown = finance::ShowFinSyInfo(rental, finance::SyKindRental, amount, u"租赁收押金"_s, false,
                                                  m("500"), bookInto()));
    db::Connection::setFixedClock(std::nullopt);
    EXPECT_FALSE(shown);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}
