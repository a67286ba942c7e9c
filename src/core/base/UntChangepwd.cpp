/*
 * Implements the password-change dialog over the Z_sys_user table and the server's master
 * password. The constructor builds an operator grid and a form, then FormCreate fills the grid: an
 * ADMIN login sees every user, while any other login, or initial-password mode, sees only the
 * logged-in user. Clicking a row sets selectedId_ and decides whether the old password must be
 * typed; the master check box instead targets the master password. btnOKClick validates the input,
 * then writes either a new hash into Z_sys_user or a new master password. It logs the change and,
 * in initial-password mode, accepts the dialog, which RequireOwnPasswordChange reports as true.
 */
#include "core/base/UntChangepwd.h"

#include "core/base/OperationLog.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/server/CoreServer.h"
#include "core/server/PasswordHash.h"
#include "db/Query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace core {

namespace {
// gridTitleClick restores these texts before appending the sort arrow, so only the sorted column
// carries one.
const QStringList kTitles = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("所在部门")};

const QString kChangePasswordModule = QStringLiteral("修改密码");

// Passwords are kept as hashes: any length is taken whole (QLineEdit's own limit).
QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Case-insensitive, so "admin" counts as ADMIN.
bool isAdmin(const QString& id) {
    return id.toUpper() == QStringLiteral("ADMIN");
}

// Reads one user's stored hash from the database afresh at each check.
QString storedHashOf(const QString& userId) {
    return DM_data->conn().scalar(QStringLiteral("SELECT pwd FROM Z_sys_user WHERE C_userid = ?"), {userId}).toString();
}
} // namespace

Tfrm_changepwd::Tfrm_changepwd(QWidget* parent, Mode mode) : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("Tfrm_changepwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    resize(560, 360);

    grid = new QTableWidget(0, 3, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(kTitles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);

    edtOperator = new QLineEdit(this);
    edtOperator->setObjectName(QStringLiteral("edtOperator"));
    edtOperator->setMaxLength(10);
    edtOperator->setReadOnly(true);
    edtOldPwd = passwordEdit(this, "edtOldPwd");
    edtNewPwd = passwordEdit(this, "edtNewPwd");
    edtConfirmPwd = passwordEdit(this, "edtConfirmPwd");

    chkMaster = new QCheckBox(QStringLiteral("管理员主密码"), this);
    chkMaster->setObjectName(QStringLiteral("chkMaster"));
    // The master check box appears only for an ADMIN login in normal mode.
    chkMaster->setVisible(mode_ == Mode::Normal && isAdmin(DM_data->LoginUserID));
    lblHint = new QLabel(QStringLiteral("您使用初始密码登录，请先设置自己的密码。"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->setVisible(mode_ == Mode::InitialPassword);

    auto* form = new QFormLayout;
    form->addRow(lblHint);
    form->addRow(chkMaster);
    form->addRow(QStringLiteral("操作员"), edtOperator);
    form->addRow(QStringLiteral("原密码"), edtOldPwd);
    form->addRow(QStringLiteral("新密码"), edtNewPwd);
    form->addRow(QStringLiteral("确认密码"), edtConfirmPwd);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 3);
    layout->addLayout(right, 2);

    // The clicked column is ignored: any cell selects its row's operator.
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int) { gridCellClick(row); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_changepwd::gridTitleClick);
    connect(btnOK, &QPushButton::clicked, this, &Tfrm_changepwd::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkMaster, &QCheckBox::toggled, this, &Tfrm_changepwd::chooseMaster);

    // FormCreate must fill the grid before the row-0 click. In initial-password mode the grid
    // holds only the logged-in user, so that user is preselected and the old-password field
    // becomes read-only.
    FormCreate();
    if (mode_ == Mode::InitialPassword && grid->rowCount() > 0)
        gridCellClick(0);
}

void Tfrm_changepwd::FormCreate() {
    grid->setRowCount(0);
    QString sql = QStringLiteral(
        "SELECT u.C_userid, u.C_username, d.DepartName FROM Z_sys_user u "
        "LEFT JOIN DepartPeson p ON p.C_code = u.C_userid LEFT JOIN Department d ON d.DepartID = p.DepartID");
    QVariantList params;
    // The filter is skipped only for a login id spelled exactly "ADMIN" outside initial-password
    // mode; the id is bound as a parameter.
    if (DM_data->LoginUserID != QStringLiteral("ADMIN") || mode_ == Mode::InitialPassword) {
        sql += QStringLiteral(" WHERE u.C_userid = ?");
        params << DM_data->LoginUserID;
    }
    sql += QStringLiteral(" ORDER BY u.C_userid");
    try {
        db::Query q = OpenSQL(sql, params);
        while (q.next()) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            for (int c = 0; c < 3; ++c)
                grid->setItem(row, c, new QTableWidgetItem(q.text(c)));
        }
    } catch (const db::Error& e) {
        // A query failure is logged, and the grid keeps whatever rows were inserted before it,
        // possibly none.
        WriteErrorLog(e, QStringLiteral("uchangepwd"), QStringLiteral("FormCreate"), QStringLiteral("得到操作员密码信息"));
    }
}

void Tfrm_changepwd::gridCellClick(int row) {
    if (row < 0 || row >= grid->rowCount())
        return;
    // Picking a row leaves master mode. The blocker keeps chooseMaster from running for this
    // untick, so master_ is reset here by hand.
    if (master_) {
        const QSignalBlocker block(chkMaster);
        chkMaster->setChecked(false);
        master_ = false;
    }
    edtOperator->clear();
    edtOldPwd->clear();
    edtNewPwd->clear();
    edtConfirmPwd->clear();
    edtOperator->setText(grid->item(row, 1)->text().trimmed());
    selectedId_ = grid->item(row, 0)->text().trimmed();
    // ADMIN setting someone else's password needs no old password, but ADMIN changing his own
    // does. ADMIN selecting user 007 gets a read-only old-password field; selecting ADMIN does
    // not.
    const bool adminSetsOther = isAdmin(DM_data->LoginUserID) && !isAdmin(selectedId_);
    const bool checkedAtLogin = mode_ == Mode::InitialPassword;
    edtOldPwd->setReadOnly(adminSetsOther || checkedAtLogin);
    edtOldPwd->setPlaceholderText(adminSetsOther   ? QStringLiteral("管理员直接设置新密码")
                                  : checkedAtLogin ? QStringLiteral("登录时已验证")
                                                   : QString());
    if (adminSetsOther || checkedAtLogin)
        edtNewPwd->setFocus();
    else
        edtOldPwd->setFocus();
}

void Tfrm_changepwd::gridTitleClick(int column) {
    // Clicking the current sort column again flips the order, and clicking another column starts
    // ascending. A first click on a new column sorts ascending, the second descending, the third
    // ascending again.
    sortAscending_ = !(column == sortColumn_ && sortAscending_);
    sortColumn_ = column;
    grid->sortItems(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    QStringList titles = kTitles;
    titles[column] += sortAscending_ ? QStringLiteral("↑") : QStringLiteral("↓");
    grid->setHorizontalHeaderLabels(titles);
}

void Tfrm_changepwd::chooseMaster(bool on) {
    // master_ becomes true only for an ADMIN login in normal mode, whatever the box shows.
    // Unticking drops the selected operator, so OK asks for one again.
    master_ = on && isAdmin(DM_data->LoginUserID) && mode_ == Mode::Normal;
    edtOldPwd->clear();
    edtNewPwd->clear();
    edtConfirmPwd->clear();
    if (!master_) {
        edtOperator->clear();
        selectedId_.clear();
        edtOldPwd->setReadOnly(false);
        edtOldPwd->setPlaceholderText(QString());
        return;
    }
    // The grid selection and selectedId_ are cleared so that OK writes the master password and no
    // user row.
    grid->clearSelection();
    selectedId_.clear();
    edtOperator->setText(QStringLiteral("管理员主密码"));
    edtOldPwd->setReadOnly(false);
    edtOldPwd->setPlaceholderText(QStringLiteral("当前主密码或本人登录密码"));
    edtOldPwd->setFocus();
}

bool Tfrm_changepwd::saveMaster(const QString& oldPassword, const QString& newPassword) {
    // Whoever changes it proves he is the administrator again: the current master password or
    // his own login password.
    if (!server::verifyPassword(server::masterPasswordHash(DM_data->conn()), oldPassword)
        && !server::verifyPassword(storedHashOf(DM_data->LoginUserID), oldPassword)) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("原密码错误！"), ui::Icon::Information);
        edtOldPwd->setFocus();
        return false;
    }
    // Reached only after one of the two hashes verifies; an exception from setMasterPassword
    // reaches btnOKClick's catch.
    server::setMasterPassword(DM_data->conn(), newPassword);
    return true;
}

void Tfrm_changepwd::btnOKClick() {
    // Either an operator row or master mode must be chosen first.
    if (selectedId_.isEmpty() && !master_) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请先选择操作员！"), ui::Icon::Information);
        return;
    }
    // Recomputed from the current state and false in master mode, so a master change never counts
    // as ADMIN setting another user's password.
    const bool adminSetsOther = !master_ && isAdmin(DM_data->LoginUserID) && !isAdmin(selectedId_);
    const bool checkedAtLogin = mode_ == Mode::InitialPassword;
    // Both passwords are trimmed before the checks and hashing, and the confirmation below is
    // trimmed the same way, so " a" and "a" count as the same password.
    const QString oldPassword = edtOldPwd->text().trimmed();
    const QString newPassword = edtNewPwd->text().trimmed();
    QString remark;
    try {
        // The old password is verified only when a user changes his own password in normal mode,
        // and this happens before any check of the new password.
        if (!master_ && !adminSetsOther && !checkedAtLogin
            && !server::verifyPassword(storedHashOf(selectedId_), oldPassword)) {
            ShowBox(QStringLiteral("系统提示"), QStringLiteral("原密码错误！"), ui::Icon::Information);
            edtOldPwd->setFocus();
            return;
        }
        if (newPassword.isEmpty()) {
            ShowBox(QStringLiteral("系统提示"), QStringLiteral("新密码不能为空！"), ui::Icon::Information);
            edtNewPwd->setFocus();
            return;
        }
        if (edtConfirmPwd->text().trimmed() != newPassword) {
            ShowBox(QStringLiteral("系统提示"), QStringLiteral("两次输入的新密码不一致！"), ui::Icon::Information);
            edtConfirmPwd->setFocus();
            return;
        }
        // A fresh SysIni reads the configured initial password each time. In initial-password
        // mode, choosing it again is refused so the operator cannot keep it.
        if (checkedAtLogin && newPassword == SysIni().defaultPassword().trimmed()) {
            ShowBox(QStringLiteral("系统提示"), QStringLiteral("新密码不能与初始密码相同！"), ui::Icon::Information);
            edtNewPwd->setFocus();
            return;
        }
        if (master_) {
            if (!saveMaster(oldPassword, newPassword))
                return;
            remark = QStringLiteral("修改管理员主密码");
        } else {
            const QString hash = server::hashPassword(newPassword);
            const int changed =
                DM_data->conn().exec(QStringLiteral("UPDATE Z_sys_user SET pwd = ? WHERE C_userid = ?"), {hash, selectedId_});
            // exec returns the number of rows changed. Anything but exactly one, such as zero when
            // the user row no longer exists, counts as failure, and no log entry is written.
            if (changed != 1) {
                ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Information);
                return;
            }
            // His own new password: the session goes on under it.
            if (selectedId_ == DM_data->LoginUserID)
                DM_data->conn().setLogin({DM_data->LoginUserID, hash});
            if (checkedAtLogin)
                remark = QStringLiteral("修改初始密码");
            else if (selectedId_ == DM_data->LoginUserID)
                remark = QStringLiteral("修改本人密码");
            else
                remark = QStringLiteral("修改操作员%1的密码").arg(selectedId_);
        }
    } catch (const std::exception&) {
        // Any std::exception, database errors and a failing master-password write included, shows
        // the generic save error and skips the system log entry.
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Information);
        return;
    }
    // Reached only after a successful write. The entry is recorded under the acting login, with a
    // remark naming what was changed.
    write_sys_log(DM_data->LoginUserID, kChangePasswordModule, remark);
    edtOldPwd->clear();
    edtNewPwd->clear();
    edtConfirmPwd->clear();
    ShowInfo(QStringLiteral("密码修改成功！"));
    // Only initial-password mode closes the dialog on success; in normal mode it stays open for
    // another change.
    if (checkedAtLogin)
        accept();
}

// Opens the dialog in normal mode; its result is ignored.
void ShowChangePwd() {
    Tfrm_changepwd dlg;
    ui::execDialog(dlg);
}

bool RequireOwnPasswordChange() {
    Tfrm_changepwd dlg(nullptr, Tfrm_changepwd::Mode::InitialPassword);
    // True only when the dialog was accepted, which happens only after a successful save in
    // initial-password mode; closing the dialog returns false.
    return ui::execDialog(dlg) == QDialog::Accepted;
}

} // namespace core
