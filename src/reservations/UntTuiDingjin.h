#pragma once

#include "documents/DepositRefundDialog.h"
#include "reservations/ReservationStages.h"

class QComboBox;
class QLineEdit;

namespace reservations {

// "退还定金": pays back all or part of a reservation's collected deposit (its 定金), showing the
// reservation's car and cancellation beside it.
class TFrmTuiDingjin : public documents::DepositRefundDialog {
    Q_OBJECT
public:
    explicit TFrmTuiDingjin(QWidget* parent = nullptr);

    ReservationCarFields car;
    core::TDateEdit* BaotingDate = nullptr;
    QComboBox* BaotingMan = nullptr;
    QLineEdit* BaotingNote = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool mayPrint() override;
};

} // namespace reservations
