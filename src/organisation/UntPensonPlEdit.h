#pragma once

#include "core/lists/ListModel.h"
#include "organisation/StaffBatchEdit.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace core {
class TMoneyEdit;
}

namespace organisation {

// "人员属性批量修改": sets the chosen attributes of the people of one department the staff list
// shows (`people`, each as the list showed it).
class TFrmPensonPlEdit : public QDialog {
    Q_OBJECT
public:
    TFrmPensonPlEdit(int departId, const QString& departName, std::vector<core::ListRow> people,
                     QWidget* parent = nullptr);

    // 确认: asks, naming the department and how many people it changes, then applies the chosen
    // items to every one of them or, when one was changed or deleted since the list showed it,
    // to none (and names him); accepts the dialog after success.
    void BtnOKClick();
    // The edit as the controls hold it.
    StaffBatchEdit editFromControls() const;

    // Value items: each box enables its input.
    QCheckBox* ChkBasicSalary = nullptr;   // 基本工资
    core::TMoneyEdit* EdtBasicSalary = nullptr;
    QCheckBox* ChkOntherM = nullptr;       // 其他补贴
    core::TMoneyEdit* EdtOntherM = nullptr;
    QCheckBox* ChkYwtc = nullptr;          // 业务提成
    core::TMoneyEdit* EdtYwtc = nullptr;
    QGroupBox* GroupDriver = nullptr;      // enabled while 驾驶员 is ticked
    QCheckBox* ChkJiashiticheng = nullptr; // 驾驶提成
    core::TMoneyEdit* EdtJiashiticheng = nullptr;
    QCheckBox* ChkDayMoney = nullptr;      // 每日补贴
    core::TMoneyEdit* EdtDayMoney = nullptr;
    QCheckBox* ChkTicheng = nullptr;       // 提成方式
    QComboBox* CBTicheng = nullptr;
    // Flag items: each with its own 修改此项 box.
    QCheckBox* ChkDriver = nullptr;        // 驾驶员
    QCheckBox* ChkDriverEdit = nullptr;
    QCheckBox* ChkOperator = nullptr;      // 系统操作员
    QCheckBox* ChkOperatorEdit = nullptr;
    QCheckBox* ChkSalesman = nullptr;      // 业务员
    QCheckBox* ChkSalesmanEdit = nullptr;
    QCheckBox* ChkFinance = nullptr;       // 财务人员
    QCheckBox* ChkFinanceEdit = nullptr;
    QCheckBox* ChkInformation = nullptr;   // 信息人员
    QCheckBox* ChkInformationEdit = nullptr;
    QCheckBox* ChkOther = nullptr;         // 其他人员
    QCheckBox* ChkOtherEdit = nullptr;
    QCheckBox* ChkStopped = nullptr;       // 人员停用
    QCheckBox* ChkStoppedEdit = nullptr;
    QPushButton* BtnOK = nullptr;          // 确认
    QPushButton* BtnCancel = nullptr;      // 取消

private:
    void updateEnabled();

    int departId_;
    QString departName_;
    std::vector<core::ListRow> people_;
};

// Shows the batch edit of the people of a department the list shows, modally; true when it was
// applied.
bool ShowPensonPlEdit(int departId, const QString& departName, const std::vector<core::ListRow>& people);

} // namespace organisation
