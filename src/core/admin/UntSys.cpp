/*
 * Reads the single company row of sysinfo and edits it in a dialog. LoadCompanyInfo reads the row
 * keyed by kCompanyRow, and SaveCompanyInfo writes it back through db::updateLoadedRow with the
 * RowVersion read, so a row changed since then is refused. TFrmsys builds the form, fills it
 * through FormShow in its constructor and keeps the version in rowVersion_. btnOKClick saves with
 * that version and stores the version returned, so later saves from the same dialog are checked
 * against its own last write.
 */
#include "core/admin/UntSys.h"

#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {
// The userID of the company row; loading and saving only ever address this one row.
const QString kCompanyRow = QStringLiteral("9999");
}

CompanyInfo LoadCompanyInfo(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT SoftName, COMname, LXpen, tel, adder, CZnum, YBnum, Email, ZYinfo, RowVersion "
                                     "FROM sysinfo WHERE userID = ?"));
    q.bind(kCompanyRow).exec();
    CompanyInfo c;
    // With no row, the caller gets default-constructed info: empty fields and rowVersion 0.
    if (!q.next())
        return c;
    c.softName = q.text(0).trimmed();
    c.comName = q.text(1).trimmed();
    c.lxPen = q.text(2).trimmed();
    c.tel = q.text(3).trimmed();
    c.adder = q.text(4).trimmed();
    c.czNum = q.text(5).trimmed();
    c.ybNum = q.text(6).trimmed();
    c.email = q.text(7).trimmed();
    c.zyInfo = q.text(8).trimmed();
    c.rowVersion = q.integer(9);
    return c;
}

qint64 SaveCompanyInfo(db::Connection& conn, const CompanyInfo& c) {
    // The SET order (tel before LXpen, adder after YBnum) differs from the SELECT order; the value
    // list follows the SET order, so reordering one side means reordering the other.
    return db::updateLoadedRow(conn, {QStringLiteral("sysinfo"), QStringLiteral("userID"), kCompanyRow, c.rowVersion},
                               QStringLiteral("SoftName = ?, COMname = ?, tel = ?, LXpen = ?, CZnum = ?, YBnum = ?, "
                                              "adder = ?, Email = ?, ZYinfo = ?"),
                               {c.softName.trimmed(), c.comName.trimmed(), c.tel.trimmed(), c.lxPen.trimmed(),
                                c.czNum.trimmed(), c.ybNum.trimmed(), c.adder.trimmed(), c.email.trimmed(),
                                c.zyInfo.trimmed()});
}

TFrmsys::TFrmsys(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmsys"));
    setWindowTitle(QStringLiteral("企业基本信息"));
    resize(460, 360);
    edtSoftName = NewLineEdit(this, "edtSoftName");
    // Hidden and left out of the form, but still filled and saved, so SoftName is written back
    // with the value it was loaded with.
    edtSoftName->hide();
    edtCOMname = NewLineEdit(this, "edtCOMname");
    edtLXpen = NewLineEdit(this, "edtLXpen");
    edttel = NewLineEdit(this, "edttel");
    edtadder = NewLineEdit(this, "edtadder");
    edtCZnum = NewLineEdit(this, "edtCZnum");
    edtYBnum = NewLineEdit(this, "edtYBnum");
    edtEmail = NewLineEdit(this, "edtEmail");
    edtZYinfo = NewLineEdit(this, "edtZYinfo");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), edtCOMname);
    form->addRow(QStringLiteral("联 系 人"), edtLXpen);
    form->addRow(QStringLiteral("联系电话"), edttel);
    form->addRow(QStringLiteral("联系地址"), edtadder);
    form->addRow(QStringLiteral("传    真"), edtCZnum);
    form->addRow(QStringLiteral("邮编"), edtYBnum);
    form->addRow(QStringLiteral("电子邮件"), edtEmail);
    form->addRow(QStringLiteral("公司主页"), edtZYinfo);

    btnOK = NewPushButton(this, "btnOK", QStringLiteral("确定"));
    btnClose = NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    QHBoxLayout* buttons = RightButtonRow({btnOK, btnClose});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFrmsys::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    SetFormStyle(this);
    InstallEnterNavigation(this);
    // The columns' sizes.
    edtSoftName->setMaxLength(50);
    edtCOMname->setMaxLength(80);
    edtLXpen->setMaxLength(50);
    edttel->setMaxLength(50);
    edtadder->setMaxLength(80);
    edtCZnum->setMaxLength(20);
    edtYBnum->setMaxLength(6);
    edtEmail->setMaxLength(50);
    edtZYinfo->setMaxLength(50);
    // Runs after the length limits are set, so stored text longer than a limit is shown cut to it
    // and would be saved that way.
    FormShow();
}

void TFrmsys::FormShow() {
    CompanyInfo c;
    try {
        c = LoadCompanyInfo(DM_data->conn());
    } catch (const db::Error& e) {
        // The fields stay empty; the failure goes to the error file only.
        AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("UntSys"), QStringLiteral("FormShow"),
                         QStringLiteral("读取企业信息"));
    }
    // Taken even when loading failed, so the version is then 0.
    rowVersion_ = c.rowVersion;
    edtSoftName->setText(c.softName);
    edtCOMname->setText(c.comName);
    edtLXpen->setText(c.lxPen);
    edttel->setText(c.tel);
    edtadder->setText(c.adder);
    edtCZnum->setText(c.czNum);
    edtYBnum->setText(c.ybNum);
    edtEmail->setText(c.email);
    edtZYinfo->setText(c.zyInfo);
}

void TFrmsys::btnOKClick() {
    // Aggregate initialisation: the values must stay in CompanyInfo's field order, with rowVersion
    // last.
    const CompanyInfo c{edtSoftName->text(), edtCOMname->text(), edtLXpen->text(), edttel->text(), edtadder->text(),
                        edtCZnum->text(),    edtYBnum->text(),   edtEmail->text(),  edtZYinfo->text(), rowVersion_};
    try {
        // rowVersion_ is replaced only on success; both failure paths return and keep the version
        // read.
        rowVersion_ = SaveCompanyInfo(DM_data->conn(), c);
    } catch (const db::Refused& refused) {
        // Changed elsewhere: nothing saved, the input stays.
        ShowInfo(RefusalText(this, refused));
        return;
    } catch (const db::Error&) {
        // Unlike a failed load in FormShow, this failure is not written to the error file.
        ShowInfo(QStringLiteral("设置失败!"));
        return;
    }
    ShowInfo(QStringLiteral("设置成功!"));
}

void ShowSys() {
    TFrmsys dialog;
    ui::execDialog(dialog);
}

} // namespace core
