#pragma once

#include "customers/SmsMessages.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace core {
class ListModel;
}

namespace customers {

class SmsRecipientModel;

// Message kinds: the dxlx column of the SMS queue and the kind argument of ShowPlmsg.
enum SmsKind : int {
    SmsReservation = 1,
    SmsReservationCancel = 2,
    SmsRentalCustomer = 3,
    SmsRentalDrivers = 4,
    SmsRentalSettlement = 5,
    SmsCustomers = 6,
    SmsPointsExchange = 7,
    SmsRecharge = 8,
    SmsStaff = 9,
    SmsPromotion = 10,
    SmsAffiliationBusiness = 11,
    SmsAffiliationSettlement = 12,
};

// The ticks the sending dialog starts from.
enum class SmsTicks {
    OfKind,   // the kind's: every row, or none for group messages to customers and staff
    Operator, // a list's group message: the rows the operator ticked, every row when none is
};

// "短信发送" (captioned with the kind's name): the caller's rows with their ticks, the kind's
// template to edit, and 提交, which queues one message per ticked row. The grid is a view of
// its own over the caller's list, so the caller's current row stays where it was; the ticks
// are the list's own.
class TFrmPlmsg : public QDialog {
    Q_OBJECT
public:
    TFrmPlmsg(core::ListModel& recipients, int kind, const QString& documentNumber,
              SmsTicks ticks = SmsTicks::OfKind, QWidget* parent = nullptr);
    ~TFrmPlmsg() override;

    // The columns of the kind, the opening ticks, the template and the company header; logs
    // the entry.
    void FormShow();

    void SelectAllClick();   // 全选
    void ClearAllClick();    // 全清
    void DBGrid1CellClick(int row, int column);
    void btnSubmitClick();   // 提交

    const SmsQueueResult& result() const { return result_; }

    QLabel* lblDanhao = nullptr;
    QLabel* lblCount = nullptr; // how many recipients are ticked
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* memNr = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnSubmit = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void showCount();

    core::ListModel& recipients_;
    int kind_;
    SmsTicks ticks_;
    QString documentNumber_;
    QString caption_;
    SmsRecipientModel* view_ = nullptr;
    SmsQueueResult result_;
    bool entryLogged_ = false;
};

// The sending dialog "短信发送" over the caller's rows: ticks are the rows' selection marks,
// shared with the caller's list and never written to the database; 提交 queues one message per
// ticked row with a phone number, placeholders filled from that row, and the document number
// (may be empty) in YewuCode. A list not yet opened is opened first. The dialog says how many
// recipients are ticked while the operator chooses.
void ShowPlmsg(core::ListModel& recipients, int kind, const QString& documentNumber,
               SmsTicks ticks = SmsTicks::OfKind);

} // namespace customers
