#pragma once

#include "db/Money.h"

#include <QLineEdit>
#include <optional>

namespace core {

// The amount edit of every form: accepts only digits and "." (and "-" where the field allows
// negative amounts), typed or pasted. An amount is shown with two decimals (halves to even), and
// the shown text is what is read back, so a shown amount enters the next calculation at two
// decimals; a text that does not parse as an amount reads as no amount.
class TMoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget* parent = nullptr, bool allowNegative = false);

    bool allowNegative() const { return allowNegative_; }
    void setAllowNegative(bool allow);

    std::optional<Money> money() const;
    // No amount empties the field.
    void setMoney(const std::optional<Money>& amount);

private:
    bool allowNegative_ = false;
};

// The count edit: digits only.
class TCountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCountEdit(QWidget* parent = nullptr);

    std::optional<qint64> count() const;
    void setCount(const std::optional<qint64>& value);
};

} // namespace core
