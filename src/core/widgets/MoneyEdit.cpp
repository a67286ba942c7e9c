/*
 * The money and count edits of a form. TMoneyEdit lets in only text on the way to an amount,
 * through AmountValidator. Its key press notes when a printable key was kept out (refused_).
 * money() returns, in order: nothing after a refusal, the amount kept by setMoney or setExactMoney
 * while the text is still the one shown for it, else the parsed text. CheckNumberEdits walks a
 * form's money edits before a save and names the first bad one by the label beside it.
 */
#include "core/widgets/MoneyEdit.h"

#include "core/base/Ucommon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <functional>

namespace core {

namespace {

// Whole digits of the largest amount (Money::max() is 99999999999.9999).
constexpr int kWholeDigits = 11;

// Lets in only text on the way to an amount: a complete amount is Acceptable, a lone sign or
// point (the start of one) Intermediate, anything else Invalid and never enters the edit.
class AmountValidator : public QValidator {
public:
    // With negatives allowed the pattern is ^-?([0-9]{1,11}(\.[0-9]{0,4})?|\.[0-9]{1,4})$. It
    // matches "12.", ".5" and "-3.1415", but not "1.23456", which has five decimals, or a twelfth
    // whole digit.
    AmountValidator(bool allowNegative, QObject* parent)
        : QValidator(parent),
          amount_(QStringLiteral(R"(^%1([0-9]{1,%2}(\.[0-9]{0,4})?|\.[0-9]{1,4})$)")
                      .arg(allowNegative ? QStringLiteral("-?") : QString())
                      .arg(kWholeDigits)),
          allowNegative_(allowNegative) {}

    State validate(QString& input, int&) const override {
        if (input.isEmpty() || amount_.match(input).hasMatch())
            return Acceptable;
        // A lone "-" or "-." counts as a start only where negatives are allowed; without them, "-"
        // is Invalid and the edit never takes it.
        if (input == u"." || (allowNegative_ && (input == u"-" || input == u"-.")))
            return Intermediate;
        return Invalid;
    }

private:
    QRegularExpression amount_;
    bool allowNegative_;
};

// The text of the label beside an edit in its layout (grid cell to the left, form row label, or
// the widget before it in a row), without the spaces that align it, its colon or its "*".
QString labelBeside(QWidget* edit) {
    // It is a std::function rather than a plain lambda so that it can call itself on nested
    // layouts. It answers from the first layout holding the edit, even when no label stands before
    // it there.
    const std::function<QLabel*(QLayout*)> find = [&](QLayout* layout) -> QLabel* {
        if (!layout)
            return nullptr;
        const int index = layout->indexOf(edit);
        if (index >= 0) {
            QWidget* before = nullptr;
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                // In a grid, only the cell directly to the left in the same row counts; column 0
                // has no label.
                if (QLayoutItem* item = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr)
                    before = item->widget();
            } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
                before = form->labelForField(edit);
            } else if (QLayoutItem* item = index > 0 ? layout->itemAt(index - 1) : nullptr) {
                before = item->widget();
            }
            return qobject_cast<QLabel*>(before);
        }
        for (int i = 0; i < layout->count(); ++i)
            if (QLabel* label = find(layout->itemAt(i)->layout()))
                return label;
        return nullptr;
    };
    // Each ancestor's layout is tried, nearest first. The text loses every whitespace and a
    // trailing run of colons or asterisks, so "金 额：*" gives "金额".
    for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget())
        if (QLabel* label = find(w->layout()))
            return label->text().remove(QRegularExpression(QStringLiteral(R"(\s|[:：*]+$)")));
    return {};
}

QString captionOf(QWidget* edit) {
    // An accessible name, when set, wins over the label in the layout.
    if (!edit->accessibleName().isEmpty())
        return edit->accessibleName();
    return labelBeside(edit);
}

} // namespace

TMoneyEdit::TMoneyEdit(QWidget* parent, bool allowNegative) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAllowNegative(allowNegative);
    // Any other text (typed, pasted, written by the form) is the amount from then on.
    connect(this, &QLineEdit::textChanged, this, [this] {
        kept_.reset();
        // Text written by the form (no key press under way) or an emptied field ends a refusal; a
        // key that changed the text leaves refused_ as keyPressEvent sets it.
        if (!typing_ || text().isEmpty())
            refused_ = false;
    });
}

void TMoneyEdit::keyPressEvent(QKeyEvent* event) {
    const QString before = text();
    const QString typed = event->text();
    // Both are read before the base class applies the key, since they describe the text the key
    // acts on.
    const bool overAll = before.isEmpty() || (hasSelectedText() && selectedText() == before);
    // Typing the very character that is selected (a selected "5", then 5) leaves the text
    // unchanged without being refused.
    const bool sameAsSelected = hasSelectedText() && selectedText() == typed;
    typing_ = true;
    QLineEdit::keyPressEvent(event);
    typing_ = false;
    // Only printable keys without Ctrl, Alt or Meta count, so Backspace, arrows and shortcuts
    // never set or clear a refusal.
    const bool character = !typed.isEmpty() && typed.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!character)
        return;
    // "12" then "a" sets refused_; "a" in an empty field only beeps, and the still-empty field
    // stays well formed.
    if (text() == before && !sameAsSelected) {
        // The validator kept the key out: what the field shows is not what was typed.
        refused_ = !before.isEmpty();
        QApplication::beep();
    } else if (overAll) {
        refused_ = false;
    }
}

void TMoneyEdit::setAllowNegative(bool allow) {
    allowNegative_ = allow;
    // The old validator is deleted so that repeated calls leave one validator, built for the new
    // setting.
    delete validator();
    setValidator(new AmountValidator(allow, this));
}

std::optional<Money> TMoneyEdit::money() const {
    if (refused_)
        return std::nullopt;
    // kept_ lasts only until textChanged resets it, so it is returned exactly while the shown text
    // is untouched.
    return kept_ ? kept_ : Money::parse(text().trimmed());
}

void TMoneyEdit::keep(const std::optional<Money>& amount, const QString& shown) {
    // setText first: its textChanged resets kept_ and refused_, so kept_ must be set after it.
    setText(shown);
    refused_ = false;
    kept_ = amount;
}

void TMoneyEdit::setMoney(const std::optional<Money>& amount, int decimals) {
    keep(amount, amount ? amount->toText(decimals) : QString());
}

void TMoneyEdit::setExactMoney(const std::optional<Money>& amount) {
    // An amount equal to itself rounded to two decimals is shown by toText2, others (such as
    // 1.2345) by toPlainText, so no decimal is hidden.
    keep(amount, !amount                              ? QString()
                 : amount->roundedTo2() == *amount ? amount->toText2()
                                                   : amount->toPlainText());
}

bool TMoneyEdit::isWellFormed() const {
    // Empty text passes; otherwise a refusal or unparseable text fails.
    return text().trimmed().isEmpty() || money().has_value();
}

TCountEdit::TCountEdit(QWidget* parent, int maxDigits) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // maxDigits is clamped to 1..18, so 0 gives 1 and 25 gives 18, and any accepted text fits in a
    // qint64.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(qBound(1, maxDigits, 18))), this));
}

std::optional<qint64> TCountEdit::count() const {
    bool ok = false;
    // Empty text fails the conversion and gives no count.
    const qint64 v = text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void TCountEdit::setCount(const std::optional<qint64>& value) {
    setText(value ? QString::number(*value) : QString());
}

bool CheckNumberEdits(QWidget* form) {
    // Only the first edit that fails gets the focus and the message; the walk stops there.
    for (TMoneyEdit* edit : form->findChildren<TMoneyEdit*>()) {
        if (edit->isWellFormed())
            continue;
        edit->setFocus();
        ShowBox(QStringLiteral("系统提示"), captionOf(edit) + QStringLiteral("输入不正确，请输入正确的金额！"),
                ui::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace core
