#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace organisation {

// "部门信息": the properties of one department. Mode 0 adds a department under the id passed
// (-1: a root), mode 1 edits the department of the id, mode 2 only shows it.
class TFrmDepartmentSX : public QDialog {
    Q_OBJECT
public:
    TFrmDepartmentSX(int mode, int departId, QWidget* parent = nullptr);

    void FormShow();
    // 确认: checks and saves; accepts the dialog after a successful save.
    void BtnOKClick();

    int mode() const { return mode_; }
    int departId() const { return departId_; }

    QLineEdit* EdtCode = nullptr;     // 部门编码
    QLineEdit* EdtName = nullptr;     // 部门名称
    QLineEdit* EdtFzr = nullptr;      // 负责人
    QLineEdit* EdtTel = nullptr;      // 联系方式
    QComboBox* CBDepartFlag = nullptr; // 部门属性
    QPushButton* BtnOK = nullptr;     // 确认
    QPushButton* BtnCancel = nullptr; // 取消

private:
    int mode_;
    int departId_;
    qint64 rowVersion_ = 0; // the department's RowVersion as loaded
};

// Shows the dialog modally; true when a department was saved.
bool ShowDepartmentSX(int mode, int departId);

} // namespace organisation
