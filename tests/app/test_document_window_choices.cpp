// What the four document windows (rental order, reservation, long-term order, affiliation contract)
// do when the clerk changes nothing: a picker closed without a choice changes nothing, a field only
// passed through re-reads and recomputes nothing, so the window holds no unsaved input it would
// ask about, and after a refused receipt the window shows the document as stored now and closes
// without asking.

#include "finance/ReceiptTestData.h"
#include "DocumentKinds.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"
#include "support/MoneyLiteral.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/ProcRegistry.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentSave.h"
#include "documents/UntFixOnther.h"
#include "fleet/FixPmxhSelect.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinSyInfo.h"
#include "longterm/UntChangZu.h"
#include "longterm/UntGuaKao.h"
#include "longterm/server/GuakaoSave.h"
#include "longterm/server/OrderSave.h"
#include "rental/UntFixMain.h"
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

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;
using testsupport::ScriptedUi;

// Named, so that its names do not meet those of the other tests built in the same batch.
namespace windowchoices {

namespace {

using testsupport::Kind;
using testsupport::kKinds;
using testsupport::nameOf;

const QDateTime kChoicesNow(QDate(2026, 12, 1), QTime(9, 45));



// Each kind's car, as the register held it when the document was written.
QString carName(Kind kind) {
    switch (kind) {
    case Kind::Rental:
        return u"秦EV"_s;
    case Kind::Reservation:
        return u"汉EV"_s;
    case Kind::LongTerm:
        return u"唐EV"_s;
    case Kind::Affiliation:
        return u"宋EV"_s;
    }
    return {};
}

QString plateOf(Kind kind) {
    switch (kind) {
    case Kind::Rental:
        return u"粤A00001"_s;
    case Kind::Reservation:
        return u"粤A00002"_s;
    case Kind::LongTerm:
        return u"粤A00003"_s;
    case Kind::Affiliation:
        return u"粤A00004"_s;
    }
    return {};
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The window on screen and active, as the clerk works in it.
void activate(QWidget* w) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Every value the window shows in its fields, by field name.
QMap<QString, QString> shownValues(QWidget* w) {
    QMap<QString, QString> values;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty() && !qobject_cast<QComboBox*>(e->parentWidget()))
            values.insert(e->objectName(), e->text());
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (!c->objectName().isEmpty())
            values.insert(c->objectName(), c->currentText());
    for (QPlainTextEdit* m : w->findChildren<QPlainTextEdit*>())
        values.insert(m->objectName(), m->toPlainText());
    return values;
}

// The fields whose value differs, for the failure message.
std::string differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            out << u"%1: \"%2\" -> \"%3\""_s.arg(it.key(), it.value(), after.value(it.key()));
    return out.join(u"; "_s).toStdString();
}

template <class Field>
Field* field(QWidget* w, const char* name) {
    return w->findChild<Field*>(QString::fromLatin1(name));
}

// Types over the field's text as the clerk does (QTest types no Chinese).
void typeOver(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The pick button at the end of the edit.
QAction* pickButton(QLineEdit* edit) {
    const QList<QAction*> actions = edit->actions();
    return actions.isEmpty() ? nullptr : actions.constLast();
}

// The car picker dropped under the plate by its pick button.
fleet::TCarPicker* dropCarPicker(QWidget* w) {
    auto* plate = field<QLineEdit>(w, "CarCPH");
    QTest::mouseClick(plate, Qt::LeftButton);
    QAction* pick = pickButton(plate);
    if (!pick)
        return nullptr;
    pick->trigger();
    for (fleet::TCarPicker* picker : plate->findChildren<fleet::TCarPicker*>())
        if (picker->isVisible())
            return picker;
    return nullptr;
}

// A modal picker as exec shows it: it takes the focus from the window, and is closed without a
// choice.
int closedWithoutAChoice(QDialog& d) {
    d.show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.hide();
    return int(QDialog::Rejected);
}

} // namespace

class WindowChoicesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kChoicesNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, DayMaxLichen, ChaoliPrice, YajinMoneys, DuanzuMoneys, "
             "CarFlag, DepartID) VALUES ('粤A00001', '秦EV', '白色', 200, 1, 500, 200, 0, ?), "
             "('粤A00002', '汉EV', '白色', 200, 1, 500, 200, 0, ?), ('粤A00003', '唐EV', '白色', 200, 1, 500, 200, 0, ?), "
             "('粤A00004', '宋EV', '白色', 200, 1, 500, 200, 0, ?), ('粤B00009', '元EV', '蓝色', 180, 0.8, 800, 260, 0, ?)"_s,
             {store, store, store, store, store});
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag) "
             "VALUES ('K001', '李四', '13800000001', 0, 0)"_s);
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        testsupport::deleteWindows<reservations::TFrmYuyueDan>();
        testsupport::deleteWindows<longterm::TFrmChangZu>();
        testsupport::deleteWindows<longterm::TFrmGuaKao>();
        flushDeletes();
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // A document of the kind as its window wrote it: the customer, the car as the register held it
    // then, a period, its deposit and rent asked but not taken. The documents of earlier cases are
    // gone, so none books the car.
    qint64 create(Kind kind) {
        exec(u"DELETE FROM FinSyInfo"_s);
        exec(u"DELETE FROM CarRepInfo"_s);
        exec(u"UPDATE CarListInfo SET CarName = ?, CarYanse = '白色', DayMaxLichen = 200, ChaoliPrice = 1, "
             "YajinMoneys = 500 WHERE CarCPH = ?"_s,
             {carName(kind), plateOf(kind)});
        DocumentRecord r;
        r.DepartID = store;
        r.CarDate = kChoicesNow;
        r.CustomCode = u"K001"_s;
        r.UserName = u"李四"_s;
        r.MobilePhone = u"13800000001"_s;
        r.QixianType = u"按天短租"_s;
        r.CarCPH = plateOf(kind);
        r.CarName = carName(kind);
        r.CarYanse = u"白色"_s;
        r.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
        r.CarEndDate = QDateTime(QDate(2026, 12, 4), QTime(10, 0));
        r.CarDayPrice = m("200");
        r.DayMaxLichen = m("200");
        r.LichenPrice = m("1");
        r.ZujinMoneys = m("400");
        r.YajinMoneys = m("500");
        r.KDSumMoney = m("900");
        switch (kind) {
        case Kind::Rental:
            return documents::server::P_RepZulinInfoSave(conn(), r, u"ADMIN"_s).fixNum;
        case Kind::Reservation:
            r.ZujinMoneys.reset();
            r.KDSumMoney.reset();
            r.YjYajinMoneys = m("500");
            return reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"ADMIN"_s).fixNum;
        case Kind::LongTerm:
            r.QixianType = u"包月"_s;
            r.CarDayPrice.reset();
            r.CarBeginDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
            r.CarEndDate = QDateTime(QDate(2027, 2, 28), QTime(0, 0));
            r.KDSumMoney = longterm::server::ChangzuContractTotal(r.YajinMoneys, r.ZujinMoneys, std::nullopt, r.QixianType,
                                                                  r.CarBeginDate, r.CarEndDate);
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
            {10, u"13900000000"_s}, {13, u"020-1111"_s}, {14, plateOf(Kind::Affiliation)}, {16, carName(Kind::Affiliation)},
            {17, u"白色"_s}, {21, u"租赁费比列"_s}, {22, u"2026-12-01"_s}, {23, u"2027-11-30"_s}, {27, u"30"_s}};
        for (const auto& [position, value] : values)
            p.setValue(position, value);
        p.exec();
        return p.value(1).toLongLong();
    }
    // The car's entry in the register changed since the document was written, as registers do.
    void registerChanges(Kind kind) {
        exec(u"UPDATE CarListInfo SET CarName = ?, CarYanse = '红色', DayMaxLichen = 300, ChaoliPrice = 2.5, "
             "YajinMoneys = 900 WHERE CarCPH = ?"_s,
             {carName(kind) + u" 2027款"_s, plateOf(kind)});
    }
    QDialog* open(Kind kind, qint64 id) { return testsupport::openDocumentWindow(kind, id); }

    int store = 0;
    int cash = 0;
};

// The car picker under the plate, closed without a choice by Esc or by a click elsewhere, changes
// nothing: the car is not read again from the register (whose entry changed since the document was
// written), the 日限里程 and 超限单价 the clerk typed stay, and leaving the plate afterwards reads
// nothing either. A car chosen there is the car the window then shows.
TEST_F(WindowChoicesDbTest, ACarPickerClosedWithoutAChoiceChangesNothing) {
    for (const Kind kind : kKinds) {
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (byEscape ? ", Esc" : ", a click elsewhere"));
            ScriptedUi ui;
            const qint64 id = create(kind);
            registerChanges(kind);
            QPointer<QDialog> w = open(kind, id);
            activate(w);
            for (const char* typed : {"DayMaxLichen", "LichenPrice"})
                if (auto* edit = field<QLineEdit>(w, typed))
                    typeOver(edit, u"150"_s);
            const QMap<QString, QString> before = shownValues(w);
            QPointer<fleet::TCarPicker> picker = dropCarPicker(w);
            ASSERT_TRUE(picker);
            if (byEscape)
                QTest::keyClick(picker->DBGrid1, Qt::Key_Escape);
            else // a drop-down gets the click outside it, and closes
                QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(-20, picker->height() / 2));
            flushDeletes();
            ASSERT_FALSE(picker) << "the picker closed";
            EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));

            // The clerk goes on to another field: the plate left as it was reads nothing.
            QTest::mouseClick(field<QLineEdit>(w, "UserTele"), Qt::LeftButton);
            EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));
            if (!field<QLineEdit>(w, "DayMaxLichen"))
                EXPECT_FALSE(core::HasUnsavedInput(w)) << "nothing was typed";

            // A car chosen in the picker is the car shown.
            picker = dropCarPicker(w);
            ASSERT_TRUE(picker);
            QTest::keyClicks(picker->EdtFilter, u"B00009"_s);
            QTest::keyClick(picker->EdtFilter, Qt::Key_Down); // searches at once, into the list
            ASSERT_EQ(picker->CarList->rowCount(), 1);
            QTest::keyClick(picker->DBGrid1, Qt::Key_Return);
            flushDeletes();
            EXPECT_EQ(field<QLineEdit>(w, "CarCPH")->text(), u"粤B00009"_s);
            EXPECT_EQ(field<QLineEdit>(w, "CarName")->text(), u"元EV"_s);
            if (auto* mileage = field<core::TMoneyEdit>(w, "DayMaxLichen"); mileage && kind == Kind::Rental)
                EXPECT_EQ(mileage->money(), m("180")) << "the chosen car's allowance";
            delete w;
        }
    }
}

// The clerk passes through every field of a saved document with the mouse and changes nothing:
// nothing is read again or recomputed (the register's entry of the car changed since; under switch
// 28 the rent drives the unit price), the window holds no unsaved input, and closing it asks nothing.
TEST_F(WindowChoicesDbTest, PassingThroughTheFieldsChangesNothingAndClosingAsksNothing) {
    for (const int totalsDrive : {0, 1}) {
        setSwitch(28, totalsDrive);
        loginAs(u"ADMIN"_s);
        for (const Kind kind : kKinds) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", switch 28 = " + std::to_string(totalsDrive));
            ScriptedUi ui;
            const qint64 id = create(kind);
            registerChanges(kind);
            QPointer<QDialog> w = open(kind, id);
            activate(w);
            const QMap<QString, QString> before = shownValues(w);
            ASSERT_FALSE(core::HasUnsavedInput(w));
            for (QLineEdit* edit : w->findChildren<QLineEdit*>())
                if (!qobject_cast<QComboBox*>(edit->parentWidget()) && edit->isVisible() && edit->isEnabled()
                    && !edit->isReadOnly())
                    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
            field<QPushButton>(w, "btnClose")->setFocus(); // the last field is left too
            EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));
            EXPECT_FALSE(core::HasUnsavedInput(w));

            w->close(); // no question: the script expects none
            flushDeletes();
            EXPECT_FALSE(w) << "closed";
            EXPECT_TRUE(ui.allConsumed());
            delete w;
        }
    }
}

// The customer picker, and the rental order's reservation picker, closed without a choice change
// nothing: the picker taking the focus does not look up the code the clerk had begun to type (which
// would empty the customer shown, or give up the reservation taken up), and the number shown stays.
TEST_F(WindowChoicesDbTest, AModalPickerClosedWithoutAChoiceChangesNothing) {
    for (const Kind kind : {Kind::Rental, Kind::Reservation, Kind::LongTerm}) {
        SCOPED_TRACE(nameOf(kind));
        ScriptedUi ui;
        QPointer<QDialog> w = open(kind, create(kind));
        activate(w);
        auto* code = field<QLineEdit>(w, "CustomCode");
        typeOver(code, u"K0"_s);
        const QMap<QString, QString> before = shownValues(w);
        ui.expectDialog(u"TFrmCustomList"_s, closedWithoutAChoice);
        pickButton(code)->trigger();
        EXPECT_TRUE(ui.allConsumed()) << "no look-up of what was typed";
        EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));
        delete w;
    }

    // The reservation picker of a rental order that took a reservation up.
    ScriptedUi ui;
    const qint64 reservation = create(Kind::Reservation);
    const QString number = scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString();
    DocumentRecord order;
    order.DepartID = store;
    order.CarDate = kChoicesNow;
    order.UserName = u"李四"_s;
    order.MobilePhone = u"13800000001"_s;
    order.QixianType = u"按天短租"_s;
    order.CarCPH = plateOf(Kind::Rental);
    order.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    order.CarEndDate = QDateTime(QDate(2026, 12, 4), QTime(10, 0));
    order.YdCarCode = number;
    QPointer<QDialog> w = open(Kind::Rental, documents::server::P_RepZulinInfoSave(conn(), order, u"ADMIN"_s).fixNum);
    activate(w);
    auto* taken = field<QLineEdit>(w, "YdCarCode");
    ASSERT_EQ(taken->text(), number);
    const QMap<QString, QString> before = shownValues(w);
    ui.expectDialog(u"TFrmYuyueChaXun"_s, closedWithoutAChoice);
    pickButton(taken)->trigger();
    EXPECT_TRUE(ui.allConsumed());
    EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));
    EXPECT_FALSE(core::HasUnsavedInput(w));
    delete w;
}

// "更多信息" closed without 确认 (Escape, 关闭) changes nothing: what was typed into it is given up,
// so the window holds no unsaved input hidden in a dialog the clerk closed, and closing the window
// asks nothing.
TEST_F(WindowChoicesDbTest, MoreInformationClosedWithoutConfirmingChangesNothing) {
    for (const Kind kind : {Kind::Rental, Kind::Reservation, Kind::LongTerm}) {
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (byEscape ? ", Esc" : ", 关闭"));
            ScriptedUi ui;
            QPointer<QDialog> w = open(kind, create(kind));
            activate(w);
            const QMap<QString, QString> before = shownValues(w);
            ui.expectDialog(u"TFrmFixOnther"_s, [byEscape](QDialog& d) {
                auto& more = static_cast<documents::TFrmFixOnther&>(d);
                d.show();
                QTest::keyClicks(more.Email, u"li@example.com"_s);
                QTest::keyClicks(more.QQCode, u"10001"_s);
                if (byEscape)
                    QTest::keyClick(more.QQCode, Qt::Key_Escape);
                else
                    QTest::mouseClick(more.btnClose, Qt::LeftButton);
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            QTest::mouseClick(field<QPushButton>(w, "btnOnther"), Qt::LeftButton);
            EXPECT_TRUE(shownValues(w) == before) << differences(before, shownValues(w));
            EXPECT_FALSE(core::HasUnsavedInput(w));

            QTest::mouseClick(field<QPushButton>(w, "btnClose"), Qt::LeftButton); // no question: none expected
            flushDeletes();
            EXPECT_FALSE(w) << "closed";
            EXPECT_TRUE(ui.allConsumed());
            delete w;
        }
    }
}

// At the desk, the clerk clicks from a field of a saved document (the plate, whose car's register
// entry changed since) to its receipt button; meanwhile a colleague at another desk takes the
// money, so this receipt is refused. The window then shows the document's money as stored now,
// holds no unsaved input (nothing was typed), and its next click, 关闭, closes it without asking.
TEST_F(WindowChoicesDbTest, ARefusedReceiptShowsTheStoredMoneyAndClosingAsksNothing) {
    const struct {
        Kind kind;
        const char* button;
        QString refusal;
    } cases[] = {{Kind::Rental, "btnRent", u"单据已被其他用户修改，请重新打开"_s},
                 {Kind::Reservation, "BtnYayin", u"已经收取定金，不能重复收取！"_s},
                 {Kind::LongTerm, "btnShouyin", u"单据已被其他用户修改，请重新打开"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        ScriptedUi ui;
        const qint64 id = create(c.kind);
        registerChanges(c.kind);
        QPointer<QDialog> w = open(c.kind, id);
        activate(w);
        QTest::mouseClick(field<QLineEdit>(w, "CarCPH"), Qt::LeftButton);

        ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& d) {
            // The colleague's receipt, booked while this one is being typed.
            auto& desk = otherWorkstation();
            if (c.kind == Kind::Reservation) {
                finance::WriteReceipt(desk, receipttest::documentReceipt(finance::SyKindReservation, id, m("500"),
                                                                         u"预约收定金"_s),
                                      documents::DepositCollection(id, m("500"), documents::server::KindReservation, u"0002"_s));
            } else {
                const bool longTerm = c.kind == Kind::LongTerm;
                const auto figures = documents::LoadOwedFigures(desk, id);
                finance::WriteReceipt(desk,
                                      receipttest::documentReceipt(longTerm ? finance::SyKindLongTerm : finance::SyKindRental,
                                                                   id, m("400"), u"收款"_s),
                                      documents::RentCollection({id, *figures, u"0002"_s, u"其他"_s}, longTerm));
            }
            auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
            if (c.kind != Kind::Reservation)
                f.SumMoneys->setText(u"400"_s);
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            EXPECT_FALSE(f.saved());
            return int(QDialog::Rejected); // the clerk closes it
        });
        ui.expectBox(u"系统提示"_s, c.refusal);
        QTest::mouseClick(field<QPushButton>(w, c.button), Qt::LeftButton);
        EXPECT_TRUE(ui.allConsumed());

        if (c.kind == Kind::Reservation) {
            EXPECT_TRUE(field<QLineEdit>(w, "YajinMoneys")->isReadOnly()) << "the deposit shows as taken";
        } else {
            const auto stored = documents::LoadOrderMoneyState(conn(), id);
            ASSERT_TRUE(stored);
            EXPECT_EQ(field<QLabel>(w, "LabelMoneys")->text(), documents::OrderMoneyText(*stored));
            EXPECT_TRUE(field<QLabel>(w, "LabelMoneys")->text().contains(u"已收400.00元"_s));
        }
        EXPECT_EQ(field<QLineEdit>(w, "CarName")->text(), carName(c.kind)) << "the document's car as written";
        EXPECT_FALSE(core::HasUnsavedInput(w)) << "nothing was typed";

        QTest::mouseClick(field<QPushButton>(w, "btnClose"), Qt::LeftButton); // no question: none expected
        flushDeletes();
        EXPECT_FALSE(w) << "closed";
        EXPECT_TRUE(ui.allConsumed());
        delete w;
    }
}

} // namespace windowchoices
