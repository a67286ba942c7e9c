#pragma once

#include "organisation/PartnerData.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
class ListNavigator;
}

namespace organisation {


// "往来基础信息": one business partner. Partner id 0 adds a partner to the category passed in;
// any other id edits that partner. With a list, 上一条 and 下一条 follow it.
class TFrmBaseEditClient : public QDialog {
    Q_OBJECT
public:
    TFrmBaseEditClient(int typeId, int clientId, core::DataGrid* list = nullptr, QWidget* parent = nullptr);
    ~TFrmBaseEditClient() override;

    void FormShow();
    bool LoadPartner(int clientId);
    // 保存: checks, saves and closes; a refused or failed save keeps the dialog and its input.
    bool BtnSaveClick();
    void BtnPriorClick();
    void BtnNextClick();

    PartnerRecord recordFromControls() const;
    int clientId() const { return clientId_; }

    QLineEdit* EdtCode = nullptr;      // 单位编号
    QLineEdit* EdtName = nullptr;      // 单位名称
    QLineEdit* EdtConnector = nullptr; // 联系人
    QLineEdit* EdtTel = nullptr;       // 联系电话
    QLineEdit* EdtMobile = nullptr;    // 手机号码
    QLineEdit* EdtFax = nullptr;       // 传真号码
    QLineEdit* EdtAddress = nullptr;   // 联系地址
    QLineEdit* EdtEmail = nullptr;     // Email
    QComboBox* CBLeixing = nullptr;    // 单位类型
    QLineEdit* EdtBank = nullptr;      // 开户银行
    QLineEdit* EdtBankCode = nullptr;  // 银行帐号
    QLineEdit* EdtXyMoneys = nullptr;  // 信用额度
    QLineEdit* EdtChaoqi = nullptr;    // 信用天数
    QPlainTextEdit* MemoNotes = nullptr; // 备注
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnPrior = nullptr;
    QPushButton* BtnNext = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void followList();

    int typeId_;
    int clientId_;
    qint64 rowVersion_ = 0; // of the partner shown, as loaded
    core::ListNavigator* navigator_ = nullptr;
    bool shown_ = false;
};

// Shows the partner dialog modally; true when a partner was saved.
bool ShowBaseEditClient(int typeId, int clientId, core::DataGrid* list = nullptr);

} // namespace organisation
