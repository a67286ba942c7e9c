#pragma once

#include "documents/DepositRefundDialog.h"

class QComboBox;
class QLineEdit;

namespace rental {

// "退还押金": pays back all or part of an order's deposit (its 押金), showing the order's car,
// period and how the deposit was taken beside it.
class TFrmTuiyajin : public documents::DepositRefundDialog {
    Q_OBJECT
public:
    explicit TFrmTuiyajin(QWidget* parent = nullptr);

    QComboBox* QixianType = nullptr;
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TMoneyEdit* CarDayXZPrice = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TDateEdit* XuzuEndDate = nullptr;
    core::TDateEdit* HuanCarDate = nullptr;
    QLineEdit* Notes = nullptr;
    QLineEdit* YajinInfo = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
};

// Opens the refund dialog modally on the order `fixNum` (-1: the operator picks one), following
// `list` when one is given.
void ShowTuiyajin(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
