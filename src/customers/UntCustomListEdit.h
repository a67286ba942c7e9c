#pragma once

#include "customers/CustomerRecord.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace core {
class DataGrid;
class ListNavigator;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace customers {

// "客户基础信息": adds, edits or shows one customer. Saving checks the required fields and the
// code and writes the row; the current points and balance are changed only by the difference
// the operator typed, with its ledger row. After the first save of a new customer the dialog
// holds the stored customer, so a second save updates it.
class TFrmCustomListEdit : public QDialog {
    Q_OBJECT
public:
    // `customId`: the customer, 0 for a new one; `mode` 1: view only; `list`: the customer
    // list's grid the dialog follows with 上一条 / 下一条 (or none).
    TFrmCustomListEdit(qint64 customId, int mode, core::DataGrid* list, QWidget* parent = nullptr);
    ~TFrmCustomListEdit() override;

    // Fills the lists, reads the rights, loads the customer, writes the entry row of the log.
    void FormShow();

    void LoadCustomer(qint64 customId);
    // Empties every field for a new customer (after 保存|新增).
    void ClearForNew();
    // The checks, then the save; true when the customer was saved.
    bool SaveCustomer();

    void btnSaveCloseClick(); // 保存|关闭
    void btnSaveClick();      // 保存
    void btnSaveNewClick();   // 保存|新增
    void btnPictureClick();   // 人员图片
    void btnPriorClick();     // 上一条
    void btnNextClick();      // 下一条

    // The customer as the fields hold it (with the points and balance it was loaded with).
    CustomerRecord ReadFields() const;
    BalanceInput ReadBalances() const;
    qint64 customId() const { return customId_; }

    QLineEdit* edtCustomCode = nullptr;
    QLineEdit* edtCustomName = nullptr;
    QComboBox* cbCustomType = nullptr;
    QComboBox* cbCustomSex = nullptr;
    QLineEdit* edtCustomTel = nullptr;
    QLineEdit* edtCustomByTel = nullptr;
    QLineEdit* edtCustomAdder = nullptr;
    QComboBox* cbDepartID = nullptr;
    QLineEdit* edtQQ = nullptr;
    QLineEdit* edtWeixin = nullptr;
    QLineEdit* edtEmail = nullptr;
    QComboBox* cbZhengjian = nullptr;
    QLineEdit* edtZhengjianCode = nullptr;
    core::TDateEdit* edtBirthDate = nullptr;
    QLineEdit* edtCustomGs = nullptr;
    QLineEdit* edtFaren = nullptr;
    QLineEdit* edtGSRegCode = nullptr;
    QLineEdit* edtZhucezhijin = nullptr;
    QLineEdit* edtGSChuZhenCode = nullptr;
    QLineEdit* edtGSBankInfo = nullptr;
    QLineEdit* edtGSAdder = nullptr;
    QLineEdit* edtJszCode = nullptr;
    QLineEdit* edtDanbaoRen = nullptr;
    QComboBox* cbDanbaoSex = nullptr;
    QLineEdit* edtDanbaoTel = nullptr;
    QLineEdit* edtDanbaoAdder = nullptr;
    QComboBox* cbDanbaoZJ = nullptr;
    QLineEdit* edtDanbaoGs = nullptr;
    QLineEdit* edtDanbaoZJCode = nullptr;
    core::TMoneyEdit* edtDisCount = nullptr;
    core::TMoneyEdit* edtInitJifen = nullptr;
    core::TMoneyEdit* edtDanJifen = nullptr;
    core::TMoneyEdit* edtInitMoneys = nullptr;
    core::TMoneyEdit* edtDanMoneys = nullptr;
    QCheckBox* chkStopped = nullptr;   // 停用
    QCheckBox* chkBlacklist = nullptr; // 黑名单
    QPlainTextEdit* memNotes = nullptr;

    QWidget* PanelButtons = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnSaveClose = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveNew = nullptr;
    QPushButton* btnPicture = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void setCaption();
    void applyLocks();
    QWidget* controlOf(CustomerField field) const;
    // The amount as loaded while its field still shows the loaded text (the field shows two
    // decimals of a value that may hold four), else the amount typed.

    qint64 customId_;
    int mode_;
    core::ListNavigator* navigator_ = nullptr;
    bool canSave_ = false;
    bool balanceRight_ = false;
    bool codeRight_ = false;
    bool pictureRight_ = false;
    bool entryLogged_ = false;
    // The record as loaded: its flag bits beyond the editor's and its points and balance.
    CustomerRecord loaded_;
};

// Opens the editor modally: customer 0 for a new one, mode 1 to view only, optionally following
// the customer list's grid; the caller queries its list again afterwards.
void ShowCustomListEdit(qint64 customId, int mode = 0, core::DataGrid* list = nullptr);

} // namespace customers
