#pragma once

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>

namespace core {

// The date and date-time edit of every form. Shows "yyyy-MM-dd" (date-time "yyyy-MM-dd hh:mm")
// or nothing. Entering it without a valid value shows the typing template "0000-00-00"
// ("0000-00-00 00:00") to type over. Digits are always typed into the template: the first digit
// typed over a whole value (selected, or with the cursor after it) starts a new date at the
// template's first digit; a digit typed inside a value replaces the digit under the cursor.
// Once the digits typed reach the end of a valid value, what is typed on (a time after a date, the
// seconds after a time) is not taken. Every field takes what the others take: a date field given a
// date and time holds its day, a date-time field given a date alone holds it at midnight.
// Leaving it with a text that is no valid value gives back the value it held before the typing
// (empty when none); a double-click on an editable one without a valid value fills in the
// workstation's own date (date and time). A date before 1901-01-02 counts as empty.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Kind { Date, DateTime };

    explicit TDateEdit(QWidget* parent = nullptr);
    explicit TDateEdit(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    void setDate(const QDate& date);
    void setDateTime(const QDateTime& dateTime);
    void clearValue();
    // Invalid when the field holds no valid value.
    QDate date() const;
    QDateTime dateTime() const;
    // What a save writes back: the value last set, whole (the time of day of a date field, the
    // seconds of a date-time field), while the field still shows it; else what it shows.
    QDateTime valueToStore() const;
    bool hasValue() const { return dateTime().isValid(); }

    // The earliest date the system keeps; earlier ones show as empty.
    static QDate earliestDate() { return QDate(1901, 1, 2); }
    // The value of a text as these fields read it (invalid when none).
    static QDateTime parseValue(const QString& text, Kind kind);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString format() const;
    QString mask() const;
    QString currentText() const; // the text as shown, with the template's typed digits
    void leaveTemplate();
    void startAtFirstDigit();

    Kind kind_ = Date;
    // The template shows and nothing is typed yet: typing starts at its first digit wherever
    // the field was clicked.
    bool freshTemplate_ = false;
    // The value held when the typing began: what leaving with an unfinished date gives back.
    QDateTime beforeTyping_;
    // The value last set, whole, and what the field showed of it.
    QDateTime set_;
    QDateTime shownOfSet_;
    // The last digit typed completed a valid value at the end of the template.
    bool typedToTheEnd_ = false;
};

// The date edit of the lists' date filters (a spin-box date with its calendar). A date typed
// into it is the date it holds: the first digit typed after entering it, or over the whole text
// selected, starts at the year, whatever part the cursor was in; a separator typed where the
// edit already moved on by itself ("2027" then "-") is not taken as a move to the day.
class TDateFilterEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateFilterEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool typing_ = false; // digits typed since the edit was entered
};

} // namespace core
