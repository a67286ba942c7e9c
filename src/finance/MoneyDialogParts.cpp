/*
 * Builds the shared parts of the money dialogs and carries their save. Amount edits, account
 * edits, grid rows, store and cashier combos, fixed preset amounts and close guards are set up
 * here. An account edit keeps its chosen account in its tag: picking or a code lookup sets it, and
 * any typing clears it, so PickedAccount only trusts a tag that is still matched by text. A save
 * goes through SaveReceiptOnce, which checks, collects and writes the receipt exactly once.
 * RunMoneyWrite turns refusals into notices and other errors into an error file and an error box.
 */
#include "finance/MoneyDialogParts.h"

#include "core/admin/CashBankXuan.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/ReceiptWriter.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace finance {

namespace {

const QString kTitle = QStringLiteral("系统提示");
const QColor kFixedColour(0xFF, 0xFF, 0xD9);

} // namespace

// Always returns false, so that a check can end with `return tellCheck(...)`.
bool tellCheck(const QString& text) {
    core::ShowBox(kTitle, text, ui::Icon::Information);
    return false;
}

core::TMoneyEdit* NewAmountEdit(QWidget* form, const char* name) {
    auto* edit = new core::TMoneyEdit(form, true);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

bool AmountGiven(const core::TMoneyEdit* edit) {
    return edit->money().has_value();
}

QLineEdit* NewAccountEdit(QWidget* form, const char* name, int pickKind) {
    auto* edit = core::NewLineEdit(form, name);
    // Any typed change drops the account chosen before, so stale text cannot keep an old id.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { core::setTag(edit, 0); });
    QAction* pick = edit->addAction(form->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("选择科目"));
    QObject::connect(pick, &QAction::triggered, edit, [edit, pickKind] {
        edit->setModified(false); // the picker takes over: no look-up of the text typed so far
        core::ShowCashBankXuan(pickKind, edit);
    });
    // A code typed instead of picked is looked up when the edit is left.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, pickKind] {
        const QString typed = edit->text().trimmed();
        // A lookup runs only when the operator changed the text, no account is chosen yet and the
        // text is not empty. One match sets the account, 0 or more than 1 is reported, and the
        // edit stays unresolved.
        if (edit->isModified() && core::tagOf(edit) <= 0 && !typed.isEmpty()) {
            const int found = core::PickCashBankByCode(pickKind, edit);
            if (found == 0)
                tellCheck(QStringLiteral("科目编码“") + typed + QStringLiteral("”不存在！"));
            else if (found > 1)
                tellCheck(QStringLiteral("科目编码“") + typed + QStringLiteral("”有多个科目，请从列表中选择！"));
        }
        // Cleared in every case, so leaving the edit again without typing does not repeat the
        // lookup.
        edit->setModified(false);
    });
    return edit;
}

std::optional<int> PickedAccount(const QLineEdit* edit) {
    const int id = core::tagOf(edit);
    // Text that has been emptied counts as no account even while an old tag remains.
    if (edit->text().trimmed().isEmpty() || id <= 0)
        return std::nullopt;
    return id;
}

std::pair<QLabel*, QLabel*> AddFieldPair(QGridLayout* grid, int& row, const QString& label1, QWidget* field1,
                                         const QString& label2, QWidget* field2) {
    // The labels are owned by the grid's widget, or by the field's parent when the grid has none
    // yet.
    QWidget* owner = grid->parentWidget() ? grid->parentWidget() : field1->parentWidget();
    auto* a = new QLabel(label1, owner);
    grid->addWidget(a, row, 0, Qt::AlignRight);
    grid->addWidget(field1, row, 1);
    QLabel* b = nullptr;
    if (field2) {
        b = new QLabel(label2, owner);
        grid->addWidget(b, row, 2, Qt::AlignRight);
        grid->addWidget(field2, row, 3);
    }
    // The row advances by one whether or not a second field was given.
    ++row;
    return {a, b};
}

QLabel* AddWideField(QGridLayout* grid, int& row, const QString& label, QWidget* field) {
    QWidget* owner = grid->parentWidget() ? grid->parentWidget() : field->parentWidget();
    auto* l = new QLabel(label, owner);
    grid->addWidget(l, row, 0, Qt::AlignRight);
    // The field spans columns 1 to 3, the width of a pair.
    grid->addWidget(field, row, 1, 1, 3);
    ++row;
    return l;
}

void FillStoreAndCashier(QComboBox* stores, QComboBox* cashiers) {
    auto& dm = *core::DM_data;
    core::FillClientDepartCombo(stores, 2);
    stores->setCurrentIndex(core::FindComboID(stores, dm.LoginDepartID));
    core::FillPensonCombo(cashiers, 2);
    const QString self = dm.LoginUserID.trimmed();
    // A logged-in user missing from the list is added under the user's name, or under the code
    // when the name is empty, so the user can be preselected.
    if (!self.isEmpty() && cashiers->findData(self, core::kComboCodeRole) < 0) {
        cashiers->addItem(dm.LoginUserName.trimmed().isEmpty() ? self : dm.LoginUserName.trimmed());
        cashiers->setItemData(cashiers->count() - 1, self, core::kComboCodeRole);
    }
    core::SelectComboCode(cashiers, self);
}

QString CashierCode(const QComboBox* cashiers) {
    const QString man =
        cashiers->currentIndex() >= 0 ? cashiers->currentData(core::kComboCodeRole).toString().trimmed() : QString();
    // With no selection, or an item without a code, the logged-in user is the cashier.
    return man.isEmpty() ? core::DM_data->LoginUserID : man;
}

bool FixPresetAmount(core::TMoneyEdit* edit, const Money& preset) {
    // A preset below 1 in magnitude leaves the edit open and returns false. For example, a preset
    // of 0 or 0.5 is not fixed.
    if (!preset.magnitudeAtLeast(1))
        return false;
    // Booked as it comes: a shown text of two decimals would book another amount than the caller's.
    edit->setExactMoney(preset);
    edit->setReadOnly(true);
    return true;
}

void ColourFixedAmount(core::TMoneyEdit* edit) {
    // Only the edits that FixPresetAmount made read-only get the colour.
    if (edit->isReadOnly())
        edit->setStyleSheet(QStringLiteral("background-color: %1;").arg(kFixedColour.name()));
}

void LockUntilSaved(QDialog* dialog, QPushButton* btnClose) {
    // The flags leave the title bar without its close button, and btnClose is hidden as well.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnClose->hide();
}

void AskBeforeClosingUnsaved(QDialog* dialog) {
    core::AskBeforeDiscarding(dialog);
}

bool MayCloseUnsaved(QDialog* dialog) {
    if (!core::MayDiscardInput(dialog))
        return false;
    // Once the operator agrees to discard, the input is marked saved, so the close that follows is
    // not questioned again.
    core::MarkInputSaved(dialog);
    return true;
}

bool RunMoneyWrite(const std::function<void()>& write, const QString& unit, const QString& remark) {
    try {
        // The catches are tried in order. Refusals only show their text, while any other failure
        // is also written to the error file. Every failure returns false.
        write();
        return true;
    } catch (const core::Refusal& r) {
        tellCheck(r.text());
    } catch (const db::Refused& r) {
        // The server's refusal (a changed document, a busy database, a text too long) is written
        // for the operator and changed nothing.
        tellCheck(r.message());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, unit, QStringLiteral("Save"), remark);
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！\n") + e.message(), ui::Icon::Critical);
    } catch (const std::exception& e) {
        core::AppendErrorBlock(QString::fromUtf8(e.what()), QStringLiteral("std::exception"), unit,
                               QStringLiteral("Save"), remark);
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！\n") + QString::fromUtf8(e.what()),
                      ui::Icon::Critical);
    }
    return false;
}

bool SaveReceiptOnce(SavedReceipt& state, const std::function<bool()>& check, const std::function<Receipt()>& collect,
                     const DocumentUpdate& update, const QString& unit, const QString& remark) {
    // During a write, which a message box may re-enter, or once the receipt is saved, the call
    // writes nothing and returns the saved state. A second click after success therefore returns
    // true.
    if (state.saving || state.saved)
        return state.saved;
    if (!check())
        return false;
    state.saving = true;
    Receipt receipt = collect();
    // The first collected receipt's clientKey is reused by every later attempt, so a retry after a
    // failed write carries the same key.
    if (state.clientKey.isEmpty())
        state.clientKey = receipt.clientKey;
    receipt.clientKey = state.clientKey;
    const bool ok = RunMoneyWrite(
        [&] {
            const WrittenReceipt written = WriteReceipt(core::DM_data->conn(), receipt, update);
            // This is set only when WriteReceipt returns; if it throws, saved stays false and the
            // operator may save again.
            state.saved = true;
            state.amount = written.amount;
            state.recnum = QString::number(written.syRecnum);
        },
        unit, remark);
    // Reset on success and failure alike, because RunMoneyWrite never lets an exception out.
    state.saving = false;
    return ok;
}

} // namespace finance
