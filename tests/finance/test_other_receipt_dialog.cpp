// The other-receipt dialog "其他收款": the free receipt of the main menu, and the receipt an
// income document books inside one transaction with its own update, or nothing.

#include "LedgerEntryTestData.h"
#include "support/MoneyLiteral.h"
#include "ReceiptTestData.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Query.h"
#include "finance/Features.h"
#include "finance/UntOntherSyInfo.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using finance::TFrmOntherSyInfo;
using finance::WrittenReceipt;
using ledgertest::pick;
using testsupport::ScriptedUi;

namespace {


TFrmOntherSyInfo& form(QDialog& d) {
    return static_cast<TFrmOntherSyInfo&>(d);
}

} // namespace

class OtherReceiptDialogDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        partner = ledgertest::addPartner(conn(), u"广告公司"_s);
        income = ledgertest::addDocument(conn(), u"QS-1"_s, 0, store, partner);
        loginAs(u"ADMIN"_s);
    }

    int store = 0, cash = 0, bank = 0, partner = 0;
    qint64 income = 0;
};

// The main menu's 其他收款: the operator clears the summary, so the row carries "其他收款"; it
// is a free receipt numbered in the receipts' series, and "保存成功！" is shown.
TEST_F(OtherReceiptDialogDbTest, FreeReceiptFromTheMenu) {
    finance::registerLedgerFeatures();
    ScriptedUi ui;
    ui.expectDialog(u"TFrmOntherSyInfo"_s, [&](QDialog& d) {
        auto& f = form(d);
        EXPECT_EQ(d.windowTitle(), u"其他收款"_s);
        EXPECT_EQ(f.GroupTenders->title(), u"收银明细>>"_s);
        EXPECT_FALSE(f.ComeNote->isReadOnly());
        EXPECT_FALSE(f.CarCode->isReadOnly());
        f.DepartID->setCurrentIndex(f.DepartID->findText(u"一号店"_s));
        f.CarCode->setText(u"手工-2"_s);
        f.SumMoneys->setText(u"80"_s);
        pick(f.BankID, bank, u"1002-工行"_s);
        f.BankMoney->setText(u"80"_s);
        f.ComeNote->setText(u"   "_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(core::FeatureRegistry::instance().open(u"ShowOntherSyInfo"_s));

    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, CarCode, ComeNote, DanJucode, BankID, BankMoney, CustomCode "
                        "FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 0);
    EXPECT_EQ(q.integer(1), 100);
    EXPECT_EQ(q.integer(2), -1);
    EXPECT_EQ(q.text(3), u"手工-2"_s);
    EXPECT_EQ(q.text(4), u"其他收款"_s);
    EXPECT_TRUE(q.text(5).startsWith(u"SK"_s)) << q.text(5).toStdString();
    EXPECT_EQ(q.integer(6), bank);
    EXPECT_EQ(q.money(7), m("80"));
    EXPECT_TRUE(q.isNull(8));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入其他收款'"_s).toInt(), 1);
}

// The red reversal of an other-income document: the partner and number come from the document,
// the negative amount and the caller's summary are fixed; the tenders must add up to the
// negative amount before the row and the caller's update are written together.
TEST_F(OtherReceiptDialogDbTest, DocumentReversalWithCallersUpdate) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmOntherSyInfo"_s, [&](QDialog& d) {
        auto& f = form(d);
        EXPECT_EQ(f.CarCode->text(), u"QS-1"_s);
        EXPECT_EQ(f.UserName->text(), u"广告公司"_s);
        EXPECT_EQ(f.DepartID->currentText(), u"一号店"_s);
        EXPECT_EQ(f.ComeNote->text(), u"其他收入红冲收款"_s);
        EXPECT_TRUE(f.ComeNote->isReadOnly());
        EXPECT_EQ(f.SumMoneys->money(), m("-80"));
        pick(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"80"_s);
        f.btnSave->click();
        EXPECT_FALSE(f.saved());
        f.CashMoney->setText(u"-80"_s);
        f.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"系统提示"_s, u"收银明细金额和收银金额不等，请检查后才保存！"_s);
    Money amount;
    EXPECT_TRUE(finance::ShowOntherSyInfoDoc(
        income, finance::SyKindOtherIncome, amount, u"其他收入红冲收款"_s, false, m("-80"),
        [&](db::Connection& c, const WrittenReceipt& w) {
            c.exec(u"UPDATE qtsk SET InOutFlags = InOutFlags | 4, Note = ? WHERE SkRecnum = ?"_s, {w.danJucode, income});
        }));
    EXPECT_EQ(amount, m("-80"));
    EXPECT_EQ(scalar(u"SELECT InOutFlags FROM qtsk WHERE SkRecnum = ?"_s, {income}).toInt(), 4);
    EXPECT_EQ(scalar(u"SELECT Note FROM qtsk WHERE SkRecnum = ?"_s, {income}),
              scalar(u"SELECT DanJucode FROM FinSyInfo"_s));
    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, ComeNote, SumMoneys, CashMoney FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 0);
    EXPECT_EQ(q.integer(1), 2);
    EXPECT_EQ(q.integer(2), income);
    EXPECT_EQ(q.text(3), u"其他收入红冲收款"_s);
    EXPECT_EQ(q.money(4), m("-80"));
    EXPECT_EQ(q.money(5), m("-80"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '其他收款单号：QS-1'"_s).toInt(), 1);
}

// Closing a document's receipt returns false, writes nothing and runs no update.
TEST_F(OtherReceiptDialogDbTest, ClosedDocumentReceiptWritesNothing) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmOntherSyInfo"_s, [&](QDialog& d) {
        auto& f = form(d);
        pick(f.CashID, cash, u"1001-现金"_s);
        f.CashMoney->setText(u"50"_s);
        f.btnClose->click();
        return d.result();
    });
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the input typed
    bool updated = false;
    Money amount = m("7");
    EXPECT_FALSE(finance::ShowOntherSyInfoDoc(income, finance::SyKindOtherIncome, amount, u"其他收入收款"_s, false,
                                              m("50"), [&](db::Connection&, const WrittenReceipt&) { updated = true; }));
    EXPECT_EQ(amount, m("7"));
    EXPECT_FALSE(updated);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出其他收款单号：QS-1'"_s).toInt(), 1);
}
