#pragma once

#include "rental/StageDialog.h"

class QComboBox;
class QLineEdit;

namespace rental {

// "退还押金": pays back all or part of an order's deposit and records who refunded how much
// when. The server adds this time's refund to the deposit refunded so far and takes it from the
// deposit remaining; with switch 8 on, the refund goes through the receipt dialog as a negative
// receipt written in the same transaction.
class TFrmTuiyajin : public StageDialog {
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
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TDateEdit* YYTuiyajinDate = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;
    QComboBox* TuiyaMan = nullptr;
    core::TDateEdit* TuiyaDate = nullptr;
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

// Opens the refund dialog modally on the order `fixNum` (-1: the operator picks one), following
// `list` when one is given.
void ShowTuiyajin(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
