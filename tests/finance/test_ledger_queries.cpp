// The ledger's back office: the detail list with its reconciliation, the account balances and
// the ledger statistics, and the partner a payment books from its document.

#include "LedgerEntryTestData.h"
#include "support/MoneyLiteral.h"
#include "support/DbTest.h"
#include "support/ListChecks.h"
#include "support/TwoWorkstations.h"

#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "finance/LedgerBatch.h"
#include "finance/LedgerListParts.h"
#include "finance/LedgerReports.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinFkInfo.h"
#include "finance/UntShouFuChaXun.h"
#include "finance/UntShouFuSum.h"
#include "finance/UntZhangwuYuE.h"
#include "finance/server/LedgerIndexes.h"
#include "platform/ProgramLauncher.h"
#include "platform/XlsxReader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {


// Exercises the ledger's queries and forms against a test database. A base fixture logs in with
// the rights listed here and seeds accounts and ledger rows with plain SQL. Four derived fixtures
// each add their own rows in SetUp: one for the detail list, one for the account balances, one for
// the per-account month totals and one for the statistics. Tests either drive the forms through
// their panels and buttons, or build the queries directly and run them on conn(), comparing every
// figure as two-decimal text. The tests only read the month and day totals and check them against
// sums over the ledger's rows; ScriptedUi scopes answer message boxes and dialogs in order.
const std::vector<int> kRights = {500600, 500602, 500603, 500604, 500700, 501900};

// Base fixture for every ledger test here. It logs in through openAsZhangsan and registers two
// more operators, 0002 and 0003, whose names the expected grids show. It then offers helpers that
// write accounts and ledger rows with SQL and read back balances, list codes, status panes, log
// counts and reconcilers.
class LedgerQueriesDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        // Codes 0002 and 0003 match the SyMan that addRow always writes and the DuizhangMan some
        // rows set, so names such as 李收银 and 王对账 resolve in the grids.
        openAsZhangsan(kRights, {{u"0002"_s, u"李收银"_s}, {u"0003"_s, u"王对账"_s}});
    }

    // Inserts a type 1 account into CanshuInit and returns its new KemuID. In these fixtures flag
    // 2 marks the accounts that survive a filter with bank set false, and flag 3 the bank
    // accounts. An empty initMoney binds a null opening amount, which the balance queries show as
    // 0.00.
    int addAccount(int flag, const QString& code, const QString& name, const QVariant& initMoney = {}) {
        return scalar(u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName, InitMoney) VALUES (1, ?, ?, ?, ?) "
                      "RETURNING KemuID"_s,
                      {flag, code, name, initMoney})
            .toInt();
    }

    // A ledger row of the first store entered by 张三 and taken by 李收银 at `date`; `columns`
    // sets more ("CashID = 1, CashMoney = 100").
    qint64 addRow(const QString& number, int inout, int type, const QString& amount, const QString& date,
                  const QString& summary, const QString& columns = {}) {
        // InputDate and SyDate are both set to `date`, so filters by entry date and by ledger date
        // see the same moment; the amount is bound as text and left to the database to convert.
        const qint64 id =
            scalar(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, DepartID, InputMan, SyMan, InputDate, SyDate, "
                   "SumMoneys, ComeNote) VALUES (?, ?, ?, ?, '0001', '0002', ?, ?, ?, ?) RETURNING SyRecnum"_s,
                   {number, inout, type, store1_, date, date, amount, summary})
                .toLongLong();
        // Extra columns go through a separate UPDATE after the insert, so anything reacting to
        // writes sees an insert followed by an update. `columns` is spliced into the SQL as it
        // stands and may override DepartID or SyDate set above.
        if (!columns.isEmpty())
            exec(u"UPDATE FinSyInfo SET "_s + columns + u" WHERE SyRecnum = ?"_s, {id});
        return id;
    }

    // 账务余额 per account name: InitMoney, SQInitMoney, OldInitMoney, SkMoney, FkMoney, Yue.
    std::map<QString, QStringList> balancesOf(const finance::AccountBalanceFilter& f) {
        // AccountBalanceQuery turns the filter into SQL and parameters; only that statement is
        // run, so these checks cover the query and not the form.
        const auto st = finance::AccountBalanceQuery(f);
        db::Query q(conn(), st.sql);
        q.bindAll(st.params).exec();
        std::map<QString, QStringList> out;
        while (q.next()) {
            QStringList figures;
            // Columns 3 to 8 are the six figures listed above; a null figure reads as 0.00, so an
            // account without movement still compares as "0.00" text.
            for (int c = 3; c <= 8; ++c)
                figures << q.money(c).value_or(Money()).toText2();
            // Keyed by the account name in column 2; two accounts sharing a name would overwrite
            // each other in this map.
            out[q.text(2)] = figures;
        }
        return out;
    }

    // Reads the DanJucode column of the list's grid, so a document booked in two rows, such as the
    // transfer ZY-1, appears twice.
    static QStringList numbers(const core::QueryListForm& list) { return testsupport::ListCodes(list, u"DanJucode"_s); }

    // The record count pane comes first, then every total pane in order, matching expected lists
    // such as "合计:5" followed by "金额:…".
    static QStringList panes(const core::QueryListForm& list) {
        QStringList out{list.StatusPaneNum->text()};
        for (const auto* p : list.totalPanes)
            out << p->text();
        return out;
    }

    // Counts z_sys_log rows written under one menu with one remark, used to check how many log
    // entries a batch leaves.
    int logRows(const QString& menu, const QString& note) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s, {menu, note}).toInt();
    }

    // The operator code stored as reconciler of one ledger row; it changes only when a
    // reconciliation goes through.
    QString reconciler(qint64 id) {
        return scalar(u"SELECT DuizhangMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {id}).toString();
    }
};

// ---- 明细对账 ----

class ShouFuChaXunDbTest : public LedgerQueriesDbTest {
protected:
    // Seeds seven rows: five in store 1, one in store2_ and one without a store. The two ZY-1 rows
    // share one number as the out and in halves of a type 200 transfer. SR-1 already carries
    // reconciler 0003, so batch reconciliation over it has to ask.
    void SetUp() override {
        LedgerQueriesDbTest::SetUp();
        addRow(u"SK-1"_s, 0, 0, u"100"_s, u"2026-12-09 10:00:00"_s, u"租赁收款"_s, u"CashMoney = 100"_s);
        addRow(u"FK-1"_s, 1, 4, u"80"_s, u"2026-12-08 10:00:00"_s, u"费用报销付款"_s, u"BankMoney = 50, BankMoney2 = 30"_s);
        addRow(u"ZY-1"_s, 1, 200, u"500"_s, u"2026-12-07 10:00:00"_s, u"账务转出"_s);
        addRow(u"ZY-1"_s, 0, 200, u"500"_s, u"2026-12-07 10:00:00"_s, u"账务转入"_s);
        // SR-1 is a negative receipt settled through HYMoney; the panes later count its -20 under
        // 余额冲抵.
        addRow(u"SR-1"_s, 0, 2, u"-20"_s, u"2026-12-06 10:00:00"_s, u"其他收入红冲收款"_s,
               u"HYMoney = -20, DuizhangMan = '0003', DuizhangDate = '2026-12-09 15:00:00'"_s);
        // Another store's row and a row without a store: outside 张三's stores.
        addRow(u"SK-2"_s, 0, 0, u"999"_s, u"2026-12-09 10:00:00"_s, u"租赁收款"_s, u"DepartID = %1"_s.arg(store2_));
        // SK-3 also has type 100 and a NULL DepartID; neither it nor SK-2 appears in any expected
        // list of this fixture.
        addRow(u"SK-3"_s, 0, 100, u"5"_s, u"2026-12-09 10:00:00"_s, u"其他收款"_s, u"DepartID = NULL"_s);
    }

    static std::unique_ptr<finance::TFrmShouFuChaXun> openList() { return openEveryDate<finance::TFrmShouFuChaXun>(); }
};

// The rows each filter lets through, in the operator's stores only.
TEST_F(ShouFuChaXunDbTest, FiltersSelectTheLedgerRows) {
    using Panel = std::function<void(finance::TFrmShouFuChaXun&)>;
    const auto box = [](finance::TFrmShouFuChaXun& l, const QString& name) { return l.findChild<QCheckBox*>(name); };
    const auto combo = [](finance::TFrmShouFuChaXun& l, const QString& name) {
        // filterControl returns the panel control bound to a field name; the cast gives null if
        // that control is not a combo box.
        return qobject_cast<QComboBox*>(l.filterControl(name));
    };
    // Each case sets up the panel and names the DanJucode values the query must list; the transfer
    // document ZY-1 is listed once per row.
    const struct {
        const char* name;
        Panel panel;
        QStringList expected;
    } cases[] = {
        {"everything", [](auto&) {}, {u"FK-1"_s, u"SK-1"_s, u"SR-1"_s, u"ZY-1"_s, u"ZY-1"_s}},
        {"neither receipts nor payments",
         [&](auto& l) {
             // With both receipts and payments unticked the list comes back empty, not unfiltered.
             box(l, u"CBShouKuan"_s)->setChecked(false);
             box(l, u"CBFuKuan"_s)->setChecked(false);
         },
         {}},
        {"receipts only", [&](auto& l) { box(l, u"CBFuKuan"_s)->setChecked(false); }, {u"SK-1"_s, u"SR-1"_s, u"ZY-1"_s}},
        {"transfers", [&](auto& l) { choose(combo(l, u"SyType"_s), u"账务转移"_s); }, {u"ZY-1"_s, u"ZY-1"_s}},
        {"transfers out", [&](auto& l) { choose(combo(l, u"SyType"_s), u"账务转移转出"_s); }, {u"ZY-1"_s}},
        {"summary", [&](auto& l) { choose(combo(l, u"ComeNote"_s), u"费用报销付款"_s); }, {u"FK-1"_s}},
        {"reconciled in the days",
         [](auto& l) {
             // The dates apply only with CBZhidan ticked. Choosing 对账日期 moves the range onto
             // DuizhangDate, so only SR-1 remains; it was reconciled on 2026-12-09 at 15:00,
             // inside a range ending on the 9th, which shows that the end date covers the whole
             // day.
             l.CBZhidan->setChecked(true);
             choose(l.CBDate, u"对账日期"_s);
             l.DTPBegin->setDate(QDate(2026, 12, 1));
             l.DTPEnd->setDate(QDate(2026, 12, 9));
         },
         {u"SR-1"_s}},
        {"ledger date", 
         [](auto& l) {
             // CBDate keeps its default kind; a one-day range on 2026-12-08 keeps only FK-1,
             // booked at 10:00 that day.
             l.CBZhidan->setChecked(true);
             l.DTPBegin->setDate(QDate(2026, 12, 8));
             l.DTPEnd->setDate(QDate(2026, 12, 8));
         },
         {u"FK-1"_s}},
    };
    // A fresh form per case means no filter carries over from the previous case, and SCOPED_TRACE
    // labels any failure with the case's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList();
        c.panel(*list);
        query(*list);
        EXPECT_EQ(numbers(*list), c.expected);
    }
}

TEST_F(ShouFuChaXunDbTest, ShowsTypeNamesAndTotals) {
    auto list = openList();
    query(*list);
    const auto value = [&](const QString& number, const QString& summary, const QString& field) {
        for (int r = 0; r < list->GoodsInfo->rowCount(); ++r)
            if (list->GoodsInfo->value(r, u"DanJucode"_s).toString() == number
                && list->GoodsInfo->value(r, u"ComeNote"_s).toString() == summary)
                return list->GoodsInfo->value(r, field).toString();
        return u"<none>"_s;
    };
    EXPECT_EQ(value(u"ZY-1"_s, u"账务转出"_s, u"TypeName"_s), u"账务转出"_s);
    EXPECT_EQ(value(u"ZY-1"_s, u"账务转出"_s, u"SFname"_s), u"付款"_s);
    EXPECT_EQ(value(u"ZY-1"_s, u"账务转入"_s, u"TypeName"_s), u"账务转入"_s);
    // The type name is derived by the query, not copied from the summary: SK-1, with summary 租赁收款,
    // shows 租金收款, and FK-1 shows 费用报销.
    EXPECT_EQ(value(u"SK-1"_s, u"租赁收款"_s, u"TypeName"_s), u"租金收款"_s);
    EXPECT_EQ(value(u"SK-1"_s, u"租赁收款"_s, u"SFname"_s), u"收款"_s);
    EXPECT_EQ(value(u"FK-1"_s, u"费用报销付款"_s, u"TypeName"_s), u"费用报销"_s);
    // DuizhangManName resolves code 0003, set in SetUp, to the name registered by the base
    // fixture.
    EXPECT_EQ(value(u"SR-1"_s, u"其他收入红冲收款"_s, u"DuizhangManName"_s), u"王对账"_s);
    // Five rows. 金额 counts both transfer halves: 100 + 80 + 500 + 500 - 20 = 1160. 银行 80 is FK-1's
    // 50 in BankMoney plus 30 in BankMoney2, and 余额冲抵 -20 is SR-1's HYMoney.
    EXPECT_EQ(panes(*list), (QStringList{u"合计:5"_s, u"金额:1160.00"_s, u"现金:100.00"_s, u"银行:80.00"_s,
                                         u"余额冲抵:-20.00"_s, u"代金券:0.00"_s, u"其他:0.00"_s}));
}

// 批量对账 over three ticked rows: each reconciled by the operator, one log row each and one more.
TEST_F(ShouFuChaXunDbTest, ReconcilesTheTickedRows) {
    auto list = openList();
    query(*list);
    // Ticks exactly SK-1, FK-1 and SR-1 and unticks every other row, which keeps both ZY-1 rows
    // out of the batch.
    for (int r = 0; r < list->GoodsInfo->rowCount(); ++r) {
        const QString n = list->GoodsInfo->value(r, u"DanJucode"_s).toString();
        list->GoodsInfo->setTicked(r, n == u"SK-1"_s || n == u"FK-1"_s || n == u"SR-1"_s);
    }
    {
        // The question names SR-1 as reconciled by someone else and is answered Yes, so all three
        // rows go through, and the success box follows.
        ScriptedUi ui;
        ui.expectBox(u"询问"_s,
                     u"选中的单据中有 1 张已由他人对账（SR-1），是否重新对账？\n"
                     "选“是”全部对账；选“否”不动这些单据，只对账其余的。"_s,
                     QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(finance::LedgerBatchReconcile)->trigger();
    }
    // Log entries are counted under menu 明细对账 with remark 批量过账.
    EXPECT_EQ(logRows(u"明细对账"_s, u"批量过账"_s), 4);
    // Three rows now carry operator 0001 and the fixed time kListNow, so SR-1 was taken over from
    // 0003 after the Yes.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE DuizhangMan = '0001' AND DuizhangDate = ?"_s,
                     {db::dateTimeToDb(testsupport::kListNow)})
                  .toInt(),
              3);
}

// A row someone reconciles between the question and the update is left to him and reported as
// not done; with the operator's consent it is taken over.
TEST_F(ShouFuChaXunDbTest, NeverTakesOverAReconciliationSilently) {
    // A fresh row that nobody has reconciled, so the first prepare has nothing to ask.
    const qint64 id = addRow(u"SK-9"_s, 0, 0, u"10"_s, u"2026-12-09 11:00:00"_s, u"租赁收款"_s);
    finance::LedgerBatchOptions options;
    options.title = u"明细对账"_s;
    options.slipName = u"单据"_s;
    // The batch menu is built straight from the options, without a form; the ASSERT confirms that
    // its second entry is the reconcile item before it is used.
    const auto menu = finance::LedgerBatchMenu(options);
    const core::BatchItem& reconcile = menu[1];
    ASSERT_EQ(reconcile.mode, finance::LedgerBatchReconcile);

    std::vector<core::ListRow> rows{{id, u"SK-9"_s}};
    {
        // No box is scripted in this scope, so prepare is expected to ask nothing.
        ScriptedUi ui; // nobody has reconciled it yet: no question
        ASSERT_TRUE(reconcile.prepare(rows));
    }
    // Another operator reconciles the row after prepare has checked it and before action runs.
    exec(u"UPDATE FinSyInfo SET DuizhangMan = '0003', DuizhangDate = '2026-12-10 11:00:00' WHERE SyRecnum = ?"_s, {id});
    // action reports false and the row keeps 0003, because the consent from prepare does not cover
    // a reconciliation that appeared after it.
    EXPECT_FALSE(reconcile.action(rows.front()));
    EXPECT_EQ(reconciler(id), u"0003"_s);

    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s,
                     u"选中的单据中有 1 张已由他人对账（SK-9），是否重新对账？\n"
                     "选“是”全部对账；选“否”不动这些单据，只对账其余的。"_s,
                     QMessageBox::Yes);
        // A second prepare sees the new reconciler and asks; the Yes lets the next action replace
        // 0003 with 0001.
        ASSERT_TRUE(reconcile.prepare(rows));
    }
    EXPECT_TRUE(reconcile.action(rows.front()));
    EXPECT_EQ(reconciler(id), u"0001"_s);
}

// In every listed pair the kind is 14 when inout is 0 and 15 when it is 1, for every type from -3
// to 200.
TEST(LedgerPrintKind, PaymentsOfDocumentsAndOwnerPaymentsPrintAsPaymentSlips) {
    const struct {
        int type, inout, kind;
    } cases[] = {{-3, 1, 15}, {-2, 0, 14}, {-1, 0, 14}, {0, 0, 14}, {1, 0, 14},   {2, 0, 14},   {2, 1, 15},
                 {3, 1, 15},  {4, 1, 15},  {100, 0, 14}, {100, 1, 15}, {200, 0, 14}, {200, 1, 15}};
    // On failure the message prints type/inout so the failing pair is visible.
    for (const auto& c : cases)
        EXPECT_EQ(finance::LedgerPrintKind(c.type, c.inout), c.kind) << c.type << "/" << c.inout;
}

// ---- 账务余额 ----

class ZhangwuYuEDbTest : public LedgerQueriesDbTest {
protected:
    // cash_ and spare_ are flag 2 accounts opening at 1000 and 300, and bank_ is a flag 3 account
    // with no opening. The period used by balances() is 2026-12-05 to 2026-12-10, so SK-1 falls
    // before it, ZY-1 and FK-1 inside it and SK-2 after it.
    void SetUp() override {
        LedgerQueriesDbTest::SetUp();
        cash_ = addAccount(2, u"01"_s, u"前台现金"_s, 1000);
        spare_ = addAccount(2, u"02"_s, u"备用金"_s, 300);
        bank_ = addAccount(3, u"01"_s, u"工行"_s);
        addAccount(3, u"02"_s, u"建行"_s); // neither balance nor movement
        // Before the period, reconciled within it.
        addRow(u"SK-1"_s, 0, 0, u"200"_s, u"2026-12-01 10:00:00"_s, u"租赁收款"_s,
               u"CashID = %1, CashMoney = 200, DuizhangMan = '0003', DuizhangDate = '2026-12-06 09:00:00'"_s.arg(cash_));
        // A transfer of 500 from cash to the bank within the period.
        addRow(u"ZY-1"_s, 1, 200, u"500"_s, u"2026-12-07 10:00:00"_s, u"账务转出"_s,
               u"CashID = %1, CashMoney = 500"_s.arg(cash_));
        // The incoming half books 500 to bank_, so the transfer counts as 500 paid from cash and
        // 500 received by the bank.
        addRow(u"ZY-1"_s, 0, 200, u"500"_s, u"2026-12-07 10:00:00"_s, u"账务转入"_s,
               u"BankID = %1, BankMoney = 500"_s.arg(bank_));
        // A payment from the bank in the second bank slot.
        addRow(u"FK-1"_s, 1, 4, u"80"_s, u"2026-12-08 10:00:00"_s, u"费用报销付款"_s,
               u"CashID = %1, CashMoney = 30, BankID2 = %2, BankMoney2 = 50"_s.arg(cash_).arg(bank_));
        // After the period.
        addRow(u"SK-2"_s, 0, 0, u"70"_s, u"2026-12-12 10:00:00"_s, u"租赁收款"_s, u"CashID = %1, CashMoney = 70"_s.arg(cash_));
    }

    // Per account name: InitMoney, SQInitMoney, OldInitMoney, SkMoney, FkMoney, Yue.
    std::map<QString, QStringList> balances(finance::AccountBalanceFilter f) {
        // These dates overwrite whatever the caller's filter held, so every balance in this
        // fixture covers 2026-12-05 to 2026-12-10.
        f.from = QDate(2026, 12, 5);
        f.to = QDate(2026, 12, 10);
        return balancesOf(f);
    }

    int cash_ = 0, spare_ = 0, bank_ = 0;
};

TEST_F(ZhangwuYuEDbTest, BalancesPerAccount) {
    using Rows = std::map<QString, QStringList>;
    // 备用金 has only its opening 300 and no movement, so every filter that keeps it gives 300 as
    // opening and as balance.
    const QStringList spare{u"300.00"_s, u"0.00"_s, u"300.00"_s, u"0.00"_s, u"0.00"_s, u"300.00"_s};
    finance::AccountBalanceFilter byLedgerDate;
    // Cash by ledger date: 1000 opening plus SK-1's 200 before the period gives 1200; paid is
    // ZY-1's 500 plus FK-1's 30, 530; 1200 - 530 = 670. Bank: 500 received, 50 paid, 450. SK-2's
    // 70 counts nowhere, and 建行, with neither an opening nor a movement, is not listed.
    EXPECT_EQ(balances(byLedgerDate),
              (Rows{{u"前台现金"_s, {u"1000.00"_s, u"200.00"_s, u"1200.00"_s, u"0.00"_s, u"530.00"_s, u"670.00"_s}},
                    {u"备用金"_s, spare},
                    {u"工行"_s, {u"0.00"_s, u"0.00"_s, u"0.00"_s, u"500.00"_s, u"50.00"_s, u"450.00"_s}}}));

    // By reconciliation date only the reconciled receipt moves, within the period; the balances
    // stay the money on the accounts at the period's end.
    finance::AccountBalanceFilter byReconciliation;
    // Cash now shows 1000 before the period, 200 received (SK-1, reconciled 12-06) and nothing
    // paid, yet Yue is 670 rather than 1200. The bank shows no movement but still 450.
    byReconciliation.dateKind = finance::LedgerDateDuizhang;
    EXPECT_EQ(balances(byReconciliation),
              (Rows{{u"前台现金"_s, {u"1000.00"_s, u"0.00"_s, u"1000.00"_s, u"200.00"_s, u"0.00"_s, u"670.00"_s}},
                    {u"备用金"_s, spare},
                    {u"工行"_s, {u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"450.00"_s}}}));

    finance::AccountBalanceFilter bothPicked;
    // Picking a cash account and a bank account together returns just those two, not every account
    // of either kind.
    bothPicked.cashId = cash_;
    bothPicked.bankId = bank_;
    const Rows picked = balances(bothPicked);
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_TRUE(picked.count(u"前台现金"_s) && picked.count(u"工行"_s));

    finance::AccountBalanceFilter cashOnly;
    // bank set false keeps the two flag 2 accounts, 前台现金 and 备用金, and drops 工行.
    cashOnly.bank = false;
    const Rows cash = balances(cashOnly);
    EXPECT_EQ(cash.size(), 2u);
    EXPECT_TRUE(cash.count(u"前台现金"_s) && cash.count(u"备用金"_s));
}

// The form reads its panel: date kind, dates, boxes and account pickers; the totals follow.
TEST_F(ZhangwuYuEDbTest, FormQueriesItsPanel) {
    // FormShow prepares the form before its panel is set. panelFilter then reads the panel back
    // into an AccountBalanceFilter, which is checked before the query runs.
    finance::TFrmZhangwuYuE form;
    form.FormShow();
    form.DTPBegin->setDate(QDate(2026, 12, 5));
    form.DTPEnd->setDate(QDate(2026, 12, 10));
    // Picking a bank account fills bankId and leaves cashId empty, so the query returns the single
    // 工行 row.
    ledgertest::pick(qobject_cast<QLineEdit*>(form.filterControl(u"BankID"_s)), bank_, u"工行"_s);
    const finance::AccountBalanceFilter f = form.panelFilter();
    EXPECT_EQ(f.bankId, bank_);
    EXPECT_FALSE(f.cashId.has_value());
    form.BtnQueryClick();
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(form.GoodsInfo->value(0, u"KemuName"_s).toString(), u"工行"_s);
    // These panes use full-width colons and a 条 count: 0 before the period, 500 received, 50 paid
    // and 450 left.
    EXPECT_EQ(panes(form), (QStringList{u"合计：1条"_s, u"上期累计：0.00"_s, u"收款金额：500.00"_s,
                                        u"付款金额：50.00"_s, u"余额：450.00"_s}));
}

// ---- 账务余额: the accounts' month totals ----

// The ledger with two cash accounts and a bank account, and the month totals the triggers keep.
class AccountMonthsDbTest : public LedgerQueriesDbTest {
protected:
    // Two flag 2 accounts, one opening at 1000 and one with none, and a bank account opening at
    // 500; every test starts without ledger rows.
    void SetUp() override {
        LedgerQueriesDbTest::SetUp();
        cash_ = addAccount(2, u"01"_s, u"前台现金"_s, 1000);
        cash2_ = addAccount(2, u"02"_s, u"备用金"_s);
        bank_ = addAccount(3, u"01"_s, u"工行"_s, 500);
    }

    // "account/month" -> "received/paid" of the totals that are not zero.
    using Totals = std::map<QString, QString>;

    // Runs a statement whose columns are account, month, received and paid, and keys the result as
    // "name/month" -> "received/paid" with two decimals. Pairs that are both zero are dropped, so
    // a total that falls back to zero compares the same as one never written.
    Totals fromStatement(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        Totals out;
        while (q.next()) {
            const Money sk = q.money(2).value_or(Money());
            const Money fk = q.money(3).value_or(Money());
            if (!sk.isZero() || !fk.isZero())
                out[u"%1/%2"_s.arg(accountName(q.value(0).toInt())).arg(q.value(1).toInt())] =
                    sk.toText2() + u"/"_s + fk.toText2();
        }
        return out;
    }

    // Reads the totals as FinSyAccountMonth holds them; the tests write only FinSyInfo, so every
    // row here was put there by the database.
    Totals kept() { return fromStatement(u"SELECT KemuID, SyMonth, SkMoney, FkMoney FROM FinSyAccountMonth"_s); }

    // What the ledger holds, summed afresh.
    Totals summed() {
        // One SELECT per tender slot, joined with UNION ALL, so a row paying from several slots
        // counts once per slot. A slot counts only when its account, its amount and SyDate are all
        // non-null.
        QStringList slotRows;
        for (const auto& [id, amount] : {std::pair{"CashID", "CashMoney"}, {"BankID", "BankMoney"},
                                         {"BankID2", "BankMoney2"}, {"BankID3", "BankMoney3"}})
            slotRows << u"SELECT %1 AS KemuID, YearMonth(SyDate) AS SyMonth, SyInout, %2 AS Amount FROM FinSyInfo "
                     "WHERE %1 IS NOT NULL AND %2 IS NOT NULL AND SyDate IS NOT NULL"_s
                         .arg(QLatin1String(id), QLatin1String(amount));
        // SyInout 1 goes to the paid column and any other value to received, summed per account
        // and YearMonth(SyDate).
        return fromStatement(u"SELECT KemuID, SyMonth, SUM(CASE WHEN SyInout = 1 THEN 0 ELSE Amount END), "
                             "SUM(CASE WHEN SyInout = 1 THEN Amount ELSE 0 END) FROM ("_s
                             + slotRows.join(u" UNION ALL "_s) + u") s GROUP BY KemuID, SyMonth"_s);
    }

    // Any id other than cash_ and cash2_ is labelled 工行, and cash_ is labelled 现金 rather than its
    // account name.
    QString accountName(int id) const { return id == cash_ ? u"现金"_s : id == cash2_ ? u"备用金"_s : u"工行"_s; }

    // A ledger row inserted whole, as imports and the writers insert them.
    qint64 insertRow(int inout, const QVariant& date, const QString& tenders, const QVariantList& values) {
        // The first four parameters are inout, store1_ and the date twice (InputDate and SyDate),
        // and one "?" is added per value. `tenders` must therefore list as many columns as
        // `values` has entries. Every row gets number SK-1 and type 0.
        return scalar(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, DepartID, InputDate, SyDate, ComeNote, %1) "
                      "VALUES ('SK-1', ?, 0, ?, ?, ?, '租赁收款', %2) RETURNING SyRecnum"_s.arg(
                          tenders, QStringList(values.size(), u"?"_s).join(u", "_s)),
                      QVariantList{inout, store1_, date, date} + values)
            .toLongLong();
    }

    // 账务余额 by the ledger date or by another date kind over a period.
    std::map<QString, QStringList> balances(int dateKind, const QDate& from, const QDate& to) {
        // A default filter with only the date kind and period set.
        finance::AccountBalanceFilter f;
        f.dateKind = dateKind;
        f.from = from;
        f.to = to;
        return balancesOf(f);
    }

    int cash_ = 0, cash2_ = 0, bank_ = 0;
};

// Every write of a ledger row moves the totals of the accounts and months it names, and only those.
TEST_F(AccountMonthsDbTest, EveryWriteOfTheLedgerKeepsTheTotals) {
    // cash names the CashID/CashMoney slot most cases use; nov is a November ledger date, month
    // 202611 in the keys.
    const QString cash = u"CashID, CashMoney"_s;
    const QString nov = u"2026-11-03 10:00:00"_s;
    const struct {
        const char* what;
        std::function<void()> write;
        Totals expected;
    } cases[] = {
        {"a receipt in cash", [&] { insertRow(0, nov, cash, {cash_, u"100"_s}); }, {{u"现金/202611"_s, u"100.00/0.00"_s}}},
        {"a payment over cash and two bank slots of one account",
         [&] {
             // Two bank slots on one account add up, 50.5 + 20 = 70.50 paid on 工行, next to 30 paid
             // in cash.
             insertRow(1, nov, u"CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2"_s,
                       {cash_, u"30"_s, bank_, u"50.5"_s, bank_, u"20"_s});
         },
         {{u"现金/202611"_s, u"0.00/30.00"_s}, {u"工行/202611"_s, u"0.00/70.50"_s}}},
        {"rows of one statement, as an import writes them",
         [&] {
             // One multi-row INSERT with numeric amounts: 10 and 15 received in November, the
             // second at 23:59:59 on the 30th, and 4 paid at the first second of December.
             exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, BankID3, BankMoney3) VALUES (0, 100, ?, ?, 10), "
                  "(0, 100, ?, ?, 15), (1, 100, '2026-12-01 00:00:00', ?, 4)"_s,
                  {nov, bank_, u"2026-11-30 23:59:59"_s, bank_, bank_});
         },
         {{u"工行/202611"_s, u"25.00/0.00"_s}, {u"工行/202612"_s, u"0.00/4.00"_s}}},
        {"an amount changed",
         [&] { exec(u"UPDATE FinSyInfo SET CashMoney = 150 WHERE SyRecnum = ?"_s, {insertRow(0, nov, cash, {cash_, 100})}); },
         {{u"现金/202611"_s, u"150.00/0.00"_s}}},
        {"a row moved to the next month",
         [&] {
             // Moving the date moves the whole 100 from 202611 to 202612, leaving November at zero
             // and so absent.
             exec(u"UPDATE FinSyInfo SET SyDate = '2026-12-01 09:00:00' WHERE SyRecnum = ?"_s,
                  {insertRow(0, nov, cash, {cash_, 100})});
         },
         {{u"现金/202612"_s, u"100.00/0.00"_s}}},
        {"a row moved to another account",
         [&] { exec(u"UPDATE FinSyInfo SET CashID = ? WHERE SyRecnum = ?"_s, {cash2_, insertRow(0, nov, cash, {cash_, 100})}); },
         {{u"备用金/202611"_s, u"100.00/0.00"_s}}},
        {"a receipt turned into a payment",
         [&] { exec(u"UPDATE FinSyInfo SET SyInout = 1 WHERE SyRecnum = ?"_s, {insertRow(0, nov, cash, {cash_, 100})}); },
         {{u"现金/202611"_s, u"0.00/100.00"_s}}},
        {"a slot emptied",
         [&] {
             // Emptying one slot removes only its 2 from the bank, and the cash slot keeps its 1.
             exec(u"UPDATE FinSyInfo SET BankID = NULL, BankMoney = NULL WHERE SyRecnum = ?"_s,
                  {insertRow(0, nov, u"CashID, CashMoney, BankID, BankMoney"_s, {cash_, 1, bank_, 2})});
         },
         {{u"现金/202611"_s, u"1.00/0.00"_s}}},
        {"a row deleted",
         [&] {
             // Rows of 100 and 40; deleting the second takes exactly its 40 back out.
             insertRow(0, nov, cash, {cash_, 100});
             exec(u"DELETE FROM FinSyInfo WHERE SyRecnum = ?"_s, {insertRow(0, nov, cash, {cash_, 40})});
         },
         {{u"现金/202611"_s, u"100.00/0.00"_s}}},
        {"a row without a ledger date or an amount moves nothing",
         [&] {
             // A null SyDate or a null amount adds nothing, in line with the IS NOT NULL
             // conditions that summed() applies.
             insertRow(0, QVariant(), cash, {cash_, 100});
             insertRow(0, nov, cash, {cash_, QVariant()});
         },
         {}},
        {"a row without a ledger date given one", [&] {
             // Dating a row that had no ledger date adds its 9 to November at that moment.
             exec(u"UPDATE FinSyInfo SET SyDate = ? WHERE SyRecnum = ?"_s, {nov, insertRow(0, QVariant(), cash, {cash_, 9})});
         },
         {{u"现金/202611"_s, u"9.00/0.00"_s}}},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty ledger and first checks that emptying it left every
        // total at zero, so each expectation reflects one write alone.
        exec(u"DELETE FROM FinSyInfo"_s);
        EXPECT_EQ(kept(), Totals{}) << c.what << ": after the ledger was emptied";
        c.write();
        EXPECT_EQ(kept(), c.expected) << c.what;
    }
}

// After many writes of every kind the totals are what a fresh sum of the ledger gives.
TEST_F(AccountMonthsDbTest, TheTotalsAgreeWithAFreshSumAfterAMixOfWrites) {
    // A fixed seed makes the 300 steps the same on every run.
    std::mt19937 rng(7);
    // pick(n) yields 0 to n-1 by taking the generator's output modulo n.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int accounts[] = {cash_, cash2_, bank_};
    const QString columns[][2] = {{u"CashID"_s, u"CashMoney"_s}, {u"BankID"_s, u"BankMoney"_s},
                                  {u"BankID2"_s, u"BankMoney2"_s}, {u"BankID3"_s, u"BankMoney3"_s}};
    // Months 1 to 12 and days 1 to 28, zero-padded, so every generated date exists.
    const auto someDate = [&] { return u"2026-%1-%2 10:00:00"_s.arg(1 + pick(12), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10, QLatin1Char('0')); };
    // Amounts from 0.00 to 999.99 with two-digit cents.
    const auto someAmount = [&] { return u"%1.%2"_s.arg(pick(1000)).arg(pick(100), 2, 10, QLatin1Char('0')); };
    std::vector<qint64> rows;
    for (int i = 0; i < 300; ++i) {
        const auto& slot = columns[pick(4)];
        // The first step is always an insert, since there is no row to change yet. After that,
        // inserts take two of the five choices, and slot updates, date-and-direction updates and
        // deletes take one each.
        switch (rows.empty() ? 0 : pick(5)) {
        case 0:
        case 1:
            rows.push_back(insertRow(pick(2), someDate(), slot[0] + u", "_s + slot[1], {accounts[pick(3)], someAmount()}));
            break;
        case 2:
            // May fill a slot the row did not use before, or move a used one to another account
            // and amount.
            exec(u"UPDATE FinSyInfo SET %1 = ?, %2 = ? WHERE SyRecnum = ?"_s.arg(slot[0], slot[1]),
                 {accounts[pick(3)], someAmount(), rows[pick(int(rows.size()))]});
            break;
        case 3:
            exec(u"UPDATE FinSyInfo SET SyDate = ?, SyInout = ? WHERE SyRecnum = ?"_s,
                 {someDate(), pick(2), rows[pick(int(rows.size()))]});
            break;
        default: {
            const int at = pick(int(rows.size()));
            exec(u"DELETE FROM FinSyInfo WHERE SyRecnum = ?"_s, {rows[at]});
            // The id leaves the list, so later steps never target a deleted row.
            rows.erase(rows.begin() + at);
        }
        }
    }
    // A non-empty sum keeps the final comparison from passing on two empty maps.
    ASSERT_FALSE(summed().empty());
    EXPECT_EQ(kept(), summed());
}

// Two workstations book on one account in one month at the same moment: both count, and neither
// waits for the other's month total while it goes on to lock what the other holds (the first
// books, the second locks a row and books, then the first wants that row: taking the total as
// each row is written would close a circle, which PostgreSQL breaks by refusing one of them).
TEST_F(AccountMonthsDbTest, TwoWorkstationsBookingOnOneAccountAndMonth) {
    // Needs two concurrent writers, so the test is skipped on SQLite.
    if (!isPostgres())
        GTEST_SKIP() << "SQLite lets one writer in at a time";
    const QString nov = u"2026-11-03 10:00:00"_s;
    // crossingWriters is given a FOR UPDATE on bank_'s CanshuInit row and two writes, the first on
    // this connection and the second on another. It returns one text per writer, and both are
    // expected empty.
    const auto refusals = testsupport::crossingWriters(
        conn(), u"SELECT 1 FROM CanshuInit WHERE KemuID = ? FOR UPDATE"_s, bank_,
        [&](db::Connection&) { insertRow(0, nov, u"CashID, CashMoney"_s, {cash_, 100}); },
        [&](db::Connection& second) {
            testsupport::seedExec(
                second, u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, CashID, CashMoney) VALUES (1, 100, ?, ?, 30)"_s,
                {nov, cash_});
        });
    EXPECT_EQ(refusals.first, QString());
    EXPECT_EQ(refusals.second, QString());
    // Both writes count: 100 received and 30 paid on cash in November.
    EXPECT_EQ(kept(), (Totals{{u"现金/202611"_s, u"100.00/30.00"_s}}));
}

// 账务余额 by the ledger date, read from the month totals and the rows at the period's bounds, gives
// what every movement gives (by the date of entry, here the same as the ledger date) for periods
// of whole months, within a month, across months, before and after every row.
TEST_F(AccountMonthsDbTest, BalancesAgreeWithEveryMovementForAnyPeriod) {
    // Every movement goes into the BankID2 slot, so a second bank slot has to feed the balances
    // too. The rows at 2026-09-30 23:59:59 and 2026-10-01 00:00:00 sit on either side of October's
    // start.
    const struct {
        const char* date;
        int inout;
        int account;
        const char* amount;
    } movements[] = {
        {"2026-09-30 23:59:59", 0, cash_, "200"}, {"2026-10-01 00:00:00", 0, cash_, "50"},
        {"2026-10-15 12:00:00", 1, cash_, "70.25"}, {"2026-10-31 18:00:00", 0, bank_, "300"},
        {"2026-11-01 08:00:00", 1, bank_, "45"},   {"2026-11-16 09:00:00", 0, cash2_, "12.5"},
        {"2026-11-30 20:00:00", 1, cash_, "5"},    {"2026-12-02 10:00:00", 0, bank_, "99.99"},
    };
    // insertRow sets InputDate equal to SyDate, which lets the entry-date balances serve as the
    // reference.
    for (const auto& m : movements)
        insertRow(m.inout, QString::fromLatin1(m.date), u"BankID2, BankMoney2"_s, {m.account, QString::fromLatin1(m.amount)});
    // The periods cover whole months, parts of one month, spans across months, one span over every
    // row, one before every row and one after.
    const struct {
        QDate from, to;
    } periods[] = {
        {{2026, 10, 1}, {2026, 10, 31}}, {{2026, 10, 2}, {2026, 10, 20}}, {{2026, 10, 15}, {2026, 11, 16}},
        {{2026, 11, 1}, {2026, 11, 15}}, {{2026, 9, 1}, {2026, 12, 31}},  {{2026, 1, 1}, {2026, 6, 30}},
        {{2027, 1, 1}, {2027, 1, 31}},   {{2026, 10, 16}, {2026, 10, 31}},
    };
    for (const auto& p : periods) {
        const auto byLedgerDate = balances(finance::LedgerDateSy, p.from, p.to);
        EXPECT_EQ(byLedgerDate, balances(finance::LedgerDateInput, p.from, p.to))
            << p.from.toString(Qt::ISODate).toStdString() << " - " << p.to.toString(Qt::ISODate).toStdString();
        // cash_ and bank_ have opening amounts, so they appear in every period even without
        // movement, which gives at least two rows.
        EXPECT_GE(byLedgerDate.size(), 2u) << p.from.toString(Qt::ISODate).toStdString();
    }
    // October: 1000 + 200 before it, 50 received and 70.25 paid in it.
    EXPECT_EQ(balances(finance::LedgerDateSy, {2026, 10, 1}, {2026, 10, 31})[u"前台现金"_s],
              (QStringList{u"1000.00"_s, u"200.00"_s, u"1200.00"_s, u"50.00"_s, u"70.25"_s, u"1179.75"_s}));
}

// ---- 账务统计 ----

class ShouFuSumDbTest : public LedgerQueriesDbTest {
protected:
    // SR-1 is 100 received in cash. FY-1 is 30 paid, 20 through BankMoney and 10 through
    // BankMoney3, and is the only row with a partner. TY-1 is the -20 refund and QT-1 the
    // storeless 10 in November.
    void SetUp() override {
        LedgerQueriesDbTest::SetUp();
        partner_ = ledgertest::addPartner(conn(), u"修理厂"_s);
        addRow(u"SR-1"_s, 0, 2, u"100"_s, u"2026-12-03 10:00:00"_s, u"其他收入收款"_s, u"CashMoney = 100"_s);
        addRow(u"FY-1"_s, 1, 2, u"30"_s, u"2026-12-04 10:00:00"_s, u"其他费用付款"_s,
               u"BankMoney = 20, BankMoney3 = 10, ClientID = %1"_s.arg(partner_));
        // A refund: a receipt with a negative amount.
        addRow(u"TY-1"_s, 0, 0, u"-20"_s, u"2026-12-05 10:00:00"_s, u"租赁退押金"_s, u"CashMoney = -20"_s);
        // Without a store, counted whatever the operator's stores.
        addRow(u"QT-1"_s, 0, 100, u"10"_s, u"2026-11-20 10:00:00"_s, u"其他收款"_s, u"DepartID = NULL, CashMoney = 10"_s);
        // Another store's row: not counted.
        addRow(u"SK-2"_s, 0, 0, u"999"_s, u"2026-12-05 10:00:00"_s, u"租赁收款"_s, u"DepartID = %1"_s.arg(store2_));
    }

    // The grouping key is used directly as the CBSumType index.
    static std::unique_ptr<finance::TFrmShouFuSum> openSum(int key) {
        auto form = openEveryDate<finance::TFrmShouFuSum>();
        form->CBSumType->setCurrentIndex(key);
        return form;
    }

    // Per group (the key's column): the listed figures.
    static std::map<QString, QStringList> groups(finance::TFrmShouFuSum& form, const QString& keyField,
                                                 const QStringList& figures) {
        // Queries through the form's button, then keys each grid row by its key column and reads
        // the figures as displayed text.
        form.BtnQueryClick();
        std::map<QString, QStringList> out;
        for (int r = 0; r < form.GoodsInfo->rowCount(); ++r) {
            QStringList values;
            for (const auto& f : figures)
                values << form.GoodsInfo->displayText(r, f);
            out[form.GoodsInfo->value(r, keyField).toString()] = values;
        }
        return out;
    }

    int partner_ = 0;
};

TEST_F(ShouFuSumDbTest, GroupsByKey) {
    using Rows = std::map<QString, QStringList>;
    const QStringList figures{u"SumDan"_s, u"SkSumMoneys"_s, u"FkSumMoneys"_s, u"YueSumMoneys"_s};
    auto byType = openSum(finance::LedgerSumType);
    // SR-1 and FY-1 share type 2 but split by direction into 其他收入 and 其他支出. TY-1's negative
    // receipt stays under 租金收款 with -20 received and -20 balance. In the panes, 金额 is 100 + 30 -
    // 20 + 10 = 120 and 现金 is 100 - 20 + 10 = 90.
    EXPECT_EQ(groups(*byType, u"TypeName"_s, figures),
              (Rows{{u"其他收入"_s, {u"1"_s, u"100.00"_s, u"0.00"_s, u"100.00"_s}},
                    {u"其他支出"_s, {u"1"_s, u"0.00"_s, u"30.00"_s, u"-30.00"_s}},
                    {u"租金收款"_s, {u"1"_s, u"-20.00"_s, u"0.00"_s, u"-20.00"_s}},
                    {u"其他收款"_s, {u"1"_s, u"10.00"_s, u"0.00"_s, u"10.00"_s}}}));
    // The bank paid out 30.
    EXPECT_EQ(panes(*byType), (QStringList{u"合计:4"_s, u"金额:120.00"_s, u"现金:90.00"_s, u"银行:-30.00"_s,
                                           u"余额冲抵:0.00"_s, u"代金券:0.00"_s, u"其他:0.00"_s}));

    // November holds QT-1's 10. December holds SR-1's 100, TY-1's -20 and FY-1's 30 paid: 80
    // received, 30 paid, 50 balance.
    auto byMonth = openSum(finance::LedgerSumYearMonth);
    EXPECT_EQ(groups(*byMonth, u"YearMonth"_s, figures),
              (Rows{{u"2026年11月"_s, {u"1"_s, u"10.00"_s, u"0.00"_s, u"10.00"_s}},
                    {u"2026年12月"_s, {u"3"_s, u"80.00"_s, u"30.00"_s, u"50.00"_s}}}));

    auto byStore = openSum(finance::LedgerSumStore);
    const Rows stores = groups(*byStore, u"DepartName"_s, {u"SumDan"_s});
    // The storeless QT-1 forms its own group under an empty name beside 一号店's three rows, and SK-2
    // of store2_ is absent.
    EXPECT_EQ(stores, (Rows{{QString(), {u"1"_s}}, {u"一号店"_s, {u"3"_s}}}));
}

// Money received and paid is the money that passed the drawer, as in 营业总表: a receipt partly
// paid from the balance and by a coupon, a payment from the bank and a transfer from cash to bank;
// and a settlement of 2,000 netted against its deposit of 5,000: the collection tendered wholly
// as 押金抵扣 and the refund of 5,000 as 3,000 cash and that 押金抵扣. Read from the ledger's
// rows and from its day totals alike.
TEST_F(ShouFuSumDbTest, ReceivedAndPaidAreWhatPassedTheDrawerAndWhatASettlementSettled) {
    // SK-9's 100 splits into 60 cash, 30 HYMoney and 10 DJQMoney, which gives October's 30 and 10
    // in those columns.
    addRow(u"SK-9"_s, 0, 0, u"100"_s, u"2026-10-03 10:00:00"_s, u"租赁收款"_s,
           u"CashMoney = 60, HYMoney = 30, DJQMoney = 10"_s);
    addRow(u"FK-9"_s, 1, 2, u"40"_s, u"2026-10-04 10:00:00"_s, u"其他费用付款"_s, u"BankMoney = 40"_s);
    addRow(u"ZZ-9"_s, 1, 200, u"50"_s, u"2026-10-05 10:00:00"_s, u"账务转出"_s, u"CashMoney = 50"_s);
    addRow(u"ZZ-9"_s, 0, 200, u"50"_s, u"2026-10-05 10:00:00"_s, u"账务转入"_s, u"BankMoney = 50"_s);
    // The two JS-9 rows share one number; their 押金抵扣 parts of 2000 and -2000 cancel in OnthMoney,
    // leaving only SK-8's 15 there.
    addRow(u"JS-9"_s, 0, 0, u"2000"_s, u"2026-10-06 10:00:00"_s, u"长租结算收款"_s,
           u"OnthName = '押金抵扣', OnthMoney = 2000"_s);
    addRow(u"JS-9"_s, 0, 0, u"-5000"_s, u"2026-10-06 10:00:00"_s, u"长租退押金"_s,
           u"CashMoney = -3000, OnthName = '押金抵扣', OnthMoney = -2000"_s);
    // A mobile payment is an other item that stays under 其他金额.
    addRow(u"SK-8"_s, 0, 0, u"15"_s, u"2026-10-07 10:00:00"_s, u"租赁收款"_s, u"OnthName = '微信', OnthMoney = 15"_s);

    const QStringList figures{u"SumDan"_s,      u"SumMoneys"_s, u"SkSumMoneys"_s, u"FkSumMoneys"_s,
                              u"YueSumMoneys"_s, u"CashMoney"_s, u"BankMoney"_s,   u"HYMoney"_s,
                              u"DJQMoney"_s,    u"OnthMoney"_s};
    // Builds the statistics query straight from ShouFuSumDefinition for one key and source, with
    // no panel values and a login without a store filter. Every figure, counts included, is read
    // as money, hence "7.00" for SumDan.
    const auto read = [&](int key, finance::LedgerSumSource source, const QString& keyField) {
        const core::BuiltListQuery q = core::BuildListQuery(finance::ShouFuSumDefinition(key, source), {},
                                                            {QString(), u"0001"_s, false});
        db::Query query(conn(), q.sql);
        query.bindAll(q.sqlParams).exec();
        std::map<QString, QStringList> out;
        while (query.next()) {
            QStringList cells;
            for (const QString& f : figures)
                cells << query.money(query.record().indexOf(f)).value_or(Money()).toText2();
            out[query.value(query.record().indexOf(keyField)).toString()] = cells;
        }
        return out;
    };
    using Cells = QStringList;
    // Both sources must give the same cells for the same data.
    for (const auto source : {finance::LedgerSumSource::Rows, finance::LedgerSumSource::DayTotals}) {
        SCOPED_TRACE(int(source));
        // 发生金额 counts the transfer once: 100 + 40 + 50 + 2,000 - 5,000 + 15. 收付差额 -2,980 is
        // the accounts' change: cash 60 - 50 - 3,000, bank -40 + 50; the mobile payment's 15, which
        // no account holds, is not in it.
        EXPECT_EQ(read(finance::LedgerSumYearMonth, source, u"YearMonth"_s).at(u"2026年10月"_s),
                  (Cells{u"7.00"_s, u"-2795.00"_s, u"-2940.00"_s, u"40.00"_s, u"-2980.00"_s, u"-2990.00"_s, u"10.00"_s,
                         u"30.00"_s, u"10.00"_s, u"15.00"_s}));
        // By summary the halves of the transfer show apart. 账务转出 counts 50 in 发生金额 and -50 in cash
        // but nothing received or paid, while 账务转入 has 0 in 发生金额 and 50 in bank. That is how the
        // month row counts the transfer once and keeps it out of received and paid.
        const auto bySummary = read(finance::LedgerSumSummary, source, u"ComeNote"_s);
        EXPECT_EQ(bySummary.at(u"长租结算收款"_s), (Cells{u"1.00"_s, u"2000.00"_s, u"2000.00"_s, u"0.00"_s, u"2000.00"_s,
                                                        u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        EXPECT_EQ(bySummary.at(u"长租退押金"_s), (Cells{u"1.00"_s, u"-5000.00"_s, u"-5000.00"_s, u"0.00"_s, u"-5000.00"_s,
                                                      u"-3000.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        EXPECT_EQ(bySummary.at(u"账务转入"_s), (Cells{u"1.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s,
                                                    u"50.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        EXPECT_EQ(bySummary.at(u"账务转出"_s), (Cells{u"1.00"_s, u"50.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s,
                                                    u"-50.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
    }
}

// What the operator sees: grouped by any key, the grid shows the key's column alone, under its
// caption, holding the groups' names; the workbook shows the same.
TEST_F(ShouFuSumDbTest, TheShownKeyColumnNamesTheGroups) {
    // Gives SR-1 a reconciler, so the 对账员 grouping has a named group beside the empty one.
    exec(u"UPDATE FinSyInfo SET DuizhangMan = '0003' WHERE DanJucode = 'SR-1'"_s);
    auto form = std::make_unique<finance::TFrmShouFuSum>();
    form->show();
    // Unticking CBZhidan drops the date range, so every seeded row in the operator's stores
    // counts.
    form->CBZhidan->setChecked(false);
    const QStringList keyFields{u"YearMonth"_s, u"DepartName"_s,     u"TypeName"_s,
                                u"ComeNote"_s,  u"SyManName"_s,      u"DuizhangManName"_s};
    // The key columns the grid shows, each as its caption and its cells.
    const auto shownKeys = [&] {
        // For each visible grid column whose field is a key field, collects its header and its
        // sorted cells. Each case expects exactly one such entry, so the other key columns must be
        // hidden.
        QStringList out;
        for (int c = 0; c < form->GoodsInfo->columnCount(); ++c) {
            if (form->DBGrid1->isColumnHidden(c) || !keyFields.contains(form->GoodsInfo->columns()[c].fieldName))
                continue;
            QStringList names;
            for (int r = 0; r < form->GoodsInfo->rowCount(); ++r)
                names << form->GoodsInfo->data(form->GoodsInfo->index(r, c)).toString();
            names.sort();
            out << form->GoodsInfo->headerData(c, Qt::Horizontal).toString() + u": "_s + names.join(u","_s);
        }
        return out;
    };
    // The empty name before the comma in 部门门店 and 对账员 is the group without a store or without a
    // reconciler. The cashier grouping has only 李收银 because addRow always books 0002.
    const struct {
        int key;
        const char16_t* shown;
    } cases[] = {
        {finance::LedgerSumYearMonth, u"年月: 2026年11月,2026年12月"},
        {finance::LedgerSumStore, u"部门门店: ,一号店"},
        {finance::LedgerSumType, u"收付款类型: 其他支出,其他收入,其他收款,租金收款"},
        {finance::LedgerSumSummary, u"摘要: 其他收入收款,其他收款,其他费用付款,租赁退押金"},
        {finance::LedgerSumCashier, u"收付款员: 李收银"},
        {finance::LedgerSumReconciler, u"对账员: ,王对账"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        form->CBSumType->setCurrentIndex(c.key);
        form->BtnQuery->click();
        EXPECT_EQ(shownKeys(), QStringList{QString::fromUtf16(c.shown)});
    }

    // The workbook of the store grouping: the store's caption and names, no 年月.
    addOperator(u"0009"_s, u"导出员"_s, store1_, {104020});
    // A second operator, 0009, gets one right and a DataGuanxia row for store1_, and the export
    // runs under that login.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0009', ?, 0)"_s, {store1_});
    loginAs(u"0009"_s);
    auto exporting = std::make_unique<finance::TFrmShouFuSum>();
    exporting->show();
    exporting->CBZhidan->setChecked(false);
    exporting->CBSumType->setCurrentIndex(finance::LedgerSumStore);
    exporting->BtnQuery->click();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"stores.xlsx"_s);
    // The starter is replaced by one that reports success without starting anything, and reset
    // after the export.
    platform::setStarterForTests([](const QString&, const QStringList&) { return true; });
    {
        ScriptedUi ui;
        // The save dialog is answered with the temporary path, and the following box titled 提示 is
        // accepted whatever its text.
        ui.expectDialog(u"SaveDialog"_s, [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        ui.expectBoxTitled(u"提示"_s);
        exporting->TbExport->click();
    }
    platform::setStarterForTests(nullptr);
    platform::XlsxReader reader;
    ASSERT_TRUE(reader.open(path));
    const auto sheet = reader.readSheet(0);
    // The sheet holds the title in row 0, the key's caption in row 2 and the two groups in rows 3
    // and 4; sorting the names makes the check independent of row order.
    EXPECT_EQ(sheet.cell(0, 0).toString(), u"账务门店统计表"_s);
    EXPECT_EQ(sheet.cell(2, 0).toString(), u"部门门店"_s);
    QStringList names{sheet.cell(3, 0).toString(), sheet.cell(4, 0).toString()};
    names.sort();
    EXPECT_EQ(names, (QStringList{QString(), u"一号店"_s}));
}

TEST_F(ShouFuSumDbTest, PartnerAndStoreFilters) {
    auto form = openSum(finance::LedgerSumYearMonth);
    // The partner picker limits the sum to FY-1, the only row with ClientID set: one payment of 30
    // in December.
    choose(qobject_cast<QComboBox*>(form->filterControl(u"ClientID"_s)), u"修理厂"_s);
    EXPECT_EQ(groups(*form, u"YearMonth"_s, {u"SumDan"_s, u"FkSumMoneys"_s}),
              (std::map<QString, QStringList>{{u"2026年12月"_s, {u"1"_s, u"30.00"_s}}}));

    // A chosen store leaves the rows without one out.
    form->BtnClearClick();
    // After clearing, the date box is unticked again so the store is the only filter; 一号店 keeps
    // its three December rows and drops QT-1, which has no store.
    form->CBZhidan->setChecked(false);
    choose(form->CBDepart, u"一号店"_s);
    EXPECT_EQ(groups(*form, u"YearMonth"_s, {u"SumDan"_s}),
              (std::map<QString, QStringList>{{u"2026年12月"_s, {u"3"_s}}}));
}

// 账务统计 reads the ledger's day totals while its key and panel test only what they keep, and
// then shows what the ledger's rows give, cell by cell: for every grouping the panel offers and
// every filter, over rows of every kind (no store, no date, no summary and an empty one, the last
// second of a day and of a month and the first of the next, every tender, a deleted row).
TEST_F(ShouFuSumDbTest, TheDayTotalsGiveWhatTheRowsGive) {
    // D-1 sits on the last second of November and uses every tender column; D-2 sits on the first
    // second of December.
    addRow(u"D-1"_s, 0, 0, u"100.10"_s, u"2026-11-30 23:59:59"_s, u"租赁收款"_s,
           u"CashMoney = 50.05, BankMoney = 20, BankMoney2 = 10, BankMoney3 = 5, HYMoney = 7, DJQMoney = 3, OnthMoney = 5.05"_s);
    addRow(u"D-2"_s, 0, 0, u"0.20"_s, u"2026-12-01 00:00:00"_s, u"租赁收款"_s, u"CashMoney = 0.20"_s);
    // D-3 gets a NULL summary and D-4 passes an empty QString instead. D-3 falls on the last
    // second of a day and D-4 on the first of the next.
    addRow(u"D-3"_s, 1, 4, u"33.33"_s, u"2026-12-05 23:59:59"_s, QString(), u"ComeNote = NULL, BankMoney2 = 33.33"_s);
    addRow(u"D-4"_s, 1, 4, u"11.11"_s, u"2026-12-06 00:00:00"_s, QString(), u"BankMoney3 = 11.11"_s);
    addRow(u"D-5"_s, 1, 200, u"40"_s, u"2026-12-06 09:00:00"_s, u"账务转出"_s, u"CashMoney = 40"_s);
    addRow(u"D-6"_s, 0, 200, u"40"_s, u"2026-12-06 09:00:00"_s, u"账务转入"_s, u"BankMoney = 40"_s);
    // D-7 loses its ledger date and D-8 its store after the insert.
    addRow(u"D-7"_s, 0, 1, u"8"_s, u"2026-12-06 09:00:00"_s, u"客户充值提现"_s, u"SyDate = NULL, CashMoney = 8"_s);
    addRow(u"D-8"_s, 1, 3, u"6"_s, u"2026-12-07 09:00:00"_s, u"费用申请付款"_s, u"DepartID = NULL, HYMoney = 6"_s);
    addRow(u"D-9"_s, 0, 3, u"2"_s, u"2026-12-07 09:00:00"_s, u"费用申请红冲付款"_s, u"OnthMoney = 2"_s);
    addRow(u"D-11"_s, 0, 0, u"300"_s, u"2026-12-08 09:00:00"_s, u"租赁结算收款"_s, u"OnthName = '押金抵扣', OnthMoney = 300"_s);
    addRow(u"D-11"_s, 0, 0, u"-500"_s, u"2026-12-08 09:00:00"_s, u"租赁退押金"_s,
           u"CashMoney = -200, OnthName = '押金抵扣', OnthMoney = -300"_s);
    // D-12 has type -1 and an other tender named 定金抵扣.
    addRow(u"D-12"_s, 0, -1, u"50"_s, u"2026-12-08 09:00:00"_s, u"预约取消收款"_s, u"OnthName = '定金抵扣', OnthMoney = 50"_s);
    // A settled part changed afterwards moves the totals by its name too.
    exec(u"UPDATE FinSyInfo SET OnthName = '押金抵扣' WHERE DanJucode = 'D-1'"_s);
    // D-10 is inserted and deleted at once, so its 70 must leave no trace in the day totals.
    exec(u"DELETE FROM FinSyInfo WHERE SyRecnum = ?"_s,
         {addRow(u"D-10"_s, 0, -1, u"70"_s, u"2026-12-08 09:00:00"_s, u"预约收定金"_s, u"CashMoney = 70"_s)});

    // The groupings the panel offers, and those whose columns the day totals keep.
    const core::ListDefinition panel = finance::ShouFuSumDefinition();
    // Grouping names come from the panel's CBSumType items, and each one's position is the key
    // index passed to the query.
    QStringList keys;
    for (const core::TextFilter& f : panel.textFilters)
        if (f.name == u"CBSumType"_s)
            keys = f.items;
    ASSERT_EQ(keys.size(), 6);
    // Only these four groupings may be read from the day totals.
    const QStringList keptKeys{u"年月"_s, u"门店"_s, u"分类"_s, u"摘要"_s};

    const core::ListLogin anyStore{QString(), u"0001"_s, false};
    // ownStores uses the logged-in operator's store filter from DM_data; the ASSERT makes sure it
    // is not empty, which would make it the same as anyStore.
    const core::ListLogin ownStores{core::DM_data->DepartFilter, u"0001"_s, false};
    ASSERT_FALSE(ownStores.departFilter.isEmpty());
    using Panel = std::function<void(core::ListFilterValues&)>;
    // Builds a panel setting that ticks the date box and sets the date kind and range.
    const auto period = [](int kind, QDate from, QDate to) {
        return [=](core::ListFilterValues& v) {
            v.dateChecked = true;
            v.dateKind = kind;
            v.dateFrom = from;
            v.dateTo = to;
        };
    };
    struct Case {
        QString what;
        Panel panel;
        core::ListLogin login;
        bool kept;
    };
    // kept tells whether the day totals can serve the filter. Ledger-date periods, direction,
    // store, summary and document type can. Entry date, own records, cashier, print status,
    // document number, partner and customer name cannot.
    std::vector<Case> cases = {
        {u"nothing, every store"_s, [](core::ListFilterValues&) {}, anyStore, true},
        {u"nothing, the operator's stores"_s, [](core::ListFilterValues&) {}, ownStores, true},
        {u"a month by the ledger date"_s, period(finance::LedgerDateSy, {2026, 12, 1}, {2026, 12, 31}), ownStores, true},
        {u"days by the ledger date"_s, period(finance::LedgerDateSy, {2026, 12, 1}, {2026, 12, 5}), anyStore, true},
        {u"from a day by the ledger date"_s, period(finance::LedgerDateSy, {2026, 12, 6}, {2026, 12, 6}), anyStore, true},
        {u"receipts"_s, [](core::ListFilterValues& v) { v.checks[u"CBFuKuan"_s] = false; }, anyStore, true},
        {u"payments"_s, [](core::ListFilterValues& v) { v.checks[u"CBShouKuan"_s] = false; }, ownStores, true},
        {u"a store"_s, [&](core::ListFilterValues& v) { v.storeId = store1_; }, anyStore, true},
        {u"a summary"_s, [](core::ListFilterValues& v) { v.texts[u"ComeNote"_s] = u"租赁收款"_s; }, anyStore, true},
        {u"by the entry date"_s, period(finance::LedgerDateInput, {2026, 12, 1}, {2026, 12, 31}), anyStore, false},
        {u"own records"_s, [](core::ListFilterValues&) {}, {QString(), u"0001"_s, true}, false},
        {u"a cashier"_s, [](core::ListFilterValues& v) { v.personCode = u"0002"_s; }, anyStore, false},
        {u"unprinted"_s, [](core::ListFilterValues& v) { v.statusItem = 0; }, anyStore, false},
        {u"a document number"_s, [](core::ListFilterValues& v) { v.texts[u"DanJucode"_s] = u"D-1"_s; }, anyStore, false},
        {u"a partner"_s, [&](core::ListFilterValues& v) { v.pickedIds[u"ClientID"_s] = partner_; }, anyStore, false},
        {u"a customer's name"_s, [](core::ListFilterValues& v) { v.otherText = u"x"_s; }, anyStore, false},
    };
    // One more case per document type the ledger offers, each marked kept.
    for (const auto& documentType : finance::LedgerDocumentTypes()) {
        const QString type = documentType.first;
        cases.push_back({u"单据类型 "_s + type, [type](core::ListFilterValues& v) { v.texts[u"SyType"_s] = type; }, anyStore, true});
    }

    const QStringList figures{u"SumDan"_s,      u"FkSumDan"_s,  u"SkSumDan"_s,  u"SumMoneys"_s, u"FkSumMoneys"_s,
                              u"SkSumMoneys"_s, u"YueSumMoneys"_s, u"CashMoney"_s, u"BankMoney"_s, u"HYMoney"_s,
                              u"DJQMoney"_s,    u"OnthMoney"_s};
    // The statistics' rows as the grid shows them: the keys as they stand, the figures in cents.
    const auto read = [&](int key, finance::LedgerSumSource source, const core::ListFilterValues& v,
                          const core::ListLogin& login) {
        // Runs the built query directly and renders each column in order: figures as two-decimal
        // money, other nulls as "-", the rest as text. Joining everything into one string makes a
        // mismatch print both tables whole.
        const core::BuiltListQuery q = core::BuildListQuery(finance::ShouFuSumDefinition(key, source), v, login);
        db::Query query(conn(), q.sql);
        query.bindAll(q.sqlParams).exec();
        QStringList rows;
        while (query.next()) {
            QStringList cells;
            for (int c = 0; c < query.record().count(); ++c) {
                const QString field = query.record().fieldName(c);
                const QVariant value = query.value(c);
                cells << (figures.contains(field, Qt::CaseInsensitive) ? query.money(c).value_or(Money()).toText2()
                          : value.isNull()                             ? u"-"_s
                                                                       : value.toString());
            }
            rows << cells.join(u'|');
        }
        return rows.join(u'\n').toStdString();
    };
    for (const Case& c : cases)
        for (int key = 0; key < keys.size(); ++key) {
            SCOPED_TRACE((c.what + u" by "_s + keys[key]).toStdString());
            core::ListFilterValues v;
            c.panel(v);
            // ShouFuSumSource must choose DayTotals exactly when the case is kept and the grouping
            // is one of the four; otherwise the cell comparison is skipped.
            const bool days = c.kept && keptKeys.contains(keys[key]);
            EXPECT_EQ(finance::ShouFuSumSource(key, v, c.login),
                      days ? finance::LedgerSumSource::DayTotals : finance::LedgerSumSource::Rows);
            if (!days)
                continue;
            const std::string fromRows = read(key, finance::LedgerSumSource::Rows, v, c.login);
            EXPECT_EQ(read(key, finance::LedgerSumSource::DayTotals, v, c.login), fromRows);
            // Unfiltered, every grouping has groups to compare (a store and none, a month and none...).
            if (&c == &cases.front())
                EXPECT_NE(fromRows.find('\n'), std::string::npos) << fromRows;
        }
}

// ---- the partner of a payment ----

// A payment booked for a document that names a partner records it, so the statistics can select
// by partner; a document without one books none.
TEST_F(LedgerQueriesDbTest, PaymentRecordsTheDocumentsPartner) {
    // The account coded 1002 appears in the picker as "1002-工行".
    const int bank = addAccount(3, u"1002"_s, u"工行"_s);
    const int partner = ledgertest::addPartner(conn(), u"修理厂"_s);
    ledgertest::addStaff(conn(), u"S01"_s, u"王会计"_s, store1_);
    // Each case books a payment for a document. The first document names the partner; the second
    // names only staff member S01 and expects a null ClientID.
    const struct {
        const char* name;
        qint64 document;
        int kind;
        QVariant client;
    } cases[] = {
        {"expense of a partner", ledgertest::addDocument(conn(), u"QZ-1"_s, 1, store1_, partner), 2, partner},
        {"reimbursement", ledgertest::addDocument(conn(), u"FB-1"_s, 3, store1_, {}, u"S01"_s), 4, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        // The scripted dialog picks the bank, enters 40 and saves, and its result is returned as
        // the dialog's answer.
        ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
            ledgertest::pick(f.BankID, bank, u"1002-工行"_s);
            f.BankMoney->setText(u"40"_s);
            f.btnSave->click();
            return d.result();
        });
        Money amount;
        // The callback receives the written receipt and does nothing here; the booked row is then
        // found by FixNum and SyType.
        ASSERT_TRUE(finance::ShowFinFkInfoDoc(c.document, c.kind, amount, u"付款"_s, false, m("40"),
                                              [](db::Connection&, const finance::WrittenReceipt&) {}));
        const QVariant client = scalar(u"SELECT ClientID FROM FinSyInfo WHERE FixNum = ? AND SyType = ?"_s,
                                       {c.document, c.kind});
        // Nullness is compared first, so a missing partner and an unexpected one both fail; ids
        // are compared only when one is expected.
        EXPECT_EQ(client.isNull(), c.client.isNull());
        if (!c.client.isNull())
            EXPECT_EQ(client.toInt(), c.client.toInt());
    }
}

// A database made before the balances' indexes gets them, and running the step again is harmless.
TEST_F(LedgerQueriesDbTest, UpgradeAddsTheBalanceIndexes) {
    const QStringList tenderSlots{u"CashID"_s, u"BankID"_s, u"BankID2"_s, u"BankID3"_s};
    // Drops the four per-slot indexes, so the upgrade has to create every one of them.
    for (const QString& slot : tenderSlots)
        conn().execScript(u"DROP INDEX ix_FinSyInfo_%1_SyInout_SyDate"_s.arg(slot));
    finance::server::upgradeToVersion9LedgerIndexes(conn());
    // The second run must also succeed on a database that already has the indexes.
    finance::server::upgradeToVersion9LedgerIndexes(conn());
    // PostgreSQL folds unquoted names to lower case, so its catalog is searched with a lower-case
    // pattern; four matches means one index per tender slot.
    const QString catalog = conn().isSqlite()
        ? u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix_FinSyInfo_%_SyInout_SyDate'"_s
        : u"SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'ix_finsyinfo_%_syinout_sydate'"_s;
    EXPECT_EQ(conn().scalar(catalog).toInt(), 4);
}

} // namespace
