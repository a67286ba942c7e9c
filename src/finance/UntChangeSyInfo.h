#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace finance {

// "账务转移": moves money from one cash or bank account to another, as a payment row on the
// outgoing account and a receipt row on the incoming one that share one number, both written
// in one transaction (WriteTransfer) or neither.
class TFrmChangeSyInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChangeSyInfo(QWidget* parent = nullptr);

    // Fills the lists, sets the date, logs the entry.
    void Load();
    // The checks before saving; each failure is shown and nothing is written.
    bool CheckInput();
    // Checks and writes both rows; true when they were written. Never writes twice.
    bool Save();

    void btnSaveClick();
    void BtnPrintClick();
    void btnCloseClick();

    bool saved() const { return saved_; }
    // The outgoing row's key, which prints the transfer.
    QString savedRecnum() const { return savedRecnum_; }

    void reject() override;
    // Shows what the outgoing account holds after the transfer; empty while the account or
    // the amount is missing.
    void ShowOutBalance();

    QComboBox* DepartID = nullptr;
    QComboBox* InputMan = nullptr;
    core::TDateEdit* SyDate = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    QLineEdit* KemuOut = nullptr;
    QLineEdit* KemuIn = nullptr;
    QLineEdit* ComeNote = nullptr;
    QLineEdit* Notes = nullptr;
    QLineEdit* OutBalance = nullptr; // read-only: the outgoing account's balance after the transfer
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool saving_ = false;
    bool saved_ = false;
    QString savedRecnum_;
    QString clientKey_; // the action's key, kept for a press after a failed save
};

// Opens the transfer dialog modally (main menu, desktop and the main window's link).
void ShowChangeSyInfo();

} // namespace finance
