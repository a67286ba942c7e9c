#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {

class DataGrid;
class TMoneyEdit;

// The editor of one cash (kind 2) or bank (kind 3) account. With the list's grid it offers
// 上一条/下一条 over the list's rows.
class TFrmCanshuInitEdit : public QDialog {
    Q_OBJECT
public:
    TFrmCanshuInitEdit(int kind, int typeId, int kemuId, DataGrid* list, QWidget* parent = nullptr);
    ~TFrmCanshuInitEdit() override;

    // Loads the account (or the empty form of a new one) and writes the entry row of the log.
    void FormShow();
    // Checks the fields in order; false (after the message, with the focus on the field) when
    // one fails.
    bool Validate();
    // Saves the fields; false after "保存失败,请重新操作!".
    bool SaveAccount();

    void btnSaveCloseClick(); // 保存|关闭
    void btnSaveNewClick();   // 保存|新增
    void btnPriorClick();     // 上一条
    void btnNextClick();      // 下一条

    int kemuId() const { return kemuId_; }
    QString kindName() const;

    QLineEdit* edtKemuCode = nullptr;
    QLineEdit* edtKemuName = nullptr;
    QPlainTextEdit* memNotes = nullptr;
    TMoneyEdit* edtInitMoney = nullptr;
    QPushButton* btnSaveClose = nullptr;
    QPushButton* btnSaveNew = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;

private:
    void loadAccount(int kemuId);
    void clearFields();
    void setCaption();
    void moveInList(int step);

    int kind_;
    int typeId_;
    int kemuId_;
    qint64 rowVersion_ = 0; // the account's RowVersion as loaded or last saved
    QPointer<DataGrid> list_;
    bool entryLogged_ = false;
};

// Opens the editor modally: kind 2 cash or 3 bank, the category, the account (0: a new one) and
// the list's grid for navigation (or none).
void ShowCanshuInitEdit(int kind, int typeId, int kemuId, DataGrid* list);

} // namespace core
