#pragma once

#include "db/Money.h"
#include "finance/Receipt.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace core {
class TMoneyEdit;
}

namespace finance {

// The pieces the money dialogs (receipt, payment, other receipt, transfer) share.

// Shows a check's message in the dialogs' box ("系统提示", information icon); returns false so a
// check can end with `return tellCheck(...)`.
bool tellCheck(const QString& text);

// An amount edit of a money dialog (negative amounts allowed: refunds and reversals).
core::TMoneyEdit* NewAmountEdit(QWidget* form, const char* name);
// An amount "given": the field holds an amount ("0" is given, an empty field is not).
bool AmountGiven(const core::TMoneyEdit* edit);

// An account edit filled by the account picker (kind 2 cash, 3 bank, 23 both), which writes
// "code-name" and keeps the account id in the edit's tag. Typing over the text drops the id, so
// typed text that names no account is refused rather than silently left out of the row.
QLineEdit* NewAccountEdit(QWidget* form, const char* name, int pickKind);
// The picked account of such an edit; nothing when the text is empty or was typed.
std::optional<int> PickedAccount(const QLineEdit* edit);

// One row of the dialogs' four-column grid: label, field, and optionally a second label and
// field; the labels are returned (the second nullptr without a second field).
std::pair<QLabel*, QLabel*> AddFieldPair(QGridLayout* grid, int& row, const QString& label1, QWidget* field1,
                                         const QString& label2 = {}, QWidget* field2 = nullptr);
// A label and a field over the full width.
QLabel* AddWideField(QGridLayout* grid, int& row, const QString& label, QWidget* field);

// The store list (every store, the operator's selected) and the cashier list: the signed-on
// finance staff and, when he is not among them, the operator himself, who is selected (a store
// clerk or ADMIN on a new installation takes money too).
void FillStoreAndCashier(QComboBox* stores, QComboBox* cashiers);
// The staff code of the chosen cashier, or the operator's id when none is chosen.
QString CashierCode(const QComboBox* cashiers);

// A preset amount of magnitude 0.0001 or more is put into the edit and fixed (read-only); true
// when it was.
bool FixPresetAmount(core::TMoneyEdit* edit, const Money& preset);
// The light yellow of a fixed amount; applied after the form's style.
void ColourFixedAmount(core::TMoneyEdit* edit);
// Lets the dialog end only by saving: no close box, no close button.
void LockUntilSaved(QDialog* dialog, QPushButton* btnClose);
// Asks "是否放弃未保存的修改？" before the loaded dialog is closed (close box, Escape, its close
// button) with input the operator changed; install after loading.
void AskBeforeClosingUnsaved(QDialog* dialog);
// The close button: false when the operator keeps his input; else the dialog may be rejected
// without asking again.
bool MayCloseUnsaved(QDialog* dialog);

// Runs a money action's write. A refusal (the caller's or the server's, a busy database among
// them) shows its text; a database error or any other failure
// is written to the error file under `unit` and `remark` and shown as "保存出错, 请检查原因！"
// with the engine's text. True when the write completed.
bool RunMoneyWrite(const std::function<void()>& write, const QString& unit, const QString& remark);

// What a receipt dialog's save left behind. The dialog writes once: a press while it writes, or
// after it wrote, changes nothing.
struct SavedReceipt {
    bool saving = false;
    bool saved = false;
    Money amount;
    QString recnum;
    QString clientKey; // the action's key, kept for a retry after a failed save
};
// Checks the input, collects the receipt and writes it with the caller's update through
// RunMoneyWrite, unless the dialog saved already or is saving. True when it is saved.
bool SaveReceiptOnce(SavedReceipt& state, const std::function<bool()>& check, const std::function<Receipt()>& collect,
                     const DocumentUpdate& update, const QString& unit, const QString& remark);

} // namespace finance
