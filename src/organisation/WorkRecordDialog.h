#pragma once

#include "organisation/WorkRecords.h"

#include <QDialog>
#include <QString>
#include <QVariantHash>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace organisation {

// What the two work record dialogs share: the read-only number field, 保存, 保存打印 and 关闭
// under the fields, the entry and exit log rows, loading the stored record and saving the
// values with the outcome told to the operator. 保存 checks, saves (numbering a new record) and
// closes; a failed check or save keeps the dialog with what was typed.
class WorkRecordDialog : public QDialog {
    Q_OBJECT
public:
    ~WorkRecordDialog() override;

    void btnSaveClick();  // 保存
    void BtnPrintClick(); // 保存打印

    qint64 recnum() const { return recnum_; }

    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    // `objectName` is the dialog's TFrmXxx (its error log rows name UntXxx). The number field is
    // created first, named after the kind's number column.
    WorkRecordDialog(WorkKind kind, qint64 recnum, const char* objectName, const QString& caption, QWidget* parent);

    // Checks and saves the input; true when saved.
    virtual bool save() = 0;

    // The fields' grid above the buttons, then the form's style, Enter navigation and the
    // question before typed input is discarded.
    void setFields(QGridLayout* grid);
    // The end of FormShow: 保存打印 behind the print right, the entry log row, the input as saved.
    void finishShow();
    // The stored record; nothing (the error logged) when it cannot be read or is gone.
    std::optional<QVariantHash> loadStored();
    // Saves through the kind's save routine and tells the outcome; a saved record shows its
    // number and writes the log row. `procedure` names the step in the error file.
    bool store(const WorkValues& values, WorkSaveStep step, const QString& procedure);

    QLineEdit* number_ = nullptr;
    qint64 recnum_;
    qint64 rowVersion_ = 0; // the record's RowVersion as loaded or last saved
    QString caption_;

private:
    WorkKind kind_;
    QString unit_;
    bool entryLogged_ = false;
};

} // namespace organisation
