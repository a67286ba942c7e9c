// The saves of the four document windows (rental order, reservation, long-term order, affiliation
// contract) merge what the operator typed with what was written since the window loaded the
// document: the window's own receipts and prints never make its save fail, a colleague's print,
// receipt or save of another field is kept, and only a field the colleague changed too refuses the
// save, keeping the input on screen and offering the document as stored.

#include "finance/ReceiptTestData.h"
#include "DocumentKinds.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"
#include "support/MoneyLiteral.h"

#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/ProcRegistry.h"
#include "db/RowVersion.h"
#include "documents/DocumentActions.h"
#include "documents/server/DocumentFlags.h"
#include "documents/DocumentWindow.h"
#include "documents/server/DocumentMarks.h"
#include "documents/server/DocumentSave.h"
#include "finance/UntFinSyInfo.h"
#include "longterm/UntChangZu.h"
#include "longterm/UntGuaKao.h"
#include "longterm/server/GuakaoSave.h"
#include "longterm/server/OrderSave.h"
#include "platform/report/ReportPrint.h"
#include "rental/UntFixMain.h"
#include "reservations/UntYuyueDan.h"
#include "reservations/server/ReservationSave.h"

#include <QComboBox>
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;
using testsupport::ScriptedUi;

namespace {

using testsupport::Kind;
using testsupport::kKinds;
using testsupport::nameOf;

const QDateTime kWindowSavesNow(QDate(2026, 12, 1), QTime(9, 45));
const QString kTitle = u"系统提示"_s;
const QString kSaved = u"保存成功！"_s;
const QString kReopen = u"单据已被其他用户修改，请重新打开\n是否重新打开？未保存的修改将放弃！"_s;

// The four windows, each on a document saved before as its window saves it.



// What the window's own operator does between typing and saving.
enum class Own { DepositReceipt, RentReceipt, Print };

struct OwnCase {
    Kind kind;
    const char* control; // the button or menu item
    Own what;
};

const OwnCase kOwnCases[] = {
    {Kind::Rental, "btnDeposit", Own::DepositReceipt},
    {Kind::Rental, "btnRent", Own::RentReceipt},
    {Kind::Rental, "N_PrintContract", Own::Print},
    {Kind::Reservation, "BtnYayin", Own::DepositReceipt},
    {Kind::Reservation, "mnPrintMount", Own::Print},
    {Kind::LongTerm, "btnYayin", Own::DepositReceipt},
    {Kind::LongTerm, "btnShouyin", Own::RentReceipt},
    {Kind::LongTerm, "N_PrintContract", Own::Print},
    {Kind::Affiliation, "N_PrintContract", Own::Print},
};

// What a colleague at another workstation writes on the document meanwhile.
enum class Colleague { Print, Receipt, SavesAnotherField };

const char* nameOf(Colleague c) {
    switch (c) {
    case Colleague::Print:
        return "colleague's print";
    case Colleague::Receipt:
        return "colleague's receipt";
    case Colleague::SavesAnotherField:
        return "colleague's save of another field";
    }
    return "";
}

QPlainTextEdit* notesOf(QWidget* w) {
    return w->findChild<QPlainTextEdit*>(u"Notes"_s);
}

QLineEdit* phoneOf(QWidget* w) {
    return w->findChild<QLineEdit*>(u"UserTele"_s);
}

// Clicks the button, or triggers the menu item, of that name.
void press(QWidget* w, const char* name) {
    const QString control = QString::fromLatin1(name);
    if (auto* button = w->findChild<QAbstractButton*>(control)) {
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        return;
    }
    auto* item = w->findChild<QAction*>(control);
    ASSERT_TRUE(item) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
}

} // namespace

class WindowSavesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kWindowSavesNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV'), ('粤A00002', '汉EV'), "
             "('粤A00003', '唐EV'), ('粤A00004', '宋EV')"_s);
        platform::report::setPrintHook([](const platform::report::ReportDocument&, platform::report::PrintMode) {
            return platform::report::PrintOutcome::Printed;
        });
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        testsupport::deleteWindows<reservations::TFrmYuyueDan>();
        testsupport::deleteWindows<longterm::TFrmChangZu>();
        testsupport::deleteWindows<longterm::TFrmGuaKao>();
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // A document of the kind as its window saved it: a customer, a car and a period, its deposit
    // and rent asked but not taken. The documents of earlier cases are gone, so none books the car.
    qint64 create(Kind kind) {
        exec(u"DELETE FROM FinSyInfo"_s);
        exec(u"DELETE FROM CarRepInfo"_s);
        DocumentRecord r;
        r.DepartID = store;
        r.CarDate = kWindowSavesNow;
        r.UserName = u"李四"_s;
        r.MobilePhone = u"13800000001"_s;
        r.UserTele = u"020-1111"_s;
        r.QixianType = u"按天短租"_s;
        r.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
        r.CarEndDate = QDateTime(QDate(2026, 12, 4), QTime(10, 0));
        r.CarDayPrice = Money::parse(u"200"_s);
        r.ZujinMoneys = Money::parse(u"400"_s);
        r.YajinMoneys = Money::parse(u"500"_s);
        r.KDSumMoney = Money::parse(u"900"_s);
        switch (kind) {
        case Kind::Rental:
            r.CarCPH = u"粤A00001"_s;
            return documents::server::P_RepZulinInfoSave(conn(), r, u"ADMIN"_s).fixNum;
        case Kind::Reservation:
            r.CarCPH = u"粤A00002"_s;
            r.ZujinMoneys.reset();
            r.KDSumMoney.reset();
            return reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"ADMIN"_s).fixNum;
        case Kind::LongTerm:
            r.CarCPH = u"粤A00003"_s;
            r.QixianType = u"包月"_s;
            r.CarDayPrice.reset();
            r.CarBeginDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
            r.CarEndDate = QDateTime(QDate(2027, 2, 28), QTime(0, 0));
            return longterm::server::P_RepChangzuInfoSave(conn(), r, {}, u"ADMIN"_s).fixNum;
        case Kind::Affiliation:
            return createContract();
        }
        return 0;
    }
    // The affiliation contract, saved by position as its window saves a new one.
    qint64 createContract() {
        db::StoredProc p(conn(), longterm::server::kGuakaoSave);
        p.refreshParameters();
        const std::pair<int, QVariant> values[] = {
            {1, -1}, {3, 3}, {4, 0}, {5, u"2026-12-01 09:40"_s}, {6, u"ADMIN"_s}, {7, store}, {8, u"王车主"_s},
            {10, u"13900000000"_s}, {13, u"020-1111"_s}, {14, u"粤A00004"_s}, {21, u"租赁费比列"_s},
            {22, u"2026-12-01"_s}, {23, u"2027-11-30"_s}, {27, u"30"_s}};
        for (const auto& [position, value] : values)
            p.setValue(position, value);
        p.exec();
        return p.value(1).toLongLong();
    }
    QWidget* open(Kind kind, qint64 id) { return testsupport::openDocumentWindow(kind, id); }

    // The receipt dialog, when it opens next, paid in cash: the deposit as asked, or `typed`.
    void payInCash(ScriptedUi& ui, const QString& typed = {}) {
        ui.expectDialog(u"TFrmFinSyInfo"_s, [=, this](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
            if (!typed.isEmpty())
                f.SumMoneys->setText(typed);
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return d.result();
        });
        ui.expectBox(kTitle, kSaved);
    }

    // What the colleague writes, at the other workstation.
    void colleagueWrites(db::Connection& at, Colleague what, qint64 id) {
        switch (what) {
        case Colleague::Print:
            documents::server::RecordDocumentPrint(at, id, u"0002"_s, kWindowSavesNow);
            break;
        case Colleague::Receipt: // as a receipt writes the document: the bit and the totals
            testsupport::seedExec(
                at,
                u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8, SumShoukMoney = 500, SyYajinMoney = 500 "
                "WHERE FixNum = ?"_s,
                {id});
            break;
        case Colleague::SavesAnotherField:
            testsupport::seedExec(at, u"UPDATE CarRepInfo SET UserTele = '020-8888' WHERE FixNum = ?"_s, {id});
            break;
        }
    }
    // Whether the colleague's write is still stored.
    bool colleaguesWriteKept(Colleague what, qint64 id) {
        switch (what) {
        case Colleague::Print:
            return column(id, "PrintNum").toInt() == 1 && (column(id, "DanjuFlags").toInt() & 1);
        case Colleague::Receipt:
            return (column(id, "DanjuFlags").toInt() & 8) && Money::fromDb(column(id, "SumShoukMoney")) == m("500");
        case Colleague::SavesAnotherField:
            return column(id, "UserTele").toString() == u"020-8888"_s;
        }
        return false;
    }

    QVariant column(qint64 id, const char* name) {
        return scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(QLatin1String(name)), {id});
    }

    int store = 0;
    int cash = 0;
};

// The window's own receipt or print between typing a note and saving it: the save goes through,
// with the note and with what the receipt or print recorded.
TEST_F(WindowSavesDbTest, OwnReceiptOrPrintThenSaveSaves) {
    for (const OwnCase& c : kOwnCases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + c.control);
        ScriptedUi ui;
        const qint64 id = create(c.kind);
        QWidget* w = open(c.kind, id);
        notesOf(w)->setPlainText(u"客户要儿童座椅"_s);
        if (c.what == Own::DepositReceipt)
            payInCash(ui);
        else if (c.what == Own::RentReceipt)
            payInCash(ui, u"100"_s);
        press(w, c.control);

        ui.expectBox(kTitle, kSaved);
        press(w, "btnSave");
        EXPECT_TRUE(ui.allConsumed());
        EXPECT_EQ(column(id, "Notes").toString(), u"客户要儿童座椅"_s);
        switch (c.what) {
        case Own::DepositReceipt:
            EXPECT_EQ(column(id, "DanjuFlags").toInt() & 8, 8);
            break;
        case Own::RentReceipt:
            EXPECT_EQ(Money::fromDb(column(id, "SumShoukMoney")), m("100"));
            break;
        case Own::Print:
            EXPECT_EQ(column(id, "PrintNum").toInt(), 1);
            break;
        }
        delete w;
    }
}

// A colleague prints, takes money or saves another field while the window holds a typed note: the
// save goes through and keeps what the colleague wrote; the window then shows the document as
// stored and merges its next save from there.
TEST_F(WindowSavesDbTest, ColleaguesPrintReceiptOrOtherFieldIsKept) {
    for (const Kind kind : kKinds) {
        for (const Colleague what : {Colleague::Print, Colleague::Receipt, Colleague::SavesAnotherField}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", " + nameOf(what));
            ScriptedUi ui;
            const qint64 id = create(kind);
            QWidget* w = open(kind, id);
            notesOf(w)->setPlainText(u"客户要儿童座椅"_s);
            colleagueWrites(otherWorkstation(), what, id);

            ui.expectBox(kTitle, kSaved);
            press(w, "btnSave");
            EXPECT_TRUE(ui.allConsumed());
            EXPECT_EQ(column(id, "Notes").toString(), u"客户要儿童座椅"_s);
            EXPECT_TRUE(colleaguesWriteKept(what, id));
            EXPECT_EQ(phoneOf(w)->text(), column(id, "UserTele").toString()) << "the window shows what is stored";

            // Saved once, the window merges against what that save stored.
            testsupport::seedExec(otherWorkstation(), u"UPDATE CarRepInfo SET UserTele = '020-9999' WHERE FixNum = ?"_s,
                                  {id});
            notesOf(w)->setPlainText(u"客户要两个儿童座椅"_s);
            ui.expectBox(kTitle, kSaved);
            press(w, "btnSave");
            EXPECT_TRUE(ui.allConsumed());
            EXPECT_EQ(column(id, "Notes").toString(), u"客户要两个儿童座椅"_s);
            EXPECT_EQ(column(id, "UserTele").toString(), u"020-9999"_s);
            delete w;
        }
    }
}

// A colleague changed the very field the operator changed: the save is refused with nothing
// written and what was typed stays on screen; asked whether to open the document again, No keeps
// the input, Yes shows the colleague's value, and the operator's next save goes through.
TEST_F(WindowSavesDbTest, ColleagueChangedTheSameFieldRefusesAndOffersTheStoredDocument) {
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        ScriptedUi ui;
        const qint64 id = create(kind);
        QWidget* w = open(kind, id);
        notesOf(w)->setPlainText(u"我的备注"_s);
        phoneOf(w)->setText(u"020-2222"_s);
        testsupport::seedExec(otherWorkstation(), u"UPDATE CarRepInfo SET Notes = '他人备注' WHERE FixNum = ?"_s, {id});

        ui.expectBox(kTitle, kReopen, QMessageBox::No);
        press(w, "btnSave");
        EXPECT_EQ(notesOf(w)->toPlainText(), u"我的备注"_s);
        EXPECT_EQ(phoneOf(w)->text(), u"020-2222"_s);
        EXPECT_EQ(column(id, "Notes").toString(), u"他人备注"_s);
        EXPECT_EQ(column(id, "UserTele").toString(), u"020-1111"_s) << "nothing of the refused save is written";

        ui.expectBox(kTitle, kReopen, QMessageBox::Yes);
        press(w, "btnSave");
        EXPECT_EQ(notesOf(w)->toPlainText(), u"他人备注"_s);
        EXPECT_EQ(phoneOf(w)->text(), u"020-1111"_s);

        notesOf(w)->setPlainText(u"我的备注"_s);
        ui.expectBox(kTitle, kSaved);
        press(w, "btnSave");
        EXPECT_TRUE(ui.allConsumed());
        EXPECT_EQ(column(id, "Notes").toString(), u"我的备注"_s);
        delete w;
    }
}

// The colleague's write is still in its transaction when the operator saves: the save waits for
// it and then merges with what it committed, refusing only when both changed the same field.
TEST_F(WindowSavesDbTest, ASaveWaitingForAColleaguesWriteMergesWithIt) {
    if (!isPostgres())
        GTEST_SKIP() << "two workstations at once need PostgreSQL";
    for (const Kind kind : kKinds) {
        for (const bool sameField : {false, true}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (sameField ? ", same field" : ", another field"));
            ScriptedUi ui;
            const qint64 id = create(kind);
            QWidget* w = open(kind, id);
            notesOf(w)->setPlainText(u"我的备注"_s);
            std::atomic<bool> holding{false};
            QString failure;
            std::thread colleague([&] {
                try {
                    auto desk = testsupport::openSecondConnection(conn());
                    db::Transaction tx(*desk);
                    desk->sanctionGuardedWrites(); // the colleague's writer, held open
                    desk->exec(sameField ? u"UPDATE CarRepInfo SET Notes = '他人备注' WHERE FixNum = ?"_s
                                         : u"UPDATE CarRepInfo SET UserTele = '020-8888' WHERE FixNum = ?"_s,
                               {id});
                    holding = true;
                    QThread::msleep(300);
                    tx.commit();
                } catch (const db::Error& e) {
                    failure = e.text();
                    holding = true;
                }
            });
            while (!holding)
                QThread::msleep(5);
            ui.expectBox(kTitle, sameField ? kReopen : kSaved, sameField ? QMessageBox::No : QMessageBox::Ok);
            press(w, "btnSave");
            colleague.join();
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
            EXPECT_TRUE(ui.allConsumed());
            EXPECT_EQ(column(id, "Notes").toString(), sameField ? u"他人备注"_s : u"我的备注"_s);
            EXPECT_EQ(column(id, "UserTele").toString(), sameField ? u"020-1111"_s : u"020-8888"_s);
            delete w;
        }
    }
}

// Another workstation holds the document's row longer than the database waits for it: each window
// shows the database layer's refusal as it is (not a failure to look up in the error file), keeps
// what was typed and writes nothing.
TEST_F(WindowSavesDbTest, ALockRefusalIsShownAsItIs) {
    if (!isPostgres())
        GTEST_SKIP() << "a row held at another workstation needs PostgreSQL";
    conn().scalar(u"SELECT set_config('lock_timeout', '200ms', false)"_s);
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        ScriptedUi ui;
        const qint64 id = create(kind);
        QWidget* w = open(kind, id);
        notesOf(w)->setPlainText(u"我的备注"_s);
        auto desk = testsupport::openSecondConnection(conn());
        db::Transaction holding(*desk);
        testsupport::seedExec(*desk, u"UPDATE CarRepInfo SET UserTele = '020-8888' WHERE FixNum = ?"_s, {id});
        // What the database layer refuses a wait for the row with.
        QString refusal;
        try {
            db::Transaction probe(conn());
            db::lockRow(conn(), u"CarRepInfo"_s, u"FixNum"_s, id);
        } catch (const db::Refused& e) {
            refusal = e.message();
        }
        ASSERT_FALSE(refusal.isEmpty());

        ui.expectBox(kTitle, refusal);
        press(w, "btnSave");
        EXPECT_TRUE(ui.allConsumed());
        EXPECT_EQ(notesOf(w)->toPlainText(), u"我的备注"_s);
        holding.commit();
        EXPECT_TRUE(column(id, "Notes").toString().isEmpty());
        delete w;
    }
}

// A document voided from its window is shown as stored: its state reads 已作废, its fields take
// no input and it cannot be saved again.
TEST_F(WindowSavesDbTest, AVoidedDocumentIsShownVoidAndTakesNoInput) {
    const struct {
        Kind kind;
        QString caption;
        int docKind;
    } cases[] = {{Kind::Rental, u"租赁单"_s, documents::server::KindRental},
                 {Kind::LongTerm, u"长租单"_s, documents::server::KindLongTerm},
                 {Kind::Affiliation, u"挂靠合同"_s, documents::server::KindAffiliation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        const qint64 id = create(c.kind);
        QWidget* w = open(c.kind, id);
        ASSERT_NE(w, nullptr);
        const QString number = w->findChild<QLineEdit*>(u"CarCode"_s)->text();
        ScriptedUi ui;
        ui.expectBox(kTitle, u"确定要作废%1 %2 吗？"_s.arg(c.caption, number), QMessageBox::Yes);
        ui.expectBox(kTitle, documents::DocumentActionDoneText(documents::DocumentAction::Void, c.docKind));
        w->findChild<QAction*>(u"N_Void"_s)->trigger();
        EXPECT_EQ(column(id, "DanjuFlags").toInt() & 4, 4);
        EXPECT_EQ(w->findChild<QLabel*>(u"LabelFlag"_s)->text(), u"已作废"_s);
        for (const QString& field : {u"UserName"_s, u"CarCPH"_s, u"DepartID"_s})
            EXPECT_FALSE(w->findChild<QWidget*>(field)->isEnabled()) << field.toStdString();
        EXPECT_FALSE(w->findChild<QPushButton*>(u"btnSave"_s)->isEnabled());
        delete w;
    }
}

// A customer type, identity document, source or use stored on a document that its list no longer
// offers (renamed or removed since) is shown as stored, and the next save keeps it.
TEST_F(WindowSavesDbTest, AStoredTextItsListNoLongerOffersIsShownAndKept) {
    const std::pair<const char*, QString> stored[] = {
        {"UserType", u"旧会员"_s}, {"ZhengjianType", u"旧证件"_s}, {"InfoCome", u"旧渠道"_s}, {"Yongtu", u"旧用途"_s}};
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        const qint64 id = create(kind);
        for (const auto& [columnName, text] : stored)
            exec(u"UPDATE CarRepInfo SET %1 = ? WHERE FixNum = ?"_s.arg(QString::fromLatin1(columnName)), {text, id});
        QWidget* w = open(kind, id);
        int shown = 0;
        for (const auto& [columnName, text] : stored)
            if (auto* combo = w->findChild<QComboBox*>(QString::fromLatin1(columnName))) {
                EXPECT_EQ(combo->currentText(), text) << columnName;
                ++shown;
            }
        EXPECT_GT(shown, 0);
        notesOf(w)->setPlainText(u"客户要儿童座椅"_s);
        ScriptedUi ui;
        ui.expectBox(kTitle, kSaved);
        press(w, "btnSave");
        EXPECT_TRUE(ui.allConsumed());
        for (const auto& [columnName, text] : stored)
            EXPECT_EQ(column(id, columnName).toString(), text) << columnName;
        delete w;
    }
}

// The staff lists offer only people on duty: a person who left since stays on the document when
// the window saves a note.
TEST_F(WindowSavesDbTest, APersonWhoLeftStaysOnANoteOnlySave) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name, UserClass, I_signed) VALUES ('P9', '赵九', 31, 0)"_s);
    const char* staff[] = {"YewuMan", "YewuMan2", "JSMan", "DaijiaMan", "DaijiaMan2", "YancheMan"};
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        const qint64 id = create(kind);
        exec(u"UPDATE CarRepInfo SET YewuMan = 'P9', YewuMan2 = 'P9', JSMan = 'P9', DaijiaMan = 'P9', "
             "DaijiaMan2 = 'P9', YancheMan = 'P9' WHERE FixNum = ?"_s,
             {id});
        ScriptedUi ui;
        QWidget* w = open(kind, id);
        notesOf(w)->setPlainText(u"客户要儿童座椅"_s);
        ui.expectBox(kTitle, kSaved);
        press(w, "btnSave");
        EXPECT_TRUE(ui.allConsumed());
        EXPECT_EQ(column(id, "Notes").toString(), u"客户要儿童座椅"_s);
        for (const char* name : staff)
            EXPECT_EQ(column(id, name).toString(), u"P9"_s) << name;
        delete w;
    }
}
