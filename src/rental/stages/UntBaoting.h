#pragma once

#include "documents/StageDialog.h"

class QComboBox;
class QLineEdit;

namespace rental {

// "报停": a period in which the rented car was out of use, who handled it, why, and how much of
// the rent is waived for it. Shows the order's contract data for reference.
class TFrmBaoting : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmBaoting(QWidget* parent = nullptr);

    // Shown only.
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* ZujinMoneys = nullptr;
    core::TDateEdit* XuzuEndDate = nullptr;
    core::TMoneyEdit* ZujinXZMoneys = nullptr;
    // Entered.
    core::TDateEdit* BaotingDate = nullptr;
    QComboBox* BaotingMan = nullptr;
    core::TDateEdit* BaotingBeginDate = nullptr;
    core::TDateEdit* BaotingEndDate = nullptr;
    QLineEdit* BaotingNote = nullptr;
    core::TMoneyEdit* BaotingJMMoneys = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool checkInput() override;
    bool commit() override;

private:
    Money rentDue_; // the rent and the extension rent as loaded: what a relief can waive at most
};

// Opens the suspension dialog modally on the order `fixNum` (-1: none, the operator looks one
// up), following `list` when one is given.
void ShowBaoting(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
