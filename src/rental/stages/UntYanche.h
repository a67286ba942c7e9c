#pragma once

#include "documents/StageDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace rental {

// "验车取车": the inspection with the customer before the car leaves, the pickup and planned
// return times, the mileage and charge level at departure, the accessories handed over and the
// pickup and return addresses of one order. Always opened for a known order.
class TFrmYanche : public documents::StageDialog {
    Q_OBJECT
public:
    explicit TFrmYanche(QWidget* parent = nullptr);

    core::TDateEdit* YancheDate = nullptr;
    QComboBox* YancheMan = nullptr;
    core::TDateEdit* QucheDate = nullptr;
    core::TDateEdit* YuyueHuancheDate = nullptr;
    QListWidget* YancheXiangmu = nullptr;
    QLineEdit* YancheNote = nullptr;
    QComboBox* YancheResult = nullptr;
    core::TMoneyEdit* FacheLichen = nullptr;
    core::TMoneyEdit* DqYouliang = nullptr;
    QListWidget* SuicarFujian = nullptr;
    QLineEdit* QuCarAddress = nullptr;
    QLineEdit* HuanCarAddress = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const documents::StageRow& row) override;
    bool checkInput() override;
    bool commit() override;
};

// Opens the pickup dialog modally on the order `fixNum`, following `list` when one is given.
void ShowYanche(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace rental
