#pragma once

#include "documents/StageDialog.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace documents {

// What tells one rescue dialog from another: the stage kind (caption, remarks, print, right,
// look-up), the billing modes its orders use, and the words of its reason check.
struct RescueDialogKind {
    StageKind stage;
    QStringList modes;
    QString noReason; // "请输入救援原因！"
};

// "救援": a roadside rescue during a rental: when it was handled and by whom, the staff who went
// out, the period, the reason, a remark and the fee. Shows the order's car and contract data for
// reference; the order's driver and accessories are shown, not changed here.
class TFrmJiuyuan : public StageDialog {
    Q_OBJECT
public:
    explicit TFrmJiuyuan(QWidget* parent = nullptr);
    // The same dialog for another kind of order.
    explicit TFrmJiuyuan(RescueDialogKind kind, QWidget* parent = nullptr);

    // Shown only.
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr; // the extension end when there is one
    core::TMoneyEdit* CarDayPrice = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    QLineEdit* DqYouliang = nullptr;
    QLineEdit* FacheLichen = nullptr;
    QComboBox* DaijiaMan = nullptr;
    QListWidget* SuicarFujian = nullptr;
    // Entered.
    core::TDateEdit* JiuyuanDate = nullptr;
    QComboBox* JiuyuanMan = nullptr;
    QLineEdit* JiuyuanPensonList = nullptr;
    core::TDateEdit* JiuyuanBeginDate = nullptr;
    core::TDateEdit* JiuyuanEndDate = nullptr;
    QLineEdit* JiuyuanYuanyin = nullptr;
    QLineEdit* JiuyuanNote = nullptr;
    core::TMoneyEdit* JiuyuanMoneys = nullptr;

protected:
    QString loadColumns() const override;
    void fillFields(const StageRow& row) override;
    bool checkInput() override;
    bool commit() override;

private:
    QString noReason_;
};

// Opens the rescue dialog modally on the order `fixNum` (-1: none, the operator looks one up),
// following `list` when one is given.
void ShowJiuyuan(qint64 fixNum, core::DataGrid* list = nullptr);

} // namespace documents
