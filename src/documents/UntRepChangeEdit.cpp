/*
 * Shows the rows of one document in CarRepInfo_Change through a list model and grid, with a type
 * combo and a content editor above them. The dialog is either browsing, where the editors mirror
 * the grid's current row, or editing, where the grid is disabled and only 保存 or 取消 end the edit;
 * OpenNotes rereads the rows and always returns to browsing. Adding, editing, deleting and saving
 * work only in tracking-notes mode, and each successful change is logged before the rows are
 * reread. In change-log mode the commands and the type are hidden, and the dialog logs entry in
 * FormShow and exit in its destructor.
 */
#include "documents/UntRepChangeEdit.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/QueryListForm.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"
#include "documents/ChangeNotes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

namespace {

// The caption is also the module name of every system log row this dialog writes.
const QString kRepChangeEditCaption = QStringLiteral("信息跟踪");
const QString kRepChangeEditTitle = QStringLiteral("系统提示");
const QString kUnit = QStringLiteral("UntRepChangeEdit");
// The dictionary kind FillSBCombo uses to fill the tracking type list.
constexpr int kDictTrackingType = 27;
constexpr int kMemoHeight = 64;
// The look of the type list and the content while they cannot be edited.
const QString kBrowsingLook = QStringLiteral("background-color: #E6FFFF;");

// Each pairs a right with the message MayRun shows when it is missing; the buttons are disabled
// without the right, and the handlers check it again at click time.
constexpr core::ActionRight kEditNote{kRightEditTrackingNote, u"你没有权限操作此功能！"};
constexpr core::ActionRight kDeleteNote{kRightDeleteTrackingNote, u"你没有权限操作此功能！"};

// An information box titled 系统提示, used for the input checks and for refused saves.
void tell(const QString& text) {
    core::ShowBox(kRepChangeEditTitle, text, ui::Icon::Information);
}

} // namespace

TFrmFixChangeEdit::TFrmFixChangeEdit(qint64 id, const QString& number, int mode, QWidget* parent)
    : QDialog(parent), id_(id), number_(number), mode_(mode == ModeChangeLog ? ModeChangeLog : ModeTrackingNotes) {
    setObjectName(QStringLiteral("TFrmFixChangeEdit"));
    setWindowTitle(kRepChangeEditCaption);

    LabelCode = new QLabel(QStringLiteral("单号：") + number_, this);
    LabelCode->setObjectName(QStringLiteral("LabelCode"));
    LabelGenTite = new QLabel(QStringLiteral("跟踪类型"), this);
    GenTite = new QComboBox(this);
    GenTite->setObjectName(QStringLiteral("GenTite"));
    core::FillSBCombo(GenTite, kDictTrackingType, true);
    LabelNotes = new QLabel(QStringLiteral("具体内容"), this);
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setFixedHeight(kMemoHeight);

    btnAdd = core::NewPushButton(this, "btnAdd", QStringLiteral("新增"));
    btnEdit = core::NewPushButton(this, "btnEdit", QStringLiteral("修改"));
    btnDel = core::NewPushButton(this, "btnDel", QStringLiteral("删除"));
    btnCancel = core::NewPushButton(this, "btnCancel", QStringLiteral("取消"));
    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnExit = core::NewPushButton(this, "btnExit", QStringLiteral("退出"));

    NoteList = new core::ListModel(this);
    NoteList->setObjectName(QStringLiteral("NoteList"));
    // CjRecnum is the key that the edit and delete read through NoteList->key.
    NoteList->setKeyField(QStringLiteral("CjRecnum"));
    NoteList->setColumns({
        {QStringLiteral("ZdManName"), QStringLiteral("制单人"), 70},
        {QStringLiteral("ZDdate"), QStringLiteral("制单日期"), 120},
        {QStringLiteral("GenTite"), QStringLiteral("跟踪类型"), 80},
        {QStringLiteral("PcName"), QStringLiteral("操作电脑"), 90},
        {QStringLiteral("EndEditDate"), QStringLiteral("最近修改"), 120},
        {QStringLiteral("Notes"), QStringLiteral("具体内容"), 300},
    });
    DBGrid1 = new core::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setListModel(NoteList);
    StatusPaneNum = new QLabel(this);
    StatusPaneNum->setObjectName(QStringLiteral("StatusPaneNum"));

    auto* editors = new QGridLayout;
    editors->addWidget(LabelCode, 0, 0, 1, 2);
    editors->addWidget(LabelGenTite, 1, 0, Qt::AlignRight);
    editors->addWidget(GenTite, 1, 1);
    editors->addWidget(LabelNotes, 2, 0, Qt::AlignRight | Qt::AlignTop);
    editors->addWidget(Notes, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnCancel, btnSave, btnExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(editors);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusPaneNum);
    resize(760, 460);

    if (mode_ == ModeChangeLog) {
        // The change log only shows what the program wrote: no commands, no type, a taller content.
        for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnCancel, btnSave, btnExit})
            b->hide();
        LabelGenTite->hide();
        GenTite->hide();
        Notes->setFixedHeight(kMemoHeight + 24);
        // Hidden columns give their width to the content: GenTite's 80 plus EndEditDate's 120
        // moves 200 onto Notes, widening it from 300 to 500.
        auto& columns = NoteList->columns();
        int extra = 0;
        for (auto& c : columns)
            if (c.fieldName == QStringLiteral("GenTite") || c.fieldName == QStringLiteral("EndEditDate")) {
                extra += c.width;
                c.visible = false;
            }
        for (auto& c : columns)
            if (c.fieldName == QStringLiteral("Notes"))
                c.width += extra;
        // The grid takes up the changed widths and hidden columns only after this call.
        DBGrid1->columnsChanged();
        setWindowTitle(QStringLiteral("改动日志"));
    }

    connect(btnAdd, &QPushButton::clicked, this, &TFrmFixChangeEdit::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmFixChangeEdit::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TFrmFixChangeEdit::btnDelClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmFixChangeEdit::btnCancelClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmFixChangeEdit::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // While editing, the grid is disabled, and this test keeps a row change from overwriting the
    // typed note.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (browsing_)
            showCurrentRow();
    });

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
}

TFrmFixChangeEdit::~TFrmFixChangeEdit() {
    // The exit row is written only when FormShow wrote the entry row, which happens only in
    // change-log mode, so entry and exit rows stay paired.
    if (entryLogged_)
        core::write_sys_log(core::DM_data->LoginUserID, kRepChangeEditCaption, QStringLiteral("退出信息跟踪"));
}

void TFrmFixChangeEdit::FormShow() {
    // entryLogged_ keeps a second FormShow from logging the entry twice.
    if (mode_ == ModeChangeLog && !entryLogged_) {
        entryLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kRepChangeEditCaption, QStringLiteral("进入信息跟踪"));
    }
    OpenNotes();
}

void TFrmFixChangeEdit::OpenNotes() {
    QVariantList params;
    // ChangeRowsStatement fills params; the mode picks which kind of rows of id_ is read.
    const QString sql = ChangeRowsStatement(id_, ChangeRowKind(mode_), params);
    NoteList->setWholeStatement(sql, params);
    // A failing open is reported and not rethrown; the list then stays closed and the total shows
    // 0.
    try {
        NoteList->open();
    } catch (const db::Error& e) {
        core::ReportException(e, kUnit, QStringLiteral("OpenNotes"));
    }
    if (NoteList->isOpen())
        core::SetFieldFormats(NoteList, false);
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(NoteList->isOpen() ? NoteList->totalRows() : 0));
    if (NoteList->isOpen() && NoteList->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    // Reloading always ends an add or edit, even after a failed read.
    SetNoteEditing(true);
}

void TFrmFixChangeEdit::SetNoteEditing(bool browsing) {
    browsing_ = browsing;
    // Leaving an edit forgets whether it was a new note and which key it edited, so editedKey()
    // reads 0 while browsing.
    if (browsing) {
        adding_ = false;
        editedKey_ = 0;
    }
    btnAdd->setEnabled(browsing);
    btnEdit->setEnabled(browsing && core::HasRight(kRightEditTrackingNote));
    btnDel->setEnabled(browsing && core::HasRight(kRightDeleteTrackingNote));
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
    GenTite->setEnabled(!browsing);
    Notes->setReadOnly(browsing);
    GenTite->setStyleSheet(browsing ? kBrowsingLook : QString());
    Notes->setStyleSheet(browsing ? kBrowsingLook : QString());
    // Disabling the grid while editing keeps the current row, and with it the edited note, from
    // changing.
    DBGrid1->setEnabled(browsing);
    if (browsing)
        showCurrentRow();
}

// A type or content of only spaces counts as empty, and focus goes to the first failing field; the
// content is checked trimmed but saved as typed.
bool TFrmFixChangeEdit::CheckNote() {
    if (GenTite->currentText().trimmed().isEmpty()) {
        tell(QStringLiteral("请选择跟踪类型！"));
        GenTite->setFocus();
        return false;
    }
    if (Notes->toPlainText().trimmed().isEmpty()) {
        tell(QStringLiteral("请输入具体内容！"));
        Notes->setFocus();
        return false;
    }
    return true;
}

void TFrmFixChangeEdit::showCurrentRow() {
    const int row = DBGrid1->currentRow();
    // A closed list, or a current row outside 0 to rowCount-1 (such as -1 on an empty list),
    // clears the editors instead of reading a missing row.
    if (!NoteList->isOpen() || row < 0 || row >= NoteList->rowCount()) {
        clearEditors();
        return;
    }
    core::SelectStoredText(GenTite, NoteList->value(row, QStringLiteral("GenTite")).toString());
    Notes->setPlainText(NoteList->value(row, QStringLiteral("Notes")).toString());
}

void TFrmFixChangeEdit::clearEditors() {
    GenTite->setCurrentIndex(-1);
    Notes->clear();
}

void TFrmFixChangeEdit::btnAddClick() {
    // Clicks in change-log mode or in the middle of an edit are ignored.
    if (mode_ != ModeTrackingNotes || !browsing_)
        return;
    // Cleared first because SetNoteEditing(false) does not refresh the editors, so the new note
    // starts empty.
    clearEditors();
    SetNoteEditing(false);
    adding_ = true;
    editedKey_ = 0;
    GenTite->setFocus();
}

void TFrmFixChangeEdit::btnEditClick() {
    if (mode_ != ModeTrackingNotes || !browsing_)
        return;
    const int row = DBGrid1->currentRow();
    if (!NoteList->isOpen() || !core::CurrentListRow(*NoteList, row))
        return;
    if (!core::MayRun(kEditNote))
        return;
    // Key and RowVersion are taken as listed; the version lets UpdateTrackingNote refuse a note
    // changed elsewhere in the meantime.
    const qint64 key = NoteList->key(row).toLongLong();
    const qint64 version = NoteList->value(row, QStringLiteral("RowVersion")).toLongLong();
    // The editors already show this row from browsing, so they are not refilled.
    SetNoteEditing(false);
    adding_ = false;
    editedKey_ = key;
    editedVersion_ = version;
    GenTite->setFocus();
}

void TFrmFixChangeEdit::btnDelClick() {
    if (mode_ != ModeTrackingNotes || !browsing_)
        return;
    const int row = DBGrid1->currentRow();
    if (!NoteList->isOpen() || !core::CurrentListRow(*NoteList, row))
        return;
    if (!core::MayRun(kDeleteNote))
        return;
    if (core::ShowBox(kRepChangeEditTitle, QStringLiteral("是否确定删除?删除后无法恢复.."), ui::Icon::Question,
                      QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The note as the grid showed it: one changed or deleted elsewhere since is named.
    bool deleted = false;
    // The callback returns no value on success and an empty text when it has already reported a
    // database error.
    core::ActOnCurrentListRow(*NoteList, row, {QStringLiteral("CarRepInfo_Change"), QStringLiteral("CjRecnum"), QString()},
                              [&](const core::ListRow& r) -> std::optional<QString> {
                                  try {
                                      // deleted holds what DeleteTrackingNote reports for this key
                                      // of id_, and only it decides the log row.
                                      deleted = DeleteTrackingNote(core::DM_data->conn(), id_, r.key.toLongLong());
                                  } catch (const db::Error& e) {
                                      core::ReportException(e, kUnit, QStringLiteral("btnDelClick"));
                                      return QString();
                                  }
                                  return std::nullopt;
                              });
    if (deleted)
        core::write_sys_log(core::DM_data->LoginUserID, kRepChangeEditCaption, QStringLiteral("删除信息跟踪单号：") + number_);
    // The rows are reread in every case, so a note deleted elsewhere also leaves the grid.
    OpenNotes();
}

void TFrmFixChangeEdit::btnCancelClick() {
    if (browsing_)
        return;
    SetNoteEditing(true);
}

void TFrmFixChangeEdit::btnSaveClick() {
    // The mode and browsing tests repeat the button states, so a direct call cannot save from the
    // change log or while browsing.
    if (mode_ != ModeTrackingNotes || browsing_ || !CheckNote())
        return;
    TrackingNoteText note;
    note.GenTite = GenTite->currentText().trimmed();
    note.Notes = Notes->toPlainText();
    const bool adding = adding_;
    auto& conn = core::DM_data->conn();
    try {
        // The note is stamped with the server's time, not the workstation's, along with the PC
        // name.
        const QDateTime now = core::GetServerDateTime();
        const QString pcName = core::GetPcName();
        // A new note records the login user as its maker; an edit sends the key and the RowVersion
        // taken when the edit began.
        if (adding)
            AddTrackingNote(conn, id_, note, core::DM_data->LoginUserID, pcName, now);
        else
            UpdateTrackingNote(conn, id_, editedKey_, editedVersion_, note, pcName, now);
    } catch (const db::Refused& refused) {
        // Deleted or changed at another workstation meanwhile: nothing was saved, the input stays.
        tell(refused.message());
        return;
    } catch (const db::Error& e) {
        // After a reported error the dialog stays in editing with the input kept.
        core::ReportException(e, kUnit, QStringLiteral("btnSaveClick"));
        return;
    }
    // Logged only after a successful write, naming the document number rather than the note.
    core::write_sys_log(core::DM_data->LoginUserID, kRepChangeEditCaption,
                        (adding ? QStringLiteral("添加信息跟踪单号：") : QStringLiteral("修改信息跟踪单号：")) + number_);
    OpenNotes();
}

void ShowFixChangeEdit(qint64 id, const QString& number, int mode) {
    // The dialog lives on the stack, so its destructor, which writes the exit row, runs when the
    // modal run returns.
    TFrmFixChangeEdit dialog(id, number, mode);
    // Called before the dialog opens, so the rows are loaded and the entry row is written before
    // it appears.
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace documents
