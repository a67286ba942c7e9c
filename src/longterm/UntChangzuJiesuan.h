#pragma once

#include "documents/SettlementDialog.h"
#include "longterm/ChangzuSettlement.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace longterm {

// "长租结算": the return of a long-term order's car and the settlement of the order: who took the
// car back and when, the return's notes and charges, the discount, the total receivable and the
// amount owed, this time's collection and deposit refund, and who settled it when. The totals
// follow every change of a charge (the driver fee too) or the discount. A save with neither a
// collection now nor a deposit refunded before is a return only: no settlement data is needed.
// With switch 8 on, this time's net goes through the receipt dialog (ledger of the long-term
// orders), written in the same transaction as the settlement; the server adds this time's
// amounts to the order's running totals, and the dialog shows them again after the save.
class TFrmChangzuJiesuan : public documents::SettlementDialog {
    Q_OBJECT
public:
    explicit TFrmChangzuJiesuan(QWidget* parent = nullptr);

    // The order, shown only.
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    QListWidget* SuicarFujian = nullptr;
    QLineEdit* Notes = nullptr;

    // The return.
    QLineEdit* Sumday = nullptr;
    QLineEdit* HuanCarNote = nullptr;
    QLineEdit* CheshunInfo = nullptr;
    QLineEdit* WeizhangNote = nullptr;

    // The charges.
    core::TMoneyEdit* JiuyuanMoneys = nullptr;
    core::TMoneyEdit* ZujinMoneys = nullptr;
    core::TMoneyEdit* DaijiaMoney = nullptr;
    core::TMoneyEdit* CheshunMoney = nullptr;
    core::TMoneyEdit* WeizhangMoney = nullptr;
    core::TMoneyEdit* ShiguMoney = nullptr;
    core::TMoneyEdit* YoufeeMoney = nullptr;
    core::TMoneyEdit* StopCarMoney = nullptr;
    core::TMoneyEdit* QingjieMoney = nullptr;
    core::TMoneyEdit* GoLuMoney = nullptr;
    core::TMoneyEdit* ZhushuMoney = nullptr;
    core::TMoneyEdit* OnterMoney = nullptr;
    // The discount and the totals.
    core::TMoneyEdit* ZhekouMoney = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    core::TMoneyEdit* SumShoukMoney = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    // This time.
    core::TDateEdit* YYTuiyajinDate = nullptr;
    // The settlement.
    QLineEdit* JiesuanNote = nullptr;

    // 总应收 and 总欠款 from the charges, the discount and what was collected so far.
    void SumChangzuJiesuan();

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    void writeSettlement(db::Connection& conn) override;

private:
    QList<core::TMoneyEdit*> charges() const;
    void showDays();
    void showNet();

    bool recalculate_ = false; // off while an order is shown
    documents::StageRow loaded_;  // the order as shown: the save names what it rests on
};

} // namespace longterm
