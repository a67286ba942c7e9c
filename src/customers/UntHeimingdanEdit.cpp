/*
 * The dialog for one blacklist entry. ShowHeimingdanEdit builds it on the stack, calls FormShow
 * before the modal loop and returns savedAny. FormShow logs entry once and sets the date to the
 * server's date. For a non-zero id it also loads the entry and keeps its RowVersion. SaveEntry
 * validates the input, checks for duplicates, saves with that row version and adopts the id it
 * gets back. MarkInputSaved marks the baseline for unsaved input after each load, save and fresh
 * entry. The destructor logs exit only when FormShow ran.
 */
#include "customers/UntHeimingdanEdit.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kCaption = QStringLiteral("黑名单基础信息");
const QString kLogMenu = QStringLiteral("黑名单信息");
// The same right number that guards 修改 in the list.
constexpr int kEditRight = 300702;

} // namespace

TFrmHeimingdanEdit::TFrmHeimingdanEdit(int id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName(QStringLiteral("TFrmHeimingdanEdit"));
    setWindowTitle(kCaption);

    EdtName = core::NewLineEdit(this, "EdtName");
    EdtCode = core::NewLineEdit(this, "EdtCode");
    EdtFabuMan = core::NewLineEdit(this, "EdtFabuMan");
    EdtFabuDate = new core::TDateEdit(core::TDateEdit::Date, this);
    EdtFabuDate->setObjectName(QStringLiteral("EdtFabuDate"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setFixedHeight(70);

    auto* grid = new QGridLayout;
    // Five label and field pairs, one per grid row from 0 to 4, labels right-aligned in column 0.
    const std::pair<const char16_t*, QWidget*> rows[] = {
        {u"姓名单位", EdtName}, {u"证件号码", EdtCode}, {u"发布机构", EdtFabuMan},
        {u"发布日期", EdtFabuDate}, {u"黑名事由", MemoNotes},
    };
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(label), this), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(field, row++, 1);
    }

    BtnSaveClose = core::NewPushButton(this, "BtnSaveClose", QStringLiteral("保存|关闭"));
    BtnSaveNew = core::NewPushButton(this, "BtnSaveNew", QStringLiteral("保存|新增"));
    BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(core::RightButtonRow({BtnSaveClose, BtnSaveNew, BtnClose}));

    connect(BtnSaveClose, &QPushButton::clicked, this, &TFrmHeimingdanEdit::BtnSaveCloseClick);
    connect(BtnSaveNew, &QPushButton::clicked, this, &TFrmHeimingdanEdit::BtnSaveNewClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

TFrmHeimingdanEdit::~TFrmHeimingdanEdit() {
    // Pairs with the entry log in FormShow. A dialog that was never shown logs nothing.
    if (shown_)
        core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("退出") + kLogMenu);
}

void TFrmHeimingdanEdit::FormShow() {
    if (!shown_) {
        shown_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("进入") + kLogMenu);
    }
    // Set before loading. An entry that has no valid date then clears it.
    EdtFabuDate->setDate(core::GetServerDateTime().date());
    if (id_ == 0) {
        setWindowTitle(kCaption + QStringLiteral("添加"));
    } else {
        // Without the right, both save buttons are disabled and the title says so, but the fields
        // stay editable.
        const bool mayEdit = core::HasRight(kEditRight);
        BtnSaveClose->setEnabled(mayEdit);
        BtnSaveNew->setEnabled(mayEdit);
        setWindowTitle(kCaption + (mayEdit ? QStringLiteral("修改") : QStringLiteral("(无权限修改)")));
        std::optional<BlacklistEntry> e;
        try {
            e = BlacklistData::load(core::DM_data->conn(), id_);
        } catch (const db::Error& error) {
            // If loading fails, the error is logged and the fields stay empty while the dialog
            // remains in edit mode for id_.
            core::WriteErrorLog(error, QStringLiteral("UntHeimingdanEdit"), QStringLiteral("FormShow"), kCaption);
        }
        if (e) {
            // Kept so the save is sent with the version that was loaded. A mismatch shows up as
            // db::Refused in SaveEntry.
            rowVersion_ = e->RowVersion;
            EdtName->setText(e->CustomName);
            EdtCode->setText(e->ZhengjianCode);
            EdtFabuMan->setText(e->FabuMan);
            if (e->FabuDate.isValid())
                EdtFabuDate->setDateTime(e->FabuDate);
            else
                EdtFabuDate->clearValue();
            MemoNotes->setPlainText(e->Notes);
        }
    }
    // Sets the baseline after loading, so loaded values do not count as unsaved input.
    core::MarkInputSaved(this);
}

BlacklistEntry TFrmHeimingdanEdit::entryFromControls() const {
    BlacklistEntry e;
    // A new entry goes to isDuplicate and save with CustomID -1.
    e.CustomID = id_ == 0 ? -1 : id_;
    e.CustomName = EdtName->text().trimmed();
    e.ZhengjianCode = EdtCode->text().trimmed();
    e.FabuMan = EdtFabuMan->text().trimmed();
    e.FabuDate = EdtFabuDate->valueToStore();
    e.Notes = MemoNotes->toPlainText().trimmed();
    e.RowVersion = rowVersion_;
    return e;
}

bool TFrmHeimingdanEdit::SaveEntry() {
    // A second guard next to the disabled buttons. It returns false without a message.
    if (id_ != 0 && !core::HasRight(kEditRight))
        return false;
    const BlacklistEntry e = entryFromControls();
    // Name and ID number are checked after trimming, so text made only of spaces is rejected.
    if (e.CustomName.isEmpty()) {
        core::ShowInfo(QStringLiteral("姓名单位不能为空!"));
        EdtName->setFocus();
        return false;
    }
    if (e.ZhengjianCode.isEmpty()) {
        core::ShowInfo(QStringLiteral("证件号码不能为空!"));
        EdtCode->setFocus();
        return false;
    }
    try {
        // The duplicate check shares the try block with the save, so a database error from either
        // is handled the same way.
        if (BlacklistData::isDuplicate(core::DM_data->conn(), e)) {
            core::ShowInfo(QStringLiteral("信息重复，不能保存!"));
            EdtName->setFocus();
            return false;
        }
        // id_ takes the saved id, so pressing 保存|关闭 again after an add updates that entry instead
        // of adding a second one.
        id_ = BlacklistData::save(core::DM_data->conn(), e, core::DM_data->LoginUserID, core::GetServerDateTime());
    } catch (const db::Refused& refused) {
        // Changed or deleted elsewhere: nothing saved, the input stays.
        core::ShowInfo(core::RefusalText(this, refused));
        return false;
    } catch (const db::Error& error) {
        core::WriteErrorFile(error, QStringLiteral("UntHeimingdanEdit"), QStringLiteral("SaveEntry"), kCaption);
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // Stays true even if a later save in the same dialog fails.
    savedAny_ = true;
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::MarkInputSaved(this);
    return true;
}

void TFrmHeimingdanEdit::BtnSaveCloseClick() {
    if (SaveEntry())
        accept();
}

void TFrmHeimingdanEdit::BtnSaveNewClick() {
    if (SaveEntry())
        startNewEntry();
}

void TFrmHeimingdanEdit::startNewEntry() {
    // Back to add mode: the save buttons are enabled again even if edit mode had disabled them for
    // lack of right.
    id_ = 0;
    setWindowTitle(kCaption + QStringLiteral("添加"));
    BtnSaveClose->setEnabled(true);
    BtnSaveNew->setEnabled(true);
    for (QLineEdit* e : {EdtName, EdtCode, EdtFabuMan})
        e->clear();
    MemoNotes->clear();
    EdtFabuDate->setDate(core::GetServerDateTime().date());
    core::MarkInputSaved(this);
    EdtName->setFocus();
}

bool ShowHeimingdanEdit(int id) {
    // Built on the stack. FormShow must run before the modal loop, because it fills the fields and
    // logs entry.
    TFrmHeimingdanEdit dlg(id);
    dlg.FormShow();
    ui::execDialog(dlg);
    return dlg.savedAny();
}

} // namespace customers
