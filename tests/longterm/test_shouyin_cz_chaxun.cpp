// The long-term receipts query: the ledger's long-term rows only, its own filters, totals and
// batch rights.

#include "support/ListChecks.h"

#include "core/lists/ListModel.h"
#include "longterm/UntShouyinCzChaXun.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const std::vector<int> kShouyinCzChaxunRights = {800300, 800302, 800303, 800304};

class ShouyinCzChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan(kShouyinCzChaxunRights, {{u"0002"_s, u"李收银"_s}});
    }

    // A ledger row of the first store taken on 2026-12-09 10:00 by 李收银; `columns` sets more.
    qint64 addReceipt(const QString& number, int syType, const QVariant& amount, const QString& columns = {}) {
        const qint64 id =
            scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, DanJucode, CarCode, DepartID, InputMan, SyMan, InputDate, "
                   "SyDate, SumMoneys, ComeNote, UserName) VALUES (0, ?, ?, 'CZ-1', ?, '0001', '0002', "
                   "'2026-12-09 10:00:00', '2026-12-09 10:00:00', ?, '长租收款', '王五') RETURNING SyRecnum"_s,
                   {syType, number, store1_, amount})
                .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE FinSyInfo SET "_s + columns + u" WHERE SyRecnum = ?"_s, {id});
        return id;
    }

    // Reads the DanJucode column of every listed row, in list order.
    static QStringList numbers(const core::QueryListForm& list) { return testsupport::ListCodes(list, u"DanJucode"_s); }

    // The record-count pane comes first, then each total pane in its shown order, so one list
    // compares the whole status bar.
    static QStringList panes(const core::QueryListForm& list) {
        QStringList out{list.StatusPaneNum->text()};
        for (const auto* p : list.totalPanes)
            out << p->text();
        return out;
    }
};

// Long-term receipts only, with the balance and coupon totals, filtered by customer number,
// coupon number and summary.
TEST_F(ShouyinCzChaXunDbTest, ListsLongTermReceiptsUnderItsFilters) {
    // Of the six rows only the three with SyType -2 in the first store are expected: 0 and -1 are
    // other kinds of receipt, and the last row is moved to the second store. Totals follow from
    // the three: amount 1000+600-300 = 1300, cash 1000-300 = 700, bank 450, balance 100, coupon
    // 50.
    addReceipt(u"CZSK-1"_s, -2, 1000, u"ComeNote = '长租收押金', CustomCode = 'KH-007', CashMoney = 1000"_s);
    addReceipt(u"CZSK-2"_s, -2, 600, u"HYMoney = 100, DJQCodeList = 'Q-88,Q-89', DJQMoney = 50, BankMoney = 450"_s);
    addReceipt(u"CZSK-3"_s, -2, -300, u"ComeNote = '长租退押金', CashMoney = -300"_s);
    addReceipt(u"SK-RENTAL"_s, 0, 70);
    addReceipt(u"YD-DEPOSIT"_s, -1, 90);
    addReceipt(u"CZSK-OTHER-STORE"_s, -2, 80, u"DepartID = %1"_s.arg(store2_));

    // Opened by openEveryDate so the date filter does not drop the rows fixed at 2026-12-09.
    auto list = openEveryDate<longterm::TFrmShouyinCzChaXun>();
    query(*list);
    EXPECT_EQ(numbers(*list), (QStringList{u"CZSK-1"_s, u"CZSK-2"_s, u"CZSK-3"_s}));
    EXPECT_EQ(panes(*list), (QStringList{u"合计:3"_s, u"金额:1300.00"_s, u"现金:700.00"_s, u"银行:450.00"_s,
                                         u"余额冲抵:100.00"_s, u"代金券:50.00"_s, u"其他:0.00"_s}));
    EXPECT_EQ(list->CBDate->currentText(), u"收银日期"_s);
    EXPECT_EQ(list->CBPenson->currentText(), u"收银员"_s);

    auto* summary = qobject_cast<QComboBox*>(list->filterControl(u"ComeNote"_s));
    QStringList items;
    for (int i = 0; i < summary->count(); ++i)
        items << summary->itemText(i);
    // The empty first entry leaves the summary unfiltered; the other four are the long-term
    // summaries.
    EXPECT_EQ(items, (QStringList{QString(), u"长租收押金"_s, u"长租收款"_s, u"长租结算收款"_s, u"长租退押金"_s}));

    struct Case {
        const char* name;
        std::function<void(core::QueryListForm&)> set;
        QStringList expected;
    };
    // Builds a case setter that types `value` into the line-edit filter of the column `name`.
    const auto text = [](const char16_t* name, const char16_t* value) {
        return [name, value](core::QueryListForm& l) {
            qobject_cast<QLineEdit*>(l.filterControl(QString::fromUtf16(name)))->setText(QString::fromUtf16(value));
        };
    };
    // '007' matches KH-007 by part of the text, and 'q-89' matches inside the list 'Q-88,Q-89'
    // regardless of case; the summary must equal the chosen text.
    const Case cases[] = {
        {"customer number", text(u"CustomCode", u"007"), {u"CZSK-1"_s}},
        {"coupon number", text(u"DJQCodeList", u"q-89"), {u"CZSK-2"_s}},
        {"summary, the whole text",
         [](core::QueryListForm& l) { choose(qobject_cast<QComboBox*>(l.filterControl(u"ComeNote"_s)), u"长租退押金"_s); },
         {u"CZSK-3"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps one case's filter from narrowing the next.
        list->BtnClearClick();
        c.set(*list);
        query(*list);
        EXPECT_EQ(numbers(*list), c.expected);
    }

    // Reconciling is logged under the list's own title.
    list->BtnClearClick();
    query(*list);
    // Ticks every listed row, the three long-term receipts, for the batch.
    for (int r = 0; r < list->GoodsInfo->rowCount(); ++r)
        list->GoodsInfo->setTicked(r, true);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(documents::ReceiptBatchReconcile)->trigger();
    }
    // DuizhangMan takes the code of the operator the list was opened as, once for each ticked row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE DuizhangMan = '0001'"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '长租收款查询' AND c_remarks = '批量过账'"_s).toInt(), 4);
    // Closing writes the exit log row; with the entry row from opening, that makes two.
    list->close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '长租收款查询' AND c_remarks IN "
                     "('进入长租收款查询', '退出长租收款查询')"_s)
                  .toInt(),
              2);
}

} // namespace
