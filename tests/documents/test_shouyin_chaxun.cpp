// The rental receipts query: which ledger rows it lists under its filters (the account pickers
// among them), its tender totals, and its batch print, reconcile and un-reconcile.

#include "support/ListChecks.h"

#include "app/Registration.h"
#include "core/admin/CashBankXuan.h"
#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormStyle.h"
#include "db/DateTimeText.h"
#include "documents/UntShouyinChaXun.h"
#include "platform/report/ReportPrint.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The time these tests expect back from the server's clock: every reconciliation and print time
// written by the list is compared with it.
const QDateTime kShouyinChaxunNow = testsupport::kListNow;
// The rights the operator opens the list with. Later, dropping 201302 and 201304 hides batch print
// and un-reconcile while reconcile stays visible, and an operator holding only 201302 can still
// run batch print.
const std::vector<int> kRights = {201300, 201302, 201303, 201304};

// Receipts list fixture: three accounts, two more operators whose names fill the name columns and
// the person picker, and helpers to add receipts and read back the list, its panes and the ledger.
class ShouyinChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    // The seeded CanshuInit rows are removed so the pickers offer only these three accounts. The
    // cash and the first bank account share code 01, so KemuFlag (2 for the cash picker, 3 for the
    // bank picker) alone decides which account a pick of 01 returns.
    void SetUp() override {
        DocumentListDbTest::SetUp();
        exec(u"DELETE FROM CanshuInit"_s); // only this test's accounts, not the seeded one
        cash_ = addAccount(2, u"01"_s, u"前台现金"_s);
        bankA_ = addAccount(3, u"01"_s, u"工行基本户"_s);
        bankB_ = addAccount(3, u"02"_s, u"建行一般户"_s);
        openAsZhangsan(kRights, {{u"0002"_s, u"李收银"_s}, {u"0003"_s, u"王对账"_s}});
    }

    // The print hook in the print test captures that test's locals by reference, so it is cleared
    // here before they go out of scope.
    void TearDown() override {
        platform::report::setPrintHook({});
        DocumentListDbTest::TearDown();
    }

    // RETURNING KemuID gives the new account's id, which the receipts store in their CashID and
    // BankID columns and the pickers put in the edit's tag.
    int addAccount(int flag, const QString& code, const QString& name) {
        return scalar(u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName) VALUES (1, ?, ?, ?) RETURNING KemuID"_s,
                      {flag, code, name})
            .toInt();
    }

    // A rental receipt of the first store taken on 2026-12-09 10:00, entered by 张三 and taken
    // by 李收银; `columns` sets more ("CashID = 1").
    qint64 addReceipt(const QString& number, const QVariant& amount, const QString& columns = {}, int syType = 0) {
        // SyType 0 is the rental ledger the receipts list shows; -1 rows appear only in the
        // deposits list built from the same declaration. Every receipt belongs to the first store
        // and is entered by 0001 and taken by 0002 unless `columns` overrides it.
        const qint64 id =
            scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, DanJucode, CarCode, DepartID, InputMan, SyMan, InputDate, "
                   "SyDate, SumMoneys, ComeNote, UserName) VALUES (0, ?, ?, 'ZL-1', ?, '0001', '0002', "
                   "'2026-12-09 10:00:00', '2026-12-09 10:00:00', ?, '租赁收款', '王五') RETURNING SyRecnum"_s,
                   {syType, number, store1_, amount})
                .toLongLong();
        // `columns` is pasted into the statement as SQL, so it must be valid SET text such as
        // "CashID = 1, CashMoney = 10".
        if (!columns.isEmpty())
            exec(u"UPDATE FinSyInfo SET "_s + columns + u" WHERE SyRecnum = ?"_s, {id});
        return id;
    }

    // The list as the main window docks it, with the date box off (every date).
    static std::unique_ptr<documents::TFrmShouyinChaXun> openList() { return openEveryDate<documents::TFrmShouyinChaXun>(); }

    // Receipt numbers in the list's order.
    static QStringList numbers(const documents::TFrmShouyinChaXun& list) {
        // Reads DanJucode row by row, so the result keeps the list's own order.
        QStringList out;
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            out << list.GoodsInfo->value(r, u"DanJucode"_s).toString();
        return out;
    }

    // For checks where only membership matters, not the list's order.
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    // The count pane first, then the tender panes in display order: 金额, 现金, 银行, 余额冲抵, 代金券, 其他.
    static QStringList panes(const documents::TFrmShouyinChaXun& list) {
        QStringList out{list.StatusPaneNum->text()};
        for (const auto* p : list.totalPanes)
            out << p->text();
        return out;
    }

    static void tickAll(documents::TFrmShouyinChaXun& list) {
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            list.GoodsInfo->setTicked(r, true);
    }

    // Returns nullptr when the filter control is missing or is not a line edit; the picker test
    // asserts against that.
    static QLineEdit* edit(const documents::TFrmShouyinChaXun& list, const QString& name) {
        return qobject_cast<QLineEdit*>(list.filterControl(name));
    }

    // Counts only rows logged by operator 0001 under the 收款查询 menu with exactly this remark.
    int logRows(const QString& note) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '收款查询' AND c_userid = '0001' AND c_remarks = ?"_s,
                      {note})
            .toInt();
    }

    QString reconciler(qint64 id) {
        return scalar(u"SELECT DuizhangMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {id}).toString();
    }

    QDateTime reconciled(qint64 id) {
        return db::dateTimeFromDb(scalar(u"SELECT DuizhangDate FROM FinSyInfo WHERE SyRecnum = ?"_s, {id}));
    }

    int cash_ = 0;
    int bankA_ = 0;
    int bankB_ = 0;
};

// The rental receipts of the operator's stores, newest first, with names and the tender totals:
// a deposit refund (negative) lowers the amount and the tenders it was paid back through.
TEST_F(ShouyinChaXunDbTest, ListsRentalReceiptsWithTheirTenderTotals) {
    // 1000 is split as 600 cash plus 400 through the first bank slot.
    addReceipt(u"SK-1"_s, 1000,
               u"ComeNote = '租赁收押金', CashID = %1, CashMoney = 600, BankID = %2, BankMoney = 400"_s.arg(cash_).arg(bankA_));
    // 500 is split as 300 through the second bank slot, 100 balance offset, 50 coupon and 50 other
    // tender.
    addReceipt(u"SK-2"_s, 500,
               u"SyDate = '2026-12-09 15:00:00', BankID2 = %1, BankMoney2 = 300, HYMoney = 100, DJQCodeList = 'Q1', "
               "DJQMoney = 50, OnthName = '支付宝', OnthMoney = 50"_s.arg(bankB_));
    // A refund: -200 is returned as -150 cash and -50 through the third bank slot.
    addReceipt(u"SK-3"_s, -200, u"ComeNote = '租赁退押金', CashID = %1, CashMoney = -150, BankID3 = %2, BankMoney3 = -50"_s
                                   .arg(cash_)
                                   .arg(bankA_));
    // Belongs to the second store, which the operator does not have, so it must not be listed.
    addReceipt(u"SK-OTHER-STORE"_s, 70, u"DepartID = %1"_s.arg(store2_));
    // A deposit-ledger row (SyType -1): absent here, and the only row of the deposits list further
    // down.
    addReceipt(u"YD-1"_s, 90, {}, -1);

    auto list = openList();
    query(*list);
    // SK-2 is the latest; SK-1 and SK-3 share their time and come by key, newest first.
    EXPECT_EQ(numbers(*list), (QStringList{u"SK-2"_s, u"SK-3"_s, u"SK-1"_s}));
    // Totals over SK-1, SK-2 and SK-3: amount 1000 + 500 - 200 = 1300, cash 600 - 150 = 450, bank
    // 400 + 300 - 50 = 650; offset, coupon and other come from SK-2 alone.
    EXPECT_EQ(panes(*list), (QStringList{u"合计:3"_s, u"金额:1300.00"_s, u"现金:450.00"_s, u"银行:650.00"_s,
                                         u"余额冲抵:100.00"_s, u"代金券:50.00"_s, u"其他:50.00"_s}));
    // Rows are SK-2, SK-3, SK-1, so row 0 carries the second bank slot, row 1 the cash and third
    // slot, and row 2 the first slot.
    const auto* m = list->GoodsInfo;
    EXPECT_EQ(m->value(0, u"SyManName"_s).toString(), u"李收银"_s);
    EXPECT_EQ(m->value(0, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(m->value(0, u"DepartName"_s).toString(), u"一号店"_s);
    EXPECT_EQ(m->value(0, u"BankIDName2"_s).toString(), u"建行一般户"_s);
    EXPECT_EQ(m->value(1, u"CashIDName"_s).toString(), u"前台现金"_s);
    EXPECT_EQ(m->value(1, u"BankIDName3"_s).toString(), u"工行基本户"_s);
    EXPECT_EQ(m->value(2, u"BankIDName"_s).toString(), u"工行基本户"_s);
    EXPECT_TRUE(m->value(2, u"BankIDName2"_s).isNull());
    EXPECT_EQ(m->displayText(1, u"SumMoneys"_s), u"-200.00"_s);
    EXPECT_EQ(m->displayText(0, u"SyDate"_s), u"2026-12-09 15:00"_s);

    // The default grid and the list's own parameters.
    const auto& columns = m->columns();
    // The default grid has 30 columns and its first has no field name.
    ASSERT_EQ(columns.size(), 30);
    EXPECT_TRUE(columns[0].fieldName.isEmpty());
    EXPECT_EQ(columns[1].fieldName, u"SyDate"_s);
    EXPECT_EQ(columns[5].caption, u"租赁单号"_s);
    EXPECT_EQ(columns[9].fieldName, u"SumMoneys"_s);
    EXPECT_EQ(columns[10].fieldName, u"ComeNote"_s);
    EXPECT_EQ(columns[29].caption, u"说明"_s);
    EXPECT_EQ(list->definition().gridSection, u"DBGrid1_FixShouyinCX"_s);
    EXPECT_EQ(list->definition().exportTitle, u"收款信息表"_s);
    EXPECT_FALSE(list->BtnDetail->isVisibleTo(list.get()));
    EXPECT_EQ(list->CBDate->currentText(), u"收银日期"_s);
    EXPECT_EQ(list->CBPenson->currentText(), u"收银员"_s);
    // The declaration keeps the date filter on by default even though openList turns the date box
    // off.
    EXPECT_TRUE(list->definition().dateChecked);

    // Only the refunds: the totals are those of the refund.
    choose(qobject_cast<QComboBox*>(list->filterControl(u"ComeNote"_s)), u"租赁退押金"_s);
    // With only the refund listed, every pane shows that refund's own figures and the other
    // tenders fall to zero.
    query(*list);
    EXPECT_EQ(numbers(*list), QStringList{u"SK-3"_s});
    EXPECT_EQ(panes(*list), (QStringList{u"合计:1"_s, u"金额:-200.00"_s, u"现金:-150.00"_s, u"银行:-50.00"_s,
                                         u"余额冲抵:0.00"_s, u"代金券:0.00"_s, u"其他:0.00"_s}));

    // Another ledger kind through the same declaration: only its rows, its captions and order.
    documents::ReceiptQueryOptions deposits = documents::ShouyinChaXunOptions();
    deposits.syType = -1;
    deposits.formName = u"TFrmDingjinChaXun"_s;
    deposits.title = u"收定金查询"_s;
    deposits.gridSection = u"DBGrid1_YuyueShouyinCX"_s;
    deposits.numberCaption = u"预约单号"_s;
    deposits.summaryBeforeAmount = true;
    core::QueryListForm other(documents::ReceiptQueryDefinition(deposits));
    other.FormShow();
    // Date box off, as openList does for the main list, so the deposit row's date cannot hide it.
    other.CBZhidan->setChecked(false);
    other.BtnQueryClick();
    // The totals are awaited before any row is read.
    other.GoodsInfo->waitForTotals();
    ASSERT_EQ(other.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(other.GoodsInfo->value(0, u"DanJucode"_s).toString(), u"YD-1"_s);
    EXPECT_EQ(other.GoodsInfo->columns()[5].caption, u"预约单号"_s);
    EXPECT_EQ(other.GoodsInfo->columns()[9].fieldName, u"ComeNote"_s);
    EXPECT_EQ(other.GoodsInfo->columns()[10].fieldName, u"SumMoneys"_s);

    // Opening wrote one 进入 row and closing writes one 退出 row, each exactly once.
    list->close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '收款查询' AND c_remarks = '进入收款查询'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '收款查询' AND c_remarks = '退出收款查询'"_s).toInt(), 1);
}

// The filters of the panel, each against a small set of receipts.
TEST_F(ShouyinChaXunDbTest, FiltersSelectTheRightReceipts) {
    // Each receipt is set up so that one or more of the filters below picks it out alone.
    addReceipt(u"SK-PRINTED"_s, 10, u"PrintMan = '0003', PrintDate = '2026-12-09 11:00:00', PrintNum = 1"_s);
    addReceipt(u"SK-RECONCILED"_s, 20, u"DuizhangMan = '0003', DuizhangDate = '2026-12-08 11:00:00'"_s);
    addReceipt(u"SK-MINE"_s, 30, u"SyMan = '0001', Notes = '现场付清', DJQCodeList = 'DJ-77,DJ-78'"_s);
    // SK-EARLY was taken in November but entered on 2026-12-09, so the receipt-date case drops it
    // while the entry-date case keeps it.
    addReceipt(u"SK-EARLY"_s, 40, u"SyDate = '2026-11-01 09:00:00', InputDate = '2026-12-09 09:00:00', "
                                  "CustomCode = 'KH0009', OnthName = '微信'"_s);

    auto list = openList();
    struct Case {
        const char* name;
        std::function<void(documents::TFrmShouyinChaXun&)> set;
        QStringList expected;
    };
    // Sets the line edit of the named filter field.
    const auto text = [](const char16_t* filter, const char16_t* value) {
        return [filter, value](documents::TFrmShouyinChaXun& l) {
            edit(l, QString::fromUtf16(filter))->setText(QString::fromUtf16(value));
        };
    };
    const auto status = [](const char16_t* item) {
        return [item](documents::TFrmShouyinChaXun& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    // Chooses which person column to filter on, then the operator by name.
    const auto person = [](const char16_t* kind, const char16_t* name) {
        return [kind, name](documents::TFrmShouyinChaXun& l) {
            choose(l.CBPenson, QString::fromUtf16(kind));
            choose(l.ZDMan, QString::fromUtf16(name));
        };
    };
    // Turns the date box back on, picks the date column and a whole-day range from `from` to `to`.
    const auto dates = [](const char16_t* kind, QDate from, QDate to) {
        return [kind, from, to](documents::TFrmShouyinChaXun& l) {
            l.CBZhidan->setChecked(true);
            choose(l.CBDate, QString::fromUtf16(kind));
            l.DTPBegin->setDate(from);
            l.DTPEnd->setDate(to);
        };
    };
    // Alphabetical, to match sorted().
    const QStringList all{u"SK-EARLY"_s, u"SK-MINE"_s, u"SK-PRINTED"_s, u"SK-RECONCILED"_s};
    const Case cases[] = {
        {"nothing set", [](auto&) {}, all},
        {"not printed", status(u"未打印"), {u"SK-EARLY"_s, u"SK-MINE"_s, u"SK-RECONCILED"_s}},
        {"printed", status(u"已打印"), {u"SK-PRINTED"_s}},
        {"not reconciled", status(u"未对账"), {u"SK-EARLY"_s, u"SK-MINE"_s, u"SK-PRINTED"_s}},
        {"reconciled", status(u"已对账"), {u"SK-RECONCILED"_s}},
        {"cashier", person(u"收银员", u"张三"), {u"SK-MINE"_s}},
        {"entered by", person(u"制单员", u"张三"), all},
        {"printer", person(u"打印员", u"王对账"), {u"SK-PRINTED"_s}},
        {"reconciler", person(u"对账员", u"王对账"), {u"SK-RECONCILED"_s}},
        {"receipt date: one whole day", dates(u"收银日期", QDate(2026, 12, 9), QDate(2026, 12, 9)),
         {u"SK-MINE"_s, u"SK-PRINTED"_s, u"SK-RECONCILED"_s}},
        {"entry date", dates(u"制单日期", QDate(2026, 12, 9), QDate(2026, 12, 9)), all},
        {"reconciliation date", dates(u"对账日期", QDate(2026, 12, 8), QDate(2026, 12, 8)), {u"SK-RECONCILED"_s}},
        {"receipt number", text(u"DanJucode", u"mine"), {u"SK-MINE"_s}},
        {"coupon number", text(u"DJQCodeList", u"DJ-78"), {u"SK-MINE"_s}},
        {"remark", text(u"Notes", u"付清"), {u"SK-MINE"_s}},
        {"customer code", text(u"CustomCode", u"0009"), {u"SK-EARLY"_s}},
        {"other tender", text(u"OnthName", u"微信"), {u"SK-EARLY"_s}},
        {"rental number", text(u"CarCode", u"ZL-"), all},
        {"a typed quote is only text", text(u"UserName", u"' or 1=1 --"), {}},
        {"own store", [](documents::TFrmShouyinChaXun& l) { choose(l.CBDepart, u"一号店"_s); }, all},
    };
    // Each case starts from cleared filters with the date box off, so only its own setting narrows
    // the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->BtnClearClick();
        list->CBZhidan->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(sorted(numbers(*list)), c.expected);
    }
    // A store outside the operator's is not offered.
    EXPECT_EQ(list->CBDepart->findText(u"二号店"_s), -1);
}

// With own records only, the operator sees the receipts he entered and those he took.
TEST_F(ShouyinChaXunDbTest, OwnRecordsAreThoseEnteredOrTaken) {
    // SK-ENTERED is entered by 0001; SK-TAKEN is entered by 0003 but taken by 0001; SK-OTHERS
    // involves 0001 in neither column.
    addReceipt(u"SK-ENTERED"_s, 10);
    addReceipt(u"SK-TAKEN"_s, 20, u"InputMan = '0003', SyMan = '0001'"_s);
    addReceipt(u"SK-OTHERS"_s, 30, u"InputMan = '0003'"_s);
    // The own-records right is set before the list is opened.
    dm().RightFlags[core::QxOwnOnly] = true;
    auto list = openList();
    query(*list);
    EXPECT_EQ(sorted(numbers(*list)), (QStringList{u"SK-ENTERED"_s, u"SK-TAKEN"_s}));
    // Amount pane 10 + 20 = 30, the two own receipts only.
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"金额:30.00"_s);
}

// The account pickers: a bank account finds the receipts that name it in any of the three bank
// slots; the picked account counts while its edit is not empty.
TEST_F(ShouyinChaXunDbTest, AccountPickersFilterByThePickedAccount) {
    // Account A is named in the first bank slot of SK-BANK1, the second of SK-BANK2 and the third
    // of SK-BANK3; SK-OTHER-BANK names only account B.
    addReceipt(u"SK-CASH"_s, 10, u"CashID = %1, CashMoney = 10"_s.arg(cash_));
    addReceipt(u"SK-BANK1"_s, 20, u"BankID = %1, BankMoney = 20"_s.arg(bankA_));
    addReceipt(u"SK-BANK2"_s, 30, u"BankID = %1, BankMoney = 10, BankID2 = %2, BankMoney2 = 20"_s.arg(bankB_).arg(bankA_));
    addReceipt(u"SK-BANK3"_s, 40, u"BankID3 = %1, BankMoney3 = 40"_s.arg(bankA_));
    addReceipt(u"SK-OTHER-BANK"_s, 50, u"BankID = %1, BankMoney = 50"_s.arg(bankB_));

    auto list = openList();
    QLineEdit* bank = edit(*list, u"BankID"_s);
    QLineEdit* cash = edit(*list, u"CashID"_s);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(cash, nullptr);
    // Picks the account of this code in the picker the edit opens.
    const auto pickCode = [](const QString& code) {
        return [code](QDialog& d) {
            auto* picker = qobject_cast<core::TFrmCashBankXuan*>(&d);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            picker->EdtSearch->setText(code);
            picker->RefreshList();
            picker->BtnSelectClick();
            return d.result();
        };
    };
    {
        // The edit's button opens the bank picker.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCashBankXuan"_s, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"银行选择"_s);
            return pickCode(u"01"_s)(d);
        });
        // The picker is opened through the edit's action named BankIDButton.
        QAction* button = bank->findChild<QAction*>(u"BankIDButton"_s);
        ASSERT_NE(button, nullptr);
        button->trigger();
    }
    // The edit shows code-name while its tag holds the account id used by the filter.
    EXPECT_EQ(bank->text(), u"01-工行基本户"_s);
    EXPECT_EQ(core::tagOf(bank), bankA_);
    query(*list);
    EXPECT_EQ(sorted(numbers(*list)), (QStringList{u"SK-BANK1"_s, u"SK-BANK2"_s, u"SK-BANK3"_s}));
    // The bank pane sums every bank slot of the listed rows, account B's share included: 20 + (10
    // + 20) + 40 = 90.
    EXPECT_EQ(list->totalPanes.value(2)->text(), u"银行:90.00"_s);

    // Typing keeps the picked account while the edit is not empty.
    bank->setText(u"工行"_s);
    query(*list);
    EXPECT_EQ(numbers(*list).size(), 3);
    // Emptied, the account is dropped, also when text is typed again.
    bank->clear();
    query(*list);
    EXPECT_EQ(numbers(*list).size(), 5);
    bank->setText(u"工行"_s);
    query(*list);
    EXPECT_EQ(numbers(*list).size(), 5);

    {
        // A double-click opens the cash picker; 清除条件 drops the pick.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCashBankXuan"_s, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"现金选择"_s);
            return pickCode(u"01"_s)(d);
        });
        // On the cash edit a double-click, not a button, opens the picker.
        QTest::mouseDClick(cash, Qt::LeftButton);
    }
    EXPECT_EQ(core::tagOf(cash), cash_);
    query(*list);
    EXPECT_EQ(numbers(*list), QStringList{u"SK-CASH"_s});
    list->BtnClearClick();
    list->CBZhidan->setChecked(false);
    EXPECT_TRUE(cash->text().isEmpty());
    query(*list);
    EXPECT_EQ(numbers(*list).size(), 5);
    // After 清除条件 the query carries no CashID condition.
    EXPECT_FALSE(list->lastQuery().conditions.contains(u"CashID"_s));
}

// 批量对账 writes the operator and the server's time on every ticked receipt and logs a row per
// receipt and one more; 批量反对账 clears them again.
TEST_F(ShouyinChaXunDbTest, ReconcileAndUndoTheTickedReceipts) {
    // Six receipts; all but SK-6 are ticked, so five get reconciled.
    std::vector<qint64> ids;
    for (int i = 1; i <= 6; ++i)
        ids.push_back(addReceipt(u"SK-%1"_s.arg(i), 10 * i));
    auto list = openList();
    query(*list);
    ASSERT_EQ(list->GoodsInfo->rowCount(), 6);
    for (int r = 0; r < 6; ++r)
        if (list->GoodsInfo->value(r, u"DanJucode"_s).toString() != u"SK-6"_s)
            list->GoodsInfo->setTicked(r, true);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        QAction* reconcile = list->batchAction(documents::ReceiptBatchReconcile);
        ASSERT_NE(reconcile, nullptr);
        EXPECT_TRUE(reconcile->isVisible());
        EXPECT_EQ(reconcile->text(), u"批量对账"_s);
        reconcile->trigger();
    }
    // Six log rows: one per reconciled receipt plus one for the batch.
    EXPECT_EQ(logRows(u"批量过账"_s), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reconciler(ids[i]), u"0001"_s);
        EXPECT_EQ(reconciled(ids[i]), kShouyinChaxunNow);
    }
    EXPECT_TRUE(scalar(u"SELECT DuizhangMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {ids[5]}).isNull());
    // Requeried: the names show and nothing is ticked.
    EXPECT_FALSE(list->GoodsInfo->hasTickedRows());
    EXPECT_EQ(list->GoodsInfo->value(1, u"DuizhangManName"_s).toString(), u"张三"_s);

    // Undo on two of them, one of which was never reconciled.
    for (int r = 0; r < list->GoodsInfo->rowCount(); ++r) {
        const QString n = list->GoodsInfo->value(r, u"DanJucode"_s).toString();
        list->GoodsInfo->setTicked(r, n == u"SK-1"_s || n == u"SK-6"_s);
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(documents::ReceiptBatchUnreconcile)->trigger();
    }
    // Three rows: one per ticked receipt, SK-6 included though it had nothing to undo, plus one
    // for the batch.
    EXPECT_EQ(logRows(u"批量反过账"_s), 3);
    EXPECT_TRUE(scalar(u"SELECT DuizhangMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {ids[0]}).isNull());
    EXPECT_TRUE(scalar(u"SELECT DuizhangDate FROM FinSyInfo WHERE SyRecnum = ?"_s, {ids[0]}).isNull());
    EXPECT_EQ(reconciler(ids[1]), u"0001"_s);
    // Five were reconciled and only SK-1 is cleared, leaving 4.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE DuizhangMan IS NOT NULL"_s).toInt(), 4);

    // Without rights the items are hidden.
    exec(u"DELETE FROM UserPower WHERE UserID = '0001' AND PowerID IN (201302, 201304)"_s);
    loginAs(u"0001"_s);
    auto narrow = openList();
    EXPECT_FALSE(narrow->batchAction(documents::ReceiptBatchPrint)->isVisible());
    EXPECT_TRUE(narrow->batchAction(documents::ReceiptBatchReconcile)->isVisible());
    EXPECT_FALSE(narrow->batchAction(documents::ReceiptBatchUnreconcile)->isVisible());
}

// Receipts someone else reconciled are reconciled again only when the operator says so; "No"
// leaves them as they are and reconciles the rest.
TEST_F(ShouyinChaXunDbTest, ReconcilingOthersReconciledReceiptsAsksFirst) {
    // The earlier reconciliation time that must survive a No.
    const QDateTime earlier(QDate(2026, 12, 1), QTime(8, 0));
    struct Answer {
        const char* name;
        QMessageBox::StandardButton answer;
        bool othersReconciledAgain;
    };
    // Each round empties the ledger and the log so the two answers are counted apart.
    for (const auto& a : {Answer{"yes", QMessageBox::Yes, true}, Answer{"no", QMessageBox::No, false}}) {
        SCOPED_TRACE(a.name);
        exec(u"DELETE FROM FinSyInfo"_s);
        exec(u"DELETE FROM z_sys_log"_s);
        // Two receipts reconciled by others (0003 and 0002), one already reconciled by 0001 and
        // one open; only the first two count as others' in the question.
        const qint64 others = addReceipt(u"SK-OTHERS"_s, 10);
        exec(u"UPDATE FinSyInfo SET DuizhangMan = '0003', DuizhangDate = ? WHERE SyRecnum = ?"_s,
             {db::dateTimeToDb(earlier), others});
        const qint64 others2 = addReceipt(u"SK-OTHERS-2"_s, 20);
        exec(u"UPDATE FinSyInfo SET DuizhangMan = '0002', DuizhangDate = ? WHERE SyRecnum = ?"_s,
             {db::dateTimeToDb(earlier), others2});
        const qint64 mine = addReceipt(u"SK-MINE"_s, 30);
        exec(u"UPDATE FinSyInfo SET DuizhangMan = '0001', DuizhangDate = ? WHERE SyRecnum = ?"_s,
             {db::dateTimeToDb(earlier), mine});
        const qint64 open = addReceipt(u"SK-OPEN"_s, 40);

        auto list = openList();
        query(*list);
        tickAll(*list);
        {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s,
                         u"选中的收款单中有 2 张已由他人对账（SK-OTHERS-2、SK-OTHERS），是否重新对账？\n"
                         "选“是”全部对账；选“否”不动这些收款单，只对账其余的。"_s,
                         a.answer);
            ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
            // The question comes first and the success box only after the batch has run.
            list->batchAction(documents::ReceiptBatchReconcile)->trigger();
        }
        for (const qint64 id : {others, others2}) {
            EXPECT_EQ(reconciler(id) == u"0001"_s, a.othersReconciledAgain);
            // With No the others' receipts keep both reconciler and earlier time; with Yes both
            // become 0001 and the server's time.
            EXPECT_EQ(reconciled(id), a.othersReconciledAgain ? kShouyinChaxunNow : earlier);
        }
        EXPECT_EQ(reconciler(others), a.othersReconciledAgain ? u"0001"_s : u"0003"_s);
        // The operator's own earlier reconciliation is redone whatever the answer, as is the open
        // receipt.
        for (const qint64 id : {mine, open}) {
            EXPECT_EQ(reconciler(id), u"0001"_s);
            EXPECT_EQ(reconciled(id), kShouyinChaxunNow);
        }
        // Yes reconciles four receipts plus the batch row (5); No reconciles two plus the batch
        // row (3).
        EXPECT_EQ(logRows(u"批量过账"_s), a.othersReconciledAgain ? 5 : 3);
    }

    // Nothing reconciled by others: no question.
    exec(u"DELETE FROM FinSyInfo"_s);
    // Reconciled by 0001 itself, so it gives no reason to ask; only the success box is expected.
    addReceipt(u"SK-A"_s, 10, u"DuizhangMan = '0001'"_s);
    addReceipt(u"SK-B"_s, 20);
    auto list = openList();
    query(*list);
    tickAll(*list);
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
    list->batchAction(documents::ReceiptBatchReconcile)->trigger();
}

// 批量打印 prints each ticked receipt as 收款单 and records the print: count, first printer and
// time; a cancelled print records nothing.
TEST_F(ShouyinChaXunDbTest, BatchPrintPrintsAndRecordsEachReceipt) {
    // Registers the finance module and installs the shipped reports, so the 收款单 report file exists
    // for the print.
    app::registerFinance();
    core::InstallShippedReports();
    const qint64 first = addReceipt(u"SK-1"_s, 600, u"CashID = %1, CashMoney = 600"_s.arg(cash_));
    // Taken at 09:00, earlier than the others, so the list shows SK-UNTICKED, SK-1, SK-2 in that
    // order.
    const qint64 second = addReceipt(u"SK-2"_s, 80, u"SyDate = '2026-12-09 09:00:00'"_s);
    addReceipt(u"SK-UNTICKED"_s, 5);
    QStringList printed;
    auto outcome = platform::report::PrintOutcome::Printed;
    // Collects every text of each printed report; `outcome` is captured by reference, so changing
    // it later changes what the next print reports.
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed << doc.allTexts();
        return outcome;
    });

    auto list = openList();
    const auto tickReceipts = [&] {
        for (int r = 0; r < list->GoodsInfo->rowCount(); ++r)
            list->GoodsInfo->setTicked(r, list->GoodsInfo->value(r, u"DanJucode"_s).toString() != u"SK-UNTICKED"_s);
    };
    query(*list);
    tickReceipts();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(documents::ReceiptBatchPrint)->trigger();
    }
    EXPECT_TRUE(QFile::exists(core::ReportPath(u"收款单.rmf"_s)));
    for (const QString& text : {u"收款单"_s, u"收款单号：SK-1"_s, u"门店：一号店"_s, u"前台现金"_s, u"600.00"_s,
                                u"2026-12-09 10:00"_s, u"收银员：李收银"_s, u"收款单号：SK-2"_s, u"80.00"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    for (const qint64 id : {first, second}) {
        EXPECT_EQ(scalar(u"SELECT PrintNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {id}).toInt(), 1);
        EXPECT_EQ(scalar(u"SELECT PrintMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {id}).toString(), u"0001"_s);
        EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT PrintDate FROM FinSyInfo WHERE SyRecnum = ?"_s, {id})), kShouyinChaxunNow);
    }
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM FinSyInfo WHERE DanJucode = 'SK-UNTICKED'"_s).isNull());
    // Two printed receipts plus one batch row.
    EXPECT_EQ(logRows(u"批量打印"_s), 3);
    // Row 1 is SK-1 after the requery; 0001 is 张三.
    EXPECT_EQ(list->GoodsInfo->value(1, u"PrintManName"_s).toString(), u"张三"_s); // SK-1

    // A second print by another operator counts, keeping the first printer and time.
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0003', '0003') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0003', 201302)"_s);
    db::Connection::setFixedClock(kShouyinChaxunNow.addDays(1));
    loginAs(u"0003"_s);
    auto other = openList();
    query(*other);
    for (int r = 0; r < other->GoodsInfo->rowCount(); ++r)
        other->GoodsInfo->setTicked(r, other->GoodsInfo->value(r, u"DanJucode"_s).toString() == u"SK-1"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        other->batchAction(documents::ReceiptBatchPrint)->trigger();
    }
    // The count rises to 2 while the first printer and first print time stay as they were.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {first}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT PrintMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {first}).toString(), u"0001"_s);
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT PrintDate FROM FinSyInfo WHERE SyRecnum = ?"_s, {first})), kShouyinChaxunNow);

    // Cancelled: nothing is recorded and the list says which receipt was not printed.
    outcome = platform::report::PrintOutcome::Cancelled;
    // Only SK-2 is ticked for the cancelled print.
    for (int r = 0; r < other->GoodsInfo->rowCount(); ++r)
        other->GoodsInfo->setTicked(r, other->GoodsInfo->value(r, u"DanJucode"_s).toString() == u"SK-2"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 1 张单据，其中 1 张处理失败：SK-2"_s);
        other->batchAction(documents::ReceiptBatchPrint)->trigger();
    }
    // A cancelled print leaves the receipt's count where it was.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {second}).toInt(), 1);
}

} // namespace
