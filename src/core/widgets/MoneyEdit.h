#pragma once

#include "db/Money.h"

#include <QLineEdit>
#include <optional>

class QWidget;

namespace core {

// The amount edit of every form. What is typed or pasted must stay on the way to an amount:
// digits with at most one "." and four decimals, within Money's range, and a leading "-" where
// the field allows negative amounts; anything else ("1.2.3", letters) is refused as it is typed.
// An amount is shown with two decimals (halves to even). An amount put in (a stored amount, rate
// or price) is returned exactly, every decimal of it, until the text changes: a record opened
// and saved untouched keeps its figures. Once the operator types, or a form writes other text,
// the text is the amount. An empty field is no amount; a field left unfinished ("." or "-") is
// no amount either and fails isWellFormed(), which CheckNumberEdits reports before a form saves.
class TMoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget* parent = nullptr, bool allowNegative = false);

    bool allowNegative() const { return allowNegative_; }
    void setAllowNegative(bool allow);

    // The amount; nothing while the text is empty, not an amount, or the operator typed a key
    // the amount could not take (see isWellFormed).
    std::optional<Money> money() const;
    // Shows the amount with two decimals (a whole mileage with none) and keeps it for money(); no
    // amount empties the field.
    void setMoney(const std::optional<Money>& amount, int decimals = 2);
    // The same, shown with every decimal it has (two at least): for a preset amount the operator
    // must see whole before he books it.
    void setExactMoney(const std::optional<Money>& amount);
    // Empty or an amount. A key the amount cannot take is refused, and from then on the text is
    // no amount, so that "2027-01-31 20:00" typed into the wrong field is not read as 20270131200:
    // until the operator empties the field or types over all of it, or the form writes it.
    bool isWellFormed() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keep(const std::optional<Money>& amount, const QString& shown);

    bool allowNegative_ = false;
    // The amount put in, while the text is still the one shown for it.
    std::optional<Money> kept_;
    bool typing_ = false;  // inside a key press
    bool refused_ = false; // a key typed since the field was last emptied or written was refused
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
