/*
 * Builds a money dialog's tender controls on its form, lays them out as label and control pairs in
 * a grid, checks that each account and its amount come together, and copies the picked accounts,
 * the amounts and the other item into a Receipt. create must run first, since every other method
 * dereferences the pointers it fills. collectInto copies whatever is shown without checking, so
 * checkAccounts and checkOther have to pass before it for the row to be consistent.
 */
#include "finance/TenderEdits.h"

#include "core/admin/CashBankXuan.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/MoneyDialogParts.h"

#include <QLineEdit>

namespace finance {

namespace {

// Checks both directions: an amount without a picked account is refused with the required-account
// text for the kind, and a picked account without an amount is refused with amountText. Neither
// given, or both given, passes. kind is 2 for cash and 3 for the banks, the same kinds create
// passes.
bool checkAccount(const QLineEdit* account, int kind, const core::TMoneyEdit* amount, const QString& pickText,
                  const QString& amountText) {
    if (AmountGiven(amount) && !PickedAccount(account))
        return tellCheck(core::RequiredAccountText(kind, pickText));
    if (!AmountGiven(amount) && PickedAccount(account))
        return tellCheck(amountText);
    return true;
}

} // namespace

TenderEdits TenderEdits::create(QWidget* form) {
    TenderEdits t;
    // The third argument is the account kind this edit picks from (2 here, 3 for the banks), and
    // it matches the kind checkAccounts passes for that account's message.
    t.CashID = NewAccountEdit(form, "CashID", 2);
    t.CashMoney = NewAmountEdit(form, "CashMoney");
    t.BankID = NewAccountEdit(form, "BankID", 3);
    t.BankMoney = NewAmountEdit(form, "BankMoney");
    t.BankID2 = NewAccountEdit(form, "BankID2", 3);
    t.BankMoney2 = NewAmountEdit(form, "BankMoney2");
    t.BankID3 = NewAccountEdit(form, "BankID3", 3);
    t.BankMoney3 = NewAmountEdit(form, "BankMoney3");
    t.OnthName = core::NewLineEdit(form, "OnthName");
    t.OnthMoney = NewAmountEdit(form, "OnthMoney");
    return t;
}

void TenderEdits::addAccountRows(QGridLayout* grid, int& row) const {
    AddFieldPair(grid, row, QStringLiteral("现金科目"), CashID, QStringLiteral("现金金额"), CashMoney);
    AddFieldPair(grid, row, QStringLiteral("银行科目"), BankID, QStringLiteral("银行金额"), BankMoney);
    AddFieldPair(grid, row, QStringLiteral("银行科目2"), BankID2, QStringLiteral("银行金额2"), BankMoney2);
    AddFieldPair(grid, row, QStringLiteral("银行科目3"), BankID3, QStringLiteral("银行金额3"), BankMoney3);
}

void TenderEdits::addOtherRow(QGridLayout* grid, int& row) const {
    AddFieldPair(grid, row, QStringLiteral("其他项目"), OnthName, QStringLiteral("其他金额"), OnthMoney);
}

bool TenderEdits::checkAccounts() const {
    return checkAccount(CashID, 2, CashMoney, QStringLiteral("请选择现金科目！"), QStringLiteral("请输入现金金额！"))
        && checkAccount(BankID, 3, BankMoney, QStringLiteral("请选择银行科目！"), QStringLiteral("请输入银行金额！"))
        && checkAccount(BankID2, 3, BankMoney2, QStringLiteral("请选择银行科目2！"), QStringLiteral("请输入银行金额2！"))
        && checkAccount(BankID3, 3, BankMoney3, QStringLiteral("请选择银行科目3！"), QStringLiteral("请输入银行金额3！"));
}

bool TenderEdits::checkOther() const {
    // A name made only of spaces counts as empty. A name without an amount passes, and collectInto
    // stores it trimmed.
    if (AmountGiven(OnthMoney) && OnthName->text().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请输入其他项目名称！"));
    return true;
}

void TenderEdits::collectInto(Receipt& row) const {
    row.cash = {PickedAccount(CashID), CashMoney->money()};
    row.bank = {PickedAccount(BankID), BankMoney->money()};
    row.bank2 = {PickedAccount(BankID2), BankMoney2->money()};
    row.bank3 = {PickedAccount(BankID3), BankMoney3->money()};
    row.otherName = OnthName->text().trimmed();
    row.otherMoney = OnthMoney->money();
}

} // namespace finance
