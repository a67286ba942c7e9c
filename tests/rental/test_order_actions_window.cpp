// The document actions as the rental order window offers them: its menus, questions and
// messages, the prints, the messages to send and the import of a reservation.

#include "support/AppTest.h"
#include "support/DocumentWindows.h"
#include "support/MoneyLiteral.h"
#include "documents/StageTestSupport.h"
#include "finance/ReceiptTestData.h"

#include "app/Registration.h"
#include "core/base/Rights.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntPlmsg.h"
#include "db/Error.h"
#include "documents/DocumentActions.h"
#include "documents/OrderMoney.h"
#include "documents/OrderPrint.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinSyInfo.h"
#include "platform/report/ReportPrint.h"
#include "rental/UntFixMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;
using testsupport::ids;

namespace {

// The fixed time SetUp gives the connection, so any time the code stamps is this one. TearDown
// clears it, so later tests see the real clock.
const QDateTime kOrderActionsWindowNow(QDate(2026, 12, 1), QTime(9, 45));
// The caption each message box of the order window is expected to carry.
const QString kTitle = u"系统提示"_s;

// Fixture with two stores and one logged-in operator, 0001. The operator holds only the five
// rental rights listed and is tied to the first store only.
class OrderActionsWindowDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kOrderActionsWindowNow);
        // store_ holds every order and the open reservation. other_ exists so that a reservation
        // can lie outside the operator's stores.
        store_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        other_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('二号店', 0) RETURNING DepartID"_s).toInt();
        // With these rights the operator can audit, seal and delete. Unsealing is still refused
        // later, so none of them covers changing a sealed order.
        addOperator(u"0001"_s, u"张三"_s, store_,
                    ids({core::QxZulinCheck, core::QxZulinFendan, core::QxZulinDel, core::QxZulinPrint,
                         core::QxZulinMsg}));
        // Ties operator 0001 to store_ alone, so other_ lies outside its stores. The import test
        // relies on this to refuse YD-FAR.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store_});
        // Logging in comes last, once the operator and its store link exist.
        loginAs(u"0001"_s);
    }
    void TearDown() override {
        // Clears the print hook before the base teardown, so a hook capturing a finished test's
        // locals is never called again.
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Inserts a rental order (FixType 0) in store_ with a fixed customer and car, a two-day term
    // at 180 a day, rent 360 and deposit 500, and returns its FixNum. flags seeds DanjuFlags; for
    // example, 8 gives an order whose deposit the void reports as not paid back.
    qint64 addOrder(const QString& number, int flags = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, UserName, MobilePhone, CarCPH, "
                      "CarName, QixianType, CarBeginDate, CarEndDate, CarDayPrice, ZujinMoneys, YajinMoneys, CarDate, "
                      "InputMan) VALUES (0, ?, ?, ?, '赵六', '13900000000', '粤B12345', '秦EV', '按天短租', '2026-12-01 10:00:00', "
                      "'2026-12-03 10:00:00', 180, 360, 500, '2026-12-01 09:30:00', '0001') RETURNING FixNum"_s,
                      {number, flags, store_})
            .toLongLong();
    }
    // Inserts a reservation (FixType 1) whose customer, car, dates and deposit all differ from
    // addOrder's, so an import shows plainly in the window. Its 800 in YjYajinMoneys appears in
    // the window's YajinMoneys as 800.00.
    qint64 addReservation(const QString& number, int store, int flags = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, UserName, MobilePhone, "
                      "UserAddress, CarCPH, QixianType, CarBeginDate, CarEndDate, CarDayPrice, ZujinMoneys, "
                      "YjYajinMoneys, TeshuNote, QuCarAddress, DanbaoRen) VALUES (1, ?, ?, ?, '钱七', '13700000000', "
                      "'广州', '粤B54321', '按天短租', '2026-12-05 10:00:00', '2026-12-07 10:00:00', 180, 360, 800, "
                      "'儿童座椅', '机场', '孙八') RETURNING FixNum"_s,
                      {number, flags, store})
            .toLongLong();
    }
    // Reads DanjuFlags whole, so tests compare full values, e.g. 2 | 64 = 66 after an audit and
    // then a seal.
    int flags(qint64 id) { return scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(); }
    // Finds a menu action by object name and triggers it. A missing or disabled action fails the
    // test instead, so a greyed-out item can never pass as triggered.
    static void trigger(QWidget& w, const char* action) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // Emits editingFinished by hand, because QLineEdit::setText does not emit it and the import
    // runs on that signal.
    static void typeReservation(rental::TFrmFixInfo& w, const QString& number) {
        w.YdCarCode->setText(number);
        emit w.YdCarCode->editingFinished();
    }

    int store_ = 0;
    int other_ = 0;
};

// The 审核 menu follows the order's state; each step says it is done and reloads the order.
TEST_F(OrderActionsWindowDbTest, AuditAndSealMenusFollowTheOrder) {
    const qint64 id = addOrder(u"ZL-1"_s);
    // Each box or dialog the window shows must be queued on ui before the trigger that shows it.
    // allConsumed then proves that none was left unshown.
    ScriptedUi ui;
    // Opens the window on an existing order id. The import test passes -1 to open a new, empty
    // order.
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});
    EXPECT_TRUE(w.btnCheck->isEnabled());
    EXPECT_TRUE(w.N_Check->isEnabled());
    EXPECT_FALSE(w.N_Uncheck->isEnabled());
    EXPECT_TRUE(w.N_Seal->isEnabled());
    EXPECT_FALSE(w.N_Unseal->isEnabled());
    EXPECT_TRUE(w.btnDelete->isEnabled());

    ui.expectBox(kTitle, u"审核成功！"_s);
    trigger(w, "N_Check");
    // The audit sets DanjuFlags to 2 and the window reloads, so the audit item turns off and
    // unaudit turns on.
    EXPECT_EQ(flags(id), 2);
    EXPECT_FALSE(w.N_Check->isEnabled());
    EXPECT_TRUE(w.N_Uncheck->isEnabled());

    ui.expectBox(kTitle, u"封单成功！"_s);
    trigger(w, "N_Seal");
    // The seal adds 64 and keeps the audit's 2. A sealed order also loses unaudit, delete and
    // save.
    EXPECT_EQ(flags(id), 2 | 64);
    EXPECT_TRUE(w.sealed());
    EXPECT_FALSE(w.N_Uncheck->isEnabled());
    EXPECT_TRUE(w.N_Unseal->isEnabled());
    EXPECT_FALSE(w.btnDelete->isEnabled());
    EXPECT_FALSE(w.btnSave->isEnabled());
    // Unsealing also needs the right to change sealed orders.
    ui.expectBox(kTitle, u"已经封单不能在修改！"_s);
    trigger(w, "N_Unseal");
    // The refused unseal leaves both marks in place.
    EXPECT_EQ(flags(id), 2 | 64);
    EXPECT_TRUE(ui.allConsumed());
}

// A failed update shows the failure, never the success message.
TEST_F(OrderActionsWindowDbTest, FailedAuditShowsTheError) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});
    // Blocks writes to CarRepInfo. Calling ApplyDocumentAction directly first captures the exact
    // failure text, so the test needs no database wording of its own. That failed call changes
    // nothing either.
    refuseWrites(u"CarRepInfo"_s, u"blocked"_s);
    const QString failure = documents::ApplyDocumentAction(id, documents::DocumentAction::Audit);
    ASSERT_FALSE(failure.isEmpty());
    ui.expectBox(kTitle, failure);
    trigger(w, "N_Check");
    EXPECT_EQ(flags(id), 0);
    EXPECT_TRUE(w.N_Check->isEnabled());
}

// Void and delete ask first; No changes nothing; a deleted order leaves a fresh new order.
TEST_F(OrderActionsWindowDbTest, VoidAndDeleteAskFirst) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});
    // Answering No leaves the flags at 0. The same question is then queued again with Yes,
    // followed by the success box, in that order.
    ui.expectBox(kTitle, u"确定要作废租赁单 ZL-1 吗？"_s, QMessageBox::No);
    trigger(w, "N_Void");
    EXPECT_EQ(flags(id), 0);
    ui.expectBox(kTitle, u"确定要作废租赁单 ZL-1 吗？"_s, QMessageBox::Yes).expectBox(kTitle, u"作废成功！"_s);
    trigger(w, "N_Void");
    // A void sets 4, and the window turns off both audit and void.
    EXPECT_EQ(flags(id), 4);
    // A void order takes no audit.
    EXPECT_FALSE(w.N_Check->isEnabled());
    EXPECT_FALSE(w.N_Void->isEnabled());

    ui.expectBox(kTitle, u"确定要彻底删除租赁单 ZL-1 吗？删除后不能恢复！"_s, QMessageBox::No);
    trigger(w, "N_Delete");
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    ui.expectBox(kTitle, u"确定要彻底删除租赁单 ZL-1 吗？删除后不能恢复！"_s, QMessageBox::Yes)
        .expectBox(kTitle, u"删除成功！"_s);
    trigger(w, "N_Delete");
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);
    // After the delete the window holds a fresh new order: no id, empty fields, and delete and
    // audit off.
    EXPECT_EQ(w.currentId(), -1);
    EXPECT_TRUE(w.CarCode->text().isEmpty());
    EXPECT_TRUE(w.UserName->text().isEmpty());
    EXPECT_FALSE(w.btnDelete->isEnabled());
    EXPECT_FALSE(w.btnCheck->isEnabled());
    EXPECT_TRUE(ui.allConsumed());
}

// 作废 of an order holding money says what it holds: a deposit not paid back refuses it; what
// the order collected is paid back with the void, through the receipt dialog, or nothing is done.
TEST_F(OrderActionsWindowDbTest, VoidOfAPaidOrderPaysTheMoneyBack) {
    // A cash account (1001) for the refund receipt to pay from.
    const int cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
    const qint64 id = addOrder(u"ZL-1"_s);
    const auto figures = documents::LoadOwedFigures(conn(), id);
    // Collects the whole rent of 360 through the rent collection, so both the order and the SyType
    // 0 ledger hold 360 before any void.
    finance::WriteReceipt(conn(), receipttest::documentReceipt(0, id, m("360"), u"租赁收款"_s),
                          documents::RentCollection({id, *figures, u"0001"_s, u"其他"_s}));
    const QString question = u"租赁单 ZL-1 已收款360.00元，作废时退还给客户。确定要作废并退款吗？"_s;
    const auto ledger = [this] {
        // Sums SyType 0 rows. An empty table gives no value, which value_or turns into zero.
        return Money::fromDb(scalar(u"SELECT SUM(SumMoneys) FROM FinSyInfo WHERE SyType = 0"_s)).value_or(Money());
    };
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});

    // The refund not saved: nothing is voided or paid.
    ui.expectBox(kTitle, question, QMessageBox::Yes);
    // The receipt dialog is closed without saving, so the void aborts after the Yes: flags stay 0
    // and the ledger keeps 360.
    stagetest::closeReceipt(ui);
    trigger(w, "N_Void");
    EXPECT_EQ(flags(id), 0);
    EXPECT_EQ(ledger(), m("360"));

    ui.expectBox(kTitle, question, QMessageBox::Yes);
    // The receipt opens prefilled with -360, read-only. Saving it pays the money back, so the
    // ledger and the order's collected sum both return to zero.
    stagetest::payInCash(ui, cash, [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("-360"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    ui.expectBox(kTitle, u"作废成功！"_s);
    trigger(w, "N_Void");
    EXPECT_EQ(flags(id), 4);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id})), Money());
    EXPECT_EQ(ledger(), Money());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo WHERE SumMoneys < 0"_s).toString(), u"租赁作废退款"_s);
    EXPECT_EQ(w.LabelFlag->text(), u"已作废"_s);

    // A deposit taken and not paid back: 退还押金 first.
    const qint64 deposit = addOrder(u"ZL-2"_s, 8);
    rental::TFrmFixInfo other(deposit, nullptr, {}, 0, {});
    ui.expectBox(kTitle, u"押金500.00元未退，请先退还押金后再作废！"_s);
    trigger(other, "N_Void");
    EXPECT_EQ(flags(deposit), 8);
    EXPECT_TRUE(ui.allConsumed());
}

// The contract prints the order's fields and records the print; the settlement waits for the
// settlement and then prints its amounts.
TEST_F(OrderActionsWindowDbTest, PrintsContractAndSettlement) {
    // Registers the rental features, the print layouts and the shipped reports before any window
    // opens, since both prints look these up.
    app::registerRental();
    documents::RegisterRentalPrintLayouts();
    core::InstallShippedReports();
    const qint64 id = addOrder(u"ZL-1"_s);
    QStringList printed;
    // Stands in for the printer: it keeps every text of the report and answers Printed, so the
    // print's bookkeeping runs.
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});

    // Printing the settlement before the order is settled prints nothing and leaves PrintNum NULL.
    ui.expectBox(kTitle, u"未结算，不能打印！"_s);
    trigger(w, "N_PrintSettlement");
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());

    trigger(w, "N_PrintContract");
    for (const QString& text : {u"租赁合同"_s, u"单号：ZL-1"_s, u"门店：一号店"_s, u"赵六"_s, u"粤B12345"_s,
                                u"2026-12-03 10:00"_s, u"180.00"_s, u"360.00"_s, u"500.00"_s, u"张三"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    // The contract print sets PrintNum to 1, sets flag bit 1, writes one system log row and adds a
    // change note.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), 1);
    EXPECT_EQ(flags(id) & 1, 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '打印单号:ZL-1'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {id}).toString(), u"打印租赁合同"_s);

    // Settles by writing the settlement columns directly. The window is not reopened, so the
    // settlement print must read these stored values.
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-12-03 11:00:00', ZujinSJMoneys = 360, QingjieMoney = 30, "
         "SumMoneys = 1200.5, UsCarDay = 2 WHERE FixNum = ?"_s,
         {id});
    printed.clear();
    trigger(w, "N_PrintSettlement");
    for (const QString& text : {u"租赁结算单"_s, u"1200.50"_s, u"30.00"_s, u"2026-12-03 11:00"_s, u"2"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    // Contract and settlement share one print counter, so it now reads 2.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), 2);
}

// The messages menu: the customer's message opens the sending dialog over the order's customer;
// the owner's message needs an affiliated car and a phone on its contract.
TEST_F(OrderActionsWindowDbTest, MessagesMenu) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});
    // The sending dialog lists the order's single customer and is then cancelled, so nothing is
    // queued.
    ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    trigger(w, "N_SmsCustomer");

    ui.expectBox(kTitle, u"本单不是挂靠车辆单，不能发送短信！"_s);
    trigger(w, "N_SmsAffiliation");

    // An affiliation contract (FixType 3) whose phone is a single space. The refusal shows that a
    // blank phone counts as not set.
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, MobilePhone) VALUES (3, 'GK-1', '车主', ' ')"_s);
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1' WHERE FixNum = ?"_s, {id});
    ui.expectBox(kTitle, u"挂靠合同中未设置手机号，不能发送短信！"_s);
    trigger(w, "N_SmsAffiliation");
    EXPECT_TRUE(ui.allConsumed());
}

// Each message of the order window queues the text filled with the order's own figures: the
// customer's and the settlement's from the order, the drivers' beside their names, the owner's
// from the order and its contract.
TEST_F(OrderActionsWindowDbTest, MessagesQueueTheOrdersFigures) {
    const qint64 id = addOrder(u"ZL-1"_s);
    // Gives operator 0001 a phone, and the order names 0001 as its driver, so the drivers' message
    // goes to 13600000000 under 张三.
    exec(u"UPDATE DepartPeson SET C_addtel = '13600000000' WHERE C_code = '0001'"_s);
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, MobilePhone) VALUES (3, 'GK-1', '车主', '13500000000')"_s);
    // XuzuEndDate moves the term's end to 12-04. Only the owner's message shows it; the customer's
    // messages keep 12-03.
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1', DaijiaMan = '0001', "
         "XuzuEndDate = '2026-12-04 10:00:00' WHERE FixNum = ?"_s,
         {id});
    // Placeholder template shared by the customer, settlement and drivers messages. Money is
    // filled in with two decimals, and the term as "begin 至 end".
    const QString order = u"&单号& &车牌号& &车辆名称& &租赁期限& &租赁单价& &应收租金& &应收押金&"_s;
    exec(u"UPDATE SysSetInfo SET ZulinUserDx = ?, ZulinJieSDx = ?, ZulinSjDx = ?, GuakaoYewuDx = ? WHERE Infocode = 1"_s,
         {u"&客户名称&:"_s + order, u"&客户名称&:"_s + order, u"&代驾员名称&/&客户名称&:"_s + order,
          u"&车主姓名&:&挂靠单号& &租赁单号& &客户姓名& &车牌号& &租赁期限& &租赁单价&"_s});
    ScriptedUi ui;
    rental::TFrmFixInfo w(id, nullptr, {}, 0, {});
    // For each item, the dialog's submit is clicked, and then the queue notice must follow.
    for (const char* item : {"N_SmsCustomer", "N_SmsSettlement", "N_SmsDrivers", "N_SmsAffiliation"}) {
        ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
            static_cast<customers::TFrmPlmsg&>(d).btnSubmit->click();
            return d.result();
        });
        ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
        trigger(w, item);
    }
    EXPECT_TRUE(ui.allConsumed());
    const QString figures = u"ZL-1 粤B12345 秦EV 2026-12-01 10:00 至 2026-12-03 10:00 180.00 360.00 500.00"_s;
    // Reads the queued row of one message kind as phone|text|order number. Kinds 4 and 11 carry
    // the drivers' and owner's phones; kinds 3 and 5 carry the same text.
    const auto queued = [&](int kind) {
        return scalar(u"SELECT haoma || '|' || nr || '|' || YewuCode FROM dx WHERE dxlx = ?"_s, {kind}).toString();
    };
    EXPECT_EQ(queued(3), u"13900000000|赵六:"_s + figures + u"|ZL-1"_s);
    EXPECT_EQ(queued(5), u"13900000000|赵六:"_s + figures + u"|ZL-1"_s);
    EXPECT_EQ(queued(4), u"13600000000|张三/赵六:"_s + figures + u"|ZL-1"_s);
    EXPECT_EQ(queued(11),
              u"13500000000|车主:GK-1 ZL-1 赵六 粤B12345 2026-12-01 10:00 至 2026-12-04 10:00 180.00|ZL-1"_s);
}

// A typed reservation number fills the order from the open reservation of the operator's stores;
// an unknown, taken-up or foreign one changes nothing and says so.
TEST_F(OrderActionsWindowDbTest, ImportsAnOpenReservation) {
    // One open reservation in store_, one flagged 64 (taken up) and one in other_.
    addReservation(u"YD-1"_s, store_);
    addReservation(u"YD-USED"_s, store_, 64);
    addReservation(u"YD-FAR"_s, other_);
    ScriptedUi ui;
    rental::TFrmFixInfo w(-1, nullptr, {}, 0, {});
    // The spaces around the typed number are trimmed, and the trimmed number stays in the field.
    typeReservation(w, u" YD-1 "_s);
    EXPECT_EQ(w.YdCarCode->text(), u"YD-1"_s);
    EXPECT_EQ(w.UserName->text(), u"钱七"_s);
    EXPECT_EQ(w.MobilePhone->text(), u"13700000000"_s);
    EXPECT_EQ(w.CarCPH->text(), u"粤B54321"_s);
    EXPECT_EQ(w.DepartID->currentText(), u"一号店"_s);
    EXPECT_EQ(w.CarBeginDate->dateTime(), QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    EXPECT_EQ(w.CarDayPrice->text(), u"180.00"_s);
    EXPECT_EQ(w.YajinMoneys->text(), u"800.00"_s);
    EXPECT_EQ(w.TeshuNote->text(), u"儿童座椅"_s);
    EXPECT_EQ(w.QuCarAddress->text(), u"机场"_s);

    for (const QString& number : {u"YD-404"_s, u"YD-USED"_s, u"YD-FAR"_s}) {
        SCOPED_TRACE(number.toStdString());
        // All three failures give the same message and keep the first import: the field still
        // reads YD-1, with its customer and car.
        ui.expectBox(kTitle, u"预约单 "_s + number + u" 不存在、已取消或已被使用！"_s);
        typeReservation(w, number);
        EXPECT_EQ(w.YdCarCode->text(), u"YD-1"_s);
        EXPECT_EQ(w.UserName->text(), u"钱七"_s);
        EXPECT_EQ(w.CarCPH->text(), u"粤B54321"_s);
    }
    // Leaving the field with the reservation already imported imports nothing again.
    w.UserName->setText(u"改过"_s);
    typeReservation(w, u"YD-1"_s);
    EXPECT_EQ(w.UserName->text(), u"改过"_s);
    EXPECT_TRUE(ui.allConsumed());
}

} // namespace
