#pragma once

#include "organisation/WorkRecordDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace core {
class TDateEdit;
}

namespace organisation {

// The work plan dialog "工作计划添加" / "工作计划修改" / "工作计划完成处理". A new plan and an
// edit open the plan's fields; the completion step of an approved plan opens only 处理结果,
// 完成日期 and 处理说明.
class TFrmWorkPanlEdit : public WorkRecordDialog {
    Q_OBJECT
public:
    // mode 1: the completion step; any other mode: an edit (a new plan when recnum is 0).
    TFrmWorkPanlEdit(qint64 recnum, int mode, QWidget* parent = nullptr);
    ~TFrmWorkPanlEdit() override;

    // Fills the lists, sets the defaults, loads the plan, logs the entry.
    void FormShow();
    // Checks and saves; true when saved.
    bool SavePlan();

    void btnSaveClick();  // 保存
    void BtnPrintClick(); // 保存打印

    bool isCompletion() const { return completion_; }
    qint64 recnum() const { return recnum_; }

    QLineEdit* JihuaCode = nullptr;
    core::TDateEdit* PlanDate = nullptr;
    QComboBox* JihuaType = nullptr;
    QLineEdit* MailTile = nullptr;
    core::TDateEdit* BeginDate = nullptr;
    core::TDateEdit* EndDate = nullptr;
    QComboBox* DepartID = nullptr;
    QComboBox* ZherenMan = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QComboBox* ResultFlag = nullptr;
    core::TDateEdit* SjWanchengDate = nullptr;
    QLineEdit* ResultNote = nullptr;

protected:
    bool save() override { return SavePlan(); }

private:
    bool checkFields();
    void loadPlan();
    void applyMode();

    bool completion_;
};

// Shows the dialog modally: recnum 0 a new plan, else mode 1 the completion step and any other
// mode an edit.
void ShowWorkPanlEdit(qint64 recnum, int mode);

} // namespace organisation
