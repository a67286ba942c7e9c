#pragma once

#include "documents/StageDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace longterm {

// "挂靠终止": the return of an affiliated car to its owner and the end of its contract: who took
// the car back and when, at what mileage, its damage and violations, the other payments owed to
// the owner and paid now, and who ended the contract when (always required: a terminated contract
// names both). A payment made now goes through the payment dialog (switch 8, ledger of the
// affiliation) and is written in one transaction with the termination. Opened without a
// contract, only an affiliation contract of the operator's stores can be looked up.
class TFrmGuakaoStop : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmGuakaoStop(QWidget* parent = nullptr);

    // The contract, shown only.
    QLineEdit* UserName = nullptr;
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    QListWidget* SuicarFujian = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TMoneyEdit* GuakaoBl = nullptr;
    QLineEdit* DayMaxLichen = nullptr;
    core::TMoneyEdit* GuakaoCxPrice = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    QLineEdit* FacheLichen = nullptr;
    QLineEdit* Notes = nullptr;

    // The return.
    QComboBox* HuanCarMan = nullptr;
    core::TDateEdit* HuanCarDate = nullptr;
    core::TMoneyEdit* HuanCarLichen = nullptr;
    QLineEdit* SumLichen = nullptr;
    QLineEdit* CheshunInfo = nullptr;
    QLineEdit* WeizhangNote = nullptr;
    QLineEdit* HuanCarNote = nullptr;

    // The money.
    core::TMoneyEdit* GuakaoInputMoney = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;

    // The termination.
    QComboBox* TuiyaMan = nullptr;
    core::TDateEdit* TuiyaDate = nullptr;
    QLineEdit* TuiyaNote = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool checkInput() override;
    bool commit() override;
    void afterSave() override;

private:
    void showRemaining();
    void showMileage();
    void callProcedure(db::Connection& conn);

    bool loaded_ = false; // off while a contract is being shown
};

} // namespace longterm
