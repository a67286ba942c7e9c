// The rental order window as the store staff drive it: open, fill, save, reload, and what it
// refuses.

#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"
#include "support/MoneyLiteral.h"

#include "core/base/ScreenFit.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "documents/OrderMoney.h"
#include "finance/ReceiptWriter.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/stages/UntXuzu.h"
#include "rental/stages/UntYanche.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using rental::TFrmFixInfo;
using testsupport::ScriptedUi;

namespace {

const QDateTime kOrderWindowNow(QDate(2026, 12, 1), QTime(9, 45));

TFrmFixInfo* openWindow() {
    return testsupport::shownWindow<TFrmFixInfo>();
}

} // namespace

class OrderWindowDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kOrderWindowNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag) "
             "VALUES ('K001', '李四', '13800000001', 0, 0)"_s);
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        testsupport::deleteWindows<TFrmFixInfo>();
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // A new order entered and saved in a window that stays open on it.
    TFrmFixInfo* savedOrderWindow(ScriptedUi& ui) {
        auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
        fill(*w);
        ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
        EXPECT_TRUE(w->Save());
        return w;
    }

    // Fills what a valid order needs.
    void fill(TFrmFixInfo& w) {
        w.DepartID->setCurrentIndex(w.DepartID->findText(u"一号店"_s));
        w.UserName->setText(u"李四"_s);
        w.MobilePhone->setText(u"13800000001"_s);
        w.CarCPH->setText(u"粤A00001"_s);
        w.CarBeginDate->setText(u"2026-12-02 10:00"_s);
        w.CarEndDate->setText(u"2026-12-04 10:00"_s);
    }

    int store = 0;
};

// 租赁开单 opens a new, independent window each time; it logs its opening and closing and frees
// itself when closed.
TEST_F(OrderWindowDbTest, MenuOpensIndependentWindows) {
    rental::registerOrderFeatures();
    ScriptedUi ui;
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"OpenFixInfo"_s));
    QPointer<TFrmFixInfo> first = openWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), u"租赁单"_s);
    EXPECT_TRUE(first->isWindow());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->currentId(), -1);
    EXPECT_FALSE(first->btnPrior->isVisible()) << "no list to follow";
    auto* second = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    EXPECT_NE(second, first.data());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入租赁单'"_s).toInt(), 2);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出租赁单'"_s).toInt(), 1);
}

// A long money line (a reservation deposit named at its end) wraps: it never widens the window
// past the screen.
TEST_F(OrderWindowDbTest, ALongMoneyLineKeepsTheWindowOnTheScreen) {
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    w->LabelMoneys->setText(QString(200, u'欠'));
    QCoreApplication::processEvents();
    EXPECT_LE(w->minimumSizeHint().width(), core::LargestWindowSize().width());
    EXPECT_LE(w->width(), core::LargestWindowSize().width());
    w->close();
}

// A saved order gets its number and is reloaded; it opens again as saved.
TEST_F(OrderWindowDbTest, SavesAndLoadsAnOrder) {
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    fill(*w);
    w->CarDayPrice->setText(u"200"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
    w->btnSave->click();
    EXPECT_EQ(w->CarCode->text(), u"ZL20261201-0001"_s) << "the saved order is reloaded";
    const qint64 id = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'ZL20261201-0001'"_s).toLongLong();
    EXPECT_EQ(scalar(u"SELECT DepartID FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), store);
    EXPECT_EQ(scalar(u"SELECT InputMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"ADMIN"_s);

    auto* again = rental::ShowFixInfo(id, nullptr, QString(), 0, QString());
    EXPECT_EQ(again->CarCode->text(), u"ZL20261201-0001"_s);
    EXPECT_EQ(again->UserName->text(), u"李四"_s);
    EXPECT_EQ(again->CarCPH->text(), u"粤A00001"_s);
    EXPECT_EQ(again->CarEndDate->text(), u"2026-12-04 10:00"_s);
    EXPECT_EQ(again->DepartID->currentText(), u"一号店"_s);
    again->UserName->setText(u"李四四"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s, QMessageBox::Ok);
    again->btnSave->click();
    EXPECT_EQ(scalar(u"SELECT UserName FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"李四四"_s);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
}

// Under switch 21 = 1 the operator may book a car that is taken: his Yes reaches the save, whose
// own check lets the order through; a No saves nothing.
TEST_F(OrderWindowDbTest, OperatorMayGoOnDespiteAClash) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate) VALUES "
         "(1, 'YY-9', '粤A00001', '2026-12-02 08:00:00', '2026-12-05 08:00:00')"_s);
    setSwitch(21, 1);
    loginAs(u"ADMIN"_s);
    const QString question = u"车辆 粤A00001 2026-12-02 08:00 至 2026-12-05 08:00 已被预约单 YY-9 占用，是否继续？"_s;
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    fill(*w);
    ui.expectBox(u"提示"_s, question, QMessageBox::No);
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    ui.expectBox(u"提示"_s, question, QMessageBox::Yes);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 2);
}

// What the save refuses, each with its message and nothing written.
TEST_F(OrderWindowDbTest, SaveRefusesIncompleteOrders) {
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarFlag) VALUES ('粤A00009', '旧车', 1)"_s);
    struct Case {
        std::function<void(TFrmFixInfo&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](TFrmFixInfo& w) { w.UserName->clear(); }, u"请输入客户名称！"},
        {[](TFrmFixInfo& w) { w.MobilePhone->clear(); }, u"手机号码必须输入！"},
        {[](TFrmFixInfo& w) { w.CarCPH->clear(); }, u"请选择车辆信息！"},
        {[](TFrmFixInfo& w) { w.CarEndDate->clear(); }, u"请输入正确的租车期限！"},
        {[](TFrmFixInfo& w) { w.CarEndDate->setText(u"2026-12-02 10:00"_s); }, u"还车时间必须晚于取车时间！"},
        {[](TFrmFixInfo& w) { w.CarCPH->setText(u"粤Z99999"_s); }, u"车辆 粤Z99999 不在车辆档案中，请重新选择车辆！"},
        {[](TFrmFixInfo& w) { w.CarCPH->setText(u"粤A00009"_s); }, u"车辆 粤A00009 已清理，不能租赁！"},
        // Too long for its column on either engine, named by the caption beside the field: a
        // name the edit's limit did not stop (pasted into a field without it) and a memo.
        {[](TFrmFixInfo& w) {
             w.UserName->setMaxLength(32767);
             w.UserName->setText(QString(60, u'李'));
         },
         u"客户名称 最多 50 个字，输入了 60 个字，请缩短后再保存！"},
        {[](TFrmFixInfo& w) { w.Notes->setPlainText(QString(1100, u'注')); },
         u"备注 最多 1024 个字，输入了 1100 个字，请缩短后再保存！"},
    };
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    for (const auto& c : cases) {
        fill(*w);
        c.spoil(*w);
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(w->Save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);
}

// A customer code fills the customer; an unknown one empties the customer fields and says so,
// so no other customer's data can be saved under it.
TEST_F(OrderWindowDbTest, CustomerCodeFillsOrClears) {
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    EXPECT_TRUE(w->FillCustomer(u"K001"_s));
    EXPECT_EQ(w->UserName->text(), u"李四"_s);
    EXPECT_EQ(w->MobilePhone->text(), u"13800000001"_s);
    ui.expectBox(u"系统提示"_s, u"客户编号 K999 不存在！"_s);
    EXPECT_FALSE(w->FillCustomer(u"K999"_s));
    EXPECT_TRUE(w->UserName->text().isEmpty());
    EXPECT_TRUE(w->MobilePhone->text().isEmpty());
}

// A plate typed and left that the register does not know says so; a known one fills the car.
TEST_F(OrderWindowDbTest, TypedPlateIsLookedUp) {
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('AB123', '汉EV')"_s);
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    const auto leave = [w](const QString& plate) {
        w->CarCPH->clear();
        QTest::keyClicks(w->CarCPH, plate);
        Q_EMIT w->CarCPH->editingFinished();
    };
    ui.expectBox(u"系统提示"_s, u"车牌号“ZZ999”不存在！"_s);
    leave(u"ZZ999"_s);
    EXPECT_TRUE(w->CarName->text().isEmpty());
    leave(u"ab123"_s);
    EXPECT_EQ(w->CarName->text(), u"汉EV"_s);
    // A disposed car is refused when its plate is left, in the words of the save.
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarFlag) VALUES ('CD456', '秦EV', 1)"_s);
    ui.expectBox(u"系统提示"_s, u"车辆 CD456 已清理，不能租赁！"_s);
    leave(u"cd456"_s);
    EXPECT_TRUE(ui.allConsumed());
}

// 新建 asks before typed edits are thrown away; 当前信息 keeps the customer.
TEST_F(OrderWindowDbTest, NewFormAsksAndMayKeepTheCustomer) {
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    fill(*w);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::No);
    w->startNew(false);
    EXPECT_EQ(w->CarCPH->text(), u"粤A00001"_s);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
    w->startNew(true);
    EXPECT_TRUE(w->CarCPH->text().isEmpty());
    EXPECT_EQ(w->UserName->text(), u"李四"_s);
}

// The side launchers act on the saved order only, after the gate; a stage opens through the
// registry with the order's id and refreshes the status line afterwards.
TEST_F(OrderWindowDbTest, LaunchersPassTheGate) {
    qint64 opened = 0;
    auto& registry = core::FeatureRegistry::instance();
    registry.remove(u"ShowXuzu"_s);
    registry.addDocument(u"ShowYanche"_s, [&](qint64 id) { opened = id; });
    registry.addDocument(u"ShowTuiyajin"_s, [&](qint64 id) { opened = -id; });
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    auto* yanche = w->findChild<QPushButton*>(u"btnYanche"_s);
    ASSERT_TRUE(yanche);
    EXPECT_TRUE(yanche->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>(u"btnXuzu"_s)->isEnabled()) << "not registered";
    yanche->click();
    EXPECT_EQ(opened, 0) << "a new order has nothing to act on";

    fill(*w);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
    ASSERT_TRUE(w->Save());
    yanche->click();
    EXPECT_EQ(opened, w->currentId());
    ui.expectBox(u"系统提示"_s, u"未收取押金，不能退押金操作！"_s);
    w->findChild<QPushButton*>(u"btnTuiyajin"_s)->click();

    addOperator(u"0002"_s, u"王五"_s, store);
    loginAs(u"0002"_s);
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    w->findChild<QPushButton*>(u"btnImage"_s)->click();
    EXPECT_EQ(opened, w->currentId()) << "no refund without a deposit";
    registry.remove(u"ShowYanche"_s);
    registry.remove(u"ShowTuiyajin"_s);
}

// An order taken for an incoming call starts with the caller's number and links the call when
// saved, in the order's own transaction.
TEST_F(OrderWindowDbTest, OrderForACallLinksTheCall) {
    const qint64 call = scalar(u"INSERT INTO RepInfo_TelReced (TelDate, TelCode, ZdMan) VALUES (?, '13900000009', "
                               "'ADMIN') RETURNING ComeID"_s,
                               {kOrderWindowNow})
                            .toLongLong();
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, u"13900000009"_s, call, QString());
    EXPECT_EQ(w->MobilePhone->text(), u"13900000009"_s);
    fill(*w);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(scalar(u"SELECT FixCode FROM RepInfo_TelReced WHERE ComeID = ?"_s, {call}).toString(),
              u"ZL20261201-0001"_s);

    // A failing save leaves the call unlinked and the order unwritten.
    refuseWrites(u"RepInfo_TelReced"_s, u"locked"_s);
    auto* other = rental::ShowFixInfo(-1, nullptr, u"13900000009"_s, call, QString());
    fill(*other);
    // The same car for the same days: the schedule check of a new database asks first.
    ui.expectBox(u"提示"_s,
                 u"车辆 粤A00001 2026-12-02 10:00 至 2026-12-04 10:00 已被租赁单 ZL20261201-0001 占用，是否继续？"_s,
                 QMessageBox::Yes);
    ui.expectBox(u"系统提示"_s, u"保存出错, 请检查原因！"_s);
    EXPECT_FALSE(other->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
}

// The status label follows the order's stages; a settled order keeps its car, period and prices.
TEST_F(OrderWindowDbTest, SettledOrderLocksItsTerms) {
    ScriptedUi ui;
    const auto addOrder = [&](const char* extra) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, UserName, MobilePhone, CarCPH, "
                      "QixianType, CarBeginDate, CarEndDate, QucheDate, HuanCarDate, JiesuanDate) VALUES (0, ?, "
                      "'2026-11-28 09:00:00', ?, '李四', '13800000001', '粤A00001', '按天短租', '2026-11-28 10:00:00', "
                      "'2026-12-05 10:00:00', '2026-11-28 10:00:00', "_s
                          + QString::fromLatin1(extra) + u") RETURNING FixNum"_s,
                      {QString::fromLatin1(extra).left(4), store})
            .toLongLong();
    };
    const qint64 settled = addOrder("'2026-11-30 10:00:00', '2026-11-30 11:00:00'");
    const qint64 running = addOrder("NULL, NULL");
    auto* w = rental::ShowFixInfo(settled, nullptr, QString(), 0, QString());
    EXPECT_EQ(w->LabelFlag->text(), u"已结算"_s);
    for (QWidget* field : std::initializer_list<QWidget*>{w->CarCPH, w->CarDayPrice, w->QixianType, w->CarBeginDate,
                                                          w->CarEndDate, w->YajinMoneys, w->SuicarFujian})
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    auto* other = rental::ShowFixInfo(running, nullptr, QString(), 0, QString());
    EXPECT_EQ(other->LabelFlag->text(), u"已取车租赁中"_s);
    EXPECT_TRUE(other->CarCPH->isEnabled());
    w->startNew(false);
    EXPECT_TRUE(w->LabelFlag->text().isEmpty());
    EXPECT_TRUE(w->CarCPH->isEnabled());
}

// The window shows what the stage dialogs it opened stored, and its next save keeps it: the
// pickup's return address, the extension that moves the overdue order's end.
TEST_F(OrderWindowDbTest, ShowsWhatItsStageDialogsStoredAndSavesAfterThem) {
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(u"ShowYanche"_s, [](qint64 id) { rental::ShowYanche(id); });
    registry.addDocument(u"ShowXuzu"_s, [](qint64 id) { rental::ShowXuzu(id); });
    addOperator(u"0001"_s, u"张三"_s, store);
    ScriptedUi ui;
    auto* w = savedOrderWindow(ui);
    const qint64 id = w->currentId();

    ui.expectDialog(u"TFrmYanche"_s, [&](QDialog& d) {
        auto& pickup = dynamic_cast<rental::TFrmYanche&>(d);
        pickup.YancheMan->setCurrentIndex(pickup.YancheMan->findText(u"张三"_s));
        pickup.QucheDate->setText(u"2026-12-02 10:00"_s);
        pickup.HuanCarAddress->setText(u"机场"_s);
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(pickup.save());
        return int(QDialog::Accepted);
    });
    w->findChild<QPushButton*>(u"btnYanche"_s)->click();
    EXPECT_EQ(w->HuanCarAddress->text(), u"机场"_s);

    db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 5), QTime(9, 0))); // past the contract's end
    ui.expectDialog(u"TFrmXuzu"_s, [&](QDialog& d) {
        auto& extension = dynamic_cast<rental::TFrmXuzu&>(d);
        extension.XuzuMan->setCurrentIndex(extension.XuzuMan->findText(u"张三"_s));
        extension.XuzuEndDate->setText(u"2026-12-09 10:00"_s);
        Q_EMIT extension.XuzuEndDate->editingFinished();
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(extension.save());
        return int(QDialog::Accepted);
    });
    w->findChild<QPushButton*>(u"btnXuzu"_s)->click();
    EXPECT_EQ(w->LabelFlag->text(), u"已取车租赁中"_s) << "the extension's end, not the contract's";

    w->Notes->setPlainText(u"客户续租"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s, QMessageBox::Ok);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(scalar(u"SELECT HuanCarAddress FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"机场"_s);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"客户续租"_s);
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT XuzuEndDate FROM CarRepInfo WHERE FixNum = ?"_s, {id})),
              QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    EXPECT_TRUE(ui.allConsumed());
    registry.remove(u"ShowYanche"_s);
    registry.remove(u"ShowXuzu"_s);
}

// After the extension the window shows the end in force and 合计应收 with the extension's rent;
// its next save keeps the contract's end and the opening total. Once settled, 合计应收 is the
// settlement's total with the deposit, as the money line says it.
TEST_F(OrderWindowDbTest, ShowsTheExtendedEndAndWhatTheOrderIsDueNow) {
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(u"ShowXuzu"_s, [](qint64 id) { rental::ShowXuzu(id); });
    addOperator(u"0001"_s, u"张三"_s, store);
    const qint64 id =
        scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, UserName, MobilePhone, CarCPH, QixianType, "
               "CarBeginDate, CarEndDate, QucheDate, CarDayPrice, ZujinMoneys, YajinMoneys, KDSumMoney, SyYajinMoney, "
               "DanjuFlags) VALUES (0, 'ZL-X', '2026-12-01 09:00:00', ?, '李四', '13800000001', '粤A00001', '按天短租', "
               "'2026-12-15 10:00:00', '2026-12-18 10:00:00', '2026-12-15 10:00:00', 200, 600, 3000, 3600, 3000, 8) "
               "RETURNING FixNum"_s,
               {store})
            .toLongLong();
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(id, nullptr, QString(), 0, QString());
    EXPECT_EQ(w->CarEndDate->text(), u"2026-12-18 10:00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"3600.00"_s);

    ui.expectDialog(u"TFrmXuzu"_s, [&](QDialog& d) {
        auto& extension = dynamic_cast<rental::TFrmXuzu&>(d);
        extension.XuzuMan->setCurrentIndex(extension.XuzuMan->findText(u"张三"_s));
        extension.CarDayXZPrice->setText(u"180"_s);
        extension.XuzuEndDate->setText(u"2026-12-20 10:00"_s);
        Q_EMIT extension.XuzuEndDate->editingFinished();
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(extension.save());
        return int(QDialog::Accepted);
    });
    w->findChild<QPushButton*>(u"btnXuzu"_s)->click();
    ASSERT_EQ(scalar(u"SELECT ZujinXZMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toDouble(), 360.0);
    EXPECT_EQ(w->CarEndDate->text(), u"2026-12-20 10:00"_s);
    EXPECT_FALSE(w->CarEndDate->isEnabled()) << "only the extension moves the end";
    EXPECT_EQ(w->KDSumMoney->text(), u"3960.00"_s);
    EXPECT_TRUE(w->LabelMoneys->text().contains(u"其他应收960.00元"_s)) << w->LabelMoneys->text().toStdString();

    w->Notes->setPlainText(u"续租两天"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s, QMessageBox::Ok);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT CarEndDate FROM CarRepInfo WHERE FixNum = ?"_s, {id})),
              QDateTime(QDate(2026, 12, 18), QTime(10, 0)))
        << "the contract's end stays";
    EXPECT_EQ(scalar(u"SELECT ZujinMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toDouble(), 600.0);
    EXPECT_EQ(scalar(u"SELECT KDSumMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toDouble(), 3600.0)
        << "the opening total stays";
    EXPECT_EQ(w->CarEndDate->text(), u"2026-12-20 10:00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"3960.00"_s);

    // Settled at 1050: the window, shown again, says what the order is due now.
    exec(u"UPDATE CarRepInfo SET HuanCarDate = '2026-12-20 09:00:00', JiesuanDate = '2026-12-20 09:30:00', "
         "SumMoneys = 1050, SumQKMoney = 1050 WHERE FixNum = ?"_s,
         {id});
    w->reloadIfChanged();
    EXPECT_EQ(w->LabelFlag->text(), u"已结算"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"4050.00"_s);
    EXPECT_TRUE(w->LabelMoneys->text().contains(u"其他应收1050.00元"_s)) << w->LabelMoneys->text().toStdString();
    EXPECT_TRUE(ui.allConsumed());
    registry.remove(u"ShowXuzu"_s);
}

// A list's batch action writes the order while its window is in the background: when the window
// becomes active again it shows the order as stored, and its save is not refused.
TEST_F(OrderWindowDbTest, ShowsTheStoredOrderWhenActiveAgain) {
    ScriptedUi ui;
    auto* w = savedOrderWindow(ui);
    const qint64 id = w->currentId();
    QWidget list;
    list.show();
    list.activateWindow();
    QApplication::processEvents();
    exec(u"UPDATE CarRepInfo SET Notes = '批量' WHERE FixNum = ?"_s, {id});

    w->activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w->Notes->toPlainText(), u"批量"_s);
    w->UserName->setText(u"李四四"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s, QMessageBox::Ok);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"批量"_s);
}

// A sealed order: ADMIN and a holder of the right to change sealed orders save it from the window;
// the save button of any other operator is disabled, and his save is refused with nothing written.
TEST_F(OrderWindowDbTest, SealedOrderSavesOnlyWithTheRightToChangeIt) {
    const std::vector<int> sealEdit = testsupport::ids({core::QxZulinFendanEdit});
    ASSERT_EQ(sealEdit, std::vector<int>{200106});
    addOperator(u"0002"_s, u"王五"_s, store, sealEdit);
    addOperator(u"0003"_s, u"赵六"_s, store);
    struct Case {
        const char* operatorId;
        bool saves;
    } cases[] = {{"ADMIN", true}, {"0002", true}, {"0003", false}};
    ScriptedUi ui;
    const qint64 id = savedOrderWindow(ui)->currentId();
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {id});
    for (const Case& c : cases) {
        const QString who = QString::fromLatin1(c.operatorId);
        SCOPED_TRACE(c.operatorId);
        loginAs(who);
        auto* w = rental::ShowFixInfo(id, nullptr, QString(), 0, QString());
        EXPECT_TRUE(w->sealed());
        EXPECT_EQ(w->btnSave->isEnabled(), c.saves);
        w->Notes->setPlainText(u"封单后补记 "_s + who);
        if (c.saves) {
            ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
            w->btnSave->click();
        } else {
            ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
            EXPECT_FALSE(w->Save());
            EXPECT_EQ(w->Notes->toPlainText(), u"封单后补记 "_s + who) << "the input stays";
        }
        const QString stored = scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString();
        EXPECT_EQ(stored == u"封单后补记 "_s + who, c.saves) << stored.toStdString();
        EXPECT_TRUE(ui.allConsumed());
    }
}

// Another desk collects the rent while this window holds a typed rent: 租金收银 is refused, the
// typed rent stays, and the money line shows what is stored now. The deposit is named apart from
// what the rent owes.
TEST_F(OrderWindowDbTest, MoneyLineShowsTheStoredMoneyAfterARefusedReceipt) {
    ScriptedUi ui;
    auto* w = rental::ShowFixInfo(-1, nullptr, QString(), 0, QString());
    fill(*w);
    w->CarDayPrice->setText(u"1150"_s);
    w->YajinMoneys->setText(u"3000"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: ZL20261201-0001"_s);
    ASSERT_TRUE(w->Save());
    const qint64 id = w->currentId();
    EXPECT_EQ(w->LabelMoneys->text(), u"押金未收、其他应收2300.00元<已收0.00元、欠款2300.00元>"_s);

    const auto figures = documents::LoadOwedFigures(conn(), id);
    ASSERT_TRUE(figures);
    finance::WriteReceipt(conn(), receipttest::documentReceipt(0, id, m("2300"), u"租赁收款"_s),
                          documents::RentCollection({id, *figures, u"ADMIN"_s, u"其他"_s}));
    w->ZujinMoneys->setText(u"2400"_s);
    ui.expectBox(u"系统提示"_s, u"应收租金金额不符，请重新保存后再收取！"_s);
    w->btnRent->click();
    EXPECT_EQ(w->ZujinMoneys->text(), u"2400"_s) << "the typed rent stays";
    EXPECT_EQ(w->LabelMoneys->text(), u"押金未收、其他应收2300.00元<已收2300.00元、欠款0.00元>"_s);
    EXPECT_TRUE(ui.allConsumed());
}

// An order voided on another desk: the window's next action is refused, and the window then shows
// it void, not to be saved.
TEST_F(OrderWindowDbTest, ShowsTheOrderVoidAfterTheRefusal) {
    ScriptedUi ui;
    auto* w = savedOrderWindow(ui);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {w->currentId()});
    ASSERT_TRUE(w->btnSave->isEnabled());
    ui.expectBox(u"系统提示"_s, u"单据已作废，不能操作！"_s);
    w->btnRent->click();
    EXPECT_EQ(w->LabelFlag->text(), u"已作废"_s);
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_TRUE(ui.allConsumed());
}
