// The account transfer "账务转移": a payment row on the outgoing account and a receipt row on
// the incoming one, sharing one number, written together or not at all.

#include "LedgerEntryTestData.h"
#include "support/MoneyLiteral.h"
#include "ReceiptTestData.h"
#include "core/base/Refusal.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "finance/Features.h"
#include "finance/TransferWriter.h"
#include "finance/UntChangeSyInfo.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using finance::TFrmChangeSyInfo;
using finance::Transfer;
using ledgertest::pick;
using testsupport::ScriptedUi;

namespace {


TFrmChangeSyInfo& transferForm(QDialog& d) {
    return static_cast<TFrmChangeSyInfo&>(d);
}

} // namespace

class TransferDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        bank = receipttest::addAccount(conn(), 3, u"1002"_s, u"工行"_s);
        loginAs(u"ADMIN"_s);
    }

    Transfer transfer(const char* amount, int from, int to) const {
        Transfer t;
        t.departId = store;
        t.syMan = t.inputMan = u"ADMIN"_s;
        t.amount = m(amount);
        t.outAccount = from;
        t.inAccount = to;
        return t;
    }

    // From now on the incoming (receipt) row of a transfer fails to insert, after the outgoing
    // row went in.
    void refuseIncomingRows() {
        if (isPostgres()) {
            conn().execScript(u"CREATE FUNCTION refuse_incoming() RETURNS trigger AS $$ BEGIN "
                 "IF NEW.SyInout = 0 THEN RAISE EXCEPTION 'incoming refused'; END IF; RETURN NEW; END $$ "
                 "LANGUAGE plpgsql"_s);
            conn().execScript(u"CREATE TRIGGER refuse_incoming BEFORE INSERT ON FinSyInfo FOR EACH ROW "
                 "EXECUTE FUNCTION refuse_incoming()"_s);
        } else {
            conn().execScript(u"CREATE TRIGGER refuse_incoming BEFORE INSERT ON FinSyInfo WHEN NEW.SyInout = 0 "
                 "BEGIN SELECT RAISE(ABORT, 'incoming refused'); END"_s);
        }
    }
    void allowIncomingRows() {
        conn().execScript(isPostgres() ? u"DROP TRIGGER refuse_incoming ON FinSyInfo"_s : u"DROP TRIGGER refuse_incoming"_s);
    }

    int store = 0, cash = 0, bank = 0;
};

// 500 from cash into the bank: a payment row on the cash columns and a receipt row on the bank
// columns, both of kind 200 with one transfer number and no business record; without a summary
// they are named 账务转出 and 账务转入, with one both carry it.
TEST_F(TransferDbTest, CashIntoBankWritesBothRows) {
    const finance::WrittenTransfer w = finance::WriteTransfer(conn(), transfer("500", cash, bank));
    EXPECT_TRUE(w.danJucode.startsWith(u"ZZ"_s)) << w.danJucode.toStdString();
    db::Query q(conn(), u"SELECT SyRecnum, SyInout, SyType, DanJucode, CashID, CashMoney, BankID, BankMoney, SumMoneys, "
                        "ComeNote, FixNum, CarCode, DepartID FROM FinSyInfo ORDER BY SyInout DESC"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), w.outRecnum);
    EXPECT_EQ(q.integer(1), 1);
    EXPECT_EQ(q.integer(2), 200);
    EXPECT_EQ(q.text(3), w.danJucode);
    EXPECT_EQ(q.integer(4), cash);
    EXPECT_EQ(q.money(5), m("500"));
    EXPECT_TRUE(q.isNull(6));
    EXPECT_TRUE(q.isNull(7));
    EXPECT_EQ(q.money(8), m("500"));
    EXPECT_EQ(q.text(9), u"账务转出"_s);
    EXPECT_TRUE(q.isNull(10));
    EXPECT_TRUE(q.isNull(11));
    EXPECT_EQ(q.integer(12), store);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), w.inRecnum);
    EXPECT_EQ(q.integer(1), 0);
    EXPECT_EQ(q.integer(2), 200);
    EXPECT_EQ(q.text(3), w.danJucode);
    EXPECT_TRUE(q.isNull(4));
    EXPECT_EQ(q.integer(6), bank);
    EXPECT_EQ(q.money(7), m("500"));
    EXPECT_EQ(q.text(9), u"账务转入"_s);
    EXPECT_FALSE(q.next());

    Transfer same = transfer("20", bank, bank);
    same.summary = u" 存现 "_s;
    finance::WriteTransfer(conn(), same);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '存现' AND BankID = ? AND BankMoney = 20"_s, {bank})
                  .toInt(),
              2);
}

// Saving the same transfer again (the answer to its commit was lost) finds the pair it booked:
// two ledger rows and the same rows and number returned. Another transfer of the same amount
// between the same accounts is booked as its own.
TEST_F(TransferDbTest, TheSameTransferSavedAgainBooksOnce) {
    const Transfer t = transfer("500", cash, bank);
    const finance::WrittenTransfer first = finance::WriteTransfer(conn(), t);
    const finance::WrittenTransfer again = finance::WriteTransfer(conn(), t);
    EXPECT_EQ(again.outRecnum, first.outRecnum);
    EXPECT_EQ(again.inRecnum, first.inRecnum);
    EXPECT_EQ(again.danJucode, first.danJucode);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);

    finance::WriteTransfer(conn(), transfer("500", cash, bank));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 4);
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT DanJucode) FROM FinSyInfo"_s).toInt(), 2);
}

// An account that was not picked, or is gone, and a missing amount write nothing.
TEST_F(TransferDbTest, RefusesWhatWasNotPicked) {
    struct Case {
        const char* name;
        std::function<void(Transfer&)> change;
        const char16_t* refusal;
    };
    const Case cases[] = {
        {"no amount", [](Transfer& t) { t.amount.reset(); }, u"请输入转移金额！"},
        {"outgoing typed", [](Transfer& t) { t.outAccount = 0; }, u"请选择转出科目！"},
        {"incoming missing", [](Transfer& t) { t.inAccount.reset(); }, u"请选择转入科目！"},
        {"incoming gone", [](Transfer& t) { t.inAccount = 9999; }, u"请选择转入科目！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t = transfer("10", cash, bank);
        c.change(t);
        try {
            finance::WriteTransfer(conn(), t);
            ADD_FAILURE() << "accepted";
        } catch (const core::Refusal& e) {
            EXPECT_EQ(e.text(), QString::fromUtf16(c.refusal));
        }
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// When the incoming row cannot be written, the outgoing one is undone with it, and the number
// is not used up.
TEST_F(TransferDbTest, FailedIncomingRowUndoesTheOutgoingRow) {
    const QVariant counter = scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 23"_s);
    refuseIncomingRows();
    EXPECT_THROW(finance::WriteTransfer(conn(), transfer("500", cash, bank)), db::Error);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 23"_s), counter);
}

// The dialog from the main menu: its checks in order, then a save whose second row fails shows
// the error and leaves nothing; once the cause is gone the same press writes the pair once.
TEST_F(TransferDbTest, DialogChecksFailureAndRetry) {
    finance::registerLedgerFeatures();
    refuseIncomingRows();
    QString engineText; // what the engine says when the incoming row is refused
    try {
        finance::WriteTransfer(conn(), transfer("1", cash, bank));
    } catch (const db::Error& e) {
        engineText = e.message();
    }
    ASSERT_FALSE(engineText.isEmpty());
    ScriptedUi ui;
    ui.expectDialog(u"TFrmChangeSyInfo"_s, [&](QDialog& d) {
        auto& f = transferForm(d);
        EXPECT_EQ(d.windowTitle(), u"账务转移"_s);
        EXPECT_TRUE(f.SyDate->hasValue());
        f.DepartID->setCurrentIndex(-1);
        f.btnSave->click();
        f.DepartID->setCurrentIndex(f.DepartID->findText(u"一号店"_s));
        f.SyDate->clearValue();
        f.btnSave->click();
        f.SyDate->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
        f.InputMan->setCurrentIndex(-1);
        f.btnSave->click();
        f.InputMan->setCurrentIndex(0);
        f.btnSave->click();
        f.SumMoneys->setText(u"500"_s);
        f.KemuOut->setText(u"现金"_s); // typed, not picked
        f.btnSave->click();
        pick(f.KemuOut, cash, u"1001-现金"_s);
        f.btnSave->click();
        pick(f.KemuIn, bank, u"1002-工行"_s);
        f.Notes->setText(u"存入银行"_s);
        f.btnSave->click();
        EXPECT_FALSE(f.saved());
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        allowIncomingRows();
        f.btnSave->click();
        f.btnSave->click(); // closed already: writes nothing more
        return d.result();
    });
    for (const char16_t* text : {u"请选择服务门店！", u"请输入转移日期！", u"请选择转移人员！", u"请输入转移金额！",
                                 u"请选择转出科目！", u"请选择转入科目！"})
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(text));
    ui.expectBox(u"系统提示"_s, u"保存出错, 请检查原因！\n"_s + engineText);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(core::FeatureRegistry::instance().open(u"ShowChangeSyInfo"_s));

    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT DanJucode) FROM FinSyInfo"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE Notes = '存入银行' AND SyDate = ?"_s,
                     {db::dateTimeToDb(QDateTime(QDate(2026, 3, 1), QTime(10, 30)))})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入账务转移'"_s).toInt(), 1);
}

// Nothing stops a transfer beyond what the outgoing account holds; the dialog shows what the
// account holds after it: the opening balance and what the ledger moved, less the amount, red
// when below zero, and nothing while the account or the amount is missing.
TEST_F(TransferDbTest, DialogShowsTheOutgoingBalanceAfterTheTransfer) {
    conn().exec(u"UPDATE CanshuInit SET InitMoney = 300 WHERE KemuID = ?"_s, {cash});
    finance::WriteTransfer(conn(), transfer("100", cash, bank));
    TFrmChangeSyInfo f;
    f.Load();
    EXPECT_TRUE(f.OutBalance->isReadOnly());
    EXPECT_TRUE(f.OutBalance->text().isEmpty());
    f.SumMoneys->setText(u"150"_s);
    EXPECT_TRUE(f.OutBalance->text().isEmpty());
    pick(f.KemuOut, cash, u"1001-现金"_s);
    EXPECT_EQ(f.OutBalance->text(), u"50.00"_s);
    EXPECT_TRUE(f.OutBalance->styleSheet().isEmpty());
    f.SumMoneys->setText(u"500"_s);
    EXPECT_EQ(f.OutBalance->text(), u"-300.00"_s);
    EXPECT_FALSE(f.OutBalance->styleSheet().isEmpty());
    pick(f.KemuOut, bank, u"1002-工行"_s);
    EXPECT_EQ(f.OutBalance->text(), u"-400.00"_s);
    f.SumMoneys->clear();
    EXPECT_TRUE(f.OutBalance->text().isEmpty());

    EXPECT_EQ(finance::AccountBalance(conn(), cash), m("200"));
    EXPECT_EQ(finance::AccountBalance(conn(), 9999), std::nullopt);
}
