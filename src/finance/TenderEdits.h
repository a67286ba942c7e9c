#pragma once

#include "finance/Receipt.h"

class QGridLayout;
class QLineEdit;
class QWidget;

namespace core {
class TMoneyEdit;
}

namespace finance {

// The tenders every money dialog splits its amount over: cash, three bank accounts, each
// picked from the account picker, and one other named item. The controls belong to the form
// and carry the names the ledger columns have (CashID, CashMoney, ... OnthName, OnthMoney).
struct TenderEdits {
    QLineEdit* CashID = nullptr;
    core::TMoneyEdit* CashMoney = nullptr;
    QLineEdit* BankID = nullptr;
    core::TMoneyEdit* BankMoney = nullptr;
    QLineEdit* BankID2 = nullptr;
    core::TMoneyEdit* BankMoney2 = nullptr;
    QLineEdit* BankID3 = nullptr;
    core::TMoneyEdit* BankMoney3 = nullptr;
    QLineEdit* OnthName = nullptr;
    core::TMoneyEdit* OnthMoney = nullptr;

    static TenderEdits create(QWidget* form);

    // The cash and bank rows, and the other item's row, of a four-column grid.
    void addAccountRows(QGridLayout* grid, int& row) const;
    void addOtherRow(QGridLayout* grid, int& row) const;

    // Cash, then the banks in order: an amount needs a picked account and a picked account an
    // amount. The first failure is shown; false then.
    bool checkAccounts() const;
    // An other amount needs the item's name.
    bool checkOther() const;
    // Cash, banks and the other item into the row.
    void collectInto(Receipt& row) const;
};

} // namespace finance
