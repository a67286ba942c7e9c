/*
 * Declares the overtime and leave dialog. Its save() hook sends WorkRecordDialog's 保存 and 保存打印 to
 * SaveRecord.
 */
#pragma once

#include "organisation/WorkRecordDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace core {
class TDateEdit;
class TMoneyEdit;
}

namespace organisation {

// The overtime and leave dialog "加班请假添加" / "加班请假修改".
class TFrmWorkKaoheEdit : public WorkRecordDialog {
    Q_OBJECT
public:
    explicit TFrmWorkKaoheEdit(qint64 recnum, QWidget* parent = nullptr);
    ~TFrmWorkKaoheEdit() override;

    // Must be called before the dialog is shown. It fills the lists, sets defaults, loads an
    // existing record and finishes with the entry log.
    void FormShow();
    bool SaveRecord();

    QLineEdit* Danhao = nullptr;
    QComboBox* InoutType = nullptr;
    core::TDateEdit* DanDate = nullptr;
    QComboBox* WorkDayType = nullptr;
    QComboBox* WorkTimeDuan = nullptr;
    QComboBox* C_code = nullptr;
    QComboBox* DepartID = nullptr;
    core::TDateEdit* BeginDate = nullptr;
    core::TDateEdit* EndDate = nullptr;
    core::TMoneyEdit* HourAmount = nullptr;
    core::TMoneyEdit* BuZhuMoneys = nullptr;
    core::TMoneyEdit* KouMoneys = nullptr;
    QPlainTextEdit* Notes = nullptr;

protected:
    // Both buttons of the base class save through this override, so SaveRecord's checks apply to
    // each of them.
    bool save() override { return SaveRecord(); }

private:
    bool checkFields();
    void loadRecord();
};

// Shows the dialog modally: 0 a new record, else the record to edit.
void ShowWorkKaoheEdit(qint64 recnum);

} // namespace organisation
