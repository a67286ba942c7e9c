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

} // namespace db
