/*
 * Drives the shared form widgets the way an operator would, through Qt Test: the date fields
 * TDateEdit and TDateFilterEdit, the amount and count fields TMoneyEdit and TCountEdit, the Enter
 * navigation installed on a dialog, the form-wide amount check CheckNumberEdits, and the tick list
 * TCheckList. Tests that depend on clicks, Tab or real focus changes build a QDialog, show and
 * activate it, and wait until it is active before moving focus. Other tests send focus events
 * straight to a bare widget. Case tables are looped under SCOPED_TRACE so a failing row names its
 * input. Message boxes are scripted beforehand with ScriptedUi::expectBox, giving the title and
 * text each one must carry.
 */
#include "core/widgets/CheckList.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

// Sends a synthetic FocusIn straight to the widget, so its enter-the-field handling runs without a
// shown window or a real focus change.
void focusIn(QWidget* w) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// The matching FocusOut runs the leave-the-field handling; in the date tests that is where the
// text is either kept as a date or emptied.
void focusOut(QWidget* w) {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Entering an empty field shows a digit template, and leaving it drops the input mask, so text()
// afterwards is the plain date or empty.
TEST(DateEdit, TemplateWhileEnteringEmptiedWhenLeftInvalid) {
    TDateEdit edit;
    focusIn(&edit);
    EXPECT_EQ(edit.displayText(), u"0000-00-00"_s);
    // The digits fill the template's slots in order, so 20240510 shows as 2024-05-10 without
    // typing the dashes.
    QTest::keyClicks(&edit, u"20240510"_s);
    EXPECT_EQ(edit.displayText(), u"2024-05-10"_s);
    EXPECT_EQ(edit.date(), QDate(2024, 5, 10));
    focusOut(&edit);
    EXPECT_EQ(edit.text(), u"2024-05-10"_s);
    EXPECT_TRUE(edit.inputMask().isEmpty());

    // A field with a value is edited as it is; text that is no date empties it on leaving.
    focusIn(&edit);
    EXPECT_EQ(edit.displayText(), u"2024-05-10"_s);
    // February has no 30th, so leaving the field empties it instead of keeping the text or rolling
    // the date over.
    edit.setText(u"2024-02-30"_s);
    focusOut(&edit);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.hasValue());

    // Half a date typed into the template is no date either.
    focusIn(&edit);
    // Only the year slots are filled and the rest of the template is still zeros, which is no
    // date, so leaving empties the field.
    QTest::keyClicks(&edit, u"2024"_s);
    focusOut(&edit);
    EXPECT_EQ(edit.text(), QString());

    // The DateTime kind's template adds hours and minutes, so twelve digits fill it: 202405101430
    // gives 2024-05-10 14:30.
    TDateEdit stamp(TDateEdit::DateTime);
    focusIn(&stamp);
    EXPECT_EQ(stamp.displayText(), u"0000-00-00 00:00"_s);
    QTest::keyClicks(&stamp, u"202405101430"_s);
    focusOut(&stamp);
    EXPECT_EQ(stamp.text(), u"2024-05-10 14:30"_s);
    EXPECT_EQ(stamp.dateTime(), QDateTime(QDate(2024, 5, 10), QTime(14, 30)));
}

// A save writes back the value set, whole, while the field shows it; what the operator types
// instead is what the field shows.
TEST(DateEdit, TheValueSetIsStoredWholeUntilChanged) {
    // The seconds in both values are never shown by either kind of field, so getting them back
    // from valueToStore proves the value set is kept whole.
    const QDateTime lastSecond(QDate(2027, 4, 30), QTime(23, 59, 59));
    const QDateTime withSeconds(QDate(2027, 4, 30), QTime(10, 15, 37));
    struct Case {
        TDateEdit::Kind kind;
        QDateTime set;
        QString typed; // empty: left alone
        QDateTime stored;
    };
    const Case cases[] = {
        {TDateEdit::Date, lastSecond, {}, lastSecond},
        {TDateEdit::Date, lastSecond, u"2027-05-01"_s, QDateTime(QDate(2027, 5, 1), QTime(0, 0))},
        {TDateEdit::Date, lastSecond, u"2027-04-30"_s, lastSecond}, // typed as it was
        {TDateEdit::DateTime, withSeconds, {}, withSeconds},
        {TDateEdit::DateTime, withSeconds, u"2027-04-30 10:16"_s, QDateTime(QDate(2027, 4, 30), QTime(10, 16))},
        {TDateEdit::DateTime, {}, u"2027-04-30 10:16"_s, QDateTime(QDate(2027, 4, 30), QTime(10, 16))},
    };
    // Each row sets a value, optionally types over it, and checks valueToStore. Typing back the
    // same day keeps 23:59:59, typing another day stores that day at midnight, and a typed 10:16
    // carries no seconds.
    for (const Case& c : cases) {
        TDateEdit edit(c.kind);
        edit.setDateTime(c.set);
        // An empty typed string means the set value is left untouched.
        if (!c.typed.isEmpty())
            edit.setText(c.typed);
        EXPECT_EQ(edit.valueToStore(), c.stored) << c.set.toString().toStdString() << " " << c.typed.toStdString();
    }
    TDateEdit emptied(TDateEdit::Date);
    emptied.setDateTime(lastSecond);
    // After clearValue nothing is stored: the result is an invalid QDateTime, not the value set
    // before.
    emptied.clearValue();
    EXPECT_FALSE(emptied.valueToStore().isValid());
}

TEST(DateEdit, EarlyDatesAreEmptyAndDoubleClickFillsToday) {
    TDateEdit edit;
    // 1900-01-01 and 1901-01-01 both read as no value and show empty; 1901-01-02 is the first day
    // the field shows.
    edit.setDate(QDate(1900, 1, 1));
    EXPECT_EQ(edit.text(), QString());
    edit.setDate(QDate(1901, 1, 1));
    EXPECT_FALSE(edit.hasValue());
    edit.setDate(QDate(1901, 1, 2));
    EXPECT_EQ(edit.text(), u"1901-01-02"_s);

    edit.clearValue();
    // The expected day comes from the test support clock, the same day the double-click fill must
    // produce.
    const QDate today = testsupport::today();
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(edit.date(), today);
    edit.setDate(QDate(2020, 1, 1));
    // A double-click fills only an empty field; one already holding a date keeps it.
    QTest::mouseDClick(&edit, Qt::LeftButton); // a value stays
    EXPECT_EQ(edit.date(), QDate(2020, 1, 1));

    TDateEdit locked(TDateEdit::DateTime);
    // A read-only field refuses the double-click fill. Once it is writable again, the fill gives
    // today with a time.
    locked.setReadOnly(true);
    QTest::mouseDClick(&locked, Qt::LeftButton);
    EXPECT_FALSE(locked.hasValue());
    locked.setReadOnly(false);
    QTest::mouseDClick(&locked, Qt::LeftButton);
    EXPECT_EQ(locked.dateTime().date(), today);
    // 16 characters is yyyy-MM-dd hh:mm, so the DateTime fill is shown to the minute.
    EXPECT_EQ(locked.text().size(), 16);
}

// An operator reaches an empty field with the mouse (anywhere on it, also past the template) or
// with Tab, and types the date as it is written or as bare digits: the field holds that date.
TEST(DateEdit, TypingIntoAnEmptyFieldReachedByClickOrTab) {
    // ClickRightEnd clicks 4 pixels inside the right edge, past the end of the template text, and
    // the typed date must still land from the first slot.
    enum class Reach { ClickMiddle, ClickRightEnd, Tab };
    struct Case {
        TDateEdit::Kind kind;
        Reach reach;
        const char16_t* typed;
        QDateTime expected;
    };
    const QDateTime day(QDate(2027, 1, 10), QTime(0, 0));
    const QDateTime stamp(QDate(2027, 1, 10), QTime(8, 30));
    const Case cases[] = {
        {TDateEdit::Date, Reach::ClickMiddle, u"2027-01-10", day},
        {TDateEdit::Date, Reach::ClickRightEnd, u"2027-01-10", day},
        {TDateEdit::Date, Reach::Tab, u"2027-01-10", day},
        {TDateEdit::Date, Reach::ClickMiddle, u"20270110", day},
        {TDateEdit::DateTime, Reach::ClickMiddle, u"2027-01-10 08:30", stamp},
        {TDateEdit::DateTime, Reach::ClickRightEnd, u"2027-01-10 08:30", stamp},
        {TDateEdit::DateTime, Reach::Tab, u"202701100830", stamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString() + " reach " + std::to_string(int(c.reach)));
        // A plain line edit sits before and after the field, so Tab has a field to come from and
        // focus has a field to leave to.
        QDialog form;
        // 400 pixels wide leaves room for a click well past the template text.
        form.resize(400, 100);
        auto* layout = new QVBoxLayout(&form);
        auto* before = new QLineEdit(&form);
        auto* edit = new TDateEdit(c.kind, &form);
        auto* after = new QLineEdit(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{before, edit, after})
            layout->addWidget(w);
        form.show();
        form.activateWindow();
        // Focus moves by click or Tab only in an active window, so every row waits for activation
        // before reaching the field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        before->setFocus();
        switch (c.reach) {
        case Reach::ClickMiddle:
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
            break;
        case Reach::ClickRightEnd:
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
            break;
        case Reach::Tab:
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        }
        // Asserting focus first makes a failed reach show up as missing focus rather than as a
        // wrong date.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, QString::fromUtf16(c.typed));
        EXPECT_EQ(edit->dateTime(), c.expected) << edit->displayText().toStdString();
        // Leaving the field runs its check on the text, and the typed date must come through
        // unchanged.
        after->setFocus();
        EXPECT_EQ(edit->dateTime(), c.expected) << edit->text().toStdString();
    }
}

// A field that already holds a date: the operator types a new one over it, with the whole value
// selected or the cursor after it, as written or as bare digits, and the field holds the typed
// date, also after leaving it. A digit typed inside the value replaces the one under the cursor;
// a date left unfinished gives back the one it held.
TEST(DateEdit, TypingOverAFilledField) {
    // The field already holds 2026-12-01 09:45. The new text goes over the whole selection, after
    // the cursor at the end, or into the field as Tab leaves it.
    enum class Place { SelectAll, CursorAtEnd, TabIn };
    struct Case {
        TDateEdit::Kind kind;
        Place place;
        const char16_t* typed;
        QDateTime expected;
    };
    const QDateTime day(QDate(2027, 1, 10), QTime(0, 0));
    const QDateTime stamp(QDate(2027, 1, 10), QTime(8, 30));
    const Case cases[] = {
        {TDateEdit::Date, Place::SelectAll, u"2027-01-10", day},
        {TDateEdit::Date, Place::SelectAll, u"20270110", day},
        {TDateEdit::Date, Place::CursorAtEnd, u"20270110", day},
        {TDateEdit::Date, Place::TabIn, u"2027-01-10", day},
        {TDateEdit::DateTime, Place::SelectAll, u"202701100830", stamp},
        {TDateEdit::DateTime, Place::CursorAtEnd, u"2027-01-10 08:30", stamp},
        {TDateEdit::DateTime, Place::TabIn, u"202701100830", stamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString() + " place " + std::to_string(int(c.place)));
        QDialog form;
        auto* layout = new QVBoxLayout(&form);
        auto* before = new QLineEdit(&form);
        auto* edit = new TDateEdit(c.kind, &form);
        auto* after = new QLineEdit(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{before, edit, after})
            layout->addWidget(w);
        // The value is set before the dialog shows, so the field is already filled when it gets
        // focus.
        edit->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        before->setFocus();
        switch (c.place) {
        case Place::SelectAll:
            edit->setFocus();
            edit->selectAll();
            break;
        case Place::CursorAtEnd:
            edit->setFocus();
            // end(false) moves the cursor to the end without selecting anything.
            edit->end(false);
            break;
        case Place::TabIn:
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        }
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, QString::fromUtf16(c.typed));
        EXPECT_EQ(edit->dateTime(), c.expected) << edit->displayText().toStdString();
        after->setFocus();
        EXPECT_EQ(edit->dateTime(), c.expected) << edit->text().toStdString();
    }

    TDateEdit edit;
    edit.setDate(QDate(2026, 12, 1));
    // Eight characters (four year digits, a dash, two month digits, a dash) put the cursor on the
    // day. Typing 15 overwrites 01, giving 2026-12-15.
    edit.setCursorPosition(8);
    QTest::keyClicks(&edit, u"15"_s);
    EXPECT_EQ(edit.date(), QDate(2026, 12, 15)) << edit.displayText().toStdString();
    focusOut(&edit);
    EXPECT_EQ(edit.text(), u"2026-12-15"_s);

    edit.selectAll();
    // Only a year typed over the selection is an unfinished date. Leaving gives back 2026-12-15,
    // whereas an empty field in the first test was left empty.
    QTest::keyClicks(&edit, u"2027"_s);
    focusOut(&edit);
    EXPECT_EQ(edit.text(), u"2026-12-15"_s) << "an unfinished date gives back the one held";
}

// Every date field takes what the others take: a date and time typed or pasted into a date field
// holds that day (the time is no part of it), never a day whose digits the time typed over; a date
// typed alone into a date-time field holds that day at midnight. The field shows what it holds.
TEST(DateEdit, EveryFieldTakesWhatTheOthersTake) {
    // In TypedIntoEmpty the field starts empty. In TypedOverSelected it starts with a date
    // selected. In Pasted the text goes on the clipboard and paste() replaces the selection.
    enum class How { TypedIntoEmpty, TypedOverSelected, Pasted };
    const QDateTime day(QDate(2027, 1, 12), QTime(0, 0));
    const QDateTime stamp(QDate(2027, 1, 12), QTime(9, 0));
    struct Case {
        TDateEdit::Kind kind;
        const char16_t* typed;
        QDateTime expected;
    };
    const Case cases[] = {
        {TDateEdit::Date, u"2027-01-12", day},
        {TDateEdit::Date, u"2027-01-12 09:00", day},
        {TDateEdit::Date, u"202701120900", day},
        {TDateEdit::Date, u"2027-01-12 09:00:30", day},
        {TDateEdit::DateTime, u"2027-01-12 09:00", stamp},
        {TDateEdit::DateTime, u"202701120900", stamp},
        {TDateEdit::DateTime, u"2027-01-12 09:00:30", stamp},
        {TDateEdit::DateTime, u"2027-01-12", day},
    };
    // A Date field keeps only the day from input carrying a time, with or without seconds or
    // separators. A DateTime field drops seconds and reads a bare day as midnight.
    for (const How how : {How::TypedIntoEmpty, How::TypedOverSelected, How::Pasted}) {
        for (const Case& c : cases) {
            const QString typed = QString::fromUtf16(c.typed);
            SCOPED_TRACE(typed.toStdString() + (c.kind == TDateEdit::Date ? " date" : " date-time") + " how "
                         + std::to_string(int(how)));
            QDialog form;
            auto* layout = new QVBoxLayout(&form);
            auto* edit = new TDateEdit(c.kind, &form);
            auto* after = new QLineEdit(&form);
            layout->addWidget(edit);
            layout->addWidget(after);
            if (how == How::TypedOverSelected)
                edit->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            edit->setFocus();
            edit->selectAll();
            if (how == How::Pasted) {
                // The clipboard is system-wide, so it is written immediately before each paste.
                QApplication::clipboard()->setText(typed);
                edit->paste();
            } else {
                QTest::keyClicks(edit, typed);
            }
            after->setFocus();
            EXPECT_EQ(edit->dateTime(), c.expected) << edit->text().toStdString();
            // The text must also be the canonical form, with no leftover time digits: yyyy-MM-dd
            // for Date and yyyy-MM-dd hh:mm for DateTime.
            EXPECT_EQ(edit->text(), c.expected.toString(c.kind == TDateEdit::Date ? u"yyyy-MM-dd"_s : u"yyyy-MM-dd hh:mm"_s));
        }
    }
}

// The lists' date filters: a date typed as written or as bare digits is the date the filter
// holds, wherever the cursor was and whether the text was selected or not.
TEST(DateFilterEdit, TypedDateIsTheFilter) {
    // Entered leaves the cursor where setFocus put it. The others select all, go to the end or go
    // to the start of the inner line edit.
    enum class Place { Entered, SelectAll, CursorAtEnd, CursorAtStart };
    for (Place place : {Place::Entered, Place::SelectAll, Place::CursorAtEnd, Place::CursorAtStart}) {
        // The third form has a one-digit month, which must still read as January.
        for (const QString& typed : {u"20270110"_s, u"2027-01-10"_s, u"2027-1-10"_s}) {
            SCOPED_TRACE(typed.toStdString() + " place " + std::to_string(int(place)));
            TDateFilterEdit edit;
            edit.setDisplayFormat(u"yyyy-MM-dd"_s);
            edit.setDate(QDate(2026, 12, 1));
            edit.show();
            edit.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
            edit.setFocus();
            // The selection and cursor are set on the filter's inner QLineEdit, while the keys are
            // sent to the filter widget itself.
            auto* line = edit.findChild<QLineEdit*>();
            if (place == Place::SelectAll)
                line->selectAll();
            else if (place == Place::CursorAtEnd)
                line->end(false);
            else if (place == Place::CursorAtStart)
                line->setCursorPosition(0);
            QTest::keyClicks(&edit, typed);
            EXPECT_EQ(edit.date(), QDate(2027, 1, 10));
        }
    }
}

TEST(MoneyEdit, AcceptsOnlyAmountCharactersAndRoundTrips) {
    TMoneyEdit amount;
    // The letters, and the minus in a field without negatives, are refused key by key, leaving
    // 12.5.
    QTest::keyClicks(&amount, u"12a.5-x"_s);
    EXPECT_EQ(amount.text(), u"12.5"_s);
    // Although 12.5 would parse, a refused key leaves the text no amount, so money() is empty.
    EXPECT_EQ(amount.money(), std::nullopt) << "keys were refused: the text is not what was typed";
    amount.clear();
    // insert is checked like typing, and text holding a letter goes in not at all.
    amount.insert(u"3y"_s); // pasted text is checked the same way
    EXPECT_EQ(amount.text(), QString());

    // The second constructor argument allows a leading minus.
    TMoneyEdit refund(nullptr, true);
    QTest::keyClicks(&refund, u"-8.25"_s);
    // Money's raw unit is a ten-thousandth, so -8.25 is -82500.
    EXPECT_EQ(refund.money(), Money::fromRaw(-82500));

    // The text shows two decimals with halves going to even, so 12.345 shows as 12.34. money()
    // still returns 123450 because the text has not changed since the set.
    amount.setMoney(Money::fromRaw(123450)); // 12.345 shows as 12.34 (halves to even)
    EXPECT_EQ(amount.text(), u"12.34"_s);
    EXPECT_EQ(amount.money(), Money::fromRaw(123450));
    amount.setMoney(std::nullopt);
    EXPECT_EQ(amount.text(), QString());
    EXPECT_EQ(amount.money(), std::nullopt);
    amount.setText(u"1.2.3"_s);
    EXPECT_EQ(amount.money(), std::nullopt);

    TCountEdit count;
    // TCountEdit takes digits only: the point, letter and minus are dropped, 1234 remains, and
    // unlike TMoneyEdit the count is still read.
    QTest::keyClicks(&count, u"12.3a-4"_s);
    EXPECT_EQ(count.text(), u"1234"_s);
    EXPECT_EQ(count.count(), 1234);
}

// A stored amount comes back whole, whatever the edit shows, until the text changes; then the
// text is the amount.
TEST(MoneyEdit, KeepsWhatItWasGivenUntilTheTextChanges) {
    struct Case {
        const char* what;
        std::function<void(TMoneyEdit&)> act;
        const char16_t* shown;
        std::optional<std::int64_t> raw;
    };
    // Builds an action that moves to the end and types the keys. The keys are captured by value,
    // so each case owns its string.
    const auto typeAtEnd = [](const QString& keys) {
        return [keys](TMoneyEdit& e) {
            e.end(false);
            QTest::keyClicks(&e, keys);
        };
    };
    // Moving the cursor keeps the stored 100.125. Any change to the text switches to reading the
    // text, even one ending in the same 100.12, which then gives 1001200 rather than 1001250.
    const Case cases[] = {
        {"left alone", [](TMoneyEdit&) {}, u"100.12", 1001250},
        {"passed through", [](TMoneyEdit& e) { QTest::keyClick(&e, Qt::Key_End); QTest::keyClick(&e, Qt::Key_Home); },
         u"100.12", 1001250},
        {"typed over", [](TMoneyEdit& e) { e.selectAll(); QTest::keyClicks(&e, u"7"_s); }, u"7", 70000},
        {"typed at the end", typeAtEnd(u"9"_s), u"100.129", 1001290},
        {"a digit taken back", [](TMoneyEdit& e) { e.end(false); QTest::keyClick(&e, Qt::Key_Backspace); }, u"100.1",
         1001000},
        {"the same text typed again",
         [](TMoneyEdit& e) { e.end(false); QTest::keyClick(&e, Qt::Key_Backspace); QTest::keyClicks(&e, u"2"_s); },
         u"100.12", 1001200},
        {"written by the form", [](TMoneyEdit& e) { e.setText(u"5"_s); }, u"5", 50000},
        {"emptied", [](TMoneyEdit& e) { e.clear(); }, u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMoneyEdit edit;
        // The field shows 100.12 but holds 100.125.
        edit.setMoney(Money::fromRaw(1001250)); // 100.125
        c.act(edit);
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.shown));
        EXPECT_EQ(edit.money(), c.raw ? std::optional<Money>(Money::fromRaw(*c.raw)) : std::nullopt);
        // None of these actions leaves a malformed text.
        EXPECT_TRUE(edit.isWellFormed());
    }

    TMoneyEdit rate;
    // 50 raw is 0.005. Two decimals round it to 0.00, yet the stored 50 is what is read back.
    rate.setMoney(Money::fromRaw(50)); // a points rate of 0.005 shows as 0.00
    EXPECT_EQ(rate.text(), u"0.00"_s);
    EXPECT_EQ(rate.money(), Money::fromRaw(50));
    // setExactMoney shows every digit the value needs, 0.875, instead of rounding to two places.
    rate.setExactMoney(Money::fromRaw(8750)); // shown whole for the operator to book
    EXPECT_EQ(rate.text(), u"0.875"_s);
    EXPECT_EQ(rate.money(), Money::fromRaw(8750));
    TMoneyEdit mileage;
    // The second argument is the number of decimals shown, so 12345.6 rounds to 12346 with none.
    mileage.setMoney(Money::fromRaw(123456000), 0); // 12345.6 km shows whole
    EXPECT_EQ(mileage.text(), u"12346"_s);
    EXPECT_EQ(mileage.money(), Money::fromRaw(123456000));
}

TEST(MoneyEdit, MalformedAmountsNeverEnter) {
    // Each row lists the keys typed, whether negatives are allowed, the text left, the amount read
    // back and isWellFormed. Four decimals and eleven integer digits are the most taken, so a
    // fifth decimal or twelfth digit is refused and marks the field malformed. 12. reads as 12. A
    // lone point, or a lone minus in a negative field, is malformed.
    struct Case {
        const char16_t* typed;
        bool negative;
        const char16_t* shown;
        std::optional<std::int64_t> raw; // the amount read back
        bool wellFormed;
    };
    // A key the amount cannot take is kept out, and the text left is then no amount: the save
    // names the field instead of booking digits the operator did not mean as one amount.
    const Case cases[] = {
        {u"1.2.3", false, u"1.23", std::nullopt, false},
        {u"..5", false, u".5", std::nullopt, false},
        {u"12.", false, u"12.", 120000, true},
        {u"1.2345", false, u"1.2345", 12345, true},
        {u"1.23456", false, u"1.2345", std::nullopt, false},
        {u"12345678901", false, u"12345678901", 123456789010000, true},
        {u"123456789012", false, u"12345678901", std::nullopt, false},
        {u"1e3", false, u"13", std::nullopt, false},
        {u"2027-01-31 20:00", false, u"20270131200", std::nullopt, false},
        {u"5-", true, u"5", std::nullopt, false},
        {u"-5.5", true, u"-5.5", -55000, true},
        {u"--5.5", true, u"-5.5", std::nullopt, false},
        {u"-", false, u"", std::nullopt, true},
        {u"", false, u"", std::nullopt, true},
        {u".", false, u".", std::nullopt, false},
        {u"-", true, u"-", std::nullopt, false},
        {u"-.", true, u"-.", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        TMoneyEdit edit(nullptr, c.negative);
        QTest::keyClicks(&edit, typed);
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.shown));
        EXPECT_EQ(edit.money(), c.raw ? std::optional<Money>(Money::fromRaw(*c.raw)) : std::nullopt);
        EXPECT_EQ(edit.isWellFormed(), c.wellFormed);
        // Pasted text goes in whole or not at all.
        TMoneyEdit pasted(nullptr, c.negative);
        // A paste of the same string must go in entirely or leave the field empty.
        pasted.insert(typed);
        EXPECT_TRUE(pasted.text().isEmpty() || pasted.text() == typed);
    }
    TCountEdit count;
    // The count keeps 18 digits, 123456789012345678; the keys after that are refused.
    QTest::keyClicks(&count, u"1234567890123456789012"_s);
    EXPECT_EQ(count.count(), 123456789012345678);
}

// A date typed into an amount is refused at the save, naming the field; typed over whole, emptied
// or written by the form, the field is an amount again.
TEST(MoneyEdit, AKeyRefusedLeavesNoAmountUntilTypedOver) {
    QDialog form;
    auto* grid = new QGridLayout(&form);
    auto* amount = new TMoneyEdit(&form);
    // The label in the same grid row gives the field its name, and the expected message begins
    // with that label's text.
    grid->addWidget(new QLabel(u"本次收款"_s, &form), 0, 0);
    grid->addWidget(amount, 0, 1);
    // The dashes, space and colon are refused, leaving 20270131200 and a malformed field.
    QTest::keyClicks(amount, u"2027-01-31 20:00"_s);
    {
        // Scoped so the scripted box covers only this CheckNumberEdits call.
        testsupport::ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"本次收款输入不正确，请输入正确的金额！"_s);
        EXPECT_FALSE(CheckNumberEdits(&form));
    }
    // Backspace changes the text but does not clear the malformed state; only the actions listed
    // below make the field an amount again.
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_EQ(amount->money(), std::nullopt) << "taking a digit back does not make it what was meant";

    const struct {
        const char* what;
        std::function<void()> act;
        std::optional<std::int64_t> raw;
    } cases[] = {
        {"typed over", [&] { amount->selectAll(); QTest::keyClicks(amount, u"200"_s); }, 2000000},
        {"emptied and typed", [&] { amount->clear(); QTest::keyClicks(amount, u"30"_s); }, 300000},
        {"written by the form", [&] { amount->setText(u"5"_s); }, 50000},
        {"set by the form", [&] { amount->setMoney(Money::fromRaw(70000)); }, 70000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        amount->clear();
        // Each case starts from a malformed field, since the colon in 12:30 is refused.
        QTest::keyClicks(amount, u"12:30"_s);
        EXPECT_FALSE(amount->isWellFormed());
        c.act();
        EXPECT_EQ(amount->money(), Money::fromRaw(*c.raw));
        // Once the field is an amount again, the check passes with no box scripted.
        EXPECT_TRUE(CheckNumberEdits(&form));
    }
}

TEST(MoneyEdit, SavingRefusesAnUnfinishedAmountNamingItsField) {
    QDialog form;
    auto* grid = new QGridLayout(&form);
    auto* price = new TMoneyEdit(&form);
    auto* deposit = new TMoneyEdit(&form);
    grid->addWidget(new QLabel(u"购买价格："_s, &form), 0, 0);
    grid->addWidget(price, 0, 1);
    grid->addWidget(new QLabel(u"押    金"_s, &form), 0, 2);
    grid->addWidget(deposit, 0, 3);
    // Empty amount fields pass the check.
    EXPECT_TRUE(CheckNumberEdits(&form)); // empty fields are no amounts, and allowed

    // 12. is a finished amount (12), while a lone point is not, so only the deposit field is
    // named. The spaces padding its label are absent from the message name.
    QTest::keyClicks(price, u"12."_s);
    QTest::keyClicks(deposit, u"."_s);
    {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"押金输入不正确，请输入正确的金额！"_s);
        EXPECT_FALSE(CheckNumberEdits(&form));
    }
    // The point followed by 5 is .5, raw 5000, and the form passes.
    QTest::keyClicks(deposit, u"5"_s);
    EXPECT_EQ(deposit->money(), Money::fromRaw(5000));
    EXPECT_TRUE(CheckNumberEdits(&form));
}

// Return or keypad Enter in a field moves focus to the next one. In a QPlainTextEdit it inserts a
// newline instead. On the last field it does not accept the dialog.
TEST(EnterNavigation, EnterMovesToTheNextFieldExceptInMemos) {
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* list = new QComboBox(&form);
    list->setEditable(true);
    auto* memo = new QPlainTextEdit(&form);
    auto* last = new TMoneyEdit(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{first, list, memo, last})
        layout->addWidget(w);
    InstallEnterNavigation(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int accepted = 0;
    // Counts accepted signals, to show Enter never accepts the dialog.
    QObject::connect(&form, &QDialog::accepted, [&] { ++accepted; });

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), list);
    // Keypad Enter arrives as Key_Enter with KeypadModifier. It is sent to whichever widget holds
    // focus inside the editable combo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.focusWidget(), memo);
    QTest::keyClicks(memo, u"a"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), u"a\n"_s);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(accepted, 0); // Enter never closes the dialog through its default button
}

// Enter on a focused push or tool button clicks it. On a check box it moves on without toggling
// it.
TEST(EnterNavigation, EnterPressesAFocusedButton) {
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    QPushButton* save = NewPushButton(&form, "BtnSave", u"保存"_s);
    auto* tool = new QToolButton(&form);
    auto* box = new QCheckBox(&form);
    auto* after = new QLineEdit(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, save, tool, box, after})
        layout->addWidget(w);
    InstallEnterNavigation(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int saved = 0;
    int tooled = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++tooled; });

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), save);
    // Reaching the save button by Enter does not click it; only a second Enter on the focused
    // button does.
    EXPECT_EQ(saved, 0);
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(tooled, 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return); // a check box is a field: Enter moves on
    EXPECT_EQ(form.focusWidget(), after);
    EXPECT_FALSE(box->isChecked());
}

// A tick list filled while its window is still narrow lays its values out again when the window
// widens: side by side, not one under the other with the rest hidden below.
TEST(CheckList, FilledWhileNarrowWrapsAgainWhenWidened) {
    QWidget window;
    auto* list = new TCheckList(&window, u"随车物品"_s);
    // At 60 pixels wide the items are laid out while the list is narrow. processEvents lets that
    // layout happen before widening to 800.
    list->setGeometry(0, 0, 60, 80);
    window.show();
    for (const QString& text : {u"行驶证"_s, u"车钥匙"_s, u"充电线"_s, u"备胎"_s}) {
        auto* item = new QListWidgetItem(text, list);
        item->setCheckState(Qt::Unchecked);
    }
    QApplication::processEvents();
    list->setGeometry(0, 0, 800, 80);
    QApplication::processEvents();
    // After widening, the fourth item must sit on the same row as the first, which shows the
    // values were laid out again side by side.
    EXPECT_EQ(list->visualItemRect(list->item(3)).top(), list->visualItemRect(list->item(0)).top());
}

} // namespace
