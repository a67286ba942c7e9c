#pragma once

#include "documents/StageDialog.h"
#include "reservations/ReservationStages.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace reservations {

// "预约取消结算": cancels a reservation and settles its money at that moment. Other charges
// (a cancellation fee) make up the amount due; part of it may be collected now and part of the
// deposit refunded now. The server adds this time's collection and refund to the stored totals
// and marks the reservation cancelled; with switch 8 on, the net of the two goes through the
// receipt dialog, written in the same transaction. A reservation taken up by a rental order, or
// cancelled already, is not cancelled.
class TFrmYuyueQuxiao : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmYuyueQuxiao(QWidget* parent = nullptr);

    ReservationCarFields car;
    QLineEdit* TeshuNote = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* SumShoukMoney = nullptr;
    core::TMoneyEdit* YTYajinMoney = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    core::TMoneyEdit* SumQKMoney = nullptr;
    core::TMoneyEdit* SyYajinMoney = nullptr;
    core::TMoneyEdit* BenciShishou = nullptr;
    core::TMoneyEdit* OnterMoney = nullptr;
    core::TMoneyEdit* BenciSkMoney = nullptr;
    core::TMoneyEdit* BenciTuiyajin = nullptr;
    core::TDateEdit* YYTuiyajinDate = nullptr;
    QComboBox* BaotingMan = nullptr;
    core::TDateEdit* BaotingDate = nullptr;
    QLineEdit* BaotingNote = nullptr;
    QPushButton* BtnMsg = nullptr;

    // 发送短信: the sending dialog over the reservation's customer (kind 2).
    void sendMessage();

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool checkInput() override;
    bool commit() override;
    void afterSave() override;
    bool mayPrint() override;

private:
    void showTotals();
    void showThisTime();
    void callProcedure(db::Connection& conn);

    bool loaded_ = false;
};

} // namespace reservations
