#pragma once

#include "documents/DepositRefundDialog.h"

class QComboBox;
class QLineEdit;

namespace longterm {

// "退还押金" of a long-term order: pays back all or part of the order's deposit, showing the car,
// the term, the return and how the deposit was taken beside it. The refund is booked in the
// long-term orders' ledger ("长租退押金") under switch 8; after a save the dialog shows the stored
// totals again with the refund emptied.
class TFrmChangzuTuiyajin : public documents::DepositRefundDialog {
    Q_OBJECT
public:
    explicit TFrmChangzuTuiyajin(QWidget* parent = nullptr);

    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TDateEdit* HuanCarDate = nullptr;
    QLineEdit* Notes = nullptr;
    QLineEdit* YajinInfo = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
};

} // namespace longterm
