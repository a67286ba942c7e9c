#pragma once

#include "core/base/Rights.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentGate.h"
#include "documents/DocumentWindow.h"
#include "documents/OrderForm.h"
#include "longterm/server/OrderSave.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace core {
class DataGrid;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace longterm {

// "长租单": the long-term order window. It opens empty for a new order or on a saved one, prices
// the order from the car's monthly or yearly list price, saves it with its inspection and pickup
// fields, takes its rent (with the next agreed collection date) and deposit, and carries the
// document actions, the prints and the launchers of the stage dialogs.
class TFrmChangZu : public documents::DocumentWindow, public documents::OrderForm {
    Q_OBJECT
public:
    // id: the order's FixNum, or -1 for a new order; list: the opener's list, followed with
    // 上一条/下一条 (may be null); phone and callId: an incoming call the order is taken for;
    // plate: a car to price into every fresh form.
    TFrmChangZu(qint64 id, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId);

    // The window's steps.
    // Empties the form (keeping the customer when asked), puts a fresh order's defaults and loads
    // the current order when there is one.
    void ResetChangZu(bool keepCustomer);
    void LoadChangZu(qint64 id);
    // The customer with this code into the customer fields; with switch 19 the rent follows the
    // customer's discount. An unknown code empties the customer fields and says so.
    bool LoadChangzuCustom(const QString& code);
    // The car's data (copyCar) and, when the plate or the mode differs from the ones priced last,
    // the mode's deposit and discounted rent. A deposit already taken (read-only) is never
    // repriced; an unknown plate changes nothing.
    void FillChangzuPrice(const QString& plate, bool copyCar);
    // 合同应收 = deposit + rent + driver fee (the ones that hold amounts); empty when zero.
    void CalcChangzuSum();
    // The money line and the state of the order from the database.
    void ShowChangzuMoneyState();
    // While the order reads "已结算", its car, mode, term, amounts and accessories cannot change.
    void LockSettledChangzu();
    // The gate before every action on the saved order (documents::CheckDocumentAction): nothing
    // happens while the order is not saved.
    bool CheckChangzuAction(core::RightFlag right, documents::GateNeed need = documents::GateNeed::NotVoid);
    bool CheckChangzuInput();
    bool Save();
    // The usage days of the seven week boxes.
    int weekFlag() const;

    // Commands.
    void CollectRentClick();
    void CollectDepositClick();
    void RefundExcessClick();
    void TuiyajinClick();
    void JiesuanClick();
    void JiuyuanClick();
    void HuifangClick();
    void ImageClick();
    void GenClick();
    void GaiClick();
    void TelClick();
    void PrintContractClick();
    void PrintSettlementClick();
    // 审核/反审核/封单/反封单 and 作废/彻底删除 (the last two ask first); a delete shows a new order.
    void DocumentActionClick(documents::DocumentAction action);

    bool sealed() const { return sealed_; }

    // Controls only the long-term order has (the shared ones are DocumentForm's and OrderForm's;
    // YdCarCode holds the 合同编号, LabelMoneys reads 收款总揽).
    QComboBox* YancheMan = nullptr;
    core::TDateEdit* YancheDate = nullptr;
    core::TDateEdit* QucheDate = nullptr;
    QLabel* WeekLabel = nullptr;          // 用车范围 (hidden)
    std::array<QCheckBox*, 7> WeekDays{}; // 周一 ... 周日 (hidden), bits 1 ... 64

    QPushButton* btnShouyin = nullptr;  // 租金收银
    QPushButton* btnYayin = nullptr;    // 押金收银
    QPushButton* btnRefundExcess = nullptr; // 退多收款
    QPushButton* btnTuiyajin = nullptr; // 退还押金
    QPushButton* btnBance = nullptr;    // 还车结算
    QPushButton* btnJiuyuan = nullptr;  // 救援管理
    QPushButton* btnHui = nullptr;      // 回访处理
    QPushButton* btnImage = nullptr;    // 图片管理
    QPushButton* btnTel = nullptr;      // 来电记录

protected:
    void clearForm(bool keepCustomer) override;
    void showStoredState() override;

private:
    void buildForm();
    void buildSide(QVBoxLayout* side);
    void buildMenus();
    void connectFields();
    void fillLists();
    void showRecord(const documents::server::DocumentRecord& r, const server::ChangzuExtras& extras);
    documents::server::DocumentRecord collect() const;
    server::ChangzuExtras collectExtras() const;
    void SetChangZuButtons();

    bool sealed_ = false;
    QString pricedPlate_; // the plate and mode of the prices shown
    QString pricedMode_;
    QString summedTerm_; // both ends of the term 合同应收 was last summed for, or shown with
    QString termText() const;
    QString loadedContract_;
    server::ChangzuExtras loadedExtras_; // as loaded with the order (DocumentForm::asLoaded_)
};

// ShowChangZu (LongTerm.h) returning the window it opened.
TFrmChangZu* OpenChangZu(qint64 fixNum, core::DataGrid* list = nullptr, const QString& phone = QString(),
                         const QString& plate = QString(), qint64 callId = 0);

} // namespace longterm
