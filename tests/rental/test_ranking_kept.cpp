// The rental ranking over the kept totals: the whole months of a period added up from the
// documents' month totals (年月, 门店), the orders' totals per car (车辆), the totals per text
// (租赁用途, 信息来源, 介绍人) and the persons' totals (业务员, 代驾员), the part months at either end
// from the documents, with the rows, order and figures of the statement itself.

#include "rental/KeptPanelTestSupport.h"

#include "documents/RankingQuery.h"
#include "rental/lists/UntZulinPaiming.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

using testsupport::Amount;

// A ranking as the list shows it: each row's figures, then the status bar's totals.
QStringList shown(const documents::RentalRanking& r) {
    QStringList out;
    for (const documents::RankingRow& row : r.rows) {
        const QStringList amounts{row.receivable.toText4(),      row.received.toText4(),        row.owed.toText4(),
                                  row.deposit.toText4(),         row.depositRefunded.toText4(), row.depositRemaining.toText4(),
                                  row.cost.toText4(),            row.grossProfit.toText4()};
        out << QStringList{QString::number(row.rank), row.label,      row.ordersText,  row.daysText,
                           row.hoursText,             row.minutesText, row.usesText,   amounts.join(u'/'),
                           row.margin ? QString::number(*row.margin, 'f', 2) : u"-"_s}
                   .join(u'|');
    }
    const documents::RankingTotals& t = r.totals;
    out << t.receivableText() + t.depositText() + t.costText() + t.grossProfitText() + t.marginText();
    return out;
}

class KeptRankingDbTest : public testsupport::KeptPanelDbTest {
protected:
    void SetUp() override {
        KeptPanelDbTest::SetUp();
        addStaff();
        addDocuments();
    }

    // The period 15 March to 10 June 2026: April and May whole, parts of March and June. The cars
    // (testsupport::Car): 京A001 under two names (renamed on the later order), a padded plate and
    // name, a blank plate without a name, orders without a plate. The purposes, sources and
    // introducers: one padded, some empty or blank, some missing.
    void addDocuments() {
        const QDate march(2026, 3, 20), april(2026, 4, 5), may(2026, 5, 10), june(2026, 6, 5);
        // Shared by two salesmen and two drivers.
        shared_ = add(april, store1_, {{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"DaijiaMan"_s, u"D1"_s},
                                       {u"DaijiaMan2"_s, u"D2"_s}, {u"SumMoneys"_s, u"100.5"_s}, {u"CBSumMoney"_s, 20},
                                       {u"UsCarDay"_s, 3}, {u"YajinMoneys"_s, 500}, {u"SumShoukMoney"_s, 50},
                                       Car(u"京A001"_s), Named(u"秦"_s), Purpose(u"商务"_s), Source(u"网络"_s),
                                       Introducer(u"老陈"_s)});
        // A code with blanks around it, the second slot empty.
        trimmed_ = add(april.addDays(15), store2_, {{u"YewuMan"_s, u" S1 "_s}, {u"YewuMan2"_s, u""_s},
                                                    {u"DaijiaMan"_s, u"D2"_s}, {u"SumMoneys"_s, 80},
                                                    {u"CBSumMoney"_s, 30}, {u"UsCarDay"_s, 2}, Car(u"京A001"_s),
                                                    Named(u"秦EV"_s), Purpose(u" 商务 "_s), Source(u""_s),
                                                    Introducer(u"老陈"_s)});
        // A long-term order.
        longTerm_ = add(may.addDays(-7), store1_, {{u"FixType"_s, 2}, {u"YewuMan"_s, u"S2"_s}, {u"SumMoneys"_s, 300},
                                                   {u"CBSumMoney"_s, 100}, {u"UsCarHour"_s, 5}, Car(u"京A002 "_s),
                                                   Named(u" 汉 "_s), Purpose(u"旅游"_s), Source(u" "_s)});
        // The same salesman in both slots, void.
        add(may, store2_, {{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S1"_s}, {u"DanjuFlags"_s, 4}, {u"SumMoneys"_s, 999},
                           {u"CBSumMoney"_s, 9}, Car(u"京A001"_s), Named(u"秦"_s), Purpose(u"商务"_s), Source(u"网络"_s),
                           Introducer(u"老陈"_s)});
        // Without a store, or in a store the operator does not see.
        add(may.addDays(2), std::nullopt, {{u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 777}, Car(u"京A001"_s),
                                           Purpose(u"商务"_s), Source(u"网络"_s), Introducer(u"老陈"_s)});
        add(april.addDays(20), store3_, {{u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 444}, Car(u"京A001"_s),
                                         Purpose(u"商务"_s), Source(u"网络"_s), Introducer(u"老陈"_s)});
        // Nobody named, no plate.
        add(april.addDays(23), store1_, {{u"SumMoneys"_s, 10}, {u"UsCarNumber"_s, 1}, Named(u"无牌"_s),
                                         Source(u"电话"_s)});
        // A reservation.
        add(may.addDays(10), store1_, {{u"FixType"_s, 1}, {u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 500},
                                       Car(u"京A001"_s), Purpose(u"商务"_s), Source(u"网络"_s), Introducer(u"老陈"_s)});
        // The part months: March from the 15th, June to the 10th.
        partMarch_ = add(march, store1_, {{u"YewuMan"_s, u"S2"_s}, {u"YewuMan2"_s, u"S1"_s}, {u"SumMoneys"_s, 40},
                                          {u"CBSumMoney"_s, 10}, {u"UsCarMinute"_s, 30}, {u"DaijiaMan"_s, u"D1"_s},
                                          Car(u""_s), Purpose(u"商务"_s), Introducer(u"小王"_s)});
        add(june, store2_, {{u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 60}, {u"CBSumMoney"_s, 60}, {u"UsCarNumber"_s, 2},
                            Car(u"京A002 "_s), Named(u" 汉 "_s), Source(u"网络"_s), Introducer(u"老陈"_s)});
        // Outside the period, and without a date.
        add(QDate(2026, 3, 14), store1_, {{u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 1000}, Purpose(u"商务"_s),
                                          Source(u"网络"_s), Introducer(u"老陈"_s)});
        add(QDate(2026, 6, 11), store1_, {{u"YewuMan"_s, u"S2"_s}, {u"SumMoneys"_s, 1000}, Purpose(u"商务"_s),
                                          Source(u"网络"_s), Introducer(u"老陈"_s)});
        add(QDate(), store1_, {{u"YewuMan"_s, u"S2"_s}, {u"SumMoneys"_s, 1000}, Purpose(u"商务"_s), Source(u"网络"_s),
                               Introducer(u"老陈"_s)});
    }

    // The ranking as the form runs it: over the kept totals where its panel allows.
    documents::RentalRanking kept(const rental::TFrmZulinPaiming& form, const core::ListFilterValues& values,
                               OrderGrouping grouping, int measure) {
        return documents::LoadRentalRanking(conn(), grouping, measure, conditionsOf(form, values),
                                         documents::KeptRankingPanelOf(form.definition(), values, form.login()));
    }

    // The statement over the documents alone.
    documents::RentalRanking statement(const rental::TFrmZulinPaiming& form, const core::ListFilterValues& values,
                                    OrderGrouping grouping, int measure) {
        return documents::LoadRentalRanking(conn(), grouping, measure, conditionsOf(form, values));
    }

    // Every grouping of the form reads the kept totals, and every measure ranks alike
    // on the kept path and on the statement.
    void expectKeptAsStatement(const rental::TFrmZulinPaiming& form, const core::ListFilterValues& values,
                               const char* panelName) {
        const auto panel = documents::KeptRankingPanelOf(form.definition(), values, form.login());
        ASSERT_TRUE(panel) << panelName;
        const int measures = static_cast<int>(documents::RentalRankingMeasures().size());
        for (const OrderGrouping grouping : form.options().groupings) {
            const std::string caption = documents::GroupingCaption(grouping).toStdString();
            // Every grouping is answered by the kept totals.
            EXPECT_TRUE(documents::RankingKeepsGrouping(grouping)) << caption;
            EXPECT_TRUE(documents::KeptRentalRankingStatement(grouping, 0, *panel).has_value()) << caption;
            for (int measure = 0; measure < measures; ++measure)
                EXPECT_EQ(shown(kept(form, values, grouping, measure)), shown(statement(form, values, grouping, measure)))
                    << panelName << " " << caption << " measure " << measure;
        }
    }

    int shared_ = 0, trimmed_ = 0, longTerm_ = 0, partMarch_ = 0;
};

TEST_F(KeptRankingDbTest, EveryGroupingRanksAsTheStatementUnderEachPanelTheTotalsAnswer) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    const core::ListFilterValues values = form.filterValues();
    expectKeptAsStatement(form, values, "period");
    for (const NamedPanel& panel : usualPanelChanges(form, values, true, u"已作废"_s, store2_))
        expectKeptAsStatement(form, panel.values, panel.name);

    // Whole months alone: nothing read from the documents but the shared orders' other halves.
    expectKeptAsStatement(form, wholeMonths(values), "whole months");
}

// The figures as the rules give them: salesmen take halves of a shared order, a code counts
// trimmed, the margin is over each salesman's orders at their full amounts; void orders, orders
// without a store or of another store, reservations and orders outside the period do not count.
TEST_F(KeptRankingDbTest, SalesmenAndMonthsHaveTheFiguresOfTheRules) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    const core::ListFilterValues values = form.filterValues();

    const auto salesmen = kept(form, values, OrderGrouping::Salesman, 0);
    ASSERT_EQ(salesmen.rows.size(), 2);
    const documents::RankingRow& s2 = salesmen.rows[0];
    const documents::RankingRow& s1 = salesmen.rows[1];
    EXPECT_EQ(s2.label, u"李四"_s);
    EXPECT_EQ(s1.label, u"张三"_s);
    // 张三: half of 100.5 and of 40, 80 and 60 whole.
    EXPECT_EQ(s1.ordersText, u"3.0"_s);
    EXPECT_EQ(s1.receivable, Amount("210.25"));
    EXPECT_EQ(s1.cost, Amount("105"));
    // (100.5 + 80 + 40 + 60 - 20 - 30 - 10 - 60) / 280.5 = 57.219...%
    EXPECT_EQ(*s1.margin, 57.22);
    // 李四: half of 100.5 and of 40, the long-term 300 whole.
    EXPECT_EQ(s2.ordersText, u"2.0"_s);
    EXPECT_EQ(s2.receivable, Amount("370.25"));
    EXPECT_EQ(s2.hoursText, u"5.0"_s);
    // (100.5 + 300 + 40 - 20 - 100 - 10) / 440.5 = 70.488...%
    EXPECT_EQ(*s2.margin, 70.49);

    // By the count of orders, equal counts the newest month first.
    const auto months = kept(form, values, OrderGrouping::YearMonth, 6);
    QStringList monthRows;
    for (const auto& row : months.rows)
        monthRows << row.label + u' ' + row.ordersText + u' ' + row.receivable.toText2();
    EXPECT_EQ(monthRows, (QStringList{u"2026年4月 3 190.50"_s, u"2026年6月 1 60.00"_s, u"2026年5月 1 300.00"_s,
                                      u"2026年3月 1 40.00"_s}));
}

// By car the groups are the plate and car name each order carries: a car renamed makes two groups,
// blanks count as written, the orders without a plate are one group without a label.
TEST_F(KeptRankingDbTest, CarsHaveTheFiguresOfTheRules) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    QStringList cars;
    for (const auto& row : kept(form, form.filterValues(), OrderGrouping::Car, 0).rows)
        cars << QStringList{row.label, row.ordersText, row.receivable.toText2(), row.cost.toText2(),
                            QString::number(*row.margin, 'f', 2)}
                    .join(u'|');
    EXPECT_EQ(cars, (QStringList{// The long-term order and June's: (360 - 160) / 360.
                                 u"京A002 - 汉 |2|360.00|160.00|55.56"_s, u"京A001-秦|1|100.50|20.00|80.10"_s,
                                 u"京A001-秦EV|1|80.00|30.00|62.50"_s,
                                 // A blank plate without a name, in the part month of March.
                                 u"-|1|40.00|10.00|75.00"_s, u"|1|10.00|0.00|100.00"_s}));
}

// By purpose, source or introducer the groups are the text each order carries as written: a padded
// text is a group of its own, an empty or blank one leaves its order out.
TEST_F(KeptRankingDbTest, TextsHaveTheFiguresOfTheRules) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    const auto rowsBy = [&](OrderGrouping grouping) {
        QStringList rows;
        for (const auto& row : kept(form, form.filterValues(), grouping, 0).rows)
            rows << QStringList{row.label, row.ordersText, row.receivable.toText2(), row.cost.toText2(),
                                QString::number(*row.margin, 'f', 2)}
                        .join(u'|');
        return rows;
    };
    // 商务: the shared order and March's, (140.5 - 30) / 140.5.
    EXPECT_EQ(rowsBy(OrderGrouping::Purpose), (QStringList{u"旅游|1|300.00|100.00|66.67"_s,
                                                         u"商务|2|140.50|30.00|78.65"_s,
                                                         u" 商务 |1|80.00|30.00|62.50"_s}));
    EXPECT_EQ(rowsBy(OrderGrouping::InfoSource),
              (QStringList{u"网络|2|160.50|80.00|50.16"_s, u"电话|1|10.00|0.00|100.00"_s}));
    // 老陈: the shared order, the padded salesman's and June's.
    EXPECT_EQ(rowsBy(OrderGrouping::Introducer),
              (QStringList{u"老陈|3|240.50|110.00|54.26"_s, u"小王|1|40.00|10.00|75.00"_s}));
}

// A panel that asks what the totals do not hold keeps the statement: a plate, an other field, a
// person, a state other than 已作废, another date kind, no period, the operator's own records.
TEST_F(KeptRankingDbTest, PanelsTheTotalsDoNotHoldKeepTheStatement) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    expectOnlyKeptFiltersAnswered(form, form.filterValues());

    // The form with a plate typed ranks the plate's orders alone.
    exec(u"UPDATE CarRepInfo SET CarCPH = '粤A12345' WHERE FixNum = ?"_s, {trimmed_});
    auto* plate = qobject_cast<QLineEdit*>(form.filterControl(u"CarCPH"_s));
    ASSERT_NE(plate, nullptr);
    plate->setText(u"A123"_s);
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"业务员"_s));
    form.BtnQuery->click();
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"hj"_s), u"张三"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"SumMoneys"_s), u"80.00"_s);
}

// The form runs the kept ranking: its rows are the statement's.
TEST_F(KeptRankingDbTest, FormShowsTheKeptRanking) {
    rental::TFrmZulinPaiming form;
    showPeriod(form);
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"业务员"_s));
    form.RzCBPX->setCurrentIndex(form.RzCBPX->findText(u"毛利率"_s));
    form.BtnQuery->click();
    const auto expected = statement(form, form.filterValues(), OrderGrouping::Salesman, 13);
    ASSERT_EQ(form.GoodsInfo->rowCount(), expected.rows.size());
    for (int row = 0; row < form.GoodsInfo->rowCount(); ++row) {
        EXPECT_EQ(form.GoodsInfo->displayText(row, u"hj"_s), expected.rows[row].label);
        EXPECT_EQ(form.GoodsInfo->value(row, u"MaoliLv"_s).toDouble(), *expected.rows[row].margin);
    }
    EXPECT_EQ(form.StatusPaneMaoliLv->text(), expected.totals.marginText());
}

// Documents written after the totals were filled move the kept ranking as they move the
// statement's: an order voided, one moved into a part month and one out of it, a second
// salesman named, one moved to another car, one's plate taken off, a car renamed, one's purpose,
// source and introducer changed, a new order, one deleted.
TEST_F(KeptRankingDbTest, DocumentsChangedAfterwardsMoveTheKeptRankingAlike) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {shared_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {QDateTime(QDate(2026, 6, 8), QTime(8, 0)), longTerm_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {QDateTime(QDate(2026, 5, 1), QTime(0, 0)), partMarch_});
    exec(u"UPDATE CarRepInfo SET YewuMan2 = 'S2', DaijiaMan2 = 'D1' WHERE FixNum = ?"_s, {trimmed_});
    add(QDate(2026, 5, 31), store2_, {{u"YewuMan"_s, u"S2"_s}, {u"YewuMan2"_s, u"S1"_s}, {u"SumMoneys"_s, 20},
                                      {u"CBSumMoney"_s, 5}});
    exec(u"UPDATE CarRepInfo SET CarCPH = '京A002 ', CarName = ' 汉 ' WHERE FixNum = ?"_s, {trimmed_});
    exec(u"UPDATE CarRepInfo SET CarCPH = NULL WHERE FixNum = ?"_s, {longTerm_});
    exec(u"UPDATE CarRepInfo SET CarCPH = '京A001', CarName = '秦' WHERE FixNum = ?"_s, {partMarch_});
    exec(u"UPDATE CarRepInfo SET Yongtu = '旅游', InfoCome = '网络', JieshaoPenson = ' ' WHERE FixNum = ?"_s, {trimmed_});
    const int gone = add(QDate(2026, 4, 9), store1_, {{u"SumMoneys"_s, 7}, Car(u"京A001"_s), Named(u"秦"_s)});
    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {gone});

    rental::TFrmZulinPaiming form;
    showPeriod(form);
    const core::ListFilterValues values = form.filterValues();
    expectKeptAsStatement(form, values, "changed");

    // 张三: halves of 80, 40 and 20, and 60 whole.
    const auto salesmen = kept(form, values, OrderGrouping::Salesman, 0);
    ASSERT_EQ(salesmen.rows.size(), 2);
    EXPECT_EQ(salesmen.rows[1].label, u"张三"_s);
    EXPECT_EQ(salesmen.rows[1].ordersText, u"2.5"_s);
    EXPECT_EQ(salesmen.rows[1].receivable, Amount("130"));
}

} // namespace
