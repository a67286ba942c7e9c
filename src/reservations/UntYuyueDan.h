#pragma once

#include "core/base/Rights.h"
#include "documents/DocumentForm.h"
#include "documents/DocumentGate.h"
#include "documents/DocumentWindow.h"
#include "documents/server/DocumentRecord.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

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

namespace reservations {

// "预约单": the reservation window. A customer books a car (or only a billing mode and a period)
// ahead of the rental and may pay a deposit in advance; the window enters and edits one
// reservation, prices it from the vehicle register, saves it, takes its deposit, confirms it and
// opens its cancellation, refund and transfer dialogs.
class TFrmYuyueDan : public documents::DocumentWindow, public documents::DocumentForm {
    Q_OBJECT
public:
    // id: the reservation's FixNum, or -1 for a new one; list: the opener's list, followed with
    // 上一条/下一条 (may be null); phone and callId: an incoming call the reservation is taken
    // for; plate: a car to book into every fresh form (the status chart).
    TFrmYuyueDan(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate);

    // The window's steps.
    void ClearYuyueForm(bool keepCustomer);
    void LoadYuyue(qint64 id);
    // Fills the customer fields from the customer with this code; nothing changes for an
    // unknown code. True when found.
    bool FillCustomer(const QString& code);
    // The status line "单据状态"; empty for a new reservation.
    void RefreshStatus();
    // The gate before the actions on the saved reservation (DocumentGate.h): refused without a
    // message while it is not saved.
    bool CheckAction(core::RightFlag right);
    bool ValidateYuyue();
    bool Save();
    // Pricing (OrderPricing): reason 0 car entered, 1 mode chosen, 2 customer filled.
    void FillCarPrice(const QString& plate, int reason);

    // Commands.
    void btnSaveClick();
    void YayinClick();                          // 定金收银
    void CheckClick(bool confirm);              // 确认 / 反确认
    void QuxiaoClick();                         // 预约取消
    void TuiyajinClick();                       // 退还定金
    void ZujinClick();                          // 定金转租金
    void PrintClick(int kind);                  // 预约单 20, 取消单 21, 退定金单 22
    void SmsClick(int smsKind);                 // 用户短信 1, 取消短信 2
    void GenClick();                            // 信息跟踪
    void GaiClick();                            // 改动日志
    void TelClick();                            // 来电记录
    void DelClick();                            // 删除
    void OntherClick();                         // 更多信息

    bool takenUp() const { return takenUp_; }

    // Controls only the reservation has (the shared ones are DocumentForm's).
    QLabel* LabelPrice = nullptr;              // "租赁单价", or "租赁金额" under switch 28
    core::TMoneyEdit* YjYajinMoneys = nullptr; // 预计押金
    // CarDayPrice holds the unit price, or the rent under switch 28; YajinMoneys the 预收定金.

    QPushButton* BtnYayin = nullptr;
    QToolButton* BtnCheck = nullptr;
    QAction* mnCheck = nullptr;
    QAction* mnNoCheck = nullptr;
    QPushButton* BtnQuxiao = nullptr;
    QPushButton* BtnTuiyajin = nullptr;
    QPushButton* BtnZujin = nullptr;
    QToolButton* BtnPrint = nullptr;
    QAction* mnPrintMount = nullptr;
    QAction* mnFee = nullptr;
    QAction* N1 = nullptr;
    QToolButton* btnSms = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* N4 = nullptr;
    QPushButton* btnTel = nullptr;
    QPushButton* BtnDel = nullptr;

protected:
    void clearForm(bool keepCustomer) override;
    void showStoredState() override;

private:
    void buildForm();
    void buildActions();
    void fillLists();
    void showRecord(const documents::server::DocumentRecord& r);
    documents::server::DocumentRecord collect() const;
    void updateButtons();
    // Turns the window to a new reservation.
    void turnToNew();

    bool takenUp_ = false;
    documents::OrderPricing* pricing_ = nullptr;
};

} // namespace reservations
