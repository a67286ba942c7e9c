#pragma once

#include "rental/ReservationStages.h"
#include "rental/StageDialog.h"

class QComboBox;
class QLineEdit;

namespace rental {

// "退还定金": pays back all or part of a reservation's collected deposit, and records who
// refunded how much when. The server adds this time's refund to the deposit refunded so far and
// takes it from the deposit remaining; with switch 8 on, the refund goes through the receipt
// dialog as a negative receipt written in the same transaction.
class TFrmTuiDingjin : public StageDialog {
    Q_OBJECT
public:
    explicit TFrmTuiDingjin(QWidget* parent = nullptr);

    ReservationCarFields car;
    core::TDateEdit* BaotingDate = nullptr;
    QComboBox* BaotingMan = nullptr;
    QLineEdit* BaotingNote = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;
    QComboBox* TuiyaMan = nullptr;
    core::TDateEdit* TuiyaDate = nullptr;
    core::TDateEdit* YYTuiyajinDate = nullptr;
    QLineEdit* TuiyaNote = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const StageRow& row) override;
    bool checkInput() override;
    bool commit() override;
    void afterSave() override;
    bool mayPrint() override;

private:
    void callProcedure(db::Connection& conn);
};

} // namespace rental
