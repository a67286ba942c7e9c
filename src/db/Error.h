#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failed database operation: the engine's text and the name of the operation that failed.
class Error : public std::runtime_error {
public:
    Error(const QString& operation, const QString& message)
        : std::runtime_error((operation + QStringLiteral(": ") + message).toStdString()),
          operation_(operation), message_(message) {}

    const QString& operation() const { return operation_; }
    // The engine's (or our procedure's) own message, without the operation name.
    const QString& message() const { return message_; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString operation_;
    QString message_;
};

// A server procedure's refusal of what it was asked (a sealed document, a clash): the message is
// written for the operator and shown as it stands; nothing was changed.
class Refused : public Error {
public:
    Refused(const QString& operation, const QString& message) : Error(operation, message) {}
};

} // namespace db
