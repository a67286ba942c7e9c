// The invoice register: the edit dialog's checks and save, the list's filters, and the single
// and batch actions with their refusals and logs.

#include "core/lists/ListModel.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/InvoiceData.h"
#include "finance/UntFinInvoiceInOut.h"
#include "finance/UntInvoiceEdit.h"
#include "support/AppTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <functional>

using namespace Qt::StringLiterals;
using finance::InvoiceData;
using finance::InvoiceRecord;
using finance::InvoiceRefusal;
using testsupport::ScriptedUi;

// Each test starts with three stores, operator 0001 added at store1 with the listed numbers and
// logged in, and the connection clock fixed at 9:00 on 8 May 2026, so any date the code under test
// stamps is the same on every run.
class InvoiceDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1 = addStore(u"一号店"_s);
        store2 = addStore(u"二号店"_s);
        store3 = addStore(u"三号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1,
                    {501600, 501601, 501602, 501603, 501604, 501605, 501606, 501607, 501608, 501609, 501610});
        loginAs(u"0001"_s);
        db::Connection::setFixedClock(QDateTime(QDate(2026, 5, 8), QTime(9, 0)));
    }
    void TearDown() override {
        // The fixed clock is set through a static call on db::Connection, so it is cleared here,
        // before the base TearDown, to keep it from carrying into later tests.
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }
    // Saves through InvoiceData::save, the same path the dialog uses, so a test's setup meets the
    // same trimming and duplicate check. The invoice is dated 1 May 2026 and entered by 0001, with
    // direction 1 and an amount of 100 by default. A nullopt store gives an invoice without a
    // department. The returned id is the row's Recnum.
    qint64 addInvoice(const QString& code, std::optional<int> store, int inout = 1, const char* amount = "100") {
        InvoiceRecord r;
        r.InvoiceCode = code;
        r.InvoiceDate = QDateTime(QDate(2026, 5, 1), QTime(10, 0));
        r.InvoiceInout = inout;
        r.DepartID = store;
        r.InputMan = u"0001"_s;
        r.SumMoneys = Money::parse(QString::fromLatin1(amount));
        return InvoiceData::save(conn(), r);
    }
    // Counts log rows whose remark equals the given text exactly, so "作废发票 编号：A" and "批量作废" are
    // counted apart.
    int logs(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }
    // Runs the list's query and waits for the totals before reading the rows, so the count pane
    // can be checked afterwards. The codes are sorted, so comparisons do not depend on the grid's
    // order.
    QStringList listed(finance::TFrmFinInvoiceInOut& list) {
        list.BtnQueryClick();
        list.GoodsInfo->waitForTotals();
        QStringList out;
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            out << list.GoodsInfo->value(r, u"InvoiceCode"_s).toString();
        out.sort();
        return out;
    }
    // Ticks only rows that are already on the grid, so listed() must run first. Codes that are not
    // listed are skipped without notice.
    void tick(finance::TFrmFinInvoiceInOut& list, const QStringList& codes) {
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            if (codes.contains(list.GoodsInfo->value(r, u"InvoiceCode"_s).toString()))
                list.GoodsInfo->setTicked(r, true);
    }

    int store1 = 0, store2 = 0, store3 = 0;
};

// The number is unique once trimmed; an invoice keeps its own number; a void one is not changed.
TEST_F(InvoiceDbTest, NumbersAreUniqueAndVoidInvoicesStay) {
    // The number " FP001 " is stored trimmed, as "FP001".
    const qint64 a = addInvoice(u" FP001 "_s, store1);
    EXPECT_EQ(scalar(u"SELECT InvoiceCode FROM FinInvoiceInOut WHERE Recnum = ?"_s, {a}).toString(), u"FP001"_s);
    // The candidate is trimmed as well, so "FP001 " clashes with the saved row when 0 is passed as
    // the own id.
    EXPECT_TRUE(InvoiceData::numberTaken(conn(), u"FP001 "_s, 0));
    // Passing the invoice's own Recnum means its own number does not count as taken, which is what
    // lets a loaded invoice be saved again.
    EXPECT_FALSE(InvoiceData::numberTaken(conn(), u"FP001"_s, a));
    try {
        addInvoice(u"FP001"_s, store1);
        FAIL() << "a second FP001 was saved";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), u"发票单号重复!"_s);
    }
    auto r = *InvoiceData::load(conn(), a);
    r.Summary = u"改"_s;
    EXPECT_NO_THROW(InvoiceData::save(conn(), r));
    EXPECT_TRUE(scalar(u"SELECT InputDate FROM FinInvoiceInOut WHERE Recnum = ?"_s, {a}).isValid());

    // setVoid reports whether it changed anything. The second call, on an invoice that is already
    // void, returns false.
    ASSERT_TRUE(InvoiceData::setVoid(conn(), a, u"0001"_s));
    EXPECT_FALSE(InvoiceData::setVoid(conn(), a, u"0001"_s));
    r.Summary = u"再改"_s;
    EXPECT_THROW(InvoiceData::save(conn(), r), db::Refused);
    // Un-reconciling leaves the void as it was.
    ASSERT_TRUE(InvoiceData::reconcile(conn(), a, u"0001"_s));
    ASSERT_TRUE(InvoiceData::clearReconcile(conn(), a));
    EXPECT_EQ(scalar(u"SELECT ZuofeiMan FROM FinInvoiceInOut WHERE Recnum = ?"_s, {a}).toString(), u"0001"_s);
}

// The dialog refuses what it cannot save and stays open; a save error keeps the input.
TEST_F(InvoiceDbTest, EditDialogChecksAndKeepsItsInput) {
    // The existing FP001 backs the "number in use" case. That case types " FP001" with a leading
    // space, to show the check compares trimmed numbers.
    addInvoice(u"FP001"_s, store1);
    struct Case {
        const char* name;
        QString code;
        QString amount;
        QString message;
    } cases[] = {
        {"no number", u"  "_s, u"10"_s, u"发票单号不能为空!"_s},
        {"number in use", u" FP001"_s, u"10"_s, u"发票单号重复!"_s},
        {"no amount", u"FP002"_s, u" "_s, u"发票金额不能为空!"_s},
        {"amount no number", u"FP002"_s, u"12.3.4"_s, u"发票金额必须是数字!"_s},
    };
    // Each case opens a fresh dialog for a new invoice (id 0) and expects exactly its own message
    // box. The count check after the loop shows that no refused case wrote a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, c.message);
        finance::TFrmInvoiceEdit dlg(0);
        dlg.FormShow();
        dlg.InvoiceCode->setText(c.code);
        dlg.SumMoneys->setText(c.amount);
        EXPECT_FALSE(dlg.SaveInvoice());
    }
    EXPECT_EQ(countRows(u"FinInvoiceInOut"_s), 1);

    // A database error: the message, nothing saved, the dialog keeps what was typed.
    refuseWrites(u"FinInvoiceInOut"_s, u"refused"_s);
    {
        // With writes to the table refused, the dialog shows its generic failure message, saved()
        // stays false, and the typed number is still in the edit.
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
        finance::TFrmInvoiceEdit dlg(0);
        dlg.FormShow();
        dlg.InvoiceCode->setText(u"FP002"_s);
        dlg.SumMoneys->setText(u"88.5"_s);
        EXPECT_FALSE(dlg.SaveInvoice());
        EXPECT_EQ(dlg.InvoiceCode->text(), u"FP002"_s);
        EXPECT_FALSE(dlg.saved());
    }
    EXPECT_EQ(countRows(u"FinInvoiceInOut"_s), 1);
}

// A new invoice defaults to direction index 1. The number is trimmed, the entering operator is the
// logged-in 0001, and the department is that operator's store, store1.
TEST_F(InvoiceDbTest, EditDialogSavesANewInvoice) {
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    finance::TFrmInvoiceEdit dlg(0);
    dlg.FormShow();
    EXPECT_EQ(dlg.InvoiceInout->currentIndex(), 1);
    dlg.InvoiceCode->setText(u" FP009 "_s);
    dlg.SumMoneys->setText(u"123.45"_s);
    dlg.InvoiceType->setCurrentIndex(1);
    ASSERT_TRUE(dlg.SaveInvoice());
    const auto r = InvoiceData::load(conn(), dlg.savedId());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->InvoiceCode, u"FP009"_s);
    EXPECT_EQ(r->InvoiceType, 1);
    EXPECT_EQ(r->InvoiceInout, 1);
    EXPECT_EQ(r->SumMoneys, Money::parse(u"123.45"));
    EXPECT_EQ(r->InputMan, u"0001"_s);
    EXPECT_EQ(r->DepartID, std::optional<int>(store1));
}

// An editor saves an invoice only while what it writes is as it loaded it: a save made on another
// workstation since is refused and kept, and the typed input stays on screen. A print or a
// reconciliation elsewhere, and the editor's own earlier save, are no reason to refuse.
TEST_F(InvoiceDbTest, AnEditorNeverPutsBackWhatAnotherSavedSince) {
    // Each case changes the invoice through otherWorkstation() after the dialog has loaded it and
    // before it saves. An empty refusal means the save is expected to go through with "保存成功!".
    struct Case {
        const char* name;
        std::function<void(db::Connection&, qint64)> elsewhere;
        QString refusal; // empty: saved
    };
    const Case cases[] = {
        {"amount saved",
         [](db::Connection& c, qint64 id) {
             auto r = *InvoiceData::load(c, id);
             r.SumMoneys = Money::parse(u"150");
             InvoiceData::save(c, r);
         },
         db::ChangedElsewhere::text()},
        {"printed",
         [](db::Connection& c, qint64 id) {
             // A print is written directly into the print columns only, so the amount and summary
             // the editor loaded are unchanged.
             c.exec(u"UPDATE FinInvoiceInOut SET PrintNum = 1, PrintMan = '0002', PrintDate = ? WHERE Recnum = ?"_s,
                    {QDateTime(QDate(2026, 5, 8), QTime(9, 0)), id});
         },
         {}},
        {"reconciled", [](db::Connection& c, qint64 id) { ASSERT_TRUE(InvoiceData::reconcile(c, id, u"0002"_s)); }, {}},
        {"voided", [](db::Connection& c, qint64 id) { ASSERT_TRUE(InvoiceData::setVoid(c, id, u"0002"_s)); },
         u"该发票已经作废,不能修改.."_s},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own invoice, FP1 to FP4, so the number check never interferes with
        // the case.
        const qint64 id = addInvoice(u"FP%1"_s.arg(++number), store1, 1, "100");
        finance::TFrmInvoiceEdit dlg(id);
        dlg.FormShow();
        c.elsewhere(otherWorkstation(), id);
        // The snapshot is taken after the other workstation's write. A refused save must leave the
        // row exactly as that write left it.
        const auto before = *InvoiceData::load(conn(), id);
        const bool saves = c.refusal.isEmpty();

        ScriptedUi ui;
        ui.expectBox(u"提示"_s, saves ? u"保存成功!"_s : c.refusal);
        dlg.Summary->setText(u"办公用品"_s);
        EXPECT_EQ(dlg.SaveInvoice(), saves);
        // The typed summary stays on screen whether the save succeeded or was refused.
        EXPECT_EQ(dlg.Summary->text(), u"办公用品"_s);
        const auto after = *InvoiceData::load(conn(), id);
        EXPECT_EQ(after.SumMoneys, before.SumMoneys);
        EXPECT_EQ(after.Summary, saves ? u"办公用品"_s : before.Summary);
        // A second save from the same dialog must also succeed. The dialog's own first save must
        // not count as a change made elsewhere.
        if (saves) {
            ui.expectBox(u"提示"_s, u"保存成功!"_s);
            dlg.Notes->setPlainText(u"再改"_s);
            EXPECT_TRUE(dlg.SaveInvoice()) << "the editor's own save refuses its next one";
        }
    }
}

// The store filter lets invoices without a department through; the direction boxes filter.
TEST_F(InvoiceDbTest, ListShowsOwnStoresAndInvoicesWithoutOne) {
    // S1 has direction 0 and the rest have direction 1. NONE has no department, and S3 belongs to
    // store3, which is outside the filter set below.
    addInvoice(u"S1"_s, store1, 0);
    addInvoice(u"S2"_s, store2, 1);
    addInvoice(u"S3"_s, store3, 1);
    addInvoice(u"NONE"_s, std::nullopt, 1);
    dm().DepartFilter = u"DepartID IN (%1,%2)"_s.arg(store1).arg(store2);
    finance::TFrmFinInvoiceInOut list;
    list.FormShow();
    list.CBZhidan->setChecked(false);
    EXPECT_EQ(listed(list), (QStringList{u"NONE"_s, u"S1"_s, u"S2"_s}));
    // The count pane counts the three rows that passed the store filter: NONE, S1 and S2.
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计:3"_s);
    auto* received = list.findChild<QCheckBox*>(u"CBShoudao"_s);
    auto* issued = list.findChild<QCheckBox*>(u"CBKaichu"_s);
    // Unchecking CBShoudao drops only S1, the direction-0 invoice. Unchecking CBKaichu as well
    // then leaves nothing listed.
    received->setChecked(false);
    EXPECT_EQ(listed(list), (QStringList{u"NONE"_s, u"S2"_s}));
    issued->setChecked(false);
    EXPECT_TRUE(listed(list).isEmpty());
}

// A batch void over three invoices of which one is void voids two; the logs say so.
TEST_F(InvoiceDbTest, BatchVoidSkipsVoidInvoices) {
    addInvoice(u"A"_s, store1);
    addInvoice(u"B"_s, store1);
    const qint64 c = addInvoice(u"C"_s, store1);
    // C is void before the batch runs, so the batch meets one invoice it must skip.
    InvoiceData::setVoid(conn(), c, u"0001"_s);
    finance::TFrmFinInvoiceInOut list;
    list.FormShow();
    list.CBZhidan->setChecked(false);
    listed(list);
    tick(list, {u"A"_s, u"B"_s, u"C"_s});
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
    list.RunBatch(finance::TFrmFinInvoiceInOut::BatchVoid, u"批量作废"_s);
    // The count is 3 because A and B are newly voided and C was void already.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinInvoiceInOut WHERE ZuofeiDate IS NOT NULL"_s).toInt(), 3);
    // Only A and B get a per-invoice log; the skipped C gets none.
    EXPECT_EQ(logs(u"作废发票 编号：A"_s) + logs(u"作废发票 编号：B"_s), 2);
    EXPECT_EQ(logs(u"作废发票 编号：C"_s), 0);
    EXPECT_EQ(logs(u"批量作废"_s), 4);
}

// Deleting asks, and refuses void and reconciled invoices, one at a time or in a batch that
// names the ones it left.
TEST_F(InvoiceDbTest, DeleteAsksAndRefusesVoidOrReconciled) {
    addInvoice(u"A"_s, store1);
    const qint64 v = addInvoice(u"V"_s, store1);
    const qint64 r = addInvoice(u"R"_s, store1);
    addInvoice(u"D"_s, store1);
    InvoiceData::setVoid(conn(), v, u"0001"_s);
    InvoiceData::reconcile(conn(), r, u"0001"_s);
    // remove returns the reason for refusing instead of deleting: Void for V and Reconciled for R.
    EXPECT_EQ(InvoiceData::remove(conn(), v), InvoiceRefusal::Void);
    EXPECT_EQ(InvoiceData::remove(conn(), r), InvoiceRefusal::Reconciled);

    finance::TFrmFinInvoiceInOut list;
    list.FormShow();
    list.CBZhidan->setChecked(false);
    listed(list);
    tick(list, {u"A"_s, u"V"_s, u"R"_s});
    {
        ScriptedUi ui;
        // Answering No to the batch question deletes nothing; all four rows remain.
        ui.expectBox(u"询问"_s, u"您是否确定要删除选中的 3 张发票？"_s, QMessageBox::No);
        list.RunBatch(finance::TFrmFinInvoiceInOut::BatchDelete, u"批量删除"_s);
    }
    EXPECT_EQ(countRows(u"FinInvoiceInOut"_s), 4);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除选中的 3 张发票？"_s, QMessageBox::Yes);
        // After Yes, only A is deleted. The closing message reports 3 documents with 2 failures
        // and names R and V.
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 3 张单据，其中 2 张处理失败：R、V"_s);
        list.RunBatch(finance::TFrmFinInvoiceInOut::BatchDelete, u"批量删除"_s);
    }
    EXPECT_EQ(listed(list), (QStringList{u"D"_s, u"R"_s, u"V"_s}));
    EXPECT_EQ(logs(u"删除发票 编号：A"_s), 1);

    // The current row: asked, then refused when void.
    for (int row = 0; row < list.GoodsInfo->rowCount(); ++row)
        if (list.GoodsInfo->value(row, u"InvoiceCode"_s).toString() == u"V")
            list.DBGrid1->setCurrentCell(row, 1);
    // Deleting the current row asks by that row's number, then refuses because V is void, so the
    // row count stays at 3.
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要删除发票 V？"_s, QMessageBox::Yes);
    ui.expectBox(u"提示"_s, u"该发票已经作废,不能删除.."_s);
    list.TbDeleteClick();
    EXPECT_EQ(countRows(u"FinInvoiceInOut"_s), 3);
}
