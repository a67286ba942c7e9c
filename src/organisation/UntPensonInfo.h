#pragma once

#include "organisation/StaffData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
class ListNavigator;
class TDateEdit;
class TMoneyEdit;
}

namespace organisation {


// "人员信息": one staff record with its operator account and store jurisdiction. Mode 0 adds
// a person to the department passed in, mode 1 edits, mode 2 only shows. With a list, 上一条
// and 下一条 follow it.
class TFrmPensonInfo : public QDialog {
    Q_OBJECT
public:
    enum SaveThen { SaveAndClose, SaveAndNew, SaveAndStay };

    TFrmPensonInfo(int mode, int departId, const QString& code, core::DataGrid* list = nullptr,
                   QWidget* parent = nullptr);
    ~TFrmPensonInfo() override;

    void FormShow();
    // Empties the dialog for the next new person (mode 0).
    void ResetForNew();
    // Loads the record of a code into the controls; false when there is none.
    bool LoadRecord(const QString& code);
    // The three save buttons; false when nothing was saved.
    bool Save(SaveThen then);
    void BtnPriorClick();
    void BtnNextClick();

    int mode() const { return mode_; }
    int departId() const { return departId_; }
    // The record as the controls hold it.
    StaffRecord recordFromControls() const;
    QVector<int> tickedDepartments() const;

    QLineEdit* EdtCode = nullptr;        // 人员编号
    QLineEdit* EdtName = nullptr;        // 姓名
    QComboBox* CBSex = nullptr;          // 性别
    QLineEdit* EdtJiguan = nullptr;      // 籍贯
    core::TDateEdit* DTBirthday = nullptr; // 出生日期
    QLineEdit* EdtAge = nullptr;         // 年龄
    QLineEdit* EdtSfnumber = nullptr;    // 身份证号
    QLineEdit* EdtMobile = nullptr;      // 手机号码
    QLineEdit* EdtTel2 = nullptr;        // 备用电话
    QLineEdit* EdtEmail = nullptr;       // 邮箱地址
    QLineEdit* EdtPostcode = nullptr;    // 邮编
    QLineEdit* EdtQQ = nullptr;          // Q Q 号码
    QLineEdit* EdtWeixin = nullptr;      // 微信帐号
    QLineEdit* EdtXueli = nullptr;       // 学历
    QLineEdit* EdtSchool = nullptr;      // 毕业院校
    QLineEdit* EdtAddress = nullptr;     // 家庭住址
    QComboBox* CBDuty = nullptr;         // 职称 (dictionary 3)
    QComboBox* CBDutyS = nullptr;        // 工作岗位 (dictionary 2)
    QDateEdit* DTOnWork = nullptr;       // 入职日期
    core::TDateEdit* DTOffWork = nullptr; // 离职日期
    core::TMoneyEdit* EdtBasicSalary = nullptr; // 基本工资
    core::TMoneyEdit* EdtOntherM = nullptr;     // 其他补贴
    core::TMoneyEdit* EdtYwtc = nullptr;        // 业务提成 %
    QCheckBox* ChkSigned = nullptr;      // 在岗
    QCheckBox* ChkDriver = nullptr;      // 驾驶员
    QCheckBox* ChkSalesman = nullptr;    // 业务员
    QCheckBox* ChkFinance = nullptr;     // 财务人员
    QCheckBox* ChkInformation = nullptr; // 信息人员
    QCheckBox* ChkOther = nullptr;       // 其他人员
    QCheckBox* ChkOperator = nullptr;    // 系统操作员
    QGroupBox* GroupDriver = nullptr;
    QLineEdit* EdtJszCode = nullptr;     // 驾驶证号
    core::TDateEdit* DTLinzheng = nullptr; // 领证日期
    core::TDateEdit* DTDaoqi = nullptr;  // 到期日期
    QLineEdit* EdtShijiJialin = nullptr; // 实际驾龄
    QLineEdit* EdtZhunjia = nullptr;     // 准驾车型
    QLineEdit* EdtFazheng = nullptr;     // 发证机关
    QLineEdit* EdtJianshi = nullptr;     // 驾驶情况
    core::TMoneyEdit* EdtJiashiticheng = nullptr; // 驾驶提成 %
    core::TMoneyEdit* EdtDayMoney = nullptr;      // 每日补贴
    QComboBox* CBTicheng = nullptr;      // 提成方式
    QPlainTextEdit* MemoRemark = nullptr; // 备注
    QListWidget* ListDepart = nullptr;   // 门店权限
    QPushButton* BtnSaveClose = nullptr; // 保存|关闭
    QPushButton* BtnSaveNew = nullptr;   // 保存|新增
    QPushButton* BtnSave = nullptr;      // 保存
    QPushButton* BtnPrior = nullptr;     // 上一条
    QPushButton* BtnNext = nullptr;      // 下一条
    QPushButton* BtnClose = nullptr;     // 关闭

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tickJurisdiction(const QVector<int>& departIds);
    void driverToggled(bool on);
    void followList();

    int mode_;
    int departId_;
    QString code_;
    qint64 rowVersion_ = 0; // of the record shown, as loaded or saved
    core::ListNavigator* navigator_ = nullptr;
    bool shown_ = false;
};

// Shows the staff dialog modally.
void ShowPensonInfo(int mode, int departId, const QString& code, core::DataGrid* list = nullptr);

} // namespace organisation
