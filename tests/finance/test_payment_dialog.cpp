// The payment dialog "付款": the free payment of the main menu, and the payment a document
// books inside one transaction with its own update, or nothing.

#include "LedgerEntryTestData.h"
#include "support/MoneyLiteral.h"
#include "ReceiptTestData.h"
#include "core/base/Refusal.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/Features.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinFkInfo.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using finance::TFrmFinFkInfo;
using finance::WrittenReceipt;
using ledgertest::pick;
using testsupport::ScriptedUi;

namespace {


// The cast is unchecked. It relies on ScriptedUi passing each callback only the dialog named in
// its expectDialog call, and every call in this file names "TFrmFinFkInfo".
TFrmFinFkInfo& paymentDialogForm(QDialog& d) {
    return static_cast<TFrmFinFkInfo&>(d);
}

} // namespace

// Each test starts from one store, two accounts (cash code 1001 and bank code 1002), a staff
// member S01 in that store and a partner. It also adds two qtsk documents: QZ-1, which belongs to
// the partner, and FB-1, which has no partner and S01 as its staff code.
class PaymentDialogDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        // The reimbursement resolves its staff code S01 to this name, so the dialog shows 王会计 as
        // the payee of FB-1.
        ledgertest::addStaff(conn(), u"S01"_s, u"王会计"_s, store);
        partner = ledgertest::addPartner(conn(), u"修理厂"_s);
        expense = ledgertest::addDocument(conn(), u"QZ-1"_s, 1, store, partner);
        reimbursement = ledgertest::addDocument(conn(), u"FB-1"_s, 3, store, {}, u"S01"_s);
        loginAs(u"ADMIN"_s);
    }

    // The reimbursement list's own update on approval: the approved bit.
    finance::DocumentUpdate approve(qint64 skRecnum) const {
        // The lambda captures skRecnum by value, so it holds no reference to this call. It ORs bit
        // 2 into InOutFlags and leaves other bits alone; a fresh document therefore reads exactly
        // 2 afterwards.
        return [skRecnum](db::Connection& c, const WrittenReceipt&) {
            c.exec(u"UPDATE qtsk SET InOutFlags = InOutFlags | 2 WHERE SkRecnum = ?"_s, {skRecnum});
        };
    }

    // These stay zero until SetUp stores the ids the helpers return.
    int store = 0, cash = 0, bank = 0, partner = 0;
    qint64 expense = 0, reimbursement = 0;
};

// The main menu's 其他付款: the operator types number and payee, notes 油费 as the summary's
// addition; the row is a free payment with its own number, and "保存成功！" is shown.
TEST_F(PaymentDialogDbTest, FreePaymentFromTheMenu) {
    // The payment feature must be registered before FeatureRegistry::open can find
    // "ShowFinFkInfo".
    finance::registerLedgerFeatures();
    // ScriptedUi answers the expected dialog and then the expected message box, in the order they
    // are declared.
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
        auto& f = paymentDialogForm(d);
        EXPECT_EQ(d.windowTitle(), u"其他付款"_s);
        EXPECT_EQ(f.GroupTenders->title(), u"付款明细>>"_s);
        EXPECT_FALSE(f.CarCode->isReadOnly());
        EXPECT_FALSE(f.UserName->isReadOnly());
        EXPECT_FALSE(f.ComeNotes->isReadOnly());
        EXPECT_FALSE(f.SumMoneys->isReadOnly());
        EXPECT_FALSE(f.btnClose->isHidden());
        EXPECT_TRUE(f.SyDate->hasValue());
        f.DepartID->setCurrentIndex(f.DepartID->findText(u"一号店"_s));
        f.CarCode->setText(u"手工-1"_s);
        f.UserName->setText(u"加油站"_s);
        // The tenders must add up to this sum: cash 150 plus the other item 50 gives 200, so the
        // check passes.
        f.SumMoneys->setText(u"200"_s);
        pick(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"150"_s);
        f.OnthName->setText(u"微信"_s);
        f.OnthMoney->setText(u"50"_s);
        // The note is not stored on its own: it is appended in brackets to the payment summary,
        // giving "付款(油费)" in the row.
        f.ComeNotes->setText(u"油费"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(core::FeatureRegistry::instance().open(u"ShowFinFkInfo"_s));

    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, CarCode, UserName, CustomCode, ComeNote, DanJucode, "
                        "CashID, CashMoney, OnthName, OnthMoney, SumMoneys, DepartID FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    // A payment stores SyInout 1, where the receipts in the other tests store 0. SyType 100 with
    // FixNum -1 is what the free menu payment writes.
    EXPECT_EQ(q.integer(0), 1);
    EXPECT_EQ(q.integer(1), 100);
    EXPECT_EQ(q.integer(2), -1);
    EXPECT_EQ(q.text(3), u"手工-1"_s);
    EXPECT_EQ(q.text(4), u"加油站"_s);
    // CustomCode stays NULL because no partner was chosen for the free payment.
    EXPECT_TRUE(q.isNull(5));
    EXPECT_EQ(q.text(6), u"付款(油费)"_s);
    EXPECT_TRUE(q.text(7).startsWith(u"FK"_s)) << q.text(7).toStdString();
    EXPECT_EQ(q.integer(8), cash);
    EXPECT_EQ(q.money(9), m("150"));
    EXPECT_EQ(q.text(10), u"微信"_s);
    EXPECT_EQ(q.money(11), m("50"));
    EXPECT_EQ(q.money(12), m("200"));
    EXPECT_EQ(q.integer(13), store);
    // Exactly one row is written.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入其他付款'"_s).toInt(), 1);
}

// Approving a reimbursement pays it: the dialog shows the document's number and applicant, the
// fixed amount and the caller's summary, both read-only; the row and the caller's approval are
// written together, and the stored summary is the caller's text as given.
TEST_F(PaymentDialogDbTest, DocumentPaymentWithCallersUpdate) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
        auto& f = paymentDialogForm(d);
        EXPECT_EQ(d.windowTitle(), u"付款"_s);
        EXPECT_EQ(f.CarCode->text(), u"FB-1"_s);
        EXPECT_EQ(f.UserName->text(), u"王会计"_s);
        EXPECT_TRUE(f.CarCode->isReadOnly());
        EXPECT_TRUE(f.UserName->isReadOnly());
        EXPECT_EQ(f.DepartID->currentText(), u"一号店"_s);
        EXPECT_EQ(f.ComeNotes->text(), u"费用报销付款"_s);
        EXPECT_TRUE(f.ComeNotes->isReadOnly());
        EXPECT_EQ(f.SumMoneys->money(), m("300"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
        pick(f.BankID, bank, u"1002-工行"_s);
        f.BankMoney->setText(u"300"_s);
        f.btnSave->click();
        return d.result();
    });
    // The dialog writes the booked sum into amount; the row's sum is read back from this out
    // parameter.
    Money amount;
    // The caller's approve update is handed in, and its effect is checked next: flag 2 appears on
    // the document alongside the FinSyInfo row.
    EXPECT_TRUE(finance::ShowFinFkInfoDoc(reimbursement, finance::SyKindReimbursement, amount, u"费用报销付款"_s, false,
                                          m("300"), approve(reimbursement)));
    EXPECT_EQ(amount, m("300"));
    EXPECT_EQ(scalar(u"SELECT InOutFlags FROM qtsk WHERE SkRecnum = ?"_s, {reimbursement}).toInt(), 2);
    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, CarCode, UserName, ComeNote, BankID, BankMoney FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 1);
    // SyType 4 is what the row stores for a SyKindReimbursement payment, and FixNum links the row
    // to the document.
    EXPECT_EQ(q.integer(1), 4);
    EXPECT_EQ(q.integer(2), reimbursement);
    EXPECT_EQ(q.text(3), u"FB-1"_s);
    EXPECT_EQ(q.text(4), u"王会计"_s);
    EXPECT_EQ(q.text(5), u"费用报销付款"_s);
    EXPECT_EQ(q.integer(6), bank);
    EXPECT_EQ(q.money(7), m("300"));
    // This entry reads "进入付款 单号：" with a space, unlike the exit entry "退出付款单号：" counted in the
    // checks test.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入付款 单号：FB-1'"_s).toInt(), 1);
}

// The red reversal of an other expense pays a negative amount to the partner; the tenders must
// add up to it. A failing update of the caller shows the error and leaves no row; saving again
// books the payment once.
TEST_F(PaymentDialogDbTest, ReversalFailedUpdateLeavesNothingAndRetryBooksOnce) {
    // The update lambda and the dialog callback share fail by reference. The callback clears it
    // between clicks so that only the first save fails.
    bool fail = true;
    int updates = 0;
    // Throwing from the caller's update makes the whole save fail. After the first click no
    // FinSyInfo row exists, so the receipt insert is undone together with the update.
    const finance::DocumentUpdate update = [&](db::Connection& c, const WrittenReceipt& w) {
        if (fail)
            throw db::Error(u"update"_s, u"document locked"_s);
        // The counter only grows on runs that do not throw, so the expected value of 1 counts the
        // successful save only.
        ++updates;
        approve(expense).update(c, w);
    };
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
        auto& f = paymentDialogForm(d);
        EXPECT_EQ(f.UserName->text(), u"修理厂"_s);
        EXPECT_EQ(f.SumMoneys->money(), m("-120"));
        pick(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"-120"_s);
        f.btnSave->click();
        // The failed save leaves the dialog open and unsaved, so the operator can retry.
        EXPECT_FALSE(f.saved());
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        fail = false;
        f.btnSave->click();
        // This click comes after the dialog has accepted. The final checks (updates == 1 and a
        // single row) prove it writes nothing.
        f.btnSave->click(); // closed already: books nothing more
        return d.result();
    });
    // The box shows the fixed error text, then a newline, then the db::Error's message.
    ui.expectBox(u"系统提示"_s, u"保存出错, 请检查原因！\ndocument locked"_s);
    Money amount;
    EXPECT_TRUE(finance::ShowFinFkInfoDoc(expense, finance::SyKindOtherIncome, amount, u"其他费用红冲付款"_s, false,
                                          m("-120"), update));
    EXPECT_EQ(amount, m("-120"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SumMoneys = -120 AND CashMoney = -120"_s).toInt(), 1);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// The checks, in their order, with the payment's words; each keeps the dialog open and writes
// nothing, and closing returns false.
TEST_F(PaymentDialogDbTest, ChecksRefuseAndCloseWritesNothing) {
    // Each case has a name for the trace, a fill step applied to a freshly opened document dialog,
    // and the refusal text expected from the first failing check.
    struct Case {
        const char* name;
        std::function<void(TFrmFinFkInfo&)> fill;
        const char16_t* message;
    };
    // Each case breaks exactly one rule. The cases follow the order of the checks: store, date,
    // payer, account, amount, other name and total.
    const Case cases[] = {
        {"no store", [](TFrmFinFkInfo& f) { f.DepartID->setCurrentIndex(-1); }, u"请选择门店部门！"},
        {"no date", [](TFrmFinFkInfo& f) { f.SyDate->clearValue(); }, u"请输入付款日期！"},
        {"no payer", [](TFrmFinFkInfo& f) { f.InputMan->setCurrentIndex(-1); }, u"请选择付款人员！"},
        {"typed account", [](TFrmFinFkInfo& f) {
             // Setting the text without a pick leaves the account without an id. The save refuses
             // it even though an amount is given.
             f.BankID->setText(u"工行"_s);
             f.BankMoney->setText(u"100"_s);
         }, u"请选择银行科目！"},
        {"picked account retyped", [this](TFrmFinFkInfo& f) {
             pick(f.BankID2, bank, u"1002-工行"_s);
             // Emitting textEdited after a pick acts like the operator editing the text, which
             // drops the picked account, so the second bank account is refused.
             f.BankID2->textEdited(u"1002-工"_s);
             f.BankMoney2->setText(u"100"_s);
         }, u"请选择银行科目2！"},
        {"account without amount", [this](TFrmFinFkInfo& f) { pick(f.CashID, cash, u"1001-现金"_s); }, u"请输入现金金额！"},
        {"other without name", [](TFrmFinFkInfo& f) { f.OnthMoney->setText(u"100"_s); }, u"请输入其他项目名称！"},
        {"sum differs by 0.01", [this](TFrmFinFkInfo& f) {
             pick(f.CashID, cash, u"1001-现金"_s);
             // The sum is 99.99 against the preset 100. A gap of one cent is enough to refuse,
             // because there is no rounding tolerance.
             f.CashMoney->setText(u"99.99"_s);
         }, u"付款明细金额和付款金额不等，请检查后才保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ScriptedUi per case keeps one case's expected boxes from being answered in
        // another case.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
            auto& f = paymentDialogForm(d);
            c.fill(f);
            f.btnSave->click();
            EXPECT_FALSE(f.saved());
            // Closing after typed input brings up the discard question, and the Yes answer ends
            // the dialog with a false result.
            f.btnClose->click();
            return d.result();
        });
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the input typed
        // amount is preset to 7 to show that a refused save or a close leaves the caller's value
        // untouched.
        Money amount = m("7");
        EXPECT_FALSE(finance::ShowFinFkInfoDoc(expense, finance::SyKindOtherIncome, amount, u"其他费用付款"_s, false,
                                               m("100")));
        EXPECT_EQ(amount, m("7"));
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    // Every case closes once and logs one exit entry, so the count equals the number of cases, 8.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出付款单号：QZ-1'"_s).toInt(),
              int(std::size(cases)));
}

// A free payment with a fixed amount ends only by saving.
TEST_F(PaymentDialogDbTest, FreePaymentWithPresetEndsOnlyBySaving) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
        auto& f = paymentDialogForm(d);
        // With a preset amount the close button is hidden and the sum is read-only.
        EXPECT_TRUE(f.btnClose->isHidden());
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
        // reject() sets the result to 0 but does not end the dialog: the callback still fills it
        // in and saves, and the row is written.
        d.reject();
        EXPECT_EQ(d.result(), 0);
        f.DepartID->setCurrentIndex(f.DepartID->findText(u"一号店"_s));
        pick(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"10"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    // This is the menu path with a preset of 10. Its return value is not checked here, only the
    // row count.
    finance::ShowFinFkInfo(-1, finance::SyKindFree, {}, m("10"));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// The writer words a payment's refusals as a payment.
TEST_F(PaymentDialogDbTest, WriterRefusesPaymentsInPaymentWords) {
    // The Receipt is built directly, without the dialog, so that WriteReceipt's own checks are
    // exercised.
    finance::Receipt r;
    r.inout = finance::SyPayment;
    r.kind = finance::SyKindFree;
    r.departId = store;
    r.numberSeries = 13;
    r.cash = {cash, m("5")};
    // The helper returns the Refusal's text, or an empty string if WriteReceipt threw nothing.
    const auto refusal = [&] {
        try {
            finance::WriteReceipt(conn(), r);
        } catch (const core::Refusal& e) {
            return e.text();
        }
        return QString();
    };
    // sumMoneys is never set, so the writer refuses for a missing payment amount before it
    // compares the tenders.
    EXPECT_EQ(refusal(), u"请输入付款金额！"_s);
    r.sumMoneys = m("6");
    // With the sum at 6 and the cash at 5, the totals differ, so the writer refuses with the
    // tender-mismatch text.
    EXPECT_EQ(refusal(), u"付款明细金额和付款金额不等，请检查后才保存！"_s);
    // Neither refusal wrote a row.
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}
