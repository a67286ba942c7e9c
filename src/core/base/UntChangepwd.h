#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core {

// "修改密码": an operator replaces his password; the operator ADMIN may set anyone's, and the
// master password (管理员主密码, kept as a hash in the shared database) after typing either the
// current master password or his own. Stored passwords are never shown: ADMIN sets another
// operator's new password without seeing or typing the old one. Every change is written to the
// operation log, never the password. Passwords are taken at any length.
class Tfrm_changepwd : public QDialog {
    Q_OBJECT
public:
    enum class Mode {
        Normal,
        // Right after a login with the initial password: only the operator's own row, the old
        // password already checked by the login, a new password other than the initial one;
        // the dialog closes as accepted once it is saved.
        InitialPassword,
    };
    explicit Tfrm_changepwd(QWidget* parent = nullptr, Mode mode = Mode::Normal);

    void FormCreate();
    void gridCellClick(int row);
    void gridTitleClick(int column);
    void btnOKClick();
    // ADMIN only: the master password entry instead of an operator.
    void chooseMaster(bool on);

    QTableWidget* grid = nullptr;
    QLineEdit* edtOperator = nullptr;  // 操作员
    QLineEdit* edtOldPwd = nullptr;    // 原密码
    QLineEdit* edtNewPwd = nullptr;    // 新密码
    QLineEdit* edtConfirmPwd = nullptr; // 确认密码
    QPushButton* btnOK = nullptr;      // 确定
    QPushButton* btnClose = nullptr;   // 关闭
    QCheckBox* chkMaster = nullptr;    // 管理员主密码 (shown to ADMIN only)
    QLabel* lblHint = nullptr;         // why the dialog came up (initial password)

    QString selectedUserId() const { return selectedId_; }
    bool masterChosen() const { return master_; }

private:
    bool saveMaster(const QString& oldPassword, const QString& newPassword);

    Mode mode_ = Mode::Normal;
    bool master_ = false;
    QString selectedId_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

void ShowChangePwd();
// After a login with the initial password: the operator sets his own. False when he cancelled
// (the program then ends without opening the main window).
bool RequireOwnPasswordChange();

} // namespace core
