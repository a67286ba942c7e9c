#pragma once

#include "documents/SettlementDialog.h"
#include "rental/stages/SettlementCalculation.h"

#include <QHash>
#include <memory>

class QComboBox;
class QLineEdit;

namespace rental {

// "还车结算": the return of a rented car and the settlement of its order in one step: who took
// the car back, when, where, with which mileage and charge level and in which state, then the
// charges, the discount, this time's collection and deposit refund, and who settled it when. The
// amounts follow the settlement calculation as the operator types. With switch 8 on, this
// time's net amount goes through the receipt dialog, written in the same transaction as the
// settlement; the server adds this time's amounts to the order's running totals.
class TFrmHuanCarJiesuan : public documents::SettlementDialog {
    Q_OBJECT
public:
    explicit TFrmHuanCarJiesuan(QWidget* parent = nullptr);
    ~TFrmHuanCarJiesuan() override;

    // Header and order, shown only.
    QComboBox* QixianType = nullptr;
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    QLineEdit* SuicarFujian = nullptr;
    QLineEdit* QuCarAddress = nullptr;
    QLineEdit* Notes = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TDateEdit* XuzuEndDate = nullptr;
    QLineEdit* UsHourBegin = nullptr;
    core::TMoneyEdit* UsHourCaoPrice = nullptr;
    QLineEdit* UsMinBegin = nullptr;
    core::TMoneyEdit* UsMinCaoPrice = nullptr;
    QLineEdit* UsCarNumber = nullptr;
    core::TMoneyEdit* FacheLichen = nullptr;
    core::TMoneyEdit* DqYouliang = nullptr;

    // The return.
    QLineEdit* HuanCarAddress = nullptr;
    QLineEdit* WeizhangNote = nullptr;
    QLineEdit* CheshunInfo = nullptr;
    QLineEdit* HuanCarNote = nullptr;

    // The settlement's amounts, each named after its column.
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TMoneyEdit* CarDayXZPrice = nullptr;
    core::TMoneyEdit* DaijiaPrice = nullptr;
    core::TMoneyEdit* DaijiaXZPrice = nullptr;
    core::TMoneyEdit* DayMaxLichen = nullptr;
    core::TMoneyEdit* LichenPrice = nullptr;
    core::TMoneyEdit* HuanCarLichen = nullptr;
    core::TMoneyEdit* HuanCarYoubiao = nullptr;
    core::TMoneyEdit* ZujinMoneys = nullptr;
    core::TMoneyEdit* ZujinXZMoneys = nullptr;
    core::TMoneyEdit* DaijiaMoney = nullptr;
    core::TMoneyEdit* DaijiaXZMoney = nullptr;
    core::TMoneyEdit* ChaoqiMoney = nullptr;
    core::TMoneyEdit* DaijiaCqMoney = nullptr;
    core::TMoneyEdit* ZujinSJMoneys = nullptr;
    core::TMoneyEdit* DaijiaSJMoney = nullptr;
    core::TMoneyEdit* ChaojiaMoney = nullptr;
    core::TMoneyEdit* CheshunMoney = nullptr;
    core::TMoneyEdit* WeizhangMoney = nullptr;
    core::TMoneyEdit* ShiguMoney = nullptr;
    core::TMoneyEdit* JiuyuanMoneys = nullptr;
    core::TMoneyEdit* QingjieMoney = nullptr;
    core::TMoneyEdit* YoufeeMoney = nullptr;
    core::TMoneyEdit* StopCarMoney = nullptr;
    core::TMoneyEdit* GoLuMoney = nullptr;
    core::TMoneyEdit* ZhushuMoney = nullptr;
    core::TMoneyEdit* OnterMoney = nullptr;
    core::TMoneyEdit* ZhekouMoney = nullptr;
    core::TMoneyEdit* BaotingJMMoneys = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    core::TMoneyEdit* SumShoukMoney = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    // Used time and differences, derived.
    QLineEdit* Sumday = nullptr;
    QLineEdit* sumHour = nullptr;
    QLineEdit* sumMin = nullptr;
    QLineEdit* SumLichen = nullptr;
    QLineEdit* SumYouliang = nullptr;

    // The settlement.
    core::TDateEdit* YYTuiyajinDate = nullptr;
    QLineEdit* JiesuanNote = nullptr;

    QPushButton* BtnMsg = nullptr; // 发送短信

    void sendMessage();

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    void writeSettlement(db::Connection& conn) override;

private:
    // The calculation's view of the fields: loaded from the shown order, told of every change
    // the operator makes, and its results shown back without running anything further.
    void loadCalculation();
    void calculatedFieldChanged(SettlementField field, const QString& text);
    void showCalculated(const QList<SettlementField>& fields);

    std::unique_ptr<SettlementCalculation> calc_;
    QHash<int, QLineEdit*> calcFields_; // the calculation's edits by SettlementField
    bool filling_ = false;              // while an order is shown, edits are not calculated
    documents::StageRow loaded_;                   // the order as shown: the save names what it rests on
};

// Opens the return and settlement dialog modally on the order `fixNum` (-1: the operator picks
// one), following `list` when one is given.
void ShowHuanCarJiesuan(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
