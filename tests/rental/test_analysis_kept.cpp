// 租赁分析 and 预约分析 over the kept day totals: by every grouping (month, store, car, purpose,
// information source, introducer, salesman and driver) the period's days are added up from the
// totals, with the rows, order, labels and figures of the
// statement over the documents; panels the totals cannot answer keep the statement.

#include "rental/KeptPanelTestSupport.h"

#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"
#include "documents/KeptRankingPanel.h"
#include "documents/OrderConditions.h"
#include "documents/UntZulinYingyeFx.h"
#include "reservations/UntYuyueFx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using documents::AnalysedDocuments;
using documents::OrderGrouping;

namespace {

// Both tabs as the form shows them: each row's cells, label first, a row a line.
std::string shown(const documents::BusinessAnalysisResult& r) {
    QStringList out;
    const auto addRows = [&](const QString& tab, const QVector<QVector<QVariant>>& rows) {
        for (const QVector<QVariant>& row : rows) {
            QStringList cells{tab};
            for (const QVariant& cell : row)
                cells << (cell.isNull() ? u"<null>"_s : cell.toString());
            out << cells.join(u'|');
        }
    };
    addRows(u"count"_s, r.countRows);
    addRows(u"amount"_s, r.amountRows);
    return out.join(u'\n').toStdString();
}

class KeptAnalysisDbTest : public testsupport::KeptPanelDbTest {
protected:
    void SetUp() override {
        KeptPanelDbTest::SetUp();
        addStaff();
        addDocuments();
    }

    // The period 15 March to 10 June 2026. Purposes, sources and introducers: one padded, some
    // empty or blank, some missing.
    void addDocuments() {
        const QDate april(2026, 4, 5), may(2026, 5, 10);
        // Shared by two salesmen and two drivers.
        shared_ = add(april, store1_, {{u"CarCPH"_s, u"粤A1"_s}, {u"CarName"_s, u"甲车"_s}, {u"YewuMan"_s, u"S1"_s},
                                       {u"YewuMan2"_s, u"S2"_s}, {u"DaijiaMan"_s, u"D1"_s}, {u"DaijiaMan2"_s, u"D2"_s},
                                       {u"SumMoneys"_s, u"100.5"_s}, Purpose(u"商务"_s), Source(u"网络"_s),
                                       Introducer(u"老陈"_s)});
        // A code with blanks around it, the second slot empty; the same plate under another name.
        trimmed_ = add(april.addDays(15), store2_, {{u"CarCPH"_s, u"粤A1"_s}, {u"CarName"_s, u"乙车"_s},
                                                    {u"YewuMan"_s, u" S1 "_s}, {u"YewuMan2"_s, u""_s},
                                                    {u"DaijiaMan"_s, u"D2"_s}, {u"SumMoneys"_s, 80},
                                                    Purpose(u" 商务 "_s), Source(u""_s), Introducer(u"老陈"_s)});
        // A long-term order, without a car name; the same day as the shared one.
        longTerm_ = add(april, store1_, {{u"FixType"_s, 2}, {u"CarCPH"_s, u"粤B2"_s}, {u"YewuMan"_s, u"S2"_s},
                                         {u"SumMoneys"_s, 300}, Purpose(u"旅游"_s), Source(u" "_s)});
        // The same salesman in both slots, void.
        add(may, store2_, {{u"CarCPH"_s, u"粤A1"_s}, {u"CarName"_s, u"甲车"_s}, {u"YewuMan"_s, u"S1"_s},
                           {u"YewuMan2"_s, u"S1"_s}, {u"DanjuFlags"_s, 4}, {u"SumMoneys"_s, 999}, Purpose(u"商务"_s),
                           Introducer(u"老陈"_s)});
        // Without a store, or in a store the operator does not see.
        add(may.addDays(2), std::nullopt, {{u"CarCPH"_s, u"粤A1"_s}, {u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 777},
                                           Purpose(u"商务"_s), Introducer(u"老陈"_s)});
        add(april.addDays(20), store3_, {{u"CarCPH"_s, u"粤A1"_s}, {u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 444},
                                         Purpose(u"商务"_s), Source(u"网络"_s)});
        // Nobody named, no plate, no amount.
        noPlate_ = add(april.addDays(23), store1_, {Source(u"电话"_s)});
        // Persons without a staff row: two groups with the same (empty) label.
        add(april.addDays(24), store2_, {{u"YewuMan"_s, u"X2"_s}, {u"DaijiaMan"_s, u"X1"_s}, {u"SumMoneys"_s, 7}});
        add(april.addDays(25), store1_, {{u"YewuMan"_s, u"X1"_s}, {u"DaijiaMan"_s, u"X2"_s}, {u"SumMoneys"_s, 3}});
        // Reservations, one cancelled.
        add(may.addDays(10), store1_, {{u"FixType"_s, 1}, {u"CarCPH"_s, u"粤A1"_s}, {u"CarName"_s, u"甲车"_s},
                                       {u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"SumMoneys"_s, 500},
                                       Purpose(u"商务"_s), Source(u"网络"_s), Introducer(u"老陈"_s)});
        add(may.addDays(11), store2_, {{u"FixType"_s, 1}, {u"CarCPH"_s, u"粤B2"_s}, {u"YewuMan"_s, u"S2"_s},
                                       {u"DanjuFlags"_s, 4}, {u"SumMoneys"_s, 50}, Purpose(u"旅游"_s), Source(u"网络"_s)});
        // The first and last day of the period, at either end of a day.
        first_ = add(QDate(2026, 3, 15), store1_, {{u"CarCPH"_s, u"粤B2"_s}, {u"YewuMan"_s, u"S2"_s},
                                                   {u"YewuMan2"_s, u"S1"_s}, {u"SumMoneys"_s, 40}, Purpose(u"商务"_s),
                                                   Introducer(u"小王"_s)},
                     QTime(0, 0));
        add(QDate(2026, 6, 10), store2_, {{u"CarCPH"_s, u"粤A1"_s}, {u"CarName"_s, u"甲车"_s}, {u"YewuMan"_s, u"S1"_s},
                                          {u"SumMoneys"_s, 60}, Source(u"网络"_s), Introducer(u"老陈"_s)},
            QTime(23, 59, 59));
        // Outside the period, and without a date.
        add(QDate(2026, 3, 14), store1_, {{u"YewuMan"_s, u"S1"_s}, {u"SumMoneys"_s, 1000}, Purpose(u"商务"_s)},
            QTime(23, 59, 59));
        add(QDate(2026, 6, 11), store1_, {{u"YewuMan"_s, u"S2"_s}, {u"SumMoneys"_s, 1000}}, QTime(0, 0));
        add(QDate(), store1_, {{u"YewuMan"_s, u"S2"_s}, {u"SumMoneys"_s, 1000}});
    }

    static AnalysedDocuments documentsOf(const documents::OrderAnalysisForm& form) {
        return form.options().documents;
    }

    // The analysis as the form runs it: over the kept totals where its panel allows.
    documents::BusinessAnalysisResult kept(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values,
                                        OrderGrouping grouping, std::optional<core::ListLogin> login = std::nullopt) {
        const core::ListLogin who = login.value_or(form.login());
        return documents::ReadBusinessAnalysis(conn(), grouping, conditionsOf(form, values, who), documentsOf(form),
                                            documents::PersonOrder::ByName,
                                            documents::KeptRankingPanelOf(form.definition(), values, who));
    }

    // The statement over the documents alone.
    documents::BusinessAnalysisResult statement(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values,
                                             OrderGrouping grouping, std::optional<core::ListLogin> login = std::nullopt) {
        return documents::ReadBusinessAnalysis(conn(), grouping, conditionsOf(form, values, login.value_or(form.login())),
                                            documentsOf(form));
    }

    // Every grouping of the form (the kept ones read the totals) gives the statement's rows.
    void expectKeptAsStatement(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values,
                               const char* panelName, std::optional<core::ListLogin> login = std::nullopt) {
        const auto panel = documents::KeptRankingPanelOf(form.definition(), values, login.value_or(form.login()));
        ASSERT_TRUE(panel) << panelName;
        for (const OrderGrouping grouping : form.options().groupings) {
            const std::string caption = documents::GroupingCaption(grouping).toStdString();
            if (!documents::BusinessAnalysisKeepsGrouping(grouping))
                EXPECT_FALSE(documents::KeptBusinessAnalysisStatement(grouping, *panel, documentsOf(form), true)) << caption;
            EXPECT_EQ(shown(kept(form, values, grouping, login)), shown(statement(form, values, grouping, login)))
                << panelName << " " << caption;
        }
    }

    // Under each panel the totals answer.
    void expectEveryPanelAsStatement(const documents::OrderAnalysisForm& form, const char* name) {
        const core::ListFilterValues values = form.filterValues();
        expectKeptAsStatement(form, values, name);
        const bool reservations = documentsOf(form) == AnalysedDocuments::Reservations;
        for (const NamedPanel& panel :
             usualPanelChanges(form, values, !reservations, reservations ? u"已取消"_s : u"已作废"_s, store1_))
            expectKeptAsStatement(form, panel.values, panel.name);

        // A part of a month at either end, one day; on it the operator's stores hold every document.
        core::ListFilterValues oneDay = values;
        oneDay.dateFrom = QDate(2026, 4, 5);
        oneDay.dateTo = QDate(2026, 4, 5);
        expectKeptAsStatement(form, oneDay, "one day");

        // A login of every store: its filter leaves none of the period's documents out, and every
        // grouping is answered by the kept totals.
        core::ListLogin everyStore = form.login();
        everyStore.departFilter = u"DepartID IN (%1, %2, %3)"_s.arg(store1_).arg(store2_).arg(store3_);
        const auto panel = documents::KeptRankingPanelOf(form.definition(), values, everyStore);
        ASSERT_TRUE(panel);
        for (const OrderGrouping grouping : form.options().groupings)
            EXPECT_TRUE(documents::KeptBusinessAnalysisStatement(grouping, *panel, documentsOf(form), true))
                << documents::GroupingCaption(grouping).toStdString();
        expectKeptAsStatement(form, values, "every store", everyStore);
        // Whole months alone: by car nothing read from the documents.
        expectKeptAsStatement(form, wholeMonths(values), "whole months", everyStore);
    }

    int shared_ = 0, trimmed_ = 0, longTerm_ = 0, noPlate_ = 0, first_ = 0;
};

TEST_F(KeptAnalysisDbTest, EveryGroupingAnalysesAsTheStatementUnderEachPanelTheTotalsAnswer) {
    documents::TFrmZulinYingyeFx rentals;
    showPeriod(rentals);
    expectEveryPanelAsStatement(rentals, "rental orders");

    reservations::TFrmYuyueFx reservations;
    showPeriod(reservations);
    expectEveryPanelAsStatement(reservations, "reservations");
}

// The figures as the rules give them: salesmen take halves of a shared order and a code counts
// trimmed; a plate under two names is two cars and an order without a plate a group of its own,
// last; void orders, orders without a store or of another store, reservations and orders outside
// the period do not count, those of the first and last day do.
TEST_F(KeptAnalysisDbTest, GroupsHaveTheFiguresOfTheRules) {
    documents::TFrmZulinYingyeFx form;
    showPeriod(form);
    const core::ListFilterValues values = form.filterValues();
    ASSERT_TRUE(documents::KeptRankingPanelOf(form.definition(), values, form.login()));

    // Label, count, amount, then the count and amount of 5 April (day 5).
    const auto figures = [&](OrderGrouping grouping) {
        const documents::BusinessAnalysisResult r = kept(form, values, grouping);
        QStringList out;
        for (int i = 0; i < r.countRows.size(); ++i)
            out << u"%1 %2 %3 %4 %5"_s.arg(r.countRows[i][1].toString(), r.countRows[i][2].toString(),
                                             Money::fromDb(r.amountRows[i][2]).value_or(Money()).toText2(),
                                             r.countRows[i][3 + 4].toString(),
                                             Money::fromDb(r.amountRows[i][3 + 4]).value_or(Money()).toText2());
        return out;
    };
    // 张三: half of 100.5 (5 April) and of 40, 80 and 60 whole; 李四: the other halves and 300
    // whole (5 April); X1 and X2 have no name and come last. The count tab holds the persons by
    // name, descending, the amount tab largest first; the order nobody sells is in neither.
    const documents::BusinessAnalysisResult salesmen = kept(form, values, OrderGrouping::Salesman);
    QStringList counts;
    for (const auto& row : salesmen.countRows)
        counts << u"%1 %2 %3"_s.arg(row[1].toString(), row[2].toString(), row[3 + 4].toString());
    EXPECT_EQ(counts, (QStringList{u"李四 2 1.5"_s, u"张三 3 0.5"_s, u" 1 0"_s, u" 1 0"_s, u"合计 7 2"_s}));
    QStringList amounts;
    for (const auto& row : salesmen.amountRows)
        amounts << row[1].toString() + u' ' + Money::fromDb(row[2]).value_or(Money()).toText2();
    EXPECT_EQ(amounts, (QStringList{u"李四 370.25"_s, u"张三 210.25"_s, u" 7.00"_s, u" 3.00"_s, u"合计 590.50"_s}));

    // Cars (from the documents) by label descending, the order without a plate last.
    EXPECT_EQ(figures(OrderGrouping::Car),
              (QStringList{u"粤B2- 2 340.00 1 300.00"_s, u"粤A1-甲车 2 160.50 1 100.50"_s, u"粤A1-乙车 1 80.00 0 0.00"_s,
                           u" 3 10.00 0 0.00"_s, u"合计 8 590.50 2 400.50"_s}));
    // Months newest first.
    EXPECT_EQ(figures(OrderGrouping::YearMonth),
              (QStringList{u"2026年6月 1 60.00 0 0.00"_s, u"2026年4月 6 490.50 2 400.50"_s,
                           u"2026年3月 1 40.00 0 0.00"_s, u"合计 8 590.50 2 400.50"_s}));
}

// Documents written after the totals were filled move the kept analysis as they move the
// statement's, each column that moves the totals changed alone: an order voided, one moved to
// another day, another store, another kind, an amount, a plate and a car name changed, a second
// salesman and a second driver named, a purpose, source and introducer changed, an order deleted,
// a new one.
TEST_F(KeptAnalysisDbTest, DocumentsChangedAfterwardsMoveTheKeptAnalysisAlike) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {shared_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {QDateTime(QDate(2026, 6, 8), QTime(8, 0)), longTerm_});
    exec(u"UPDATE CarRepInfo SET FixType = 0 WHERE FixNum = ?"_s, {longTerm_});
    exec(u"UPDATE CarRepInfo SET DepartID = ? WHERE FixNum = ?"_s, {store2_, noPlate_});
    exec(u"UPDATE CarRepInfo SET SumMoneys = 33 WHERE FixNum = ?"_s, {noPlate_});
    exec(u"UPDATE CarRepInfo SET CarCPH = '粤C3' WHERE FixNum = ?"_s, {noPlate_});
    exec(u"UPDATE CarRepInfo SET CarName = '丙车' WHERE FixNum = ?"_s, {trimmed_});
    exec(u"UPDATE CarRepInfo SET YewuMan2 = 'S2' WHERE FixNum = ?"_s, {trimmed_});
    exec(u"UPDATE CarRepInfo SET DaijiaMan2 = 'D1' WHERE FixNum = ?"_s, {trimmed_});
    exec(u"UPDATE CarRepInfo SET Yongtu = '旅游', InfoCome = '网络', JieshaoPenson = ' ' WHERE FixNum = ?"_s, {trimmed_});
    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {first_});
    add(QDate(2026, 5, 31), store2_, {{u"CarCPH"_s, u"粤A1"_s}, {u"YewuMan"_s, u"S2"_s}, {u"YewuMan2"_s, u"S1"_s},
                                      {u"DaijiaMan"_s, u"D2"_s}, {u"SumMoneys"_s, 20}});

    documents::TFrmZulinYingyeFx form;
    showPeriod(form);
    expectEveryPanelAsStatement(form, "changed");

    // 张三: halves of 80 and 20, 60 whole; 李四: the other halves, 300 whole.
    const auto salesmen = kept(form, form.filterValues(), OrderGrouping::Salesman);
    ASSERT_GE(salesmen.amountRows.size(), 2);
    EXPECT_EQ(salesmen.amountRows[1][1].toString(), u"张三"_s);
    EXPECT_EQ(Money::fromDb(salesmen.amountRows[1][2]).value_or(Money()), testsupport::Amount("110"));
}

// A panel that asks what the totals do not hold keeps the statement: the form with a plate typed
// analyses the plate's orders alone.
TEST_F(KeptAnalysisDbTest, PanelsTheTotalsDoNotHoldKeepTheStatement) {
    documents::TFrmZulinYingyeFx form;
    showPeriod(form);
    auto* plate = qobject_cast<QLineEdit*>(form.filterControl(u"CarCPH"_s));
    ASSERT_NE(plate, nullptr);
    plate->setText(u"B2"_s);
    EXPECT_FALSE(documents::KeptRankingPanelOf(form.definition(), form.filterValues(), form.login()));
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"车辆"_s));
    form.BtnQuery->click();
    core::ListModel* counts = form.tabModel(documents::TFrmZulinYingyeFx::CountTab);
    ASSERT_EQ(counts->rowCount(), 2);
    EXPECT_EQ(counts->displayText(0, u"hj"_s), u"粤B2-"_s);
    EXPECT_EQ(counts->value(0, u"SumDay"_s).toInt(), 2);
}

// The forms run the kept analysis: their rows are the statement's.
TEST_F(KeptAnalysisDbTest, FormsShowTheKeptAnalysis) {
    documents::TFrmZulinYingyeFx rentals;
    showPeriod(rentals);
    rentals.CBBoxType->setCurrentIndex(rentals.CBBoxType->findText(u"代驾员"_s));
    rentals.BtnQuery->click();
    const auto expected = statement(rentals, rentals.filterValues(), OrderGrouping::Driver);
    core::ListModel* amounts = rentals.tabModel(documents::TFrmZulinYingyeFx::AmountTab);
    ASSERT_EQ(amounts->rowCount(), expected.amountRows.size());
    for (int row = 0; row < amounts->rowCount(); ++row)
        EXPECT_EQ(Money::fromDb(amounts->value(row, u"SumDay"_s)), Money::fromDb(expected.amountRows[row][2])) << row;

    reservations::TFrmYuyueFx reservations;
    showPeriod(reservations);
    reservations.CBBoxType->setCurrentIndex(reservations.CBBoxType->findText(u"车辆"_s));
    reservations.BtnQuery->click();
    ASSERT_EQ(reservations.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(reservations.GoodsInfo->displayText(0, u"hj"_s), u"粤A1-甲车"_s);
}

} // namespace
