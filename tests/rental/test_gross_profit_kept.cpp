// 毛利分析's summary over the kept totals: the whole months of a period added up from the documents'
// month totals (年月, 门店) and the orders' totals per car (车辆), the part months at either end from
// the orders, with the rows, order and figures of the statement over the orders themselves.

#include "rental/KeptPanelTestSupport.h"

#include "db/Query.h"
#include "rental/lists/GrossProfitQuery.h"
#include "rental/lists/UntZulinMaoli.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

// Rows one a line, so that a failure shows them readably.
std::string lines(const QStringList& rows) {
    return rows.join(u'\n').toStdString();
}

QDateTime at(int month, int day, int hour = 10) {
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

class KeptGrossProfitDbTest : public testsupport::KeptPanelDbTest {
protected:
    void SetUp() override {
        KeptPanelDbTest::SetUp();
        addDocuments();
    }

    // The period 15 March to 10 June 2026: April and May whole, parts of March and June. The cars:
    // 京A001 under two names (renamed on the later order), a padded plate and name, a blank plate
    // without a name, an order without plate or name.
    void addDocuments() {
        // Rented 5 to 7 April, returned on the 8th: 4 days.
        returned_ = add(at(4, 5), store1_, {{u"SumMoneys"_s, u"100.5"_s}, {u"CBSumMoney"_s, 20},
                                            {u"CarBeginDate"_s, at(4, 5)}, {u"CarEndDate"_s, at(4, 7)},
                                            {u"HuanCarDate"_s, at(4, 8, 9)}, Car(u"京A001"_s), Named(u"秦"_s)});
        // Extended from the 21st to the 25th, not returned: 6 days; no cost recorded.
        extended_ = add(at(4, 20), store2_, {{u"SumMoneys"_s, 80}, {u"CarBeginDate"_s, at(4, 20)},
                                             {u"CarEndDate"_s, at(4, 21)}, {u"XuzuDate"_s, at(4, 21)},
                                             {u"XuzuEndDate"_s, at(4, 25)}, Car(u"京A001"_s), Named(u"秦EV"_s)});
        // A long-term order without a receivable or a beginning.
        longTerm_ = add(at(5, 3), store1_, {{u"FixType"_s, 2}, {u"CBSumMoney"_s, 100}, {u"CarEndDate"_s, at(5, 9)},
                                            Car(u"京A002 "_s), Named(u" 汉 "_s)});
        // Nothing recorded on it.
        bare_ = add(at(5, 20), store2_, {});
        // Void.
        add(at(5, 10), store2_, {{u"DanjuFlags"_s, 4}, {u"SumMoneys"_s, 999}, {u"CBSumMoney"_s, 9},
                                 {u"CarBeginDate"_s, at(5, 10)}, {u"CarEndDate"_s, at(5, 11)}, Car(u"京A001"_s),
                                 Named(u"秦"_s)});
        // Without a store, or in a store the operator does not see.
        add(at(5, 12), std::nullopt, {{u"SumMoneys"_s, 777}, Car(u"京A001"_s), Named(u"秦"_s)});
        add(at(4, 25), store3_, {{u"SumMoneys"_s, 444}, Car(u"京A001"_s), Named(u"秦"_s)});
        // A reservation.
        add(at(5, 21), store1_, {{u"FixType"_s, 1}, {u"SumMoneys"_s, 500}, Car(u"京A001"_s), Named(u"秦"_s)});
        // The part months: March from the 15th, June to the 10th.
        partMarch_ = add(at(3, 20), store1_, {{u"SumMoneys"_s, 40}, {u"CBSumMoney"_s, 10}, {u"CarBeginDate"_s, at(3, 20)},
                                              {u"CarEndDate"_s, at(3, 21)}, Car(u""_s)});
        add(at(6, 5), store2_, {{u"SumMoneys"_s, 60}, {u"CBSumMoney"_s, 60}, Car(u"京A002 "_s), Named(u" 汉 "_s)});
        // Outside the period, and without a date.
        add(at(3, 14), store1_, {{u"SumMoneys"_s, 1000}});
        add(at(6, 11), store1_, {{u"SumMoneys"_s, 1000}});
        add(QDateTime(), store1_, {{u"SumMoneys"_s, 1000}});
    }

    static void showPeriod(rental::TFrmZulinMaoli& form) {
        form.FormShow();
        form.DTPBegin->setDate(QDate(2026, 3, 15));
        form.DTPEnd->setDate(QDate(2026, 6, 10));
    }

    // The summary's rows as text, each figure as it reads: the counts with their type (a count
    // that comes back as a decimal shows otherwise), the amounts to four places, the margin to six.
    QStringList rowsOf(const documents::SqlPart& statement) {
        db::Query q(conn(), statement.sql);
        q.bindAll(statement.params).exec();
        QStringList rows;
        while (q.next()) {
            const auto count = [&](const QString& field) {
                const QVariant v = q.value(field);
                return v.isNull() ? u"-"_s : v.toString() + u':' + QString::fromLatin1(v.metaType().name());
            };
            const auto amount = [&](const QString& field) {
                const std::optional<Money> m = q.money(field);
                return m ? m->toText4() : u"-"_s;
            };
            const QVariant margin = q.value(u"MaoliLv"_s);
            rows << QStringList{q.text(u"hj"_s),           count(u"SumDan"_s),         count(u"Sumday"_s),
                                amount(u"SumMoneys"_s),    amount(u"CBSumMoney"_s),    amount(u"MaoliMoney"_s),
                                margin.isNull() ? u"-"_s : QString::number(margin.toDouble(), 'f', 6),
                                amount(u"PJSumMoneys"_s),  amount(u"PJCBSumMoney"_s), amount(u"PJMaoliMoney"_s)}
                        .join(u'|');
        }
        return rows;
    }

    // The summary as the form runs it: over the kept totals where its panel allows.
    QStringList kept(const rental::TFrmZulinMaoli& form, const core::ListFilterValues& values, OrderGrouping grouping) {
        return rowsOf(rental::GrossProfitSummary(grouping, conditionsOf(form, values),
                                                 documents::KeptRankingPanelOf(form.definition(), values, form.login()),
                                                 conn().isSqlite()));
    }

    // The statement over the orders alone.
    QStringList statement(const rental::TFrmZulinMaoli& form, const core::ListFilterValues& values,
                          OrderGrouping grouping) {
        return rowsOf(rental::GrossProfitSummaryStatement(grouping, conditionsOf(form, values), conn().isSqlite()));
    }

    // Every grouping takes the kept path and gives the statement's rows.
    void expectKeptAsStatement(const rental::TFrmZulinMaoli& form, const core::ListFilterValues& values,
                               const char* panelName) {
        const auto panel = documents::KeptRankingPanelOf(form.definition(), values, form.login());
        ASSERT_TRUE(panel) << panelName;
        for (const OrderGrouping grouping : rental::GrossProfitGroupings()) {
            const std::string caption = documents::GroupingCaption(grouping).toStdString();
            EXPECT_TRUE(rental::KeptGrossProfitSummaryStatement(grouping, *panel).has_value())
                << panelName << " " << caption;
            const QStringList expected = statement(form, values, grouping);
            EXPECT_FALSE(expected.isEmpty()) << panelName << " " << caption;
            EXPECT_EQ(lines(kept(form, values, grouping)), lines(expected)) << panelName << " " << caption;
        }
    }

    // The panels the totals answer: the period, without long-term orders, the void orders, one
    // store, whole months alone.
    void expectKeptAsStatementUnderEachPanel(const char* when) {
        rental::TFrmZulinMaoli form;
        showPeriod(form);
        const core::ListFilterValues values = form.filterValues();
        const std::string name(when);
        expectKeptAsStatement(form, values, (name + " period").c_str());

        core::ListFilterValues withoutLongTerm = values;
        withoutLongTerm.checks.insert(documents::LongTermCheck().name, false);
        expectKeptAsStatement(form, withoutLongTerm, (name + " without long-term").c_str());

        core::ListFilterValues voided = values;
        voided.statusItem = statusItem(form, u"已作废"_s);
        expectKeptAsStatement(form, voided, (name + " void").c_str());

        core::ListFilterValues oneStore = values;
        oneStore.storeId = store2_;
        expectKeptAsStatement(form, oneStore, (name + " store").c_str());

        core::ListFilterValues whole = values;
        whole.dateFrom = QDate(2026, 4, 1);
        whole.dateTo = QDate(2026, 5, 31);
        expectKeptAsStatement(form, whole, (name + " whole months").c_str());
    }

    // The rows without the counts' types.
    static QStringList figures(const QStringList& rows) {
        QStringList out;
        for (const QString& row : rows) {
            QStringList cells = row.split(u'|');
            for (QString& cell : cells)
                cell = cell.section(u':', 0, 0);
            out << cells.join(u'|');
        }
        return out;
    }

    int returned_ = 0, extended_ = 0, longTerm_ = 0, bare_ = 0, partMarch_ = 0;
};

TEST_F(KeptGrossProfitDbTest, EveryGroupingAsTheStatementUnderEachPanelTheTotalsAnswer) {
    expectKeptAsStatementUnderEachPanel("as filled");
}

// The figures as the rules give them: the days of use run to the return, else to the extended
// end; the averages are over the orders that have the amount; a sum over orders none of which has
// the amount is empty; void orders, orders without a store or of another store, reservations and
// orders outside the period do not count.
TEST_F(KeptGrossProfitDbTest, MonthsHaveTheFiguresOfTheRules) {
    rental::TFrmZulinMaoli form;
    showPeriod(form);
    const QStringList months = kept(form, form.filterValues(), OrderGrouping::YearMonth);
    EXPECT_EQ(lines(figures(months)),
              lines(QStringList{
                  // 60 - 60; no days of use (no beginning).
                  u"2026年6月|1|-|60.0000|60.0000|0.0000|0.000000|60.0000|60.0000|0.0000"_s,
                  // The long-term order's cost alone; neither order has days or a receivable.
                  u"2026年5月|2|-|-|100.0000|-100.0000|-|-|100.0000|-50.0000"_s,
                  // 4 + 6 days; 180.5 receivable, 20 cost (one order has one): 160.5, 88.92...%.
                  u"2026年4月|2|10|180.5000|20.0000|160.5000|88.919668|90.2500|20.0000|80.2500"_s,
                  u"2026年3月|1|2|40.0000|10.0000|30.0000|75.000000|40.0000|10.0000|30.0000"_s,
              }));
}

// By car the groups are the plate and car name each order carries: a car renamed makes two groups,
// blanks count as written, the orders without a plate are one group without a label, shown last.
TEST_F(KeptGrossProfitDbTest, CarsHaveTheFiguresOfTheRules) {
    rental::TFrmZulinMaoli form;
    showPeriod(form);
    EXPECT_EQ(lines(figures(kept(form, form.filterValues(), OrderGrouping::Car))),
              lines(QStringList{
                  // The long-term order's cost, and 60 - 60 in June; neither has days of use.
                  u"京A002 - 汉 |2|-|60.0000|160.0000|-100.0000|-166.666667|60.0000|80.0000|-50.0000"_s,
                  // 80 over 6 days, no cost.
                  u"京A001-秦EV|1|6|80.0000|-|80.0000|100.000000|80.0000|-|80.0000"_s,
                  // 100.5 - 20 over 4 days: 80.0995...%.
                  u"京A001-秦|1|4|100.5000|20.0000|80.5000|80.099502|100.5000|20.0000|80.5000"_s,
                  // A blank plate without a name; the part month of March, 2 days.
                  u"-|1|2|40.0000|10.0000|30.0000|75.000000|40.0000|10.0000|30.0000"_s,
                  u"|1|-|-|-|0.0000|-|-|-|0.0000"_s,
              }));
}

// A panel that asks what the totals do not hold keeps the statement: the filters the totals do not
// keep, and the reservation number.
TEST_F(KeptGrossProfitDbTest, PanelsTheTotalsDoNotHoldKeepTheStatement) {
    rental::TFrmZulinMaoli form;
    showPeriod(form);
    expectOnlyKeptFiltersAnswered(form, form.filterValues(),
                                  {{"reservation number", [](core::ListFilterValues& v, core::ListLogin&) {
                                        v.texts.insert(u"YdCarCode"_s, u"Y"_s);
                                    }}});

    // The form with a plate typed sums the plate's orders alone.
    exec(u"UPDATE CarRepInfo SET CarCPH = '粤A12345' WHERE FixNum = ?"_s, {extended_});
    auto* plate = qobject_cast<QLineEdit*>(form.filterControl(u"CarCPH"_s));
    ASSERT_NE(plate, nullptr);
    plate->setText(u"A123"_s);
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"门店"_s));
    form.BtnQuery->click();
    core::ListModel* summary = form.tabModel(1);
    ASSERT_EQ(summary->rowCount(), 1);
    EXPECT_EQ(summary->displayText(0, u"hj"_s), u"二号店"_s);
    EXPECT_EQ(summary->displayText(0, u"SumMoneys"_s), u"80.00"_s);
}

// The form runs the kept summary: by store its rows show the statement's figures.
TEST_F(KeptGrossProfitDbTest, FormShowsTheKeptSummary) {
    rental::TFrmZulinMaoli form;
    showPeriod(form);
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"门店"_s));
    form.BtnQuery->click();
    core::ListModel* summary = form.tabModel(1);
    ASSERT_EQ(summary->rowCount(), 2);
    // 一号店: 100.5 and 40 receivable, 20, 100 and 10 cost, 4 and 2 days of three orders.
    EXPECT_EQ(summary->displayText(1, u"hj"_s), u"一号店"_s);
    EXPECT_EQ(summary->displayText(1, u"SumDan"_s), u"3"_s);
    EXPECT_EQ(summary->displayText(1, u"Sumday"_s), u"6"_s);
    EXPECT_EQ(summary->displayText(1, u"SumMoneys"_s), u"140.50"_s);
    EXPECT_EQ(summary->displayText(1, u"CBSumMoney"_s), u"130.00"_s);
    EXPECT_EQ(summary->displayText(1, u"PJSumMoneys"_s), u"70.25"_s);
    EXPECT_EQ(summary->displayText(1, u"PJMaoliMoney"_s), u"3.50"_s);
    // 二号店: 80 and 60 receivable of three orders, 60 cost of one.
    EXPECT_EQ(summary->displayText(0, u"hj"_s), u"二号店"_s);
    EXPECT_EQ(summary->displayText(0, u"SumDan"_s), u"3"_s);
    EXPECT_EQ(summary->displayText(0, u"PJSumMoneys"_s), u"70.00"_s);
    EXPECT_EQ(summary->displayText(0, u"PJCBSumMoney"_s), u"60.00"_s);
}

// Documents written after the totals were filled move the kept summary as they move the
// statement's: an order voided, one moved into a part month and one out of it, one returned, its
// period or extension changed, an amount recorded where there was none, one moved to another
// store, one to another car, one's plate taken off, one deleted, a new order.
TEST_F(KeptGrossProfitDbTest, DocumentsChangedAfterwardsMoveTheKeptSummaryAlike) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {returned_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {at(6, 8), longTerm_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {at(5, 1, 0), partMarch_});
    exec(u"UPDATE CarRepInfo SET HuanCarDate = ? WHERE FixNum = ?"_s, {at(4, 22), extended_});
    exec(u"UPDATE CarRepInfo SET SumMoneys = 0, CBSumMoney = 5, CarBeginDate = ?, CarEndDate = ?, DepartID = ? "
         "WHERE FixNum = ?"_s,
         {at(5, 20), at(5, 23), store1_, bare_});
    exec(u"UPDATE CarRepInfo SET XuzuEndDate = ? WHERE FixNum = ?"_s, {at(4, 28), extended_});
    add(at(5, 31), store2_, {{u"SumMoneys"_s, 20}, {u"CarBeginDate"_s, at(5, 31)}, {u"XuzuDate"_s, at(5, 31)},
                             {u"XuzuEndDate"_s, at(6, 2)}});
    // Moved to the other car; the blank plate named; a plate taken off.
    exec(u"UPDATE CarRepInfo SET CarCPH = '京A002 ', CarName = ' 汉 ' WHERE FixNum = ?"_s, {extended_});
    exec(u"UPDATE CarRepInfo SET CarName = '秦' WHERE FixNum = ?"_s, {partMarch_});
    exec(u"UPDATE CarRepInfo SET CarCPH = NULL WHERE FixNum = ?"_s, {longTerm_});
    const int gone = add(at(4, 9), store1_, {{u"SumMoneys"_s, 7}, {u"CBSumMoney"_s, 1}, Car(u"京A001"_s)});
    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {gone});
    expectKeptAsStatementUnderEachPanel("changed");

    // The returned order counts to its return: 20 to 22 April, 3 days.
    rental::TFrmZulinMaoli form;
    showPeriod(form);
    core::ListFilterValues april = form.filterValues();
    april.dateFrom = QDate(2026, 4, 1);
    april.dateTo = QDate(2026, 4, 30);
    const QStringList rows = kept(form, april, OrderGrouping::YearMonth);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].section(u'|', 2, 2).section(u':', 0, 0), u"3"_s);
}

} // namespace
