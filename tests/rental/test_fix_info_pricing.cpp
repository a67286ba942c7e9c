// The rental order window prices as the operator fills it: opened on a car, driven through its
// fields, and loaded from a saved order.

#include "support/AppTest.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/MoneyEdit.h"
#include "rental/UntFixMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using rental::TFrmFixInfo;
using testsupport::ScriptedUi;

namespace {

const QString kPricedPlate = u"粤B00001"_s;

class FixInfoPricingDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"0001"_s, u"张三"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, YajinMoneys, DuanzuMoneys, ZCzuMoneys, CangzuMoneys, "
             "CarHourPrice, HourBegin, HourCaoPrice) VALUES (?, '秦EV', 3000, 200, 180, 150, 60, 4, 20)"_s,
             {kPricedPlate});
        exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis) VALUES (0, '银卡客户', 0.95)"_s);
        const QVariant silver = scalar(u"SELECT CustomType FROM CustomInfo_Type WHERE TypeName = '银卡客户'"_s);
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DisCount, CustomType) "
             "VALUES ('K1', '李四', '13800000001', 0.9, ?), ('K2', '王五', '13800000002', NULL, ?)"_s,
             {silver, silver});
    }

    void login(int discount, int totalsDrive) {
        setSwitch(19, discount);
        setSwitch(28, totalsDrive);
        loginAs(u"0001"_s);
    }

    static std::unique_ptr<TFrmFixInfo> open(qint64 id, const QString& plate = {}) {
        return std::make_unique<TFrmFixInfo>(id, nullptr, QString(), 0, plate);
    }

    // The operator types into a field and leaves it (QTest types no Chinese).
    static void typeAndLeave(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
};

} // namespace

// Opened from the status chart on a car, a new order shows the car, its deposit and, unless
// totals drive prices, its short-term price; the editable fields follow the switch.
TEST_F(FixInfoPricingDbTest, OpenedOnACarShowsItPriced) {
    struct Case {
        int totalsDrive;
        QString unitPrice, rent, total;
    };
    const Case cases[] = {
        {0, u"200.00"_s, u"200.00"_s, u"3200.00"_s},
        {1, {}, {}, u"3000.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalsDrive);
        login(0, c.totalsDrive);
        ScriptedUi ui;
        auto w = open(-1, kPricedPlate);
        EXPECT_EQ(w->CarCPH->text(), kPricedPlate);
        EXPECT_EQ(w->CarName->text(), u"秦EV"_s);
        EXPECT_EQ(w->YajinMoneys->text(), u"3000.00"_s);
        EXPECT_EQ(w->CarDayPrice->text(), c.unitPrice);
        EXPECT_EQ(w->ZujinMoneys->text(), c.rent);
        EXPECT_EQ(w->KDSumMoney->text(), c.total);
        EXPECT_EQ(w->CarDayPrice->isReadOnly(), c.totalsDrive == 1);
        EXPECT_EQ(w->DaijiaPrice->isReadOnly(), c.totalsDrive == 1);
        EXPECT_EQ(w->ZujinMoneys->isReadOnly(), c.totalsDrive == 0);
        EXPECT_EQ(w->DaijiaMoney->isReadOnly(), c.totalsDrive == 0);
        EXPECT_TRUE(w->KDSumMoney->isReadOnly());
        EXPECT_FALSE(core::HasUnsavedInput(w.get())) << "a fresh form has nothing to lose";
    }
}

// The operator's way through a new order: customer, car, mode, period and driver price each
// price what depends on them; another customer's discount reprices the car.
TEST_F(FixInfoPricingDbTest, FillingTheOrderPricesIt) {
    login(1, 0);
    ScriptedUi ui;
    auto w = open(-1);
    typeAndLeave(w->CustomCode, u"K1"_s);
    EXPECT_EQ(w->UserName->text(), u"李四"_s);
    EXPECT_EQ(w->CarDayPrice->text(), QString()) << "no car yet";

    typeAndLeave(w->CarCPH, kPricedPlate);
    EXPECT_EQ(w->CarDayPrice->text(), u"180.00"_s);
    w->QixianType->setCurrentIndex(1);
    emit w->QixianType->activated(1);
    EXPECT_EQ(w->CarDayPrice->text(), u"162.00"_s);

    w->CarBeginDate->setText(u"2026-12-01 10:00"_s);
    emit w->CarBeginDate->editingFinished();
    w->CarEndDate->setText(u"2026-12-04 10:30"_s);
    emit w->CarEndDate->editingFinished();
    EXPECT_EQ(w->ZujinMoneys->text(), u"648.00"_s) << "four started days";
    QTest::keyClicks(w->DaijiaPrice, u"50"_s);
    EXPECT_EQ(w->DaijiaMoney->text(), u"200.00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"3848.00"_s);

    typeAndLeave(w->CustomCode, u"K2"_s);
    EXPECT_EQ(w->CarDayPrice->text(), u"171.00"_s);
    EXPECT_EQ(w->ZujinMoneys->text(), u"684.00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"3884.00"_s);

    // 按时 charges the hour price once and shows its included hours.
    w->QixianType->setCurrentIndex(3);
    emit w->QixianType->activated(3);
    EXPECT_EQ(w->UsHourBegin->text(), u"4"_s);
    EXPECT_TRUE(w->UsHourBegin->isEnabled());
    EXPECT_EQ(w->UsHourCaoPrice->text(), u"19.00"_s);
    EXPECT_EQ(w->ZujinMoneys->text(), u"57.00"_s);
    EXPECT_EQ(w->DaijiaMoney->text(), u"50.00"_s);
}

// A saved order loads with the figures it was saved with, and they count as unchanged; leaving
// its plate or clicking its mode again keeps its hand-made price and deposit.
TEST_F(FixInfoPricingDbTest, ASavedOrderKeepsItsFigures) {
    login(0, 0);
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarName, QixianType, CarBeginDate, CarEndDate, CarDayPrice, "
         "UsHourBegin, UsHourCaoPrice, ZujinMoneys, YajinMoneys, DaijiaPrice, DaijiaMoney, KDSumMoney) VALUES "
         "(0, 'ZL-1', ?, '秦EV', '按时', '2026-12-01 10:00:00', '2026-12-01 18:00:00', 55.5, 6, 18, 55.5, 2000, 30, 30, 2085.5)"_s,
         {kPricedPlate});
    const qint64 id = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'ZL-1'"_s).toLongLong();
    ScriptedUi ui;
    auto w = open(id);
    EXPECT_EQ(w->QixianType->currentText(), u"按时"_s);
    EXPECT_EQ(w->CarDayPrice->money(), Money::parse(u"55.5"));
    EXPECT_EQ(w->UsHourBegin->text(), u"6"_s);
    EXPECT_TRUE(w->UsHourBegin->isEnabled());
    EXPECT_FALSE(w->UsCarNumber->isEnabled());
    EXPECT_EQ(w->ZujinMoneys->text(), u"55.50"_s);
    EXPECT_EQ(w->DaijiaMoney->text(), u"30.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"2000.00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"2085.50"_s);
    EXPECT_FALSE(core::HasUnsavedInput(w.get()));

    emit w->CarCPH->editingFinished();
    emit w->QixianType->activated(3);
    EXPECT_EQ(w->CarDayPrice->money(), Money::parse(u"55.5"));
    EXPECT_EQ(w->UsHourBegin->text(), u"6"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"2000.00"_s);
    EXPECT_FALSE(core::HasUnsavedInput(w.get()));

    // A new order after it prices its car afresh.
    w->startNew(false);
    typeAndLeave(w->CarCPH, kPricedPlate);
    EXPECT_EQ(w->YajinMoneys->text(), u"3000.00"_s);
    EXPECT_EQ(w->CarDayPrice->text(), u"200.00"_s);
}

namespace {

class FixInfoStoredFiguresDbTest : public FixInfoPricingDbTest {
protected:
    void SetUp() override {
        FixInfoPricingDbTest::SetUp();
        db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s)
                    .toInt();
        login(0, 0);
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        FixInfoPricingDbTest::TearDown();
    }

    // A saved three-day order on the car, with these stored figures and bits.
    qint64 addOrder(const char* price, const char* rent, const char* deposit, const char* total, int flags = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DepartID, UserName, MobilePhone, CarCPH, CarName, "
                      "QixianType, CarBeginDate, CarEndDate, CarDayPrice, ZujinMoneys, YajinMoneys, KDSumMoney, "
                      "DanjuFlags) VALUES (0, 'ZL-1', ?, '李四', '13800000001', ?, '秦EV', '按天短租', "
                      "'2026-12-02 10:00:00', '2026-12-05 10:00:00', ?, ?, ?, ?, ?) RETURNING FixNum"_s,
                      {store, kPricedPlate, QString::fromLatin1(price), QString::fromLatin1(rent),
                       QString::fromLatin1(deposit), QString::fromLatin1(total), flags})
            .toLongLong();
    }
    std::optional<Money> stored(qint64 id, const char* column) {
        return Money::fromDb(scalar(u"SELECT "_s + QString::fromLatin1(column) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id}));
    }

    int store = 0;
};

} // namespace

// An order priced from its total (133.3333 × 3 days = 400.00) reopens with the stored unit price,
// rent and deposit, every stored decimal shown; nothing is recomputed, so the rent collection
// finds the stored rent and a save stores what it loaded.
TEST_F(FixInfoStoredFiguresDbTest, ReopensWithItsStoredFigures) {
    const qint64 id = addOrder("133.3333", "400", "500.1234", "900.12");
    ScriptedUi ui;
    auto w = open(id);
    EXPECT_EQ(w->CarDayPrice->text(), u"133.3333"_s);
    EXPECT_EQ(w->ZujinMoneys->text(), u"400.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"500.1234"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"900.12"_s);
    EXPECT_FALSE(core::HasUnsavedInput(w.get()));

    // A plate typed in another spelling is saved as the register keeps it.
    w->CarCPH->setText(u" 粤ｂ00001"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s, QMessageBox::Ok);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), kPricedPlate);
    EXPECT_EQ(stored(id, "CarDayPrice"), Money::parse(u"133.3333"));
    EXPECT_EQ(stored(id, "ZujinMoneys"), Money::parse(u"400"));
    EXPECT_EQ(stored(id, "YajinMoneys"), Money::parse(u"500.1234"));
}

// Once taken, the deposit is read-only and stays what was taken: another car or an imported
// reservation with another deposit does not replace it.
TEST_F(FixInfoStoredFiguresDbTest, TakenDepositStaysWhenTheCarOrReservationChanges) {
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, YajinMoneys, DuanzuMoneys) VALUES ('粤B00002', '汉EV', 800, 300)"_s);
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, UserName, CarCPH, QixianType, CarBeginDate, "
         "CarEndDate, CarDayPrice, YjYajinMoneys) VALUES (1, 'YY-1', 0, ?, '李四', '粤B00002', '按天短租', "
         "'2026-12-02 10:00:00', '2026-12-05 10:00:00', 280, 900)"_s,
         {store});
    const qint64 id = addOrder("200", "600", "500", "1100", 8);
    ScriptedUi ui;
    auto w = open(id);
    EXPECT_TRUE(w->YajinMoneys->isReadOnly());
    typeAndLeave(w->CarCPH, u"粤B00002"_s);
    EXPECT_EQ(w->CarDayPrice->text(), u"300.00"_s) << "the new car is priced";
    EXPECT_EQ(w->YajinMoneys->text(), u"500.00"_s);
    ASSERT_TRUE(w->ImportReservation(u"YY-1"_s));
    EXPECT_EQ(w->CarDayPrice->text(), u"280.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"500.00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"1340.00"_s);
}

// The store list offers stores only; counts take no more digits than their columns keep.
TEST_F(FixInfoStoredFiguresDbTest, OffersStoresOnlyAndCountsThatFit) {
    exec(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('财务部', 1)"_s);
    auto w = open(-1);
    EXPECT_GE(w->DepartID->findText(u"一号店"_s), 0);
    EXPECT_EQ(w->DepartID->findText(u"财务部"_s), -1);
    w->QixianType->setCurrentIndex(5);
    w->UsCarNumber->setEnabled(true);
    w->UsCarNumber->clear();
    QTest::keyClicks(w->UsCarNumber, u"12345678901"_s);
    EXPECT_EQ(w->UsCarNumber->text(), u"123456789"_s);
}
