#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

void focusIn(QWidget* w) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

void focusOut(QWidget* w) {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

TEST(DateEdit, TemplateWhileEnteringEmptiedWhenLeftInvalid) {
    TDateEdit edit;
    focusIn(&edit);
    EXPECT_EQ(edit.displayText(), u"0000-00-00"_s);
    QTest::keyClicks(&edit, u"20240510"_s);
    EXPECT_EQ(edit.displayText(), u"2024-05-10"_s);
    EXPECT_EQ(edit.date(), QDate(2024, 5, 10));
    focusOut(&edit);
    EXPECT_EQ(edit.text(), u"2024-05-10"_s);
    EXPECT_TRUE(edit.inputMask().isEmpty());

    // A field with a value is edited as it is; text that is no date empties it on leaving.
    focusIn(&edit);
    EXPECT_EQ(edit.displayText(), u"2024-05-10"_s);
    edit.setText(u"2024-02-30"_s);
    focusOut(&edit);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.hasValue());

    // Half a date typed into the template is no date either.
    focusIn(&edit);
    QTest::keyClicks(&edit, u"2024"_s);
    focusOut(&edit);
    EXPECT_EQ(edit.text(), QString());

    TDateEdit stamp(TDateEdit::DateTime);
    focusIn(&stamp);
    EXPECT_EQ(stamp.displayText(), u"0000-00-00 00:00"_s);
    QTest::keyClicks(&stamp, u"202405101430"_s);
    focusOut(&stamp);
    EXPECT_EQ(stamp.text(), u"2024-05-10 14:30"_s);
    EXPECT_EQ(stamp.dateTime(), QDateTime(QDate(2024, 5, 10), QTime(14, 30)));
}

TEST(DateEdit, EarlyDatesAreEmptyAndDoubleClickFillsToday) {
    TDateEdit edit;
    edit.setDate(QDate(1900, 1, 1));
    EXPECT_EQ(edit.text(), QString());
    edit.setDate(QDate(1901, 1, 1));
    EXPECT_FALSE(edit.hasValue());
    edit.setDate(QDate(1901, 1, 2));
    EXPECT_EQ(edit.text(), u"1901-01-02"_s);

    edit.clearValue();
    const QDate today = QDate::currentDate();
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(edit.date(), today);
    edit.setDate(QDate(2020, 1, 1));
    QTest::mouseDClick(&edit, Qt::LeftButton); // a value stays
    EXPECT_EQ(edit.date(), QDate(2020, 1, 1));

    TDateEdit locked(TDateEdit::DateTime);
    locked.setReadOnly(true);
    QTest::mouseDClick(&locked, Qt::LeftButton);
    EXPECT_FALSE(locked.hasValue());
    locked.setReadOnly(false);
    QTest::mouseDClick(&locked, Qt::LeftButton);
    EXPECT_EQ(locked.dateTime().date(), today);
    EXPECT_EQ(locked.text().size(), 16);
}

TEST(MoneyEdit, AcceptsOnlyAmountCharactersAndRoundTrips) {
    TMoneyEdit amount;
    QTest::keyClicks(&amount, u"12a.5-x"_s);
    EXPECT_EQ(amount.text(), u"12.5"_s);
    amount.clear();
    amount.insert(u"3y"_s); // pasted text is checked the same way
    EXPECT_EQ(amount.text(), QString());

    TMoneyEdit refund(nullptr, true);
    QTest::keyClicks(&refund, u"-8.25"_s);
    EXPECT_EQ(refund.money(), Money::fromRaw(-82500));

    amount.setMoney(Money::fromRaw(123450)); // 12.345 shows as 12.34 (halves to even)
    EXPECT_EQ(amount.text(), u"12.34"_s);
    EXPECT_EQ(amount.money(), Money::fromRaw(123400));
    amount.setMoney(std::nullopt);
    EXPECT_EQ(amount.text(), QString());
    EXPECT_EQ(amount.money(), std::nullopt);
    amount.setText(u"1.2.3"_s);
    EXPECT_EQ(amount.money(), std::nullopt);

    TCountEdit count;
    QTest::keyClicks(&count, u"12.3a-4"_s);
    EXPECT_EQ(count.text(), u"1234"_s);
    EXPECT_EQ(count.count(), 1234);
}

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
    QObject::connect(&form, &QDialog::accepted, [&] { ++accepted; });

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), list);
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

} // namespace
