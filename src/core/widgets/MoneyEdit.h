#pragma once

#include "db/Money.h"

#include <QLineEdit>
#include <optional>

class QWidget;

namespace core {

// The amount edit of every form. What is typed or pasted must stay on the way to an amount:
// digits with at most one "." and four decimals, within Money's range, and a leading "-" where
// the field allows negative amounts; anything else ("1.2.3", letters) is refused as it is typed.
// An amount is shown with two decimals (halves to even), and the shown text is what is read
// back, so a shown amount enters the next calculation at two decimals. An empty field is no
// amount; a field left unfinished ("." or "-") is no amount either and fails isWellFormed(),
// which CheckNumberEdits reports before a form saves.
class TMoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget* parent = nullptr, bool allowNegative = false);

    bool allowNegative() const { return allowNegative_; }
    void setAllowNegative(bool allow);

    std::optional<Money> money() const;
    // No amount empties the field.
    void setMoney(const std::optional<Money>& amount);
    // A stored or preset amount shown with every decimal it has (two at least), so that what is
    // read back is the amount itself; no amount empties the field.
    void setExactMoney(const std::optional<Money>& amount);
    // Empty or an amount.
    bool isWellFormed() const;

private:
    bool allowNegative_ = false;
};

// The count edit: digits only, at most `maxDigits` (up to 18) of them, so every text it holds is
// empty or a count; a field saved into a 32-bit column takes at most 9.
class TCountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCountEdit(QWidget* parent = nullptr, int maxDigits = 18);

    std::optional<qint64> count() const;
    void setCount(const std::optional<qint64>& value);
};

// The check a form makes before it saves: the first amount edit under `form` that holds text
// which is no amount gets the focus, and "<caption>输入不正确，请输入正确的金额！" is shown
// through the message hooks, the caption being the label beside the edit. True when every
// amount edit is empty or holds an amount.
bool CheckNumberEdits(QWidget* form);

} // namespace core
