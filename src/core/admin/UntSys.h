#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace core {

// The company header: the row of sysinfo whose userID is 9999.
struct CompanyInfo {
    QString softName;
    QString comName;
    QString lxPen;
    QString tel;
    QString adder;
    QString czNum;
    QString ybNum;
    QString email;
    QString zyInfo;
    qint64 rowVersion = 0; // the row's RowVersion as read
};

// Reads the header; an empty one when the row is missing. Database errors propagate.
CompanyInfo LoadCompanyInfo(db::Connection& conn);
// Writes the trimmed values into the row as read (db::updateLoadedRow: a row changed or deleted
// since is refused, nothing written). Returns the row's version now. Database errors propagate.
qint64 SaveCompanyInfo(db::Connection& conn, const CompanyInfo& info);

// "企业基本信息": the company header.
class TFrmsys : public QDialog {
    Q_OBJECT
public:
    explicit TFrmsys(QWidget* parent = nullptr);

    void FormShow();
    void btnOKClick();

    QLineEdit* edtSoftName = nullptr; // hidden
    QLineEdit* edtCOMname = nullptr;
    QLineEdit* edtLXpen = nullptr;
    QLineEdit* edttel = nullptr;
    QLineEdit* edtadder = nullptr;
    QLineEdit* edtCZnum = nullptr;
    QLineEdit* edtYBnum = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtZYinfo = nullptr;
    QPushButton* btnOK = nullptr;     // 确定
    QPushButton* btnClose = nullptr;  // 关闭

private:
    qint64 rowVersion_ = 0; // the company row's RowVersion as read or last saved
};

void ShowSys();

} // namespace core
