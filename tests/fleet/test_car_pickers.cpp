#include "FleetTestData.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "fleet/FixPmxhSelect.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types text as key presses (also characters QTest cannot spell).
void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

QStringList shownPlates(const fleet::TCarPicker* picker) {
    QStringList out;
    for (int r = 0; r < picker->CarList->rowCount(); ++r)
        out << picker->CarList->code(r);
    return out;
}

// Down goes from the filter to the grid; the key then chooses the current row.
void chooseWithKey(fleet::TCarPicker* picker, Qt::Key key) {
    QTest::keyClick(picker->EdtFilter, Qt::Key_Down);
    QTest::keyClick(picker->DBGrid1, key);
    flushDeletes();
}

} // namespace

// A window with a plate edit, as the document windows and record editors have.
class CarPickerDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        own = fleettest::addDepartment(conn(), u"一号店"_s);
        const int other = fleettest::addDepartment(conn(), u"二号店"_s);
        fleettest::addCar(conn(), u"浙A11111"_s, own, 0, u"比亚迪秦"_s);
        fleettest::addCar(conn(), u"浙A22222"_s, own, 1, u"比亚迪唐"_s);  // disposed
        fleettest::addCar(conn(), u"浙A33333"_s, own, 0, u"荣威Ei5"_s, u"红色"_s);
        fleettest::addCar(conn(), u"浙A44444"_s, other, 0, u"比亚迪秦"_s);  // not the operator's store
        addOperator(u"0001"_s, u"张三"_s, own);
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {u"0001"_s, own});
        loginAs(u"0001"_s);

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(40, 30, 40, 30);
        edit = new QLineEdit(window.get());
        edit->setObjectName(u"edtCarCPH"_s);
        edit->setFixedWidth(520);
        layout->addWidget(edit);
        layout->addStretch();
        window->resize(600, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        window.reset();
        flushDeletes();
        AppDbTest::TearDown();
    }

    int own = 0;
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
};

// The drop-down opens under the edit, as wide as asked, filtered by what the edit holds; the
// extra (or missing) width goes to the vehicle name, down to its title's width.
TEST_F(CarPickerDbTest, DropsDownUnderTheEditFilteredByItsText) {
    edit->setText(u"秦"_s);
    QPointer<fleet::TFixPmxhSelect> picker = fleet::ShowFixPmxhSelect(edit, -1);
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(picker->geometry().topLeft(), edit->mapToGlobal(QPoint(0, edit->height())));
    EXPECT_EQ(picker->width(), 520);
    // Never narrower than its title.
    EXPECT_EQ(picker->CarList->columns()[picker->nameColumn()].width,
              std::max(86 - (568 - 520), picker->DBGrid1->wholeTextWidth(picker->nameColumn())));
    EXPECT_EQ(shownPlates(picker), QStringList({u"浙A11111"_s}));
    EXPECT_EQ(picker->LabCount->text(), u"合计：1条"_s);
    EXPECT_EQ(picker->CarList->columns().size(), 10);
    picker->close();
    flushDeletes();
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"秦"_s);
}

// Typing searches once per pause, replacing the edit's filter; Down goes to the grid and
// Enter writes the chosen plate into the caller's edit and closes.
TEST_F(CarPickerDbTest, TypingSearchesOncePerPauseAndEnterWritesThePlate) {
    QPointer<fleet::TFixPmxhSelect> picker = fleet::ShowFixPmxhSelect(edit, 576);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->width(), 576);
    EXPECT_EQ(shownPlates(picker), QStringList({u"浙A11111"_s, u"浙A33333"_s}));

    QSignalSpy searches(picker->CarList, &QAbstractItemModel::modelReset);
    typeText(picker->EdtFilter, u"a333"_s);
    EXPECT_EQ(searches.count(), 0);
    QTRY_COMPARE(searches.count(), 1);
    QTest::qWait(fleet::TCarPicker::kSearchDelayMs + 50);
    EXPECT_EQ(searches.count(), 1);
    EXPECT_EQ(shownPlates(picker), QStringList({u"浙A33333"_s}));

    chooseWithKey(picker, Qt::Key_Return);
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"浙A33333"_s);
}

// A click on a row chooses it; Esc closes without a choice; choosing from an empty list writes
// nothing.
TEST_F(CarPickerDbTest, ClickChoosesEscapeAndEmptyListLeaveTheEdit) {
    QPointer<fleet::TFixPmxhSelect> picker = fleet::ShowFixPmxhSelect(edit, 576);
    ASSERT_TRUE(picker);
    picker->DBGrid1->setCurrentCell(1, 2);
    const QRect cell = picker->DBGrid1->visualRect(picker->CarList->index(1, 2));
    QTest::mouseClick(picker->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    flushDeletes();
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"浙A33333"_s);

    edit->setText(u"浙A1"_s);
    picker = fleet::ShowFixPmxhSelect(edit, 576);
    QTest::keyClick(picker->DBGrid1, Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"浙A1"_s);

    edit->setText(u"没有这辆车"_s);
    picker = fleet::ShowFixPmxhSelect(edit, 576);
    EXPECT_EQ(picker->CarList->rowCount(), 0);
    EXPECT_EQ(picker->LabCount->text(), u"合计：0条"_s);
    picker->ChooseCurrent();
    flushDeletes();
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"没有这辆车"_s);
}

// The all-vehicle picker lists disposed cars too, never another store's.
TEST_F(CarPickerDbTest, AllVehiclePickerListsDisposedCars) {
    QPointer<fleet::TFixCarAddSelect> picker = fleet::ShowCarAddSelect(edit, 395);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->width(), 395);
    EXPECT_EQ(picker->CarList->columns().size(), 7);
    EXPECT_EQ(shownPlates(picker), QStringList({u"浙A11111"_s, u"浙A22222"_s, u"浙A33333"_s}));
    typeText(picker->EdtFilter, u"唐"_s);
    QTRY_COMPARE(shownPlates(picker), QStringList({u"浙A22222"_s}));
    chooseWithKey(picker, Qt::Key_Enter);
    EXPECT_FALSE(picker);
    EXPECT_EQ(edit->text(), u"浙A22222"_s);
}

// A picker narrower than its columns opens at its left edge, the plate columns in sight, never
// scrolled to the column of its current cell.
TEST_F(CarPickerDbTest, OpensAtTheLeftWithThePlatesInSight) {
    const std::vector<std::pair<const char*, std::function<fleet::TCarPicker*()>>> pickers{
        {"usable cars", [this] { return fleet::ShowFixPmxhSelect(edit, 395); }},
        {"all cars", [this] { return fleet::ShowCarAddSelect(edit, 395); }},
    };
    for (const auto& [name, open] : pickers) {
        SCOPED_TRACE(name);
        QPointer<fleet::TCarPicker> picker = open();
        ASSERT_TRUE(picker);
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->DBGrid1->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(picker->DBGrid1->columnViewportPosition(0), 0);
        picker->close();
        flushDeletes();
    }
}

// The edit's button and a double click open the picker.
TEST_F(CarPickerDbTest, EditButtonAndDoubleClickOpenThePicker) {
    fleet::InstallCarAddSelect(edit, 395);
    QTest::mouseDClick(edit, Qt::LeftButton);
    auto* picker = window->findChild<fleet::TFixCarAddSelect*>();
    ASSERT_TRUE(picker);
    picker->close();
    flushDeletes();
    EXPECT_FALSE(window->findChild<fleet::TFixCarAddSelect*>());
    auto* button = edit->findChild<QAction*>(u"edtCarCPHButton"_s);
    ASSERT_TRUE(button);
    button->trigger();
    EXPECT_TRUE(window->findChild<fleet::TFixCarAddSelect*>());
}
