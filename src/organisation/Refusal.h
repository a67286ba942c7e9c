#pragma once

#include <QString>
#include <stdexcept>

namespace organisation {

// An action the rules forbid (the ADMIN account removed, a record still in use). Carries the
// text the operator is shown; nothing has been changed when it is thrown.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace organisation
