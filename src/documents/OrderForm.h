#pragma once

#include "documents/DocumentForm.h"

class QAction;
class QListWidget;

namespace documents {

// What the rental order and the long-term order windows share beyond every document's form:
// the contract or reservation number, the engine and chassis numbers, the drivers, the
// accessories, rent, driver fee and total, the money line, the action menus 打印, 审核 and 删除,
// and the money and state line read back from the database. A window inherits it next to
// DocumentWindow instead of DocumentForm.
class OrderForm : public DocumentForm {
public:
    // Controls (named as the columns they show).
    QLineEdit* YdCarCode = nullptr;
    QLabel* LabelMoneys = nullptr; // the money line
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    core::TMoneyEdit* ZujinMoneys = nullptr;
    core::TMoneyEdit* DaijiaMoney = nullptr;
    core::TMoneyEdit* KDSumMoney = nullptr;
    QComboBox* DaijiaMan = nullptr;
    QComboBox* DaijiaMan2 = nullptr;
    QListWidget* SuicarFujian = nullptr;

    QToolButton* btnPrint = nullptr;  // 打印: 打印合同, 打印结算
    QToolButton* btnCheck = nullptr;  // 审核: 审核, 反审核, 封单, 反封单
    QToolButton* btnDelete = nullptr; // 删除: 作废, 彻底删除
    QAction* N_Check = nullptr;
    QAction* N_Uncheck = nullptr;
    QAction* N_Seal = nullptr;
    QAction* N_Unseal = nullptr;
    QAction* N_Void = nullptr;

protected:
    using DocumentForm::DocumentForm;
    ~OrderForm() = default;

    // The rights one kind of order gives its actions.
    struct OrderRights {
        core::RightFlag check;    // 审核 / 反审核
        core::RightFlag seal;     // 封单 / 反封单
        core::RightFlag sealEdit; // saving a sealed order
        core::RightFlag del;      // 作废 / 彻底删除
        core::RightFlag print;
    };

    // Creating the order's own fields: the money line and the accessories' check list.
    void moneyLine();
    void accessoriesList();
    // The order's customer block (客户信息).
    QGroupBox* customerGroup() const;
    // The drivers' lists and the accessories of the dictionary, none checked.
    void fillOrderLists();
    // No accessory checked and no money line.
    void clearOrderFields();
    // The contract or reservation number, engine and chassis numbers, drivers and accessories of
    // a record.
    void showOrderFields(const server::DocumentRecord& r);
    // The record to save: the record shown with its further contacts and guarantor as edited,
    // its FixNum (-1 for a new order) and `kind`, the shared fields (collectShared) and the
    // order's own: numbers, drivers, accessories, rent, driver fee and total.
    server::DocumentRecord collectOrder(int kind) const;

    // Creates btnPrint (its items run `printContract` and `printSettlement`), btnCheck and
    // btnDelete with their items; each of the latter runs `act` with its action.
    void buildOrderMenus(const std::function<void()>& printContract, const std::function<void()>& printSettlement,
                          const std::function<void(DocumentAction)>& act);
    // Enables the items and buttons for the order shown: audit or its reversal as the order reads
    // (never once sealed), seal or unseal, delete on a saved unsealed order, saving a sealed order
    // with the seal-edit right only, printing with the print right. A void order is shown as
    // such: its state reads "已作废", its fields take no input and it is not saved again.
    void enableActions(const OrderRights& rights, bool sealed);
    void showVoided(bool voided);
    // An action on the order shown (nothing while it is not saved): 作废 and 彻底删除 ask first
    // ("确定要作废<caption> <number> 吗？"), then applyShownAction. 作废 of an order holding money
    // says what it holds first: a deposit not paid back refuses it (退还押金 first); what was
    // collected is paid back with the void, through the receipt dialog (VoidWithRefund).
    // True when the action was applied.
    bool runAction(DocumentAction action, const QString& caption, int kind, const std::function<void(qint64)>& reload);
    // 租金收银 behind the gate with `right` (not on a void order): the receipt for the rent and
    // driver fee shown (CollectRent of the order `kind`). True when money was taken.
    bool collectShownRent(core::RightFlag right, int kind);
    // "退多收款": what the order collected beyond what it is due, paid back (RefundExcess), under
    // the right of its rent collection.
    bool refundShownExcess(core::RightFlag right, int kind);
    // Whether the order's deposit was taken, as stored; otherwise says that nothing can be
    // refunded ("未收取押金，不能退押金操作！").
    bool depositRefundable();
    // The money line (OrderMoneyText) and the state (LabelFlag, OrderStateText) of the order as
    // stored; false when the order is not stored.
    bool showMoneyState();
};

} // namespace documents
