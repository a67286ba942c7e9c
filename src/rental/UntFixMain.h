#pragma once

#include "core/base/Rights.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentGate.h"
#include "documents/DocumentWindow.h"
#include "documents/OrderForm.h"
#include "documents/server/DocumentRecord.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace core {
class DataGrid;
class TCountEdit;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace documents {
class OrderPricing;
class TFrmFixOnther;
} // namespace documents

namespace rental {

// "租赁单": the rental order window. It opens empty for a new order or on a saved one, prices the
// order from the vehicle register, saves it, takes its rent and deposit, and carries the
// document actions and the launchers of the stage dialogs.
class TFrmFixInfo : public documents::DocumentWindow, public documents::OrderForm {
    Q_OBJECT
public:
    // id: the order's FixNum, or -1 for a new order; list: the opener's list, followed with
    // 上一条/下一条 (may be null); phone and callId: an incoming call the order is taken for;
    // plate: a car to price into every fresh form (the status chart).
    TFrmFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate);

    // The window's steps.
    void ClearOrderForm(bool keepCustomer);
    void LoadOrder(qint64 id);
    // Fills the customer fields from the customer with this code; an unknown code empties
    // them and says so.
    bool FillCustomer(const QString& code);
    void RefreshOrderStatus();
    // While the order reads "已结算", its car, period, prices and accessories cannot change.
    void LockSettledFields();
    // The gate before every action on the saved order (DocumentGate.h): refused without a message
    // while the order is not saved; money, audit and the stages also refuse a void order.
    bool CheckAction(core::RightFlag right, documents::GateNeed need = documents::GateNeed::NotVoid);
    bool ValidateOrder();
    bool Save();
    // Pricing (OrderPricing): reason 0 car entered, 1 mode chosen, 2 customer filled.
    void FillCarPrice(const QString& plate, int reason);
    void CalcOrderMoney();

    // Commands.
    void btnSaveClick();
    void CollectRentClick();
    void CollectDepositClick();
    void RefundExcessClick();
    // 审核/反审核/封单/反封单 and 作废/彻底删除 (the last two ask first); a delete shows a new order.
    void DocumentActionClick(documents::DocumentAction action);
    void PrintContractClick();
    void PrintSettlementClick();
    // Fills the order from the open reservation with this number (nothing changes and the
    // operator is told when there is none). True when imported.
    bool ImportReservation(const QString& number);

    bool sealed() const { return sealed_; }

    // Controls only the rental order has (the shared ones are DocumentForm's and OrderForm's).
    core::TMoneyEdit* DayMaxLichen = nullptr;
    core::TMoneyEdit* LichenPrice = nullptr;
    core::TMoneyEdit* DaijiaPrice = nullptr;

    QPushButton* btnRent = nullptr;
    QPushButton* btnDeposit = nullptr;
    QPushButton* btnRefundExcess = nullptr; // 退多收款
    QToolButton* btnSms = nullptr; // 短信发送

    // 更多信息, 信息跟踪 and 改动日志: the further contacts and guarantor of the order (kept in the
    // order until it is cleared, loaded or saved), its tracking notes and its change log.
    void OntherClick();
    void GenClick();
    void GaiClick();

protected:
    void clearForm(bool keepCustomer) override;
    void showStoredState() override;

private:
    void buildForm();
    void buildLaunchers(QVBoxLayout* side);
    void reloadAccessories();
    void addInfoButtons(QVBoxLayout* side);
    void fillLists();
    void showRecord(const documents::server::DocumentRecord& r);
    documents::server::DocumentRecord collect() const;
    void updateButtons();
    // The document actions' menus, the message menu and the reservation import of YdCarCode.
    void buildActionMenus(QBoxLayout* side, QBoxLayout* bottom);
    void importTypedReservation();

    bool sealed_ = false;
    documents::OrderPricing* pricing_ = nullptr;
    QString importedReservation_;
};

// Opens a rental order window (a new one each time) and shows it.
TFrmFixInfo* ShowFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate);
TFrmFixInfo* OpenFixInfo(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate);

} // namespace rental
