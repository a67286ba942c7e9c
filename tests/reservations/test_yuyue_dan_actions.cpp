// The actions on a saved reservation as its window offers them: the deposit, confirmation, the
// checks before the money dialogs, prints, messages, delete and the status line.

#include "support/AppTest.h"
#include "support/DocumentWindows.h"
#include "support/MoneyLiteral.h"

#include "core/base/Rights.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntPlmsg.h"
#include "documents/DocumentActions.h"
#include "finance/UntFinSyInfo.h"
#include "platform/report/ReportPrint.h"
#include "reservations/ReservationPrint.h"
#include "reservations/ReservationStatus.h"
#include "reservations/UntYuyueDan.h"

#include <QTableView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using reservations::TFrmYuyueDan;
using testsupport::ScriptedUi;
using testsupport::ids;

namespace {

// SetUp pins the database connection's clock to this moment, and TearDown releases it, so the
// dates these tests compare against stay the same on every run: the reservation's 12-05 to 12-07
// period is still ahead.
const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 45));
// Most boxes in these tests are expected under this title; the delete question uses 询问 instead.
const QString kBoxTitle = u"系统提示"_s;


} // namespace

// Each test gets a database with one store, one cash ledger account and an operator logged in with
// the reservation rights that the window checks.
class YuyueActionsDbTest : public AppDbTest {
protected:
    // The store and cash ids are kept in fields for addReservation and payInCash; login runs last
    // because the operator and its DataGuanxia row need the store's id.
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        // The cash account's KemuID is taken from RETURNING; payInCash puts it on the receipt
        // dialog's CashID as its tag.
        cash = scalar(u"INSERT INTO CanshuInit (KemuFlag, KemuCode, KemuName) VALUES (2, '1001', '现金') "
                      "RETURNING KemuID"_s)
                   .toInt();
        // No right for BtnZujin is among these; MoneyDialogsRefuseByState relies on that and
        // grants power 202700 directly before it tests the transfer's state checks.
        login(ids({core::QxYuyueDel, core::QxYuyuePrint, core::QxYuyueCheck, core::QxYuyueUsedEdit,
                   core::QxYuyueMsg, core::QxYuyueYayin, core::QxYuyueTuiDingjin, core::QxYuyueQuxiao}));
    }
    // The print hook and the fixed clock are cleared before the base teardown, so a later test
    // sees neither.
    void TearDown() override {
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Adds the operator in the fixture's store, gives it that store in DataGuanxia with Typeflag
    // 0, and logs in; the default code 0001 is what CheckMan and the log rows are expected to
    // hold.
    void login(const std::vector<int>& rights, const QString& code = u"0001"_s) {
        addOperator(code, u"张三"_s, store, rights);
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {code, store});
        loginAs(code);
    }
    // Saves a reservation in the fixture's store for 12-05 10:00 to 12-07 10:00 at 180 a day, with
    // YajinMoneys 500 and YjYajinMoneys 3000, which the print prints as 500.00 and 3000.00;
    // `flags` goes straight into DanjuFlags and FixNum is returned.
    qint64 addReservation(const QString& number, int flags = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, UserName, MobilePhone, CarCPH, "
                      "QixianType, CarBeginDate, CarEndDate, CarDayPrice, YajinMoneys, YjYajinMoneys) VALUES (1, ?, ?, ?, "
                      "'钱七', '13700000000', '粤A00001', '按天短租', '2026-12-05 10:00:00', '2026-12-07 10:00:00', 180, "
                      "500, 3000) RETURNING FixNum"_s,
                      {number, flags, store})
            .toLongLong();
    }
    // Reads DanjuFlags from the row, so a check sees what was committed and not what the window
    // shows.
    int flags(qint64 id) { return scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(); }
    // The receipt dialog paid in cash with its preset amount; or closed without saving.
    void payInCash(ScriptedUi& ui, bool pay = true) {
        // Scripts the next dialog, which must be a TFrmFinSyInfo; the lambda's return value stands
        // in for the dialog's result.
        ui.expectDialog(u"TFrmFinSyInfo"_s, [=, this](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
            EXPECT_TRUE(f.SumMoneys->isReadOnly()) << "the deposit is taken as saved";
            // Closing unsaved expects no box afterwards, so an unexpected 保存成功！ would break the
            // script.
            if (!pay) {
                f.btnClose->click();
                return d.result();
            }
            // CashID needs both its text and its tag; the tag carries the KemuID created in SetUp.
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            // Cash covers the whole preset sum, for example 500.00, so nothing is left unpaid.
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return d.result();
        });
        // The success box is expected only when the receipt is saved.
        if (pay)
            ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    }
    // Asserts that the action is enabled first, because QAction::trigger on a disabled action does
    // nothing and the test would otherwise pass silently.
    static void trigger(QAction* action) {
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }

    // Zero until SetUp fills them from RETURNING.
    int store = 0, cash = 0;
};

// 定金收银 takes the deposit exactly as saved, once: the receipt, bit 8 and the remaining
// deposit are written together; refusals and a cancelled receipt change nothing.
TEST_F(YuyueActionsDbTest, TakesTheDepositOnce) {
    // The deposit is saved as 500 and not yet collected, so DanjuFlags is 0.
    const qint64 id = addReservation(u"YY-1"_s);
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // Both refusals come before any dialog opens: an empty field, and 600, which differs from the
    // saved 500.
    struct Refusal {
        const char* typed;
        const char16_t* message;
    } refusals[] = {{"", u"请输入定金后收银！"}, {"600", u"定金不符，请重新保存后再收取！"}};
    for (const Refusal& r : refusals) {
        w.YajinMoneys->setText(QString::fromLatin1(r.typed));
        ui.expectBox(kBoxTitle, QString::fromUtf16(r.message));
        w.BtnYayin->click();
    }
    // 500.00 matches the saved 500, so the receipt dialog opens; the first time it is closed
    // without paying.
    w.YajinMoneys->setText(u"500.00"_s);
    payInCash(ui, false);
    w.BtnYayin->click();
    // A cancelled receipt leaves no bit, no ledger row, and the deposit still editable.
    EXPECT_EQ(flags(id), 0);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_FALSE(w.YajinMoneys->isReadOnly());

    payInCash(ui);
    w.BtnYayin->click();
    // Starting from 0, only the value 8 is set; the remaining deposit is the whole 500.
    EXPECT_EQ(flags(id), 8);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SyYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id})), m("500"));
    // The ledger row carries type -1 and this note; the deposit receipts query lists rows of type
    // -1, and the rental query does not.
    EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo WHERE FixNum = ?"_s, {id}).toInt(), -1);
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo WHERE FixNum = ?"_s, {id}).toString(), u"预约收定金"_s);
    EXPECT_TRUE(w.YajinMoneys->isReadOnly());
    EXPECT_EQ(w.LabelFlag->text(), u"定金已收、未租赁"_s);

    // A third click is refused by the bit, and the count stays at one receipt.
    ui.expectBox(kBoxTitle, u"已经收取定金，不能重复收取！"_s);
    w.BtnYayin->click();
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);

    // A zero deposit opens no receipt.
    const qint64 zero = addReservation(u"YY-2"_s);
    // Row and field both say 0, so they match; the click then shows no box and opens no dialog,
    // which allConsumed confirms.
    exec(u"UPDATE CarRepInfo SET YajinMoneys = 0 WHERE FixNum = ?"_s, {zero});
    TFrmYuyueDan z(zero, nullptr, {}, 0, {});
    z.YajinMoneys->setText(u"0"_s);
    z.BtnYayin->click();
    EXPECT_EQ(flags(zero), 0);
    // allConsumed holds only if every scripted dialog and box was shown.
    EXPECT_TRUE(ui.allConsumed());
}

// The receipt and the deposit bit commit together: a deposit taken at another workstation while
// the receipt dialog was open leaves no second receipt.
TEST_F(YuyueActionsDbTest, DepositReceiptAndBitCommitTogether) {
    const qint64 id = addReservation(u"YY-1"_s);
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // Inside the open dialog, before its save, the row is changed as another workstation would
    // change it: value 8 and a remaining 123.
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&, this](QDialog& d) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
        f.CashID->setText(u"1001-现金"_s);
        core::setTag(f.CashID, cash);
        f.CashMoney->setText(f.SumMoneys->text());
        exec(u"UPDATE CarRepInfo SET DanjuFlags = 8, SyYajinMoney = 123 WHERE FixNum = ?"_s, {id});
        // The refusal comes during the save click, so it is scripted inside the dialog's handler.
        ui.expectBox(kBoxTitle, u"已经收取定金，不能重复收取！"_s);
        f.btnSave->click();
        return int(QDialog::Rejected);
    });
    w.BtnYayin->click();
    // No receipt row was written and the remaining deposit stays 123, so the receipt was not
    // written apart from the bit.
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SyYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id})), m("123"));
    // The window reloads after the refused save and locks the deposit field.
    EXPECT_TRUE(w.YajinMoneys->isReadOnly()) << "the window shows the deposit taken at the other workstation";
    EXPECT_TRUE(ui.allConsumed());
}

// 确认 and 反确认 follow the bit, say they are done and reload; a failure is shown as such.
TEST_F(YuyueActionsDbTest, ConfirmAndUnconfirm) {
    const qint64 id = addReservation(u"YY-1"_s);
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // Before confirming, only the confirm side is enabled.
    EXPECT_TRUE(w.BtnCheck->isEnabled());
    EXPECT_FALSE(w.mnNoCheck->isEnabled());
    ui.expectBox(kBoxTitle, u"确认成功！"_s);
    trigger(w.mnCheck);
    // Confirming sets DanjuFlags to 2, CheckMan to the operator, and one log row that names the
    // number.
    EXPECT_EQ(flags(id), 2);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '确认预约单号：YY-1'"_s).toInt(), 1);
    EXPECT_FALSE(w.mnCheck->isEnabled());
    ui.expectBox(kBoxTitle, u"反确认成功！"_s);
    trigger(w.mnNoCheck);
    EXPECT_EQ(flags(id), 0);
    // Unconfirming returns DanjuFlags to 0 and CheckMan to NULL.
    EXPECT_TRUE(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());

    // With writes to CarRepInfo refused, the action is called directly to get the exact failure
    // text that the window must show in its box.
    refuseWrites(u"CarRepInfo"_s, u"blocked"_s);
    const QString failure = documents::ApplyDocumentAction(id, documents::DocumentAction::Audit);
    ASSERT_FALSE(failure.isEmpty());
    ui.expectBox(kBoxTitle, failure);
    trigger(w.mnCheck);
    // The failed confirm leaves the flags as they were.
    EXPECT_EQ(flags(id), 0);
    EXPECT_TRUE(ui.allConsumed());
}

// The checks before the cancellation, refund and transfer dialogs, each with its message.
TEST_F(YuyueActionsDbTest, MoneyDialogsRefuseByState) {
    // The three rows differ only in DanjuFlags: 0, 64 and 8.
    const qint64 open = addReservation(u"YY-1"_s);
    const qint64 takenUp = addReservation(u"YY-2"_s, 64);
    const qint64 collected = addReservation(u"YY-3"_s, 8);
    ScriptedUi ui;
    TFrmYuyueDan w(open, nullptr, {}, 0, {});
    // The open reservation's refund is refused for lack of a deposit, and its transfer for lack of
    // the right.
    ui.expectBox(kBoxTitle, u"未收取定金，不能退定金操作！"_s);
    w.BtnTuiyajin->click();
    ui.expectBox(kBoxTitle, u"你没有权限操作！"_s);
    w.BtnZujin->click();

    TFrmYuyueDan t(takenUp, nullptr, {}, 0, {});
    // Taken up, value 64: cancelling is refused.
    ui.expectBox(kBoxTitle, u"已经租赁不能取消！"_s);
    t.BtnQuxiao->click();

    // Once power 202700 is granted and the operator logs in again, the transfer button reaches its
    // state checks: no deposit on the taken-up one, and not yet rented on the collected one.
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 202700)"_s);
    loginAs(u"0001"_s);
    ui.expectBox(kBoxTitle, u"未收取定金，不能定金转移租金操作！"_s);
    t.BtnZujin->click();
    TFrmYuyueDan c(collected, nullptr, {}, 0, {});
    ui.expectBox(kBoxTitle, u"未租赁不能转移！"_s);
    c.BtnZujin->click();

    // Without the right to change a taken-up reservation, the gate refuses first.
    login(ids({core::QxYuyueQuxiao}), u"0002"_s);
    // Windows t and w were opened under 0001, yet the refusals follow 0002, who holds only the
    // cancel right: the taken-up gate speaks first, then the refund's right check.
    ui.expectBox(kBoxTitle, u"已经租赁使用不能在修改！"_s);
    t.BtnQuxiao->click();
    ui.expectBox(kBoxTitle, u"你没有权限操作此功能！"_s);
    w.BtnTuiyajin->click();
    EXPECT_TRUE(ui.allConsumed());
}

// A reservation that is not saved yet: every action does nothing and shows nothing.
TEST_F(YuyueActionsDbTest, UnsavedReservationActsOnNothing) {
    ScriptedUi ui;
    // FixNum -1 is an unsaved reservation.
    TFrmYuyueDan w(-1, nullptr, {}, 0, {});
    w.YajinMoneys->setText(u"500"_s);
    // Even with a deposit typed, each button below returns without a box or dialog.
    for (QPushButton* b : {w.BtnYayin, w.BtnQuxiao, w.BtnTuiyajin, w.BtnZujin, w.btnGen, w.btnGai, w.btnTel})
        b->click();
    for (QAction* a : {w.mnPrintMount, w.mnFee, w.N1, w.MenuItem1, w.N4, w.mnCheck})
        a->trigger();
    w.DelClick();
    // shown() lists every box and dialog; it is empty here.
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The reservation prints with the print right; the cancellation and refund sheets wait for
// their stage.
TEST_F(YuyueActionsDbTest, PrintsAndTheirChecks) {
    // The layout and the shipped reports must be registered before any print can find them.
    reservations::RegisterReservationPrintLayout();
    core::InstallShippedReports();
    const qint64 id = addReservation(u"YY-1"_s);
    QStringList printed;
    // The hook stands in for the printer: it keeps every text of the document and reports it as
    // printed.
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // mnFee waits for a cancellation and N1 for a refund; on an open reservation both are refused
    // and nothing is printed.
    ui.expectBox(kBoxTitle, u"未预约取消，不能打印！"_s);
    trigger(w.mnFee);
    ui.expectBox(kBoxTitle, u"未收退定金，不能打印！"_s);
    trigger(w.N1);
    EXPECT_TRUE(printed.isEmpty());

    trigger(w.mnPrintMount);
    // Dates print as yyyy-MM-dd HH:mm joined by 至, and money with two decimals.
    for (const QString& text : {u"预约单"_s, u"单号：YY-1"_s, u"门店：一号店"_s, u"钱七"_s, u"粤A00001"_s,
                                u"2026-12-05 10:00 至 2026-12-07 10:00"_s, u"500.00"_s, u"3000.00"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    // One print raises PrintNum from 0 to 1.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), 1);
    EXPECT_TRUE(ui.allConsumed());
}

// The reservation's messages queue its customer's text with the reservation's own figures: its
// number, plate, period, price and deposit, as the templates name them.
TEST_F(YuyueActionsDbTest, MessagesQueueTheReservationsFigures) {
    const qint64 id = addReservation(u"YY-1"_s);
    // 500.5 makes the two-decimal formatting show up as 500.50.
    exec(u"UPDATE CarRepInfo SET SumShoukMoney = 500.5, SyYajinMoney = 500.5, BaotingNote = '改期' WHERE FixNum = ?"_s,
         {id});
    // One template uses every placeholder and is stored in both YuyueDx and YuyueQxoDx, so both
    // menu items yield the same text.
    const QString text = u"&客户名称&:&单号& &车牌号& &租赁期限& &租赁单价& &已收定金& &剩余定金& &取消说明&"_s;
    exec(u"UPDATE SysSetInfo SET YuyueDx = ?, YuyueQxoDx = ? WHERE Infocode = 1"_s, {text, text});
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // Each item opens TFrmPlmsg with the reservation's customer as the only recipient and submits.
    for (QAction* item : {w.MenuItem1, w.N4}) {
        ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
            auto& f = static_cast<customers::TFrmPlmsg&>(d);
            EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
            EXPECT_EQ(f.lblCount->text(), u"已选择1位接收人"_s);
            f.btnSubmit->click();
            return d.result();
        });
        ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
        trigger(item);
    }
    EXPECT_TRUE(ui.allConsumed());
    // Traced: &租赁单价& 180 becomes 180.00, &已收定金& and &剩余定金& 500.5 become 500.50, and &取消说明& is
    // BaotingNote.
    const QString expected = u"钱七:YY-1 粤A00001 2026-12-05 10:00 至 2026-12-07 10:00 180.00 500.50 500.50 改期"_s;
    // Both queued rows carry the reservation number as YewuCode and the customer's mobile as
    // haoma.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE nr = ? AND YewuCode = 'YY-1' AND haoma = '13700000000'"_s,
                     {expected})
                  .toInt(),
              2);
    // The two rows differ in dxlx, one type for each menu item.
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT dxlx) FROM dx"_s).toInt(), 2);
}

// 删除 asks first; a deleted reservation leaves a new one in the window.
TEST_F(YuyueActionsDbTest, DeleteAsksFirst) {
    const qint64 id = addReservation(u"YY-1"_s);
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    // Answering No leaves the row; Yes deletes it, logs 彻底删除, and resets the window to an unsaved
    // reservation with FixNum -1, an empty number and delete disabled.
    ui.expectBox(u"询问"_s, u"确定要删除预约单 YY-1 吗？删除后不能恢复！"_s, QMessageBox::No);
    w.BtnDel->click();
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    ui.expectBox(u"询问"_s, u"确定要删除预约单 YY-1 吗？删除后不能恢复！"_s, QMessageBox::Yes)
        .expectBox(kBoxTitle, u"删除成功！"_s);
    w.BtnDel->click();
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '彻底删除预约单号：YY-1'"_s).toInt(), 1);
    EXPECT_EQ(w.currentId(), -1);
    EXPECT_TRUE(w.CarCode->text().isEmpty());
    EXPECT_FALSE(w.BtnDel->isEnabled());
    EXPECT_TRUE(ui.allConsumed());
}

// The status line of a saved reservation, read from its row.
TEST_F(YuyueActionsDbTest, StatusLineReadsTheRow) {
    const qint64 id = addReservation(u"YY-1"_s, 8);
    // Collected (value 8), 200 refunded and 300 left, so the text names the remainder as 300.00元.
    exec(u"UPDATE CarRepInfo SET YTYajinMoney = 200, SyYajinMoney = 300 WHERE FixNum = ?"_s, {id});
    ScriptedUi ui;
    TFrmYuyueDan w(id, nullptr, {}, 0, {});
    EXPECT_EQ(w.LabelFlag->text(), u"定金已收(剩余300.00元)、未租赁"_s);
    // The tooltip repeats the whole text.
    EXPECT_EQ(w.LabelFlag->toolTip(), w.LabelFlag->text());
}

// The status line's text for the states a reservation goes through.
TEST(ReservationStatusText, NamesDepositAndRental) {
    // Each case gives the state's flags, money strings and two booleans, and the expected text.
    struct Case {
        int flags;
        const char *collected, *refunded, *remaining;
        bool transferred, takenUp;
        const char16_t* text;
    } cases[] = {
        {0, "0", "0", "0", false, false, u"定金未收、未租赁"},
        {8, "0", "0", "500", false, false, u"定金已收、未租赁"},
        {8, "0", "200", "300", false, false, u"定金已收(剩余300.00元)、未租赁"},
        {8, "0", "500", "0", false, false, u"定金已退、未租赁"},
        {8 | 4, "50", "450", "0", false, false, u"定金已退、另收:50.00元、已取消"},
        {0 | 4, "0", "0", "0", false, false, u"定金未收、已取消"},
        {8 | 64, "0", "500", "0", true, true, u"定金已转租金、已租赁"},
        {8 | 64 | 4, "0", "0", "500", false, true, u"定金已收、已租赁"},
    };
    // Traced examples: value 8 with 200 refunded and 300 remaining shows the remainder; 8 with 500
    // refunded shows 已退; the last case carries value 4 yet shows 已租赁, because takenUp is set.
    for (const Case& c : cases) {
        reservations::ReservationState s;
        s.danjuFlags = c.flags;
        s.collected = m(c.collected);
        s.refunded = m(c.refunded);
        s.remaining = m(c.remaining);
        s.transferred = c.transferred;
        s.takenUp = c.takenUp;
        EXPECT_EQ(reservations::ReservationStatusText(s), QString::fromUtf16(c.text));
    }
}
