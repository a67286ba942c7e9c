#include "core/widgets/DateEdit.h"

#include "core/base/Ucommon.h"

#include <QFocusEvent>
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

QDateTime TDateEdit::parseValue(const QString& raw, Kind kind) {
    const QString text = raw.trimmed();
    static const QRegularExpression dateOnly(QStringLiteral(R"(^\d{4}-\d{1,2}-\d{1,2}$)"));
    if (kind == Date && !dateOnly.match(text).hasMatch())
        return {};
    const QDateTime value = ParseDateTime(text);
    if (!value.isValid() || value.date() < earliestDate())
        return {};
    return value;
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
    setInputMask(QString());
    if (!dateTime.isValid() || dateTime.date() < earliestDate())
        clear();
    else
        setText(dateTime.toString(format()));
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

void TDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() || hasValue())
        return;
    setInputMask(kind_ == Date ? QStringLiteral("9999-99-99;0") : QStringLiteral("9999-99-99 99:99;0"));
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
    QLineEdit::mousePressEvent(event);
    startAtFirstDigit();
}

void TDateEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    startAtFirstDigit();
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    freshTemplate_ = false;
    const QDateTime value = dateTime();
    leaveTemplate();
    if (value.isValid())
        setText(value.toString(format()));
    else if (!isReadOnly())
        clear();
    QLineEdit::focusOutEvent(event);
}

void TDateEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isEnabled() && !isReadOnly() && !hasValue()) {
        setInputMask(QString());
        setText(QDateTime::currentDateTime().toString(format()));
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace core
