#include "core/widgets/DateEdit.h"

#include "core/base/Ucommon.h"
#include "db/Clock.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

namespace core {

TDateEdit::TDateEdit(QWidget* parent) : TDateEdit(Date, parent) {}

TDateEdit::TDateEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
    connect(this, &QLineEdit::textEdited, this, [this] { freshTemplate_ = false; });
}

QString TDateEdit::format() const {
    return kind_ == Date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm");
}

QString TDateEdit::mask() const {
    return kind_ == Date ? QStringLiteral("9999-99-99;0") : QStringLiteral("9999-99-99 99:99;0");
}

QDateTime TDateEdit::parseValue(const QString& raw, Kind kind) {
    QString text = raw.trimmed();
    // Digits only, as typed or pasted without separators: yyyyMMdd, and for a date-time also
    // yyyyMMddhhmm.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{8}(\d{4})?$)"));
    if (const auto m = digits.match(text); m.hasMatch()) {
        text = text.left(4) + u'-' + text.mid(4, 2) + u'-' + text.mid(6, 2);
        if (!m.captured(1).isEmpty())
            text += u' ' + m.captured(1).left(2) + u':' + m.captured(1).mid(2);
    }
    const QDateTime value = ParseDateTime(text);
    if (!value.isValid() || value.date() < earliestDate())
        return {};
    // Every field takes what the others take: a date field holds the day of a date and time, as
    // a date-time field holds a date alone at midnight.
    return kind == Date ? QDateTime(value.date(), QTime(0, 0)) : value;
}

QString TDateEdit::currentText() const {
    // With the template on, text() drops the template's zeros, also the typed ones.
    return inputMask().isEmpty() ? text() : displayText();
}

void TDateEdit::leaveTemplate() {
    if (inputMask().isEmpty())
        return;
    const QString shown = displayText();
    setInputMask(QString());
    setText(shown);
}

void TDateEdit::setDate(const QDate& date) {
    setDateTime(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

void TDateEdit::setDateTime(const QDateTime& dateTime) {
    typedToTheEnd_ = false;
    setInputMask(QString());
    beforeTyping_ = QDateTime();
    if (!dateTime.isValid() || dateTime.date() < earliestDate())
        clear();
    else
        setText(dateTime.toString(format()));
    set_ = dateTime;
    shownOfSet_ = this->dateTime();
}

void TDateEdit::clearValue() {
    setDateTime({});
}

QDate TDateEdit::date() const {
    return dateTime().date();
}

QDateTime TDateEdit::dateTime() const {
    return parseValue(currentText(), kind_);
}

QDateTime TDateEdit::valueToStore() const {
    const QDateTime shown = dateTime();
    return shown.isValid() && shown == shownOfSet_ ? set_ : shown;
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() || hasValue())
        return;
    setInputMask(mask());
    freshTemplate_ = true;
    startAtFirstDigit();
}

void TDateEdit::startAtFirstDigit() {
    if (freshTemplate_ && !inputMask().isEmpty())
        setCursorPosition(0);
}

// The click that focused the field comes after the focus: it would put the cursor where it
// landed, in the middle of the template or past it, and the typed digits would go there.
void TDateEdit::mousePressEvent(QMouseEvent* event) {
    typedToTheEnd_ = false;
    QLineEdit::mousePressEvent(event);
    startAtFirstDigit();
}

void TDateEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    startAtFirstDigit();
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    // What is typed on after a value the field holds whole (a date's time, a time's seconds) is
    // no part of it: it would otherwise start a new date, or overwrite the value's last digit.
    if (typedToTheEnd_ && (c.isDigit() || c == u' ' || c == u':' || c == u'-')) {
        event->accept();
        return;
    }
    typedToTheEnd_ = false;
    if (!isReadOnly() && c.isDigit()) {
        const QString shown = currentText();
        const bool wholeSelected = hasSelectedText() && selectionStart() == 0 && selectedText().size() >= text().size();
        const bool startOver = freshTemplate_ || wholeSelected || cursorPosition() >= shown.size();
        if (!beforeTyping_.isValid())
            beforeTyping_ = dateTime();
        if (startOver) {
            // A new date from the template's first digit.
            setInputMask(mask());
            setText(QString());
            setCursorPosition(0);
            freshTemplate_ = false;
        } else if (inputMask().isEmpty()) {
            // Inside a value: the digit replaces the one under the cursor, as the template does.
            const int at = cursorPosition();
            setInputMask(mask());
            setText(shown);
            setCursorPosition(at);
        }
    }
    QLineEdit::keyPressEvent(event);
    typedToTheEnd_ = !isReadOnly() && c.isDigit() && !inputMask().isEmpty()
                     && cursorPosition() >= currentText().size() && hasValue();
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    freshTemplate_ = false;
    typedToTheEnd_ = false;
    const QDateTime value = dateTime();
    const QDateTime before = beforeTyping_;
    beforeTyping_ = QDateTime();
    leaveTemplate();
    if (value.isValid())
        setText(value.toString(format()));
    else if (before.isValid())
        setText(before.toString(format()));
    else if (!isReadOnly())
        clear();
    QLineEdit::focusOutEvent(event);
}

TDateFilterEdit::TDateFilterEdit(QWidget* parent) : QDateEdit(parent) {}

void TDateFilterEdit::focusInEvent(QFocusEvent* event) {
    typing_ = false;
    QDateEdit::focusInEvent(event);
}

void TDateFilterEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    if (c.isDigit()) {
        const QLineEdit* line = lineEdit();
        const bool whole = line->hasSelectedText() && line->selectedText() == line->text();
        if (whole || !typing_) {
            setSelectedSection(QDateTimeEdit::YearSection);
            typing_ = true;
        }
    } else if (QStringLiteral("-/. :").contains(c) && !c.isNull() && lineEdit()->hasSelectedText()) {
        // The edit moved to the next part after a full year or month: the separator is already
        // behind the cursor.
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TDateEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isEnabled() && !isReadOnly() && !hasValue()) {
        setInputMask(QString());
        setText(db::localNow().toString(format()));
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace core
