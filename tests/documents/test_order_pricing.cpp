// Pricing of an order from the vehicle register: unit prices by billing mode and discount, the
// rent over the chargeable count, the total, and the reverse direction where totals drive prices.

#include "support/AppTest.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderPricing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using documents::OrderPricing;

namespace {

const QString kOrderPricingPlate = u"粤B00001"_s;
const QString kOtherPlate = u"粤B00002"_s;
// Three days by the server's count.
const QDateTime kPeriodBegin(QDate(2026, 12, 1), QTime(10, 0));
const QDateTime kPeriodEnd(QDate(2026, 12, 4), QTime(10, 0));

// The priced fields of an order window, editable as the window makes them under switch 28.
struct PricingForm {
    explicit PricingForm(db::Connection& conn, bool totalsDrive) {
        const auto line = [this] { return new QLineEdit(&root); };
        const auto money = [this] { return new core::TMoneyEdit(&root); };
        const auto count = [this] { return new core::TCountEdit(&root); };
        const auto date = [this] { return new core::TDateEdit(core::TDateEdit::DateTime, &root); };
        f.CarCPH = line();
        f.QixianType = new QComboBox(&root);
        f.QixianType->addItems({u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s});
        f.CarBeginDate = date();
        f.CarEndDate = date();
        f.CustomCode = line();
        f.CarPmtype = line();
        f.CarName = line();
        f.CarYanse = line();
        f.RanyouType = line();
        f.FadongCode = line();
        f.ChejiaCode = line();
        f.DayMaxLichen = money();
        f.LichenPrice = money();
        f.CarDayPrice = money();
        f.UsHourBegin = count();
        f.UsHourCaoPrice = money();
        f.UsMinBegin = count();
        f.UsMinCaoPrice = money();
        f.UsCarNumber = count();
        f.DaijiaPrice = money();
        f.DaijiaMoney = money();
        f.YajinMoneys = money();
        f.ZujinMoneys = money();
        f.KDSumMoney = money();
        f.CarDayPrice->setReadOnly(totalsDrive);
        f.DaijiaPrice->setReadOnly(totalsDrive);
        f.ZujinMoneys->setReadOnly(!totalsDrive);
        f.DaijiaMoney->setReadOnly(!totalsDrive);
        f.KDSumMoney->setReadOnly(true);
        f.QixianType->setCurrentIndex(0);
        pricing = std::make_unique<OrderPricing>(f, conn);
        pricing->setPriced({}, f.QixianType->currentText());
    }

    void setPeriod(const QDateTime& begin, const QDateTime& end) {
        f.CarBeginDate->setDateTime(begin);
        f.CarEndDate->setDateTime(end);
        emit f.CarEndDate->editingFinished();
    }
    // The operator leaves the plate field.
    void enterPlate(const QString& plate) {
        f.CarCPH->setText(plate);
        emit f.CarCPH->editingFinished();
    }
    // The operator clicks a billing mode.
    void chooseMode(int index) {
        f.QixianType->setCurrentIndex(index);
        emit f.QixianType->activated(index);
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    QWidget root;
    documents::PricingFields f;
    std::unique_ptr<OrderPricing> pricing;
};

class OrderPricingDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"0001"_s, u"张三"_s);
        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder) VALUES (4, '测试轿车', 901), (6, '测试纯电', 902)"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, FadongCode, ChejiaCode, "
             "YajinMoneys, DuanzuMoneys, ZCzuMoneys, CangzuMoneys, CarHourPrice, HourBegin, HourCaoPrice, "
             "CarMinPrice, MinBegin, MinCaoPrice, CarNumPrice, DayMaxLichen, ChaoliPrice) VALUES "
             "(?, '秦EV', 901, '白色', 902, 'F001', 'C001', 3000, 200, 180, 150, 60, 4, 20, 1.5, 30, 0.5, 50, 300, 1.2)"_s,
             {kOrderPricingPlate});
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, YajinMoneys, DuanzuMoneys) VALUES (?, '汉EV', 5000, 300)"_s,
             {kOtherPlate});
        exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis) VALUES (0, '银卡客户', 0.95)"_s);
        const QVariant silver = scalar(u"SELECT CustomType FROM CustomInfo_Type WHERE TypeName = '银卡客户'"_s);
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, DisCount, CustomType) VALUES ('K1', '李四', 0.9, ?)"_s,
             {silver});
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType) VALUES ('K2', '王五', ?)"_s, {silver});
    }

    // Switches are read at login, as the program does.
    void login(int discount, int totalsDrive) {
        setSwitch(19, discount);
        setSwitch(28, totalsDrive);
        loginAs(u"0001"_s);
    }
};

} // namespace

// The unit price of each billing mode is the car's list price times the customer's factor
// (switch 19), with the usage fields of the mode; the rent is the unit price times three days in
// the day modes and once in the hour, minute and use modes.
TEST_F(OrderPricingDbTest, UnitPriceByModeAndDiscount) {
    struct Case {
        const char* what;
        int discount; // switch 19
        QString customer;
        int mode;
        QString unitPrice, rent, total;
        QString hours = {}, hourPrice = {}, minutes = {}, minutePrice = {}, uses = {};
    };
    const Case cases[] = {
        {"middle term, own discount", 1, u"K1"_s, 1, u"162.00"_s, u"486.00"_s, u"3486.00"_s},
        {"middle term, no discount switch", 0, u"K1"_s, 1, u"180.00"_s, u"540.00"_s, u"3540.00"_s},
        {"short term, no customer", 1, {}, 0, u"200.00"_s, u"600.00"_s, u"3600.00"_s},
        {"short term, the type's discount", 1, u"K2"_s, 0, u"190.00"_s, u"570.00"_s, u"3570.00"_s},
        {"short term, unknown customer", 1, u"K9"_s, 0, u"200.00"_s, u"600.00"_s, u"3600.00"_s},
        {"long term", 1, u"K1"_s, 2, u"135.00"_s, u"405.00"_s, u"3405.00"_s},
        {"by the hour", 1, u"K1"_s, 3, u"54.00"_s, u"54.00"_s, u"3054.00"_s, u"4"_s, u"18.00"_s},
        {"by the minute", 1, u"K1"_s, 4, u"1.35"_s, u"1.35"_s, u"3001.35"_s, {}, {}, u"30"_s, u"0.45"_s},
        {"by the use", 1, u"K1"_s, 5, u"45.00"_s, u"45.00"_s, u"3045.00"_s, {}, {}, {}, {}, u"1"_s},
        {"no mode chosen", 0, {}, -1, u"200.00"_s, u"600.00"_s, u"3600.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        login(c.discount, 0);
        PricingForm form(conn(), false);
        form.f.CustomCode->setText(c.customer);
        form.f.QixianType->setCurrentIndex(c.mode);
        form.setPeriod(kPeriodBegin, kPeriodEnd);
        form.f.UsHourBegin->setText(u"99"_s); // another mode's leftovers are emptied
        form.enterPlate(kOrderPricingPlate);
        EXPECT_EQ(form.f.CarDayPrice->text(), c.unitPrice);
        EXPECT_EQ(form.f.ZujinMoneys->text(), c.rent);
        EXPECT_EQ(form.f.KDSumMoney->text(), c.total);
        EXPECT_EQ(form.f.UsHourBegin->text(), c.hours);
        EXPECT_EQ(form.f.UsHourCaoPrice->text(), c.hourPrice);
        EXPECT_EQ(form.f.UsMinBegin->text(), c.minutes);
        EXPECT_EQ(form.f.UsMinCaoPrice->text(), c.minutePrice);
        EXPECT_EQ(form.f.UsCarNumber->text(), c.uses);
        EXPECT_EQ(form.f.UsHourBegin->isEnabled(), c.mode == 3);
        EXPECT_EQ(form.f.UsMinCaoPrice->isEnabled(), c.mode == 4);
        EXPECT_EQ(form.f.UsCarNumber->isEnabled(), c.mode == 5);
    }
}

// Entering a car copies its register data and deposit; the deposit is refilled each time the car
// changes and left alone while the same car stays; a plate the register does not know changes
// nothing.
TEST_F(OrderPricingDbTest, CarDataAndDepositFollowTheCar) {
    login(0, 0);
    PricingForm form(conn(), false);
    form.enterPlate(u" 粤b00001 "_s);
    EXPECT_EQ(form.f.CarPmtype->text(), u"测试轿车"_s);
    EXPECT_EQ(form.f.CarName->text(), u"秦EV"_s);
    EXPECT_EQ(form.f.CarYanse->text(), u"白色"_s);
    EXPECT_EQ(form.f.RanyouType->text(), u"测试纯电"_s);
    EXPECT_EQ(form.f.FadongCode->text(), u"F001"_s);
    EXPECT_EQ(form.f.ChejiaCode->text(), u"C001"_s);
    EXPECT_EQ(form.f.DayMaxLichen->text(), u"300"_s);
    EXPECT_EQ(form.f.LichenPrice->text(), u"1.2"_s);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"3000.00"_s);
    EXPECT_EQ(form.pricing->pricedPlate(), kOrderPricingPlate);

    PricingForm::type(form.f.YajinMoneys, u"2000"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"2200.00"_s) << "the total follows the typed deposit";
    form.enterPlate(kOrderPricingPlate);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"2000"_s);
    form.enterPlate(kOtherPlate);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"5000.00"_s);
    EXPECT_EQ(form.f.CarName->text(), u"汉EV"_s);
    EXPECT_EQ(form.f.CarPmtype->text(), QString()) << "a car without a type";
    EXPECT_EQ(form.f.CarDayPrice->text(), u"300.00"_s);
    form.enterPlate(kOrderPricingPlate);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"3000.00"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"3200.00"_s);

    form.enterPlate(u"粤B99999"_s);
    EXPECT_EQ(form.f.CarName->text(), u"秦EV"_s);
    EXPECT_EQ(form.f.CarDayPrice->text(), u"200.00"_s);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"3000.00"_s);
    EXPECT_EQ(form.pricing->pricedPlate(), kOrderPricingPlate);
}

// A hand-edited unit price survives everything that does not change the car, the mode or the
// customer: leaving the plate again and clicking the mode already chosen. Another mode, or the
// customer's fill, prices again.
TEST_F(OrderPricingDbTest, PricesAgainOnlyWhenCarModeOrCustomerChange) {
    login(1, 0);
    PricingForm form(conn(), false);
    form.setPeriod(kPeriodBegin, kPeriodEnd);
    form.enterPlate(kOrderPricingPlate);
    PricingForm::type(form.f.CarDayPrice, u"188"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"564.00"_s);
    form.enterPlate(kOrderPricingPlate);
    form.chooseMode(0);
    EXPECT_EQ(form.f.CarDayPrice->text(), u"188"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"3564.00"_s);

    form.chooseMode(1);
    EXPECT_EQ(form.f.CarDayPrice->text(), u"180.00"_s);
    EXPECT_EQ(form.pricing->pricedMode(), u"按天中租"_s);

    form.f.CustomCode->setText(u"K1"_s);
    form.pricing->FillCarPrice(kOrderPricingPlate, OrderPricing::ReasonCustomer);
    EXPECT_EQ(form.f.CarDayPrice->text(), u"162.00"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"486.00"_s);
}

// Prices drive totals: what the operator types in the prices, the deposit, the use count or the
// period reprices at once; a price taken away takes its amount with it; nothing at all leaves
// the total empty.
TEST_F(OrderPricingDbTest, PricesDriveTotals) {
    login(0, 0);
    PricingForm form(conn(), false);
    EXPECT_EQ(form.f.KDSumMoney->text(), QString());
    PricingForm::type(form.f.CarDayPrice, u"100"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"100.00"_s) << "no period counts once";
    form.setPeriod(kPeriodBegin, kPeriodEnd);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"300.00"_s);
    PricingForm::type(form.f.DaijiaPrice, u"80.5"_s);
    EXPECT_EQ(form.f.DaijiaMoney->text(), u"241.50"_s);
    PricingForm::type(form.f.YajinMoneys, u"1000"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"1541.50"_s);

    // The period as the server counts it: a minute into the fourth day is a fourth day.
    form.setPeriod(kPeriodBegin, kPeriodEnd.addSecs(60));
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"400.00"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"1722.00"_s);
    form.setPeriod(kPeriodBegin, kPeriodBegin);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"0.00"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"1000.00"_s);
    form.setPeriod(kPeriodBegin, kPeriodEnd);

    // The rent enters the total as shown, at two decimals.
    PricingForm::type(form.f.CarDayPrice, u"33.3333"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"100.00"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"1341.50"_s);

    form.f.CarDayPrice->clear();
    EXPECT_EQ(form.f.ZujinMoneys->text(), QString());
    EXPECT_EQ(form.f.KDSumMoney->text(), u"1241.50"_s);
    form.f.DaijiaPrice->clear();
    form.f.YajinMoneys->clear();
    EXPECT_EQ(form.f.DaijiaMoney->text(), QString());
    EXPECT_EQ(form.f.KDSumMoney->text(), QString());
}

// 按次 charges the unit price once per use: the use count typed, or 1 filled in when empty.
// 按时 charges its unit price once, whatever the period.
TEST_F(OrderPricingDbTest, UseAndHourModesCount) {
    login(0, 0);
    PricingForm form(conn(), false);
    form.setPeriod(kPeriodBegin, kPeriodEnd);
    form.f.QixianType->setCurrentIndex(5);
    form.f.UsCarNumber->setText(u"3"_s);
    form.enterPlate(kOrderPricingPlate);
    EXPECT_EQ(form.f.UsCarNumber->text(), u"3"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"150.00"_s);
    PricingForm::type(form.f.UsCarNumber, u"4"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"200.00"_s);
    form.f.UsCarNumber->clear();
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"50.00"_s) << "no count counts once";

    form.chooseMode(3);
    EXPECT_EQ(form.f.UsCarNumber->text(), QString());
    EXPECT_FALSE(form.f.UsCarNumber->isEnabled());
    EXPECT_EQ(form.f.UsHourBegin->text(), u"4"_s);
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"60.00"_s);
    form.chooseMode(0);
    EXPECT_EQ(form.f.UsHourBegin->text(), QString());
    EXPECT_EQ(form.f.UsHourCaoPrice->text(), QString());
    EXPECT_EQ(form.f.ZujinMoneys->text(), u"600.00"_s);
}

// Totals drive prices (switch 28): the car fills its data and deposit but no price; the unit
// prices follow the typed rent and driver fee over the chargeable days, to four decimals, and are
// emptied when no day counts while the total keeps the typed amounts.
TEST_F(OrderPricingDbTest, TotalsDrivePrices) {
    login(1, 1);
    PricingForm form(conn(), true);
    form.f.CustomCode->setText(u"K1"_s);
    form.setPeriod(kPeriodBegin, kPeriodEnd);
    form.enterPlate(kOrderPricingPlate);
    EXPECT_EQ(form.f.CarName->text(), u"秦EV"_s);
    EXPECT_EQ(form.f.YajinMoneys->text(), u"3000.00"_s);
    EXPECT_EQ(form.f.CarDayPrice->text(), QString());
    EXPECT_EQ(form.f.KDSumMoney->text(), u"3000.00"_s);

    struct Case {
        const char* what;
        QDateTime end;
        QString rent, driverFee;
        QString unitPrice, driverPrice, total;
    };
    const Case cases[] = {
        {"three days", kPeriodEnd, u"1000"_s, u"300"_s, u"333.3333"_s, u"100.0000"_s, u"4300.00"_s},
        {"seven days", kPeriodBegin.addDays(7), u"100"_s, {}, u"14.2857"_s, {}, u"3100.00"_s},
        {"no day counts", kPeriodBegin, u"1000"_s, u"300"_s, {}, {}, u"4300.00"_s},
        {"no rent typed", kPeriodEnd, {}, u"30"_s, {}, u"10.0000"_s, u"3030.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.setPeriod(kPeriodBegin, c.end);
        PricingForm::type(form.f.ZujinMoneys, c.rent);
        PricingForm::type(form.f.DaijiaMoney, c.driverFee);
        EXPECT_EQ(form.f.CarDayPrice->text(), c.unitPrice);
        EXPECT_EQ(form.f.DaijiaPrice->text(), c.driverPrice);
        EXPECT_EQ(form.f.KDSumMoney->text(), c.total);
    }

    // The total follows the deposit too.
    PricingForm::type(form.f.YajinMoneys, u"500"_s);
    EXPECT_EQ(form.f.KDSumMoney->text(), u"530.00"_s);
    // Another mode changes no price either.
    form.chooseMode(5);
    EXPECT_EQ(form.f.CarDayPrice->text(), QString());
    EXPECT_EQ(form.f.UsCarNumber->text(), QString());
}
