#pragma once

#include "documents/StageDialog.h"

#include <QStringList>
#include <array>

class QComboBox;
class QLineEdit;

namespace documents {

// What tells one cost dialog from another: the stage kind, the billing modes its orders use, and
// whether an order without a cost date shows the server's time as its date (else nothing).
struct CostDialogKind {
    StageKind stage;
    QStringList modes;
    bool dateFromServer = true;
};

// "租赁成本": what an order cost the company, in nine items and their total, who worked the
// costs out, when, and a note; the order's contract and return data are shown beside them.
class TFrmCarChengben : public StageDialog {
    Q_OBJECT
public:
    explicit TFrmCarChengben(QWidget* parent = nullptr);
    // The same dialog for another kind of order.
    explicit TFrmCarChengben(CostDialogKind kind, QWidget* parent = nullptr);

    // The order, shown only.
    QComboBox* QixianType = nullptr;
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QComboBox* DaijiaMan = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TDateEdit* XuzuEndDate = nullptr;
    core::TDateEdit* HuanCarDate = nullptr;
    QLineEdit* HuanCarNote = nullptr;
    QLineEdit* WeizhangNote = nullptr;
    QLineEdit* CheshunInfo = nullptr;
    core::TMoneyEdit* FacheLichen = nullptr;
    core::TMoneyEdit* DqYouliang = nullptr;
    QLineEdit* Notes = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TMoneyEdit* CarDayXZPrice = nullptr;
    core::TMoneyEdit* DaijiaPrice = nullptr;
    core::TMoneyEdit* DaijiaXZPrice = nullptr;
    core::TMoneyEdit* DayMaxLichen = nullptr;
    core::TMoneyEdit* LichenPrice = nullptr;
    core::TMoneyEdit* HuanCarLichen = nullptr;
    core::TMoneyEdit* HuanCarYoubiao = nullptr;
    core::TMoneyEdit* SumMoneys = nullptr;
    QLineEdit* Sumday = nullptr;
    QLineEdit* SumLichen = nullptr;
    QLineEdit* SumYouliang = nullptr;

    // The costs.
    core::TMoneyEdit* CBGukaoMoney = nullptr;
    core::TMoneyEdit* CBDaijiaMoney = nullptr;
    core::TMoneyEdit* CBYewuMoney = nullptr;
    core::TMoneyEdit* CBCheshunMoney = nullptr;
    core::TMoneyEdit* CBWeizhangMoney = nullptr;
    core::TMoneyEdit* CBGulufeiMoney = nullptr;
    core::TMoneyEdit* CBYoufeiMoney = nullptr;
    core::TMoneyEdit* CBStopcheMoney = nullptr;
    core::TMoneyEdit* CBOntherMoney = nullptr;
    core::TMoneyEdit* CBSumMoney = nullptr;
    core::TDateEdit* CBDate = nullptr;
    QComboBox* CBMan = nullptr;
    QLineEdit* CBNote = nullptr;

    // 总成本 = the nine items that hold amounts, empty when zero.
    void SumChengben();

protected:
    QString loadColumns() const override;
    void fillFields(const StageRow& row) override;
    bool checkInput() override;
    bool commit() override;

private:
    std::array<core::TMoneyEdit*, 9> costItems() const;

    bool loaded_ = false;
    bool dateFromServer_ = true;
};

// Opens the cost dialog modally on the order `fixNum` (-1: the operator picks one), following
// `list` when one is given.
void ShowCarChengben(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace documents
