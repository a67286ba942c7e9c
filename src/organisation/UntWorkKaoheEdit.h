#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
}

namespace organisation {

// The overtime and leave dialog "加班请假添加" / "加班请假修改". 保存 checks, saves (numbering a
// new record) and closes; a failed check or save keeps the dialog with what was typed.
class TFrmWorkKaoheEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWorkKaoheEdit(qint64 recnum, QWidget* parent = nullptr);
    ~TFrmWorkKaoheEdit() override;

    void FormShow();
    bool SaveRecord();

    void btnSaveClick();  // 保存
    void BtnPrintClick(); // 保存打印

    qint64 recnum() const { return recnum_; }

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
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnClose = nullptr;

private:
    bool checkFields();
    void loadRecord();

    qint64 recnum_;
    QString caption_;
    bool entryLogged_ = false;
};

// Shows the dialog modally: 0 a new record, else the record to edit.
void ShowWorkKaoheEdit(qint64 recnum);

} // namespace organisation
