#include "core/widgets/MoneyEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace core {

TMoneyEdit::TMoneyEdit(QWidget* parent, bool allowNegative) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAllowNegative(allowNegative);
}

void TMoneyEdit::setAllowNegative(bool allow) {
    allowNegative_ = allow;
    const QRegularExpression chars(allow ? QStringLiteral(R"([0-9.\-]*)") : QStringLiteral("[0-9.]*"));
    setValidator(new QRegularExpressionValidator(chars, this));
}

std::optional<Money> TMoneyEdit::money() const {
    return Money::parse(text().trimmed());
}

void TMoneyEdit::setMoney(const std::optional<Money>& amount) {
    setText(amount ? amount->toText2() : QString());
}

TCountEdit::TCountEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

std::optional<qint64> TCountEdit::count() const {
    bool ok = false;
    const qint64 v = text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void TCountEdit::setCount(const std::optional<qint64>& value) {
    setText(value ? QString::number(*value) : QString());
}

} // namespace core
