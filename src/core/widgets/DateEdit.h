#pragma once

#include <QDate>
#include <QDateTime>
#include <QLineEdit>

namespace core {

// The date and date-time edit of every form. Shows "yyyy-MM-dd" (date-time "yyyy-MM-dd hh:mm")
// or nothing. Entering it without a valid value shows the typing template "0000-00-00"
// ("0000-00-00 00:00") to type over; leaving it with a text that is no valid value empties it;
// a double-click on an editable one without a valid value fills in the workstation's own date
// (date and time). A date before 1901-01-02 counts as empty.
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

private:
    QString format() const;
    QString currentText() const; // the text as shown, with the template's typed digits
    void leaveTemplate();
    void startAtFirstDigit();

    Kind kind_ = Date;
    // The template shows and nothing is typed yet: typing starts at its first digit wherever
    // the field was clicked.
    bool freshTemplate_ = false;
};

} // namespace core
