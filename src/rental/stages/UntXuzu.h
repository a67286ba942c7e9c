#pragma once

#include "documents/StageDialog.h"

class QComboBox;
class QLineEdit;

namespace rental {

// "续租": moves the end of a rental billed by the day to a later time and prices the extra days
// (rent and chauffeur, unit price and amount). The extra days are counted from the rental start
// to the new end, less those to the contract end. Switch 28 decides which side the operator
// types: the unit prices (default; the amounts follow) or the amounts (the unit prices follow).
class TFrmXuzu : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmXuzu(QWidget* parent = nullptr);

    QLineEdit* CarCPH = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TDateEdit* XuzuDate = nullptr;
    QComboBox* XuzuMan = nullptr;
    core::TDateEdit* XuzuEndDate = nullptr;
    core::TMoneyEdit* CarDayXZPrice = nullptr;
    core::TMoneyEdit* ZujinXZMoneys = nullptr;
    core::TMoneyEdit* DaijiaXZPrice = nullptr;
    core::TMoneyEdit* DaijiaXZMoney = nullptr;
    QLineEdit* XuzuNote = nullptr;

    // The extra days over the contract end (0 unless both ends hold a date-time).
    qint64 extraDays() const;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool acceptLookedUp(qint64 id) override;
    bool checkInput() override;
    bool commit() override;

private:
    // The car's list price of the billing mode (times the customer's discount under switch 19)
    // while no extension price is stored.
    void fillListPrice(const documents::StageRow& row);
    // The amounts from the unit prices, or the unit prices from the amounts (switch 28).
    void recalculate();

    bool totalsDrive_ = false;
    QString rentalBegin_; // "yyyy-MM-dd hh:mm" as loaded, empty when none
    bool clashAccepted_ = false; // the operator chose to go on despite a schedule clash
};

// Opens the extension dialog modally on the order `fixNum` (-1: none, the operator looks one up),
// following `list` when one is given.
void ShowXuzu(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
