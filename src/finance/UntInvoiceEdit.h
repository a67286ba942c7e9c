#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace finance {

// "发票": enters a new invoice (id 0) or edits one of the register.
class TFrmInvoiceEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInvoiceEdit(qint64 id, QWidget* parent = nullptr);
    ~TFrmInvoiceEdit() override;

    void FormShow();
    // Checks and saves; false (with the reason shown, the dialog and its input kept) otherwise.
    bool SaveInvoice();
    void BtnSaveClick();       // 保存
    void BtnSavePrintClick();  // 保存打印

    qint64 savedId() const { return id_; }
    bool saved() const { return saved_; }

    core::TDateEdit* InvoiceDate = nullptr;
    QLineEdit* InvoiceCode = nullptr;
    QComboBox* InvoiceType = nullptr;
    QComboBox* InvoiceInout = nullptr;
    QLineEdit* Summary = nullptr;
    QComboBox* ClientID = nullptr;
    QLineEdit* YewuCode = nullptr;
    QLineEdit* UserName = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    QComboBox* DepartID = nullptr;
    QComboBox* InputMan = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSavePrint = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void load();
    QString handlerCode() const;

    qint64 id_ = 0;
    qint64 rowVersion_ = 0; // of the invoice as loaded or last saved here
    bool saved_ = false;
    bool shown_ = false;
    QString caption_;
};

// Opens the dialog modally for an invoice (0: a new one); true when something was saved.
bool ShowInvoiceEdit(qint64 id);

} // namespace finance
