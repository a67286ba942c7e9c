/*
 * Runs the modal dialog that adds or edits one cash or bank account. ShowCanshuInitEdit builds it,
 * FormShow loads the account (a blank form for kemuId 0) and logs entry, and then the dialog runs.
 * Both save buttons go through Validate, then SaveAccount, which keeps kemuId_ and rowVersion_
 * current. 保存|关闭 then closes the dialog, and 保存|新增 clears the form for another account of the same
 * kind and category. Given a grid, 上一条/下一条 step through its rows, moving the grid highlight and
 * loading the account there, which also resets kind_ and typeId_ from that row.
 */
#include "core/admin/UntCanshuInitEdit.h"

#include "core/base/ActionRight.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "core/widgets/MoneyEdit.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntCanshuInit.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrmCanshuInitEdit::TFrmCanshuInitEdit(int kind, int typeId, int kemuId, DataGrid* list, QWidget* parent)
    : QDialog(parent), kind_(kind), typeId_(typeId), kemuId_(kemuId), list_(list) {
    setObjectName(QStringLiteral("TFrmCanshuInitEdit"));
    setWindowTitle(QStringLiteral("参数基础信息"));
    edtKemuCode = new QLineEdit(this);
    edtKemuCode->setObjectName(QStringLiteral("edtKemuCode"));
    edtKemuName = new QLineEdit(this);
    edtKemuName->setObjectName(QStringLiteral("edtKemuName"));
    edtInitMoney = new TMoneyEdit(this, true);
    edtInitMoney->setObjectName(QStringLiteral("edtInitMoney"));
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    // Tab leaves the notes field instead of inserting a tab.
    memNotes->setTabChangesFocus(true);

    btnPrior = NewPushButton(this, "btnPrior", QStringLiteral("上一条"));
    btnNext = NewPushButton(this, "btnNext", QStringLiteral("下一条"));
    btnSaveClose = NewPushButton(this, "btnSaveClose", QStringLiteral("保存|关闭"));
    btnSaveNew = NewPushButton(this, "btnSaveNew", QStringLiteral("保存|新增"));
    btnClose = NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    // Prior and next appear only when a grid was given to step through.
    btnPrior->setVisible(list_ != nullptr);
    btnNext->setVisible(list_ != nullptr);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), edtKemuCode);
    form->addRow(QStringLiteral("名称"), edtKemuName);
    form->addRow(QStringLiteral("期初余额"), edtInitMoney);
    form->addRow(QStringLiteral("说明"), memNotes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addStretch();
    buttons->addWidget(btnSaveClose);
    buttons->addWidget(btnSaveNew);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnSaveClose, &QPushButton::clicked, this, &TFrmCanshuInitEdit::btnSaveCloseClick);
    connect(btnSaveNew, &QPushButton::clicked, this, &TFrmCanshuInitEdit::btnSaveNewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrior, &QPushButton::clicked, this, &TFrmCanshuInitEdit::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TFrmCanshuInitEdit::btnNextClick);
    SetFormStyle(this);
    InstallEnterNavigation(this);
    AskBeforeDiscarding(this);
}

// Leaving is logged only when FormShow logged entry, so a dialog that was never shown leaves no
// log row.
TFrmCanshuInitEdit::~TFrmCanshuInitEdit() {
    if (entryLogged_)
        LogFormLeft(kindName() + QStringLiteral("基础信息"));
}

// Any kind other than cash is named 银行.
QString TFrmCanshuInitEdit::kindName() const {
    return kind_ == canshu::kCashKind ? QStringLiteral("现金") : QStringLiteral("银行");
}

// A new account may always be saved; an existing one only with the QxEdit right as held when the
// caption is set. SaveAccount checks kEditBaseData again at save time.
void TFrmCanshuInitEdit::setCaption() {
    const bool canEdit = DM_data->RightFlags[QxEdit];
    if (kemuId_ == 0) {
        setWindowTitle(kindName() + QStringLiteral("添加"));
        btnSaveClose->setEnabled(true);
        btnSaveNew->setEnabled(true);
    } else {
        setWindowTitle(kindName() + (canEdit ? QStringLiteral("修改") : QStringLiteral("(无权限修改)")));
        btnSaveClose->setEnabled(canEdit);
        btnSaveNew->setEnabled(canEdit);
    }
}

void TFrmCanshuInitEdit::clearFields() {
    edtKemuCode->clear();
    edtKemuName->clear();
    memNotes->clear();
    edtInitMoney->setMoney(std::nullopt);
}

// Clears the fields and sets kemuId_ to 0 first, so a missing account or a failed read leaves a
// blank form that would save as a new account under the current kind_ and typeId_. A found account
// sets kind_ and typeId_ from its row, so stepping to an account of another kind changes the
// checks and the title.
void TFrmCanshuInitEdit::loadAccount(int kemuId) {
    clearFields();
    kemuId_ = 0;
    std::optional<canshu::Account> loaded;
    try {
        if (kemuId != 0)
            loaded = canshu::loadAccount(DM_data->conn(), kemuId);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
    }
    if (const auto& a = loaded) {
        kemuId_ = a->id;
        kind_ = a->kind;
        typeId_ = a->typeId;
        edtKemuCode->setText(a->code);
        edtKemuName->setText(a->name);
        memNotes->setPlainText(a->notes);
        edtInitMoney->setMoney(a->initMoney);
        rowVersion_ = a->rowVersion;
    }
    setCaption();
    MarkInputSaved(this);
}

void TFrmCanshuInitEdit::FormShow() {
    loadAccount(kemuId_);
    if (!entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(kindName() + QStringLiteral("基础信息"));
    }
    edtKemuCode->setFocus();
}

// Checks in this order: code empty, code used, name empty, name used. It stops at the first
// failure and puts focus on that field. Duplicates count only within kind_, and kemuId_ excludes
// the account itself, so saving an unchanged account passes.
bool TFrmCanshuInitEdit::Validate() {
    db::Connection& conn = DM_data->conn();
    const QString code = edtKemuCode->text().trimmed();
    const QString name = edtKemuName->text().trimmed();
    const auto fail = [](const QString& text, QWidget* field) {
        ShowInfo(text);
        field->setFocus();
        return false;
    };
    try {
        if (code.isEmpty())
            return fail(QStringLiteral("编号不能为空!"), edtKemuCode);
        if (canshu::codeTaken(conn, code, kind_, kemuId_))
            return fail(QStringLiteral("编号重复!"), edtKemuCode);
        if (name.isEmpty())
            return fail(QStringLiteral("单位名称不能为空!"), edtKemuName);
        if (canshu::nameTaken(conn, name, kind_, kemuId_))
            return fail(QStringLiteral("名称重复!"), edtKemuName);
    } catch (const db::Error&) {
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    return true;
}

// Trimming is left to canshu::saveAccount. A new account needs no edit right here.
bool TFrmCanshuInitEdit::SaveAccount() {
    if (!CheckNumberEdits(this))
        return false;
    canshu::Account a;
    a.id = kemuId_;
    a.typeId = typeId_;
    a.kind = kind_;
    a.code = edtKemuCode->text();
    a.name = edtKemuName->text();
    a.notes = memNotes->toPlainText();
    a.initMoney = edtInitMoney->money();
    a.rowVersion = rowVersion_;
    // Changing a stored account (its opening amount too) needs the right now, not as it was.
    if (kemuId_ != 0 && !MayWrite(kEditBaseData))
        return false;
    try {
        canshu::saveAccount(DM_data->conn(), a);
    } catch (const db::Refused& refused) {
        // Deleted or changed elsewhere, or a text too long: nothing saved, the input stays.
        ShowInfo(RefusalText(this, refused));
        return false;
    } catch (const db::Error&) {
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // Keeping the new id and version makes another save from this form an update of the same row,
    // not a second insert.
    kemuId_ = a.id;
    rowVersion_ = a.rowVersion;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmCanshuInitEdit::btnSaveCloseClick() {
    if (!Validate())
        return;
    // A failed save keeps the dialog open with the operator's input.
    if (SaveAccount())
        accept();
}

void TFrmCanshuInitEdit::btnSaveNewClick() {
    if (!Validate() || !SaveAccount())
        return;
    // kind_ and typeId_ stay, so the next account goes into the same category.
    kemuId_ = 0;
    clearFields();
    setCaption();
    MarkInputSaved(this);
    edtKemuCode->setFocus();
}

// Example: with the shown account at row 3, step -1 loads row 2; at row 0 the same step gives -1
// and only a message. Moving replaces the fields through loadAccount without saving them.
void TFrmCanshuInitEdit::moveInList(int step) {
    if (!list_ || !list_->listModel())
        return;
    ListModel* model = list_->listModel();
    // From the account shown here, found in the list by its key, else from the highlighted row;
    // with neither there is nowhere to move from.
    int row = kemuId_ > 0 ? model->rowOfKey(kemuId_) : -1;
    if (row < 0)
        row = list_->currentRow();
    if (row < 0) {
        CurrentListRow(*model, row);
        return;
    }
    const int next = row + step;
    if (next < 0) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("已到第一条记录!"), ui::Icon::Information);
        return;
    }
    if (next >= model->rowCount()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("已到最后一条记录!"), ui::Icon::Information);
        return;
    }
    // The grid highlight moves first, so it stays on the account the dialog shows.
    list_->setCurrentCell(next, std::max(0, list_->currentColumn()));
    loadAccount(model->key(next).toInt());
}

void TFrmCanshuInitEdit::btnPriorClick() {
    moveInList(-1);
}

void TFrmCanshuInitEdit::btnNextClick() {
    moveInList(1);
}

// FormShow runs before execDialog so the fields are filled when the dialog appears. The dialog
// lives on the stack, and its destructor logs leaving when this returns.
void ShowCanshuInitEdit(int kind, int typeId, int kemuId, DataGrid* list) {
    TFrmCanshuInitEdit dlg(kind, typeId, kemuId, list);
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
