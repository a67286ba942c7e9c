// The vehicle analysis: the seven record kinds per vehicle and per month.

#include "fleetrecords/CarAnalysis.h"

#include "RecordReportTestData.h"
#include "core/lists/ListModel.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QStatusBar>
#include <QLabel>

using namespace Qt::StringLiterals;
using fleet::TFrmCarSearch;

namespace {

// Fixture with two stores and three cars; the tests open the form through query() and read its two
// tabs through column().
class CarAnalysisDbTest : public RecordReportDbTest {
protected:
    // 沪A001 and 沪A002 belong to store1_ with the colours 白 and 黑, and 沪B001 belongs to store2_
    // with no colour; as ADMIN, the next test sees cars from both stores.
    void SetUp() override {
        RecordReportDbTest::SetUp();
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        addCar(u"沪A001"_s, u"轿车一"_s, store1_, {{u"CarYanse"_s, u"白"_s}});
        addCar(u"沪A002"_s, u"轿车二"_s, store1_, {{u"CarYanse"_s, u"黑"_s}});
        addCar(u"沪B001"_s, u"轿车三"_s, store2_);
        loginAs(u"ADMIN"_s);
    }

    // FormShow puts the last thirty days into the date fields, so the range is set after it; the
    // default range covers all of 2024.
    void query(TFrmCarSearch& form, QDate from = QDate(2024, 1, 1), QDate to = QDate(2024, 12, 31)) {
        form.FormShow();
        form.DTPBegin->setDate(from);
        form.DTPEnd->setDate(to);
        form.BtnQueryClick();
        ASSERT_TRUE(form.tabModel(0)->isOpen());
        ASSERT_TRUE(form.tabModel(1)->isOpen());
    }

    // Display text of one field for every row of a tab, including the trailing total row.
    static QStringList column(TFrmCarSearch& form, int tab, const QString& field) {
        QStringList out;
        for (int row = 0; row < form.tabModel(tab)->rowCount(); ++row)
            out << form.tabModel(tab)->displayText(row, field);
        return out;
    }

    int store1_ = 0;
    int store2_ = 0;
};

TEST_F(CarAnalysisDbTest, OpensOnTheLastThirtyDaysWithoutQuerying) {
    TFrmCarSearch form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), u"车辆分析"_s);
    EXPECT_EQ(form.DTPBegin->date(), testsupport::today().addDays(-30));
    EXPECT_EQ(form.DTPEnd->date(), testsupport::today());
    EXPECT_EQ(form.tabCount(), 2);
    EXPECT_FALSE(form.tabModel(0)->isOpen());
}

TEST_F(CarAnalysisDbTest, VehiclesWithTheirFiguresAndTheTotalRow) {
    // An inspection placed by DanDate (BeginDate outside), maintenance by BeginDate (DanDate outside).
    addRecord(1, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"BeginDate"_s, at(u"2023-01-01 08:00:00"_s)},
                                        {u"DanMoney"_s, 300}});
    // Maintenance is placed by BeginDate: this record's 120.5 falls on 2024-02-01 and is counted,
    // while the next record's 999 has a BeginDate in 2023 and is left out.
    addRecord(3, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2023-12-01 08:00:00"_s)}, {u"BeginDate"_s, at(u"2024-02-01 08:00:00"_s)},
                                        {u"DanMoney"_s, 120.5}});
    addRecord(3, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2024-02-01 08:00:00"_s)}, {u"BeginDate"_s, at(u"2023-12-01 08:00:00"_s)},
                                        {u"DanMoney"_s, 999}});
    // The accident names store1_ although 沪B001 is in store2_; it still lands on 沪B001's row, with
    // DanPrice as ChesunFee 1000.00 and DanPrice2 as PeichanFee 200.00.
    addRecord(6, u"沪B001"_s, store1_, {{u"BeginDate"_s, at(u"2024-10-02 08:00:00"_s)}, {u"DanPrice"_s, 1000}, {u"DanPrice2"_s, 200}});
    addRecord(4, u"沪B001"_s, store2_, {{u"BeginDate"_s, at(u"2024-02-02 08:00:00"_s)}, {u"DanNumber"_s, 30}, {u"DanMoney"_s, 210}});

    TFrmCarSearch form;
    query(form);
    auto* m = form.tabModel(0);
    ASSERT_EQ(m->rowCount(), 4);
    // All three cars are listed, 沪A002 without any records; the total row comes last and has an
    // empty plate.
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), (QStringList{u"沪A001"_s, u"沪A002"_s, u"沪B001"_s, QString()}));
    EXPECT_EQ(m->displayText(3, u"DepartName"_s), u"合计"_s);
    EXPECT_EQ(m->displayText(0, u"YearCs"_s), u"1"_s);
    EXPECT_EQ(m->displayText(0, u"YearFee"_s), u"300.00"_s);
    EXPECT_EQ(m->displayText(0, u"WBCs"_s), u"1"_s);
    EXPECT_EQ(m->displayText(0, u"WBFee"_s), u"120.50"_s);
    EXPECT_EQ(m->displayText(0, u"SgCs"_s), QString()); // none of the kind: empty
    // 沪A002 has no records at all.
    EXPECT_EQ(m->displayText(1, u"YearCs"_s), QString());
    EXPECT_EQ(m->displayText(1, u"WBFee"_s), QString());
    EXPECT_EQ(m->displayText(2, u"ChesunFee"_s), u"1000.00"_s);
    EXPECT_EQ(m->displayText(2, u"PeichanFee"_s), u"200.00"_s);
    // The total row adds the vehicle rows.
    EXPECT_EQ(m->displayText(3, u"YearCs"_s), u"1"_s);
    EXPECT_EQ(m->displayText(3, u"WBFee"_s), u"120.50"_s);
    EXPECT_EQ(m->displayText(3, u"AddCs"_s), u"1"_s);
    EXPECT_EQ(m->displayText(3, u"AddYouFee"_s), u"210.00"_s);
    // Neither count includes the total rows: there are three vehicle rows and three month rows.
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计：3条, 3条"_s);

    // Tab 2: months in calendar order, the total last; months without records are absent.
    auto* months = form.tabModel(1);
    ASSERT_EQ(months->rowCount(), 4);
    // Months come in calendar order, so 10 follows 3 rather than sorting before 2 as text.
    // February holds the maintenance and the refuelling, March the inspection, and October the
    // accident.
    EXPECT_EQ(column(form, 1, u"LMonth"_s), (QStringList{u"2"_s, u"3"_s, u"10"_s, QString()}));
    EXPECT_EQ(column(form, 1, u"Lyear"_s), (QStringList{u"2024"_s, u"2024"_s, u"2024"_s, u"合计"_s}));
    EXPECT_EQ(months->displayText(0, u"WBCs"_s), u"1"_s);
    EXPECT_EQ(months->displayText(0, u"AddCs"_s), u"1"_s);
    // Unlike the vehicle tab, a month with none of a kind shows 0 rather than an empty cell.
    EXPECT_EQ(months->displayText(0, u"YearCs"_s), u"0"_s);
    EXPECT_EQ(months->displayText(2, u"SgCs"_s), u"1"_s);
    EXPECT_EQ(months->displayText(3, u"WBFee"_s), u"120.50"_s);
}

TEST_F(CarAnalysisDbTest, VehicleConditionsDecideWhatIsCounted) {
    addOperator(u"0001"_s, u"张三"_s, store1_);
    // The operator may see store1_ only, so 沪B001, which is in store2_, drops out of the vehicle
    // list.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
    loginAs(u"0001"_s);
    // The record names the permitted store but its vehicle belongs to the other: counted nowhere.
    addRecord(5, u"沪B001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"DanPrice"_s, 200}});
    // The vehicle's store decides what is counted: this record names store2_, but 沪A002 is in
    // store1_, so its 50 is counted, while the 200 above is not.
    addRecord(5, u"沪A002"_s, store2_, {{u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"DanPrice"_s, 50}});

    TFrmCarSearch form;
    query(form);
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), (QStringList{u"沪A001"_s, u"沪A002"_s, QString()}));
    // Row 2 is the total, so both the total and the only month hold just the 50.
    EXPECT_EQ(form.tabModel(0)->displayText(2, u"WzFee"_s), u"50.00"_s);
    EXPECT_EQ(form.tabModel(1)->displayText(0, u"WzFee"_s), u"50.00"_s);

    // The colour matches exactly; quotes in typed text are only text.
    auto* colour = qobject_cast<QComboBox*>(form.filterControl(u"CBCarYanse"_s));
    ASSERT_NE(colour, nullptr);
    colour->setEditText(u"黑"_s);
    form.BtnQueryClick();
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), (QStringList{u"沪A002"_s, QString()}));
    // The quotes stay part of the colour value, which no car has, so only the total row remains on
    // both tabs.
    colour->setEditText(u"黑' OR '1'='1"_s);
    form.BtnQueryClick();
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), QStringList{QString()});
    EXPECT_EQ(form.tabModel(1)->rowCount(), 1);
}

} // namespace
