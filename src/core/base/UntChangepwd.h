#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core {

// "修改密码": an operator replaces his password; the operator ADMIN may set anyone's.
// Stored passwords are never shown: ADMIN sets another operator's new password without
// seeing or typing the old one.
class Tfrm_changepwd : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_changepwd(QWidget* parent = nullptr);

    void FormCreate();
    void gridCellClick(int row);
    void gridTitleClick(int column);
    void btnOKClick();

    QTableWidget* grid = nullptr;
    QLineEdit* edtOperator = nullptr;  // 操作员
    QLineEdit* edtOldPwd = nullptr;    // 原密码
    QLineEdit* edtNewPwd = nullptr;    // 新密码
    QLineEdit* edtConfirmPwd = nullptr; // 确认密码
    QPushButton* btnOK = nullptr;      // 确定
    QPushButton* btnClose = nullptr;   // 关闭

    QString selectedUserId() const { return selectedId_; }

private:
    QString selectedId_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

void ShowChangePwd();

} // namespace core
