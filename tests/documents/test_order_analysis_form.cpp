// The analyses' shared form: its condition panel, the condition suffix it builds (store filter
// first, void orders out unless asked for, long-term orders on request), the grouping and tabs.

#include "support/AppTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "db/Query.h"
#include "documents/OrderAnalysisForm.h"
#include "documents/OrderConditions.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

// A concrete analysis form built from fixed options; it counts calls to runQuery instead of
// querying, so the tests can see whether a button ran a query.
class TestAnalysis : public documents::OrderAnalysisForm {
public:
    explicit TestAnalysis(bool reservationFilter = true)
        : documents::OrderAnalysisForm(options(reservationFilter)) {}

    // With reservationFilter true the panel gets a reservation-number edit (YdCarCode); the
    // other-fields list then takes the negated flag, so the ranking variant (false) lists 28
    // fields, including 预约号, against the analysis's 27.
    static documents::OrderAnalysisOptions options(bool reservationFilter) {
        documents::OrderAnalysisOptions o;
        o.formName = u"TFrmTestFx"_s;
        o.title = u"测试分析"_s;
        o.logMenu = u"测试菜单"_s;
        o.groupingLabel = u"统计方式→"_s;
        o.groupings = documents::AllGroupings();
        o.reservationFilter = reservationFilter;
        o.otherFields = documents::AnalysisOtherFields(!reservationFilter);
        o.tabs = {u"数量汇总"_s, u"金额汇总"_s};
        // Each column is key, caption and width; the first column's caption is replaced by the
        // chosen grouping's name on every tab.
        o.columns = {{u"hj"_s, u"年月"_s, 90}, {u"SumDay"_s, u"总数量"_s, 56}};
        return o;
    }

    int queries = 0;

protected:
    // Only counts, so clicking 查询 touches no data and the test can check that 清除条件 runs nothing.
    void runQuery() override { ++queries; }
};

class OrderAnalysisFormDbTest : public AppDbTest {
protected:
    // Two stores exist so that the store filter has an order to leave out: the operator logged in
    // sees store1_ only.
    void SetUp() override {
        AppDbTest::SetUp();
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1_);
        // 张三 sees the first store only.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
        loginAs(u"0001"_s);
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }

    // Every order is dated 2026-12-01 09:00; `columns`, a SET fragment, is applied afterwards by
    // the returned FixNum to move the date or add a pickup date.
    void addOrder(const QString& code, int kind, int flags, int store, const QString& columns = {}) {
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, DanjuFlags) "
                                 "VALUES (?, ?, '2026-12-01 09:00:00', ?, ?) RETURNING FixNum"_s,
                                 {kind, code, store, flags})
                              .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
    }

    // The orders the form's suffix selects among the analysed kinds.
    QStringList selected(const documents::OrderAnalysisForm& form) {
        // The suffix starts with " and", so it appends to the WHERE; ordering by code makes the
        // lists comparable.
        const documents::SqlPart suffix = form.conditionSuffix();
        db::Query q(conn(), u"SELECT a.CarCode FROM CarRepInfo a WHERE a.FixType IN (0, 2)"_s + suffix.sql
                                + u" ORDER BY a.CarCode"_s);
        q.bindAll(suffix.params).exec();
        QStringList out;
        while (q.next())
            out << q.text(0);
        return out;
    }

    // findText returns -1 for a missing entry, which would clear the selection, so the second
    // assert catches a wrong text.
    static void choose(QComboBox* combo, const QString& text) {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText(), text);
    }

    int store1_ = 0;
    int store2_ = 0;
};

TEST_F(OrderAnalysisFormDbTest, BuildsTheRentalConditionPanel) {
    TestAnalysis form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), u"测试分析"_s);
    EXPECT_EQ(form.CBDate->count(), 12);
    EXPECT_EQ(form.CBDate->currentText(), u"租赁日期"_s);
    EXPECT_EQ(form.CBPenson->count(), 14);
    EXPECT_EQ(form.CBPenson->currentText(), u"制单员"_s);
    EXPECT_EQ(form.COMcheck->count(), 21);
    // -1 means no check state is chosen, so the state adds no condition.
    EXPECT_EQ(form.COMcheck->currentIndex(), -1);
    EXPECT_EQ(form.COMcheck->itemText(20), u"已作废"_s);
    EXPECT_EQ(form.OntherList->count(), 27);
    EXPECT_TRUE(form.CBZhidan->isChecked());
    EXPECT_EQ(form.DTPBegin->date(), testsupport::today());
    ASSERT_NE(form.CBDepart, nullptr);
    EXPECT_NE(form.filterControl(u"YdCarCode"_s), nullptr);
    EXPECT_NE(form.filterControl(u"HuifangResult"_s), nullptr);
    EXPECT_EQ(form.filterControl(u"FadongCode"_s), nullptr);

    // The long-term box on the tool bar, ticked; the grouping at its first entry.
    ASSERT_NE(form.CBChangzu, nullptr);
    EXPECT_EQ(form.CBChangzu->parentWidget(), form.ToolBar1);
    EXPECT_TRUE(form.CBChangzu->isChecked());
    EXPECT_EQ(form.CBBoxType->count(), 8);
    EXPECT_EQ(form.CBBoxType->currentText(), u"年月"_s);
    EXPECT_EQ(form.grouping(), OrderGrouping::YearMonth);

    // Two tabs, the first holding DBGrid1; both grids start with the same columns.
    ASSERT_NE(form.PageControl1, nullptr);
    EXPECT_EQ(form.tabCount(), 2);
    EXPECT_EQ(form.PageControl1->widget(0), form.DBGrid1);
    EXPECT_EQ(form.tabModel(0), form.GoodsInfo);
    EXPECT_EQ(form.currentTab(), 0);
    EXPECT_EQ(form.tabModel(1)->columns().size(), 2);

    // The grouping titles the label column of every tab.
    choose(form.CBBoxType, u"业务员"_s);
    EXPECT_EQ(form.grouping(), OrderGrouping::Salesman);
    EXPECT_EQ(form.tabModel(0)->columns()[0].caption, u"业务员"_s);
    EXPECT_EQ(form.tabModel(1)->columns()[0].caption, u"业务员"_s);

    // 清除条件: the grouping returns to its first entry; the check boxes keep their state.
    form.CBChangzu->setChecked(false);
    choose(form.COMcheck, u"已审核"_s);
    // Clearing resets the grouping and the check-state combo but leaves the long-term box as set,
    // and runs no query.
    form.BtnClear->click();
    EXPECT_EQ(form.CBBoxType->currentText(), u"年月"_s);
    EXPECT_EQ(form.COMcheck->currentIndex(), -1);
    EXPECT_FALSE(form.CBChangzu->isChecked());
    EXPECT_EQ(form.queries, 0);
    form.BtnQuery->click();
    EXPECT_EQ(form.queries, 1);

    // The ranking's panel: no reservation number edit, 28 other fields.
    TestAnalysis ranking(false);
    EXPECT_EQ(ranking.filterControl(u"YdCarCode"_s), nullptr);
    EXPECT_EQ(ranking.OntherList->count(), 28);
    EXPECT_EQ(ranking.OntherList->itemText(25), u"预约号"_s);
}

TEST_F(OrderAnalysisFormDbTest, SuffixSelectsTheOrdersOfThePanel) {
    addOrder(u"A-RENT"_s, 0, 0, store1_);
    addOrder(u"B-LONG"_s, 2, 0, store1_);
    // Flag 4 marks a void order: the not-void condition drops it and 已作废 selects it alone.
    addOrder(u"C-VOID"_s, 0, 4, store1_);
    addOrder(u"D-OTHER-STORE"_s, 0, 0, store2_);
    // The pickup date makes this order the one 未取车 leaves out.
    addOrder(u"E-PICKED"_s, 0, 0, store1_, u"QucheDate = '2026-12-02 10:00:00'"_s);
    // Dated October, outside the 1 Nov – 31 Dec period set below, so only dropping the period
    // brings it in.
    addOrder(u"F-OLD"_s, 0, 0, store1_, u"CarDate = '2026-10-01 09:00:00'"_s);

    TestAnalysis form;
    form.FormShow();
    form.DTPBegin->setDate(QDate(2026, 11, 1));
    form.DTPEnd->setDate(QDate(2026, 12, 31));

    // The store filter comes first, and void orders are left out.
    const documents::SqlPart suffix = form.conditionSuffix();
    EXPECT_TRUE(suffix.sql.startsWith(u" and a."_s + dm().DepartFilter)) << qPrintable(suffix.sql);
    EXPECT_TRUE(suffix.sql.contains(documents::kNotVoidCondition));
    // D-OTHER-STORE is dropped by the store filter, C-VOID by the not-void condition and F-OLD by
    // the period; the long-term B-LONG stays because CBChangzu is ticked.
    EXPECT_EQ(selected(form), (QStringList{u"A-RENT"_s, u"B-LONG"_s, u"E-PICKED"_s}));

    form.CBChangzu->setChecked(false);
    // Unticked, the long-term kind (FixType 2) is left out.
    EXPECT_EQ(selected(form), (QStringList{u"A-RENT"_s, u"E-PICKED"_s}));
    form.CBChangzu->setChecked(true);

    choose(form.COMcheck, u"未取车"_s);
    EXPECT_EQ(selected(form), (QStringList{u"A-RENT"_s, u"B-LONG"_s}));
    // "已作废" analyses the void orders.
    choose(form.COMcheck, u"已作废"_s);
    EXPECT_EQ(selected(form), QStringList{u"C-VOID"_s});
    form.COMcheck->setCurrentIndex(-1);

    // Without the period every date counts.
    form.CBZhidan->setChecked(false);
    // F-OLD joins; C-VOID and the other store's order stay out because those conditions do not
    // depend on the period.
    EXPECT_EQ(selected(form), (QStringList{u"A-RENT"_s, u"B-LONG"_s, u"E-PICKED"_s, u"F-OLD"_s}));
    // A typed value is bound, never part of the text.
    qobject_cast<QLineEdit*>(form.filterControl(u"CarCode"_s))->setText(u"a-' OR 1=1 --"_s);
    // Bound as a value, the text is compared as a whole code, which no order has, so nothing is
    // selected.
    EXPECT_TRUE(selected(form).isEmpty());
    EXPECT_FALSE(form.conditionSuffix().sql.contains(u"OR 1=1"_s));
}

} // namespace
