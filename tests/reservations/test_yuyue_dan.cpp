// The reservation window as the store staff drive it: opening, pricing from the vehicle
// register, validation and save; and the save procedure underneath.

#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "documents/UntFixOnther.h"
#include "reservations/Reservations.h"
#include "reservations/UntYuyueDan.h"
#include "reservations/server/ReservationSave.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using reservations::TFrmYuyueDan;
using testsupport::ScriptedUi;
using testsupport::ids;

namespace {

const QDateTime kYuyueDanNow(QDate(2026, 12, 1), QTime(9, 45));
const QString kYuyueDanTitle = u"系统提示"_s;

TFrmYuyueDan* openFromMenu() {
    reservations::ShowYuyueDan(-1);
    return testsupport::shownWindow<TFrmYuyueDan>();
}

} // namespace

class YuyueDanDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kYuyueDanNow);
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        other = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('二号店', 0) RETURNING DepartID"_s).toInt();
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarType, CarYanse, YajinMoneys, DuanzuMoneys, ZCzuMoneys, "
             "CangzuMoneys, CarHourPrice, HourBegin, HourCaoPrice, MinBegin, CarMinPrice, MinCaoPrice, CarNumPrice) "
             "VALUES ('粤A00001', '秦EV', 1, '白', 3000, 200, 180, 150, 50, 4, 20, 30, 1, 0.5, 300)"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DuanzuMoneys) VALUES ('粤A00002', '汉EV', 100)"_s);
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag, DisCount, Weixin, "
             "DanbaoRen) VALUES ('K001', '李四', '13800000001', 0, 0, 0.9, 'wx-li', '王保')"_s);
        login(allRights());
    }
    void TearDown() override {
        testsupport::deleteWindows<TFrmYuyueDan>();
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // The window's actions, and 预约开单 (202100), which a new reservation's save asks.
    static std::vector<int> allRights() {
        std::vector<int> rights = ids({core::QxYuyueDel, core::QxYuyuePrint, core::QxYuyueCheck, core::QxYuyueUsedEdit,
                                       core::QxYuyueGen, core::QxYuyueMsg, core::QxYuyueYayin, core::QxYuyueGai,
                                       core::QxYuyueTel, core::QxYuyueTuiDingjin, core::QxYuyueQuxiao});
        rights.push_back(202100);
        return rights;
    }
    // Logs in operator `code` of the first store, a salesman and information staff, with these rights.
    void login(const std::vector<int>& rights, const QString& code = u"0001"_s) {
        addOperator(code, u"张三"_s + code, store, rights);
        exec(u"UPDATE DepartPeson SET UserClass = 10 WHERE C_code = ?"_s, {code});
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {code, store});
        loginAs(code);
    }
    void switchTo(int sysId, int value) {
        setSwitch(sysId, value);
        loginAs(u"0001"_s);
    }
    qint64 addReservation(const QString& number, int flags = 0, int depart = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, UserName, MobilePhone, CarCPH, "
                      "QixianType, CarBeginDate, CarEndDate, CarDayPrice, YajinMoneys, YjYajinMoneys) VALUES (1, ?, ?, ?, "
                      "'钱七', '13700000000', '粤A00001', '按天短租', '2026-12-05 10:00:00', '2026-12-07 10:00:00', 180, "
                      "500, 3000) RETURNING FixNum"_s,
                      {number, flags, depart ? depart : store})
            .toLongLong();
    }
    // What a valid reservation needs.
    void fill(TFrmYuyueDan& w) {
        w.UserName->setText(u"李四"_s);
        w.MobilePhone->setText(u"13800000001"_s);
        w.CarBeginDate->setText(u"2026-12-02 10:00"_s);
        w.CarEndDate->setText(u"2026-12-04 11:00"_s);
    }
    QVariant column(const char* name, qint64 id) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    }
    static void chooseMode(TFrmYuyueDan& w, int index) {
        w.QixianType->setCurrentIndex(index);
        emit w.QixianType->activated(index);
    }

    int store = 0, other = 0;
};

// 预约开单 opens an empty reservation: the operator's store and name, the server's time, the
// short-term mode, nothing to act on yet.
TEST_F(YuyueDanDbTest, OpensEmptyFromTheMenu) {
    ScriptedUi ui;
    TFrmYuyueDan* w = openFromMenu();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"预约单"_s);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->currentId(), -1);
    EXPECT_EQ(w->DepartID->currentText(), u"一号店"_s);
    EXPECT_EQ(w->JSMan->currentData(core::kComboCodeRole).toString(), u"0001"_s);
    EXPECT_EQ(w->CarDate->text(), u"2026-12-01 09:45"_s);
    EXPECT_EQ(w->QixianType->currentText(), u"按天短租"_s);
    EXPECT_EQ(w->LabelPrice->text(), u"租赁单价"_s);
    for (QLineEdit* e : {static_cast<QLineEdit*>(w->CarCode), w->UserName, w->MobilePhone, w->CarCPH,
                         static_cast<QLineEdit*>(w->CarDayPrice), static_cast<QLineEdit*>(w->YajinMoneys)})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    for (QWidget* usage : std::initializer_list<QWidget*>{w->UsHourBegin, w->UsHourCaoPrice, w->UsMinBegin,
                                                          w->UsMinCaoPrice, w->UsCarNumber})
        EXPECT_FALSE(usage->isEnabled()) << usage->objectName().toStdString();
    EXPECT_FALSE(w->BtnDel->isEnabled());
    EXPECT_FALSE(w->BtnCheck->isEnabled());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->LabelFlag->text().isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入预约单' AND c_menu = '预约单'"_s).toInt(), 1);
}

// A plate from the status chart books the car at once: its data, its deposit as the expected
// rental deposit ("0.00" when it has none) and the short-term price.
TEST_F(YuyueDanDbTest, PlatePresetPricesTheCar) {
    struct Case {
        QString plate, name, type, deposit, price;
    } cases[] = {
        {u"粤A00001"_s, u"秦EV"_s, u"轿车"_s, u"3000.00"_s, u"200.00"_s},
        {u"粤A00002"_s, u"汉EV"_s, QString(), u"0.00"_s, u"100.00"_s},
    };
    ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate.toStdString());
        TFrmYuyueDan w(-1, nullptr, {}, 0, c.plate);
        EXPECT_EQ(w.CarCPH->text(), c.plate);
        EXPECT_EQ(w.CarName->text(), c.name);
        EXPECT_EQ(w.CarPmtype->text(), c.type);
        EXPECT_EQ(w.YjYajinMoneys->text(), c.deposit);
        EXPECT_EQ(w.CarDayPrice->text(), c.price);
        EXPECT_TRUE(w.YajinMoneys->text().isEmpty()) << "the deposit to take is typed by the operator";
    }
}

// Each mode fills its own price and usage fields and empties the others; leaving the plate
// without a change keeps a price typed by hand, and a deposit typed for the car stays.
TEST_F(YuyueDanDbTest, ModesFillTheirFields) {
    ScriptedUi ui;
    TFrmYuyueDan w(-1, nullptr, {}, 0, u"粤A00001"_s);
    chooseMode(w, 4);
    EXPECT_EQ(w.CarDayPrice->text(), u"1.00"_s);
    EXPECT_EQ(w.UsMinBegin->text(), u"30"_s);
    EXPECT_EQ(w.UsMinCaoPrice->text(), u"0.50"_s);
    chooseMode(w, 3);
    EXPECT_EQ(w.CarDayPrice->text(), u"50.00"_s);
    EXPECT_EQ(w.UsHourBegin->text(), u"4"_s);
    EXPECT_EQ(w.UsHourCaoPrice->text(), u"20.00"_s);
    EXPECT_TRUE(w.UsMinBegin->text().isEmpty());
    EXPECT_TRUE(w.UsMinCaoPrice->text().isEmpty());
    EXPECT_TRUE(w.UsCarNumber->text().isEmpty());
    EXPECT_TRUE(w.UsHourBegin->isEnabled());
    EXPECT_FALSE(w.UsMinBegin->isEnabled());
    chooseMode(w, 5);
    EXPECT_EQ(w.CarDayPrice->text(), u"300.00"_s);
    EXPECT_EQ(w.UsCarNumber->text(), u"1"_s);
    EXPECT_TRUE(w.UsHourBegin->text().isEmpty());

    w.CarDayPrice->setText(u"250"_s);
    w.YjYajinMoneys->setText(u"1000"_s);
    emit w.CarCPH->editingFinished();
    EXPECT_EQ(w.CarDayPrice->text(), u"250"_s);
    EXPECT_EQ(w.YjYajinMoneys->text(), u"1000"_s);
    // An unknown plate changes nothing.
    w.CarCPH->setText(u"粤Z99999"_s);
    emit w.CarCPH->editingFinished();
    EXPECT_EQ(w.CarName->text(), u"秦EV"_s);
    EXPECT_EQ(w.CarDayPrice->text(), u"250"_s);
}

// With switch 19 the customer's discount factor prices the car; without a customer code the
// factor is 1.
TEST_F(YuyueDanDbTest, CustomerDiscountUnderSwitch19) {
    struct Case {
        int discountSwitch;
        QString code, price;
    } cases[] = {{1, u"K001"_s, u"180.00"_s}, {1, QString(), u"200.00"_s}, {0, u"K001"_s, u"200.00"_s}};
    ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discountSwitch);
        switchTo(19, c.discountSwitch);
        TFrmYuyueDan w(-1, nullptr, {}, 0, {});
        w.CarCPH->setText(u"粤A00001"_s);
        if (!c.code.isEmpty()) {
            w.CustomCode->setText(c.code);
            EXPECT_TRUE(w.FillCustomer(c.code));
            EXPECT_EQ(w.UserName->text(), u"李四"_s);
            EXPECT_EQ(w.Onther->WeixinCode->text(), u"wx-li"_s);
        }
        emit w.CarCPH->editingFinished();
        EXPECT_EQ(w.CarDayPrice->text(), c.price);
    }
}

// Switch 28 agrees a rent instead of a unit price: the label says so, no list price is filled,
// and the amount goes into ZujinMoneys; any other value but 0 and 1 saves neither.
TEST_F(YuyueDanDbTest, Switch28DecidesWhatThePriceEditHolds) {
    struct Case {
        int value;
        const char16_t* label;
        const char16_t* filled;
        const char* dayPrice;
        const char* rent;
    } cases[] = {
        {0, u"租赁单价", u"200.00", "900", nullptr},
        {1, u"租赁金额", u"", nullptr, "900"},
        {2, u"租赁单价", u"", nullptr, nullptr},
    };
    ScriptedUi ui;
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        switchTo(28, c.value);
        TFrmYuyueDan w(-1, nullptr, {}, 0, u"粤A00001"_s);
        EXPECT_EQ(w.LabelPrice->text(), QString::fromUtf16(c.label));
        EXPECT_EQ(w.CarDayPrice->text(), QString::fromUtf16(c.filled));
        EXPECT_EQ(w.YjYajinMoneys->text(), u"3000.00"_s);
        fill(w);
        w.CarDayPrice->setText(u"900"_s);
        ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-000%1"_s.arg(++saved));
        ASSERT_TRUE(w.Save());
        const auto money = [&](const char* col) { return Money::fromDb(column(col, w.currentId())); };
        EXPECT_EQ(money("CarDayPrice"), c.dayPrice ? Money::parse(QString::fromLatin1(c.dayPrice)) : std::nullopt);
        EXPECT_EQ(money("ZujinMoneys"), c.rent ? Money::parse(QString::fromLatin1(c.rent)) : std::nullopt);
        EXPECT_EQ(w.CarDayPrice->text(), c.value == 2 ? QString() : u"900.00"_s) << "the reload shows what was saved";
    }
}

// A first save issues the number of the reservation series and says so; saving again says only
// "保存成功！". What lands in the row: kind 1, the maker, no salesman (NULL), the planned time,
// and the usage fields only of their mode.
TEST_F(YuyueDanDbTest, SavesNewAndExistingReservations) {
    ScriptedUi ui;
    TFrmYuyueDan* w = openFromMenu();
    fill(*w);
    ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-0001"_s);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(ui.shown().back().icon, ui::Icon::Information);
    const qint64 id = w->currentId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(w->CarCode->text(), u"YY20261201-0001"_s);
    EXPECT_EQ(column("FixType", id).toInt(), 1);
    EXPECT_EQ(column("InputMan", id).toString(), u"0001"_s);
    EXPECT_EQ(column("DepartID", id).toInt(), store);
    EXPECT_TRUE(column("YewuMan", id).isNull());
    EXPECT_EQ(column("JSMan", id).toString(), u"0001"_s);
    EXPECT_TRUE(column("CarCPH", id).isNull()) << "a reservation may book no car";
    // The booked 49 hours in days, hours and minutes, whatever the reservation is billed by.
    EXPECT_EQ(column("UsCarDay", id).toInt(), 3);
    EXPECT_EQ(column("UsCarHour", id).toInt(), 49);
    EXPECT_EQ(column("UsCarMinute", id).toInt(), 2940);
    EXPECT_TRUE(w->BtnDel->isEnabled());
    EXPECT_TRUE(w->BtnCheck->isEnabled());
    EXPECT_EQ(w->LabelFlag->text(), u"定金未收、未租赁"_s);

    struct Mode {
        int index;
        std::function<void(TFrmYuyueDan&)> type;
        std::optional<int> hours, minutes, uses;
    } modes[] = {
        {5, [](TFrmYuyueDan& f) { f.UsCarNumber->clear(); }, {}, {}, 1},
        {3, [](TFrmYuyueDan& f) { f.UsHourBegin->setText(u"5"_s); }, 5, {}, {}},
        {4, [](TFrmYuyueDan& f) { f.UsMinBegin->setText(u"45"_s); }, {}, 45, {}},
        {0, [](TFrmYuyueDan&) {}, {}, {}, {}},
    };
    const auto count = [&](const char* col) {
        const QVariant v = column(col, id);
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.index);
        chooseMode(*w, m.index);
        m.type(*w);
        ui.expectBox(kYuyueDanTitle, u"保存成功！"_s);
        ASSERT_TRUE(w->Save());
        EXPECT_EQ(ui.shown().back().icon, ui::Icon::Information);
        EXPECT_EQ(count("UsHourBegin"), m.hours);
        EXPECT_EQ(count("UsMinBegin"), m.minutes);
        EXPECT_EQ(count("UsCarNumber"), m.uses);
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
}

// The checks in their order, each with its message and nothing saved; a reservation without a
// car or with its end before its begin passes them.
TEST_F(YuyueDanDbTest, ValidatesInOrder) {
    struct Case {
        std::function<void(TFrmYuyueDan&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](TFrmYuyueDan& w) { w.DepartID->setCurrentIndex(-1); w.UserName->clear(); }, u"请选择服务门店！"},
        {[](TFrmYuyueDan& w) { w.UserName->setText(u"  "_s); w.MobilePhone->clear(); }, u"请输入客户名称！"},
        {[](TFrmYuyueDan& w) { w.MobilePhone->clear(); w.CarBeginDate->clear(); }, u"手机号码必须输入！"},
        {[](TFrmYuyueDan& w) { w.CarBeginDate->clear(); }, u"请输入正确的租车期限！"},
        {[](TFrmYuyueDan& w) { w.CarEndDate->clear(); }, u"请输入正确的租车期限！"},
    };
    ScriptedUi ui;
    TFrmYuyueDan w(-1, nullptr, {}, 0, {});
    for (const auto& c : cases) {
        w.DepartID->setCurrentIndex(w.DepartID->findText(u"一号店"_s));
        fill(w);
        c.spoil(w);
        ui.expectBox(kYuyueDanTitle, QString::fromUtf16(c.message));
        EXPECT_FALSE(w.Save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);

    w.DepartID->setCurrentIndex(w.DepartID->findText(u"一号店"_s));
    fill(w);
    w.CarEndDate->setText(u"2026-12-01 10:00"_s);
    ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-0001"_s);
    EXPECT_TRUE(w.Save());
    EXPECT_TRUE(column("UsCarDay", w.currentId()).isNull()) << "no planned time without a valid period";

    // With switch 21 = 2 the schedule check decides, and a car booked over the same days clashes.
    switchTo(21, 2);
    TFrmYuyueDan second(-1, nullptr, {}, 0, u"粤A00001"_s);
    fill(second);
    ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-0002"_s);
    ASSERT_TRUE(second.Save());
    TFrmYuyueDan third(-1, nullptr, {}, 0, u"粤A00001"_s);
    fill(third);
    ui.expectBox(kYuyueDanTitle, u"车辆 粤A00001 2026-12-02 10:00 至 2026-12-04 11:00 已被预约单 YY20261201-0002 占用"_s);
    EXPECT_FALSE(third.Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 2);
}

// A reservation without a car holds no car: whatever switch 21 says, nothing clashes with it
// and it is saved without a question.
TEST_F(YuyueDanDbTest, ReservationWithoutACarNeverClashes) {
    ScriptedUi ui;
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        switchTo(21, mode);
        TFrmYuyueDan w(-1, nullptr, {}, 0, {});
        fill(w);
        ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-000"_s + QString::number(mode));
        EXPECT_TRUE(w.Save());
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 2);
}

// A reservation taken for an incoming call starts with the caller's number and links the call
// at its first save only, in the save's transaction.
TEST_F(YuyueDanDbTest, LinksTheIncomingCallOnce) {
    const auto addCall = [&] {
        return scalar(u"INSERT INTO RepInfo_TelReced (TelDate, TelCode, ZdMan) VALUES (?, '13900000009', 'ADMIN') "
                      "RETURNING ComeID"_s,
                      {kYuyueDanNow})
            .toLongLong();
    };
    const qint64 call = addCall();
    ScriptedUi ui;
    TFrmYuyueDan w(-1, nullptr, u"13900000009"_s, call, {});
    EXPECT_EQ(w.MobilePhone->text(), u"13900000009"_s);
    fill(w);
    ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-0001"_s);
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(scalar(u"SELECT FixCode FROM RepInfo_TelReced WHERE ComeID = ?"_s, {call}).toString(),
              u"YY20261201-0001"_s);
    exec(u"UPDATE RepInfo_TelReced SET FixCode = NULL"_s);
    ui.expectBox(kYuyueDanTitle, u"保存成功！"_s);
    ASSERT_TRUE(w.Save());
    EXPECT_TRUE(scalar(u"SELECT FixCode FROM RepInfo_TelReced WHERE ComeID = ?"_s, {call}).isNull());
    w.startNew(false);
    EXPECT_TRUE(w.MobilePhone->text().isEmpty()) << "the caller's number went with the call";

    // A failing link leaves the reservation unwritten.
    const qint64 second = addCall();
    refuseWrites(u"RepInfo_TelReced"_s, u"locked"_s);
    TFrmYuyueDan other(-1, nullptr, u"13900000009"_s, second, {});
    fill(other);
    ui.expectBox(kYuyueDanTitle, u"保存出错, 请检查原因！"_s);
    EXPECT_FALSE(other.Save());
    EXPECT_EQ(ui.shown().back().icon, ui::Icon::Critical);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(other.currentId(), -1);
}

// A reservation a rental took up: only an operator with the right may still save it, and no one
// deletes it.
TEST_F(YuyueDanDbTest, TakenUpReservationLocksSaveAndDelete) {
    const qint64 id = addReservation(u"YY-1"_s, 64);
    ScriptedUi ui;
    {
        TFrmYuyueDan w(id, nullptr, {}, 0, {});
        EXPECT_TRUE(w.takenUp());
        EXPECT_TRUE(w.btnSave->isEnabled());
        EXPECT_FALSE(w.BtnDel->isEnabled());
        EXPECT_FALSE(w.mnCheck->isEnabled());
        EXPECT_EQ(w.LabelFlag->text(), u"定金未收、已租赁"_s);
    }
    std::vector<int> rights = allRights();
    std::erase(rights, core::rightFlagId(core::QxYuyueUsedEdit));
    login(rights, u"0002"_s);
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_FALSE(w.BtnDel->isEnabled());
}

// A cancelled reservation is not offered for saving, whether it was cancelled before the window
// opened or elsewhere while it was open; a new one is.
TEST_F(YuyueDanDbTest, CancelledReservationIsNotSavedAgain) {
    const qint64 id = addReservation(u"YY-1"_s, 4);
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    EXPECT_EQ(w.LabelFlag->text(), u"定金未收、已取消"_s);
    EXPECT_FALSE(w.btnSave->isEnabled());

    const qint64 open = addReservation(u"YY-2"_s);
    TFrmYuyueDan other(open, nullptr, {}, 0, {});
    EXPECT_TRUE(other.btnSave->isEnabled());
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {open});
    other.reloadIfChanged();
    EXPECT_FALSE(other.btnSave->isEnabled());

    other.startNew(false);
    EXPECT_TRUE(other.btnSave->isEnabled());
}

// Loading: the stored fields come back, a collected deposit is read-only and the next
// reservation's is editable again; a rental order or another store's reservation does not open.
TEST_F(YuyueDanDbTest, LoadsOnlyReservationsOfTheOperatorsStores) {
    const qint64 collected = addReservation(u"YY-1"_s, 8);
    const qint64 pending = addReservation(u"YY-2"_s);
    exec(u"UPDATE CarRepInfo SET QixianType = '按时', UsHourBegin = 4, UsHourCaoPrice = 20, UsMinBegin = 9 "
         "WHERE FixNum = ?"_s,
         {pending});
    ScriptedUi ui;
    TFrmYuyueDan w(collected, nullptr, {}, 0, {});
    EXPECT_EQ(w.CarCode->text(), u"YY-1"_s);
    EXPECT_EQ(w.UserName->text(), u"钱七"_s);
    EXPECT_EQ(w.CarBeginDate->text(), u"2026-12-05 10:00"_s);
    EXPECT_EQ(w.CarDayPrice->text(), u"180.00"_s);
    EXPECT_EQ(w.YajinMoneys->text(), u"500.00"_s);
    EXPECT_TRUE(w.YajinMoneys->isReadOnly());
    w.LoadYuyue(pending);
    EXPECT_FALSE(w.YajinMoneys->isReadOnly());
    EXPECT_EQ(w.UsHourBegin->text(), u"4"_s);
    EXPECT_EQ(w.UsHourCaoPrice->text(), u"20.00"_s);
    EXPECT_TRUE(w.UsMinBegin->text().isEmpty()) << "the minute pair belongs to another mode";

    const qint64 rentalId = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DepartID) VALUES (0, 'ZL-1', ?) "
                                   "RETURNING FixNum"_s,
                                   {store})
                                .toLongLong();
    const qint64 foreign = addReservation(u"YY-3"_s, 0, other);
    for (qint64 id : {rentalId, foreign}) {
        ui.expectBox(kYuyueDanTitle, u"单据不存在，可能已被删除！"_s);
        TFrmYuyueDan refused(id, nullptr, {}, 0, {});
        EXPECT_EQ(refused.currentId(), -1);
        EXPECT_TRUE(refused.UserName->text().isEmpty());
    }
}

// 当前信息 starts a new reservation for the same customer: the further contacts stay except the
// WeChat account; the car and the period do not.
TEST_F(YuyueDanDbTest, SameCustomerKeepsTheCustomer) {
    ScriptedUi ui;
    TFrmYuyueDan w(-1, nullptr, {}, 0, {});
    w.CustomCode->setText(u"K001"_s);
    ASSERT_TRUE(w.FillCustomer(u"K001"_s));
    fill(w);
    w.CarCPH->setText(u"粤A00001"_s);
    emit w.CarCPH->editingFinished();
    ui.expectBox(kYuyueDanTitle, u"保存成功！单号为: YY20261201-0001"_s);
    ASSERT_TRUE(w.Save());
    w.startNew(true);
    EXPECT_EQ(w.currentId(), -1);
    EXPECT_TRUE(w.CarCode->text().isEmpty());
    EXPECT_EQ(w.CustomCode->text(), u"K001"_s);
    EXPECT_EQ(w.UserName->text(), u"李四"_s);
    EXPECT_EQ(w.MobilePhone->text(), u"13800000001"_s);
    EXPECT_EQ(w.Onther->DanbaoRen->text(), u"王保"_s);
    EXPECT_TRUE(w.Onther->WeixinCode->text().isEmpty());
    EXPECT_TRUE(w.CarCPH->text().isEmpty());
    EXPECT_TRUE(w.CarBeginDate->text().isEmpty() || !w.CarBeginDate->hasValue());
    EXPECT_TRUE(w.LabelFlag->text().isEmpty());
}

// The save procedure on its own: it refuses what is not a reservation, and a deposit once taken
// stays as taken.
class ReservationSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
    }
};

TEST_F(ReservationSaveDbTest, RefusesOtherKindsAndKeepsATakenDeposit) {
    db::Connection::setFixedClock(kYuyueDanNow);
    documents::server::DocumentRecord r;
    r.UserName = u"李四"_s;
    r.YajinMoneys = Money::fromUnits(500);
    r.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    r.CarEndDate = QDateTime(QDate(2026, 12, 2), QTime(11, 30));
    r.QixianType = u"按时"_s;
    const auto saved = reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"0001"_s);
    EXPECT_EQ(saved.carCode, u"YY20261201-0001"_s);
    EXPECT_EQ(scalar(u"SELECT UsCarHour FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum}).toInt(), 2);

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 WHERE FixNum = ?"_s, {saved.fixNum});
    r.YajinMoneys = Money::fromUnits(800);
    r.UserName = u"李四四"_s;
    // As a window that opened the reservation after its deposit was taken.
    r.RowVersion = scalar(u"SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum}).toLongLong();
    reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"0001"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT YajinMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum})),
              Money::fromUnits(500));
    EXPECT_EQ(scalar(u"SELECT UserName FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum}).toString(), u"李四四"_s);

    const qint64 rentalId = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (0, 'ZL-1') RETURNING FixNum"_s)
                                .toLongLong();
    const std::pair<qint64, QString> refused[] = {{rentalId, u"单据类型不符！"_s},
                                                  {qint64(99999), u"单据不存在，可能已被删除！"_s}};
    for (const auto& [id, message] : refused) {
        documents::server::DocumentRecord other = r;
        other.FixNum = id;
        try {
            reservations::server::P_RepZulinInfoSave_Yuyue(conn(), other, u"0001"_s);
            ADD_FAILURE() << "saved over " << id;
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    EXPECT_EQ(scalar(u"SELECT COALESCE(FixType, 0) FROM CarRepInfo WHERE FixNum = ?"_s, {rentalId}).toInt(), 0);
    db::Connection::setFixedClock(std::nullopt);
}

// A double click in 客户编号, 车牌号 or 联系地址 opens its picker, as the button at its end does:
// the customer list as a dialog, the cars and the regions dropped under the edit.
TEST_F(YuyueDanDbTest, DoubleClickOpensThePickers) {
    TFrmYuyueDan* w = openFromMenu();
    ASSERT_NE(w, nullptr);
    int dialogs = 0;
    ui::setDialogHook([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    QTest::mouseDClick(w->CustomCode, Qt::LeftButton);
    ui::setDialogHook({});
    EXPECT_EQ(dialogs, 1) << "客户编号";
    for (QLineEdit* edit : {w->CarCPH, w->UserAddress})
        EXPECT_EQ(testsupport::pickersDroppedByDoubleClick(edit), 1) << edit->objectName().toStdString();
}

