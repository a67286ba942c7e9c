#pragma once

#include "db/Money.h"
#include "finance/MoneyDialogParts.h"
#include "finance/Receipt.h"
#include "finance/TenderEdits.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace finance {

// What a ledger entry dialog books and how it names it.
struct LedgerEntryKind {
    int inout = SyReceipt;
    QString word;         // "付款" or "收银": in the labels and the checks
    int numberSeries = 12;
    int printKind = 14;
    QString freeEntryLog; // the log texts: entering and leaving a free entry,
    QString entryLog;     // and, followed by the business number, one of a business record
    QString freeExitLog;
    QString exitLog;
    const char* summaryName = "ComeNote"; // the summary edit's name
};

// The payment dialog and the other-receipt dialog: one ledger row without customer, balance
// or coupons, its amount split over cash, three bank accounts and one other item. A free entry
// (business id -1) types its own number and name; otherwise the business record fills them.
// The dialog collects and checks with no transaction open; saving writes the row, its number
// and the caller's document update in one transaction (WriteReceipt), or nothing.
class LedgerEntryDialog : public QDialog {
    Q_OBJECT
public:
    // Loads and shows the dialog modally; true when a row was saved, and then `amount` (when
    // given) holds the amount.
    bool Run(Money* amount = nullptr);

    // Fills the lists, reads the business record, logs the entry.
    void Load();
    // The checks before saving; each failure is shown and nothing is written.
    bool CheckInput();
    // Checks and writes; true when the row was written. Never writes twice.
    bool Save();

    void btnSaveClick();
    void BtnPrintClick();
    void btnCloseClick();

    bool saved() const { return saved_.saved; }
    Money savedAmount() const { return saved_.amount; }
    QString savedRecnum() const { return saved_.recnum; }

    void reject() override;

    QComboBox* DepartID = nullptr;
    QComboBox* InputMan = nullptr;
    core::TDateEdit* SyDate = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    QLineEdit* Notes = nullptr;
    QLineEdit* CarCode = nullptr;
    QLineEdit* UserName = nullptr;
    QGroupBox* GroupTenders = nullptr;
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
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    // `summary` is the caller's text for ComeNote; when given it is shown read-only. A preset of
    // magnitude 0.0001 or more is fixed, and with `lock` only a save ends the dialog.
    // `fromDocument`: a document window opened it, so a save closes without "保存成功！".
    LedgerEntryDialog(LedgerEntryKind entry, qint64 businessId, int kind, const QString& summary, bool lock,
                      const Money& preset, bool fromDocument, DocumentUpdate update, QWidget* parent);

    // The ComeNote the row is stored with.
    virtual QString comeNote() const = 0;

    bool isFreeEntry() const { return businessId_ == -1; }
    const QString& summary() const { return summary_; }
    // The summary edit ("摘要"), named by the entry kind.
    QLineEdit* summaryEdit() const { return summaryEdit_; }

private:
    Receipt collect() const;
    void log(const QString& text) const;

    LedgerEntryKind entry_;
    qint64 businessId_;
    int kind_;
    std::optional<int> clientId_; // the partner of the business record, booked with the row
    QString summary_;
    bool fromDocument_;
    DocumentUpdate update_;
    QLineEdit* summaryEdit_ = nullptr;
    TenderEdits tenders_;
    bool locked_ = false;
    SavedReceipt saved_;
};

} // namespace finance
