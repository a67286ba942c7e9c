#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
class ListModel;
} // namespace core

namespace documents {

// "信息跟踪" / "改动日志": the rows of CarRepInfo_Change of one document. Mode 1 keeps the
// document's tracking notes (新增, 修改, 删除, 保存, 取消); mode 0 shows the change log the
// program writes, read-only.
class TFrmFixChangeEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int ModeChangeLog = 0;
    static constexpr int ModeTrackingNotes = 1;

    // id: the document's FixNum; number: its CarCode.
    TFrmFixChangeEdit(qint64 id, const QString& number, int mode, QWidget* parent = nullptr);
    ~TFrmFixChangeEdit() override;

    // Writes the entry row of the log (change log only) and shows the rows.
    void FormShow();
    // Reads the document's rows of the dialog's kind again and starts browsing.
    void OpenNotes();
    // Browsing the rows, or editing one (new or existing).
    void SetNoteEditing(bool browsing);
    // Whether the note being edited may be saved; says why not.
    bool CheckNote();

    void btnAddClick();    // 新增
    void btnEditClick();   // 修改
    void btnDelClick();    // 删除
    void btnCancelClick(); // 取消
    void btnSaveClick();   // 保存

    int mode() const { return mode_; }
    bool browsing() const { return browsing_; }
    // The key of the note being edited; 0 while adding one or browsing.
    qint64 editedKey() const { return editedKey_; }

    QLabel* LabelCode = nullptr;
    QLabel* LabelGenTite = nullptr;
    QComboBox* GenTite = nullptr;
    QLabel* LabelNotes = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    core::ListModel* NoteList = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    QLabel* StatusPaneNum = nullptr;

private:
    void showCurrentRow();
    void clearEditors();

    qint64 id_;
    QString number_;
    int mode_;
    bool browsing_ = true;
    bool adding_ = false;
    qint64 editedKey_ = 0;
    qint64 editedVersion_ = 0; // the edited note's RowVersion as listed
    bool entryLogged_ = false;
};

// Opens the tracking notes (mode 1) or the change log (mode 0) of a rental-family document
// modally: id is its FixNum, number its CarCode. The document windows call it after their own
// gate (the family's tracking-notes or change-log right).
void ShowFixChangeEdit(qint64 id, const QString& number, int mode);

} // namespace documents
