#pragma once

#include "documents/StageDialog.h"

class QComboBox;
class QLineEdit;

namespace reservations {

// "定金转租金": counts (part of) a reservation's collected deposit as rent of the rental order
// that took the reservation up, once. No money changes hands, so no receipt is written; the
// server moves the amount from the reservation's deposit to the rental order's collected total
// in one transaction and notes it in both documents' change logs.
class TFrmDingjinZhuanyi : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmDingjinZhuanyi(QWidget* parent = nullptr);

    QLineEdit* ZulinCode = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TMoneyEdit* CBSumMoney = nullptr;
    QComboBox* CBMan = nullptr;
    core::TDateEdit* CBDate = nullptr;
    QLineEdit* CBNote = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool checkInput() override;
    bool commit() override;
    bool mayPrint() override;
};

} // namespace reservations
