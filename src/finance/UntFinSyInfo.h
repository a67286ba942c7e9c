#pragma once

#include "db/Money.h"
#include "finance/MoneyDialogParts.h"
#include "finance/Receipt.h"
#include "finance/TenderEdits.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace finance {

// "收款": the receipt dialog the document windows open to take money for one business record.
// It collects and checks the tenders with no transaction open; saving writes the ledger row,
// its number, the balance used, the coupons used and the caller's document update in one
// transaction (WriteReceipt), or nothing.
class TFrmFinSyInfo : public QDialog {
    Q_OBJECT
public:
    TFrmFinSyInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                  bool askNextDate, DocumentUpdate update, QWidget* parent = nullptr);

    // Fills the lists, reads the business record and the customer's balance, logs the entry.
    void Load();
    // The checks before saving; each failure is shown and nothing is written.
    bool CheckInput();
    // Checks and writes; true when the row was written.
    bool Save();

    void btnSaveClick();
    void BtnPrintClick();
    void btnCloseClick();

    // The deposit refund inside the preset net (a settlement's): booked as a row of its own.
    void setRefundWithin(std::optional<RefundWithin> refund) { refundWithin_ = std::move(refund); }

    bool saved() const { return saved_.saved; }
    Money savedAmount() const { return saved_.amount; }
    QString savedRecnum() const { return saved_.recnum; }
    QString nextDateText() const;

    void reject() override;

    QComboBox* DepartID = nullptr;
    QComboBox* InputMan = nullptr;
    core::TDateEdit* SyDate = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    QLineEdit* Notes = nullptr;
    QLineEdit* CarCode = nullptr;
    QLineEdit* CustomCode = nullptr;
    QLineEdit* UserName = nullptr;
    core::TMoneyEdit* OldHYMoney = nullptr;
    QLineEdit* CashID = nullptr;
    core::TMoneyEdit* CashMoney = nullptr;
    QLineEdit* BankID = nullptr;
    core::TMoneyEdit* BankMoney = nullptr;
    QLineEdit* BankID2 = nullptr;
    core::TMoneyEdit* BankMoney2 = nullptr;
    QLineEdit* BankID3 = nullptr;
    core::TMoneyEdit* BankMoney3 = nullptr;
    core::TMoneyEdit* HYMoney = nullptr;
    QLineEdit* DJQCodeList = nullptr;
    core::TMoneyEdit* DJQMoney = nullptr;
    QLineEdit* OnthName = nullptr;
    core::TMoneyEdit* OnthMoney = nullptr;
    QLabel* lblNextSkDate = nullptr;
    core::TDateEdit* NextSkDate = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnClose = nullptr;

private:
    Receipt collect() const;
    void TellSaved();

    qint64 businessId_;
    int kind_;
    QString summary_;
    Money preset_;
    bool locked_ = false;
    DocumentUpdate update_;
    std::optional<RefundWithin> refundWithin_;
    SavedReceipt saved_;
    TenderEdits tenders_;
    QList<QWidget*> balanceRows_;
};

// Opens the receipt dialog for a business record (FixNum of CarRepInfo for kinds -3 to 0,
// XFRecnum of CustomInfo_Xf for kind 1) with the summary stored in ComeNote ("收款" when empty).
// A preset amount of magnitude 0.0001 or more is fixed; `lock` (with such a preset) lets the
// dialog end only by saving. `update` is the caller's own change, written in the same
// transaction as the ledger row; a document's receipt needs its gate (WriteReceipt). True when
// the row was saved; `amount` then holds the amount. `refundWithin`: the deposit refund the
// preset nets against this time's collection, booked as a row of its own (LedgerRowsOf).
bool ShowFinSyInfo(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                   const Money& preset, const DocumentUpdate& update = {},
                   const std::optional<RefundWithin>& refundWithin = std::nullopt);

// The same with "下次收款日期": on a save `nextDate` holds its text as typed (also passed to
// `update` in WrittenReceipt::nextCollectionDate).
bool ShowFinSyInfoNextSK(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                         QString& nextDate, const Money& preset, const DocumentUpdate& update = {});

} // namespace finance
