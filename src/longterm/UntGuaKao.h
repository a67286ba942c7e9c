#pragma once

#include "core/base/Rights.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentWindow.h"
#include "documents/OrderForm.h"
#include "longterm/GuakaoContract.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace core {
class DataGrid;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace longterm {

// "挂靠合同": the affiliation contract window. It records the owner, the car with what was handed
// over with it, the term and the settlement terms (a share of the rent or a fixed price per rental
// day, plus over-mileage), saves them through P_RepGuakaoInfoSave, shows the contract's state and
// what the owner was paid, and carries the document actions, the prints and the launchers of
// termination and owner settlement. The order form's number, car, accessories and action menus are
// used; its money fields are not.
class TFrmGuaKao : public documents::DocumentWindow, public documents::OrderForm {
    Q_OBJECT
public:
    // id: the contract's FixNum, or -1 for a new contract; list: the opener's list, followed with
    // 上一条/下一条 (may be null); plate: a car to put into every fresh form. phone and callId are
    // kept as the other document windows keep them.
    TFrmGuaKao(qint64 id, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId);

    // The window's steps.
    // 录入新单 (keepOwner false) or 当前信息 (true: the six owner fields stay): empties the form,
    // puts a fresh contract's defaults and loads the current contract when there is one.
    void ResetGuaKao(bool keepOwner);
    void LoadGuaKao(qint64 id);
    // The car of this plate from the register into the car fields; an unknown plate changes nothing.
    void FillGuakaoCar(const QString& plate);
    // GuakaoBl is editable only under "租赁费比列", CarDayPrice only under "固定结算价".
    void ApplyGuakaoMode();
    void ShowGuakaoState();
    bool CheckGuakaoInput();
    bool Save();

    // Commands, each behind the gate with its right.
    void ImageClick();
    void GenClick();
    void GaiClick();
    void TelClick();
    void JiesuanClick();
    void JiesuanSmsClick();
    void StopClick();
    void PrintContractClick();
    void PrintSettlementClick();
    // 审核/反审核/封单/反封单 and 作废/彻底删除 (the last two ask first); a delete shows a new contract.
    void DocumentActionClick(documents::DocumentAction action);

    bool sealed() const { return sealed_; }

    // Controls only the contract has (the shared ones are DocumentForm's and OrderForm's).
    core::TMoneyEdit* GuakaoBl = nullptr;      // 挂靠比列%
    core::TMoneyEdit* DayMaxLichen = nullptr;  // 日限里程
    core::TMoneyEdit* GuakaoCxPrice = nullptr; // 超限单价
    core::TMoneyEdit* FacheLichen = nullptr;   // 发车里程, whole numbers
    core::TMoneyEdit* HuanCarLichen = nullptr; // 目前里程 (read-only)
    QComboBox* YancheMan = nullptr;
    core::TDateEdit* YancheDate = nullptr;
    core::TDateEdit* QucheDate = nullptr;

    QPushButton* btnImage = nullptr;   // 图片管理
    QPushButton* btnTel = nullptr;     // 来电记录
    QPushButton* btnJiesuan = nullptr; // 挂靠结算
    QPushButton* btnSms = nullptr;     // 结算短信
    QPushButton* btnStop = nullptr;    // 挂靠终止

protected:
    void clearForm(bool keepCustomer) override;
    void showStoredState() override;

private:
    void buildForm();
    void buildSide(QVBoxLayout* side);
    void fillLists();
    void showContract(const documents::server::DocumentRecord& r, const GuakaoExtras& e);
    // The gate before every command (nothing happens on a contract not saved yet).
    bool gate(core::RightFlag right);
    void callSave();

    bool sealed_ = false;
    GuakaoExtras loadedExtras_; // as loaded with the contract (DocumentForm::asLoaded_)
};

// ShowGuaKao (Affiliation.h) returning the window it opened.
TFrmGuaKao* OpenGuaKao(qint64 fixNum, core::DataGrid* list = nullptr, const QString& phone = QString(),
                       const QString& plate = QString(), qint64 callId = 0);

} // namespace longterm
