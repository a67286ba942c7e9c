#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace customers {

// The manual message editor "短信--编辑": number, phone and text of one queued message. It works
// in new ("N") or modify ("M") mode and is read-only between saves. A message already sent
// cannot be changed; a new message's number is issued when it is saved.
class TDuanXinEdit : public QDialog {
    Q_OBJECT
public:
    // recnum: the message's key in modify mode, 0 in new mode.
    TDuanXinEdit(const QString& mode, qint64 recnum, QWidget* parent = nullptr);
    ~TDuanXinEdit() override;

    void FormShow();

    void btnAddClick();    // 新增
    void btnEditClick();   // 修改
    void btnCancelClick(); // 取消
    bool btnSaveClick();   // 保存: true when saved

    const QString& mode() const { return mode_; }
    qint64 recnum() const { return recnum_; }

    QLineEdit* edtBh = nullptr;
    QLineEdit* edtHaoma = nullptr;
    QPlainTextEdit* memNr = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void setEditable(bool editable);
    void loadRow();

    QString mode_;
    qint64 recnum_;
    qint64 rowVersion_ = 0; // the message's RowVersion as loaded
    bool entryLogged_ = false;
};

// Opens the editor modally in a mode ("N" new, "M" modify) for a message key.
void ShowDuanXinEdit(const QString& mode, qint64 recnum);

} // namespace customers
