/*
 * Adds a new invoice (id 0) or edits a stored one in a modal dialog. The constructor builds and
 * lays out the fields, and FormShow must run before the dialog is shown. FormShow fills the
 * combos, sets defaults for a new invoice, then calls load to overwrite them with the stored
 * record and logs the entry once. SaveInvoice checks the input in a fixed order and builds an
 * InvoiceRecord carrying the loaded row version. It then saves the record through InvoiceData and
 * keeps the returned id, so a second save updates the same invoice. The destructor logs the exit
 * only when FormShow has logged the entry.
 */
#include "finance/UntInvoiceEdit.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/InvoiceData.h"
#include "core/widgets/FieldCaption.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace finance {

namespace {

const QString kInvoiceEditCaption = QStringLiteral("发票");
const QString kInvoiceEditUnit = QStringLiteral("UntInvoiceEdit");
constexpr int kPrintRight = 501604;
constexpr int kInvoiceEditInvoiceKind = 17;

QComboBox* newCombo(QWidget* parent, const char* name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

} // namespace

TFrmInvoiceEdit::TFrmInvoiceEdit(qint64 id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName(QStringLiteral("TFrmInvoiceEdit"));
    setWindowTitle(kInvoiceEditCaption);

    InvoiceDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    InvoiceDate->setObjectName(QStringLiteral("InvoiceDate"));
    InvoiceCode = core::NewLineEdit(this, "InvoiceCode");
    InvoiceCode->setMaxLength(60);
    InvoiceType = newCombo(this, "InvoiceType", false);
    core::AddPositionItems(InvoiceType, {QStringLiteral("普通发票"), QStringLiteral("增值发票"), QStringLiteral("其他发票")});
    InvoiceInout = newCombo(this, "InvoiceInout", false);
    // The index itself is stored as the value (load sets it with setCurrentIndex, save reads
    // currentIndex), so this order fixes the codes: 0 收到, 1 开出.
    InvoiceInout->addItems({QStringLiteral("收到"), QStringLiteral("开出")});
    Summary = core::NewLineEdit(this, "Summary");
    Summary->setMaxLength(60);
    ClientID = newCombo(this, "ClientID", true);
    YewuCode = core::NewLineEdit(this, "YewuCode");
    YewuCode->setMaxLength(60);
    UserName = core::NewLineEdit(this, "UserName");
    UserName->setMaxLength(60);
    SumMoneys = new core::TMoneyEdit(this);
    SumMoneys->setObjectName(QStringLiteral("SumMoneys"));
    DepartID = newCombo(this, "DepartID", true);
    InputMan = newCombo(this, "InputMan", true);
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setTabChangesFocus(true);
    Notes->setFixedHeight(60);

    auto* grid = new QGridLayout;
    // Each logical column c takes two grid columns: the label in 2c and the field in 2c+1. For
    // example, row(2, 0, …, 3) puts 摘要 in column 0 and its field across columns 1 to 3.
    const auto row = [&](int r, int c, const QString& label, QWidget* field, int span = 1) {
        grid->addWidget(new QLabel(label, this), r, c * 2, Qt::AlignRight);
        grid->addWidget(field, r, c * 2 + 1, 1, span);
    };
    row(0, 0, QStringLiteral("发票日期"), InvoiceDate);
    row(0, 1, QStringLiteral("发票单号"), InvoiceCode);
    row(1, 0, QStringLiteral("发票类型"), InvoiceType);
    row(1, 1, QStringLiteral("收开票"), InvoiceInout);
    row(2, 0, QStringLiteral("摘    要"), Summary, 3);
    row(3, 0, QStringLiteral("往来单位"), ClientID);
    row(3, 1, QStringLiteral("业务单号"), YewuCode);
    row(4, 0, QStringLiteral("客户名称"), UserName);
    row(4, 1, QStringLiteral("发票金额"), SumMoneys);
    row(5, 0, QStringLiteral("部    门"), DepartID);
    row(5, 1, QStringLiteral("经 办 人"), InputMan);
    row(6, 0, QStringLiteral("备    注"), Notes, 3);

    BtnSave = core::NewPushButton(this, "BtnSave", QStringLiteral("保存"));
    BtnSavePrint = core::NewPushButton(this, "BtnSavePrint", QStringLiteral("保存打印"));
    BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(core::RightButtonRow({BtnSave, BtnSavePrint, BtnClose}));
    connect(BtnSave, &QPushButton::clicked, this, &TFrmInvoiceEdit::BtnSaveClick);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmInvoiceEdit::BtnSavePrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

// shown_ is only set in FormShow, so a dialog that was built but never shown writes no exit log
// without a matching entry log.
TFrmInvoiceEdit::~TFrmInvoiceEdit() {
    if (shown_)
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("退出") + caption_);
}

// Defaults come first so that load, for an existing invoice, replaces them field by field. Any
// field it does not set keeps its default.
void TFrmInvoiceEdit::FormShow() {
    core::FillClientDepartCombo(DepartID, 2);
    core::FillClientDepartCombo(ClientID, 1);
    core::FillPensonCombo(InputMan, -1);
    ClientID->setCurrentIndex(-1);
    InvoiceDate->setDateTime(core::GetServerDateTime());
    core::SelectComboCode(InputMan, core::DM_data->LoginUserID);
    DepartID->setCurrentIndex(core::FindComboID(DepartID, core::DM_data->LoginDepartID));
    InvoiceType->setCurrentIndex(0);
    InvoiceInout->setCurrentIndex(1);
    caption_ = kInvoiceEditCaption + (id_ == 0 ? QStringLiteral("添加") : QStringLiteral("修改"));
    setWindowTitle(caption_);
    if (id_ != 0)
        load();
    // Guards against logging the entry twice when FormShow is called again on the same dialog.
    if (!shown_) {
        shown_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("进入") + caption_);
    }
    BtnSavePrint->setEnabled(core::HasRight(kPrintRight));
    // Runs after the fields are filled, so the loaded or default values count as unchanged input.
    core::MarkInputSaved(this);
}

// If the read throws, the error is logged and r stays empty. The dialog then shows the defaults
// with rowVersion_ still 0.
void TFrmInvoiceEdit::load() {
    std::optional<InvoiceRecord> r;
    try {
        r = InvoiceData::load(core::DM_data->conn(), id_);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kInvoiceEditUnit, QStringLiteral("FormShow"), caption_);
    }
    if (!r)
        return;
    // Kept so that SaveInvoice sends back the version of the row as it was read.
    rowVersion_ = r->RowVersion;
    if (r->InvoiceDate.isValid())
        InvoiceDate->setDateTime(r->InvoiceDate);
    else
        InvoiceDate->clearValue();
    InvoiceCode->setText(r->InvoiceCode);
    core::SelectStoredID(InvoiceType, r->InvoiceType);
    InvoiceInout->setCurrentIndex(r->InvoiceInout);
    Summary->setText(r->Summary);
    core::SelectStoredID(ClientID, r->ClientID);
    YewuCode->setText(r->YewuCode);
    UserName->setText(r->UserName);
    SumMoneys->setMoney(r->SumMoneys);
    core::SelectStoredID(DepartID, r->DepartID);
    // An empty stored handler leaves FormShow's preselected login user in place.
    if (!r->InputMan.isEmpty())
        core::SelectStoredCode(InputMan, r->InputMan);
    Notes->setPlainText(r->Notes);
}

// InputMan is editable, so the typed text may differ from the current item. When it does, the item
// with exactly that text is looked up. If no item has that text, the result is empty. Typing a
// name that matches item 3 while item 0 is current returns item 3's code.
QString TFrmInvoiceEdit::handlerCode() const {
    const QString text = InputMan->currentText().trimmed();
    if (text.isEmpty())
        return {};
    int index = InputMan->currentIndex();
    if (index < 0 || InputMan->itemText(index).trimmed() != text)
        index = InputMan->findText(text);
    return index >= 0 ? InputMan->itemData(index, core::kComboCodeRole).toString() : QString();
}

// Each failed check shows its message, focuses the field and returns false with the input kept.
// The checks run in order: number present, number not used by another invoice (id_ excludes this
// one), amount present, amount numeric, handler chosen, department chosen.
bool TFrmInvoiceEdit::SaveInvoice() {
    db::Connection& conn = core::DM_data->conn();
    const auto refuse = [](const QString& text, QWidget* field) {
        core::ShowInfo(text);
        field->setFocus();
        return false;
    };
    const QString code = InvoiceCode->text().trimmed();
    if (code.isEmpty())
        return refuse(QStringLiteral("发票单号不能为空!"), InvoiceCode);
    try {
        if (InvoiceData::numberTaken(conn, code, id_))
            return refuse(QStringLiteral("发票单号重复!"), InvoiceCode);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kInvoiceEditUnit, QStringLiteral("SaveInvoice"), caption_);
        return false;
    }
    if (SumMoneys->text().trimmed().isEmpty())
        return refuse(QStringLiteral("发票金额不能为空!"), SumMoneys);
    // An amount that is no number would be lost as NULL: it is refused instead.
    const std::optional<Money> amount = SumMoneys->money();
    if (!amount)
        return refuse(QStringLiteral("发票金额必须是数字!"), SumMoneys);
    if (InputMan->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择经办人!"), InputMan);
    if (DepartID->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择部门!"), DepartID);

    InvoiceRecord r;
    r.Recnum = id_;
    r.RowVersion = rowVersion_;
    r.InvoiceCode = code;
    r.InvoiceDate = InvoiceDate->hasValue() ? InvoiceDate->dateTime() : QDateTime();
    // A combo with no selection gives a negative index or id. max(0, …) stores it as 0.
    r.InvoiceType = std::max(0, core::GetComboID(InvoiceType));
    r.InvoiceInout = std::max(0, InvoiceInout->currentIndex());
    r.Summary = Summary->text().trimmed();
    // The client and department are set only for a positive id, so an unmatched or blank choice
    // leaves the record's own value.
    if (const int client = core::GetComboID(ClientID); client > 0)
        r.ClientID = client;
    r.YewuCode = YewuCode->text().trimmed();
    r.UserName = UserName->text().trimmed();
    r.SumMoneys = amount;
    r.Notes = Notes->toPlainText().trimmed();
    if (const int depart = core::GetComboID(DepartID); depart > 0)
        r.DepartID = depart;
    r.InputMan = handlerCode();
    // When the typed handler matches no entry, the login user's code is saved and the combo shows
    // the login name, so the dialog matches what was stored.
    if (r.InputMan.isEmpty()) {
        r.InputMan = core::DM_data->LoginUserID;
        InputMan->setEditText(core::DM_data->LoginUserName);
    }
    try {
        // The returned id replaces id_, so a new invoice becomes an edit on the next save. The row
        // version is read back from r after the save.
        id_ = InvoiceData::save(conn, r);
        rowVersion_ = r.RowVersion;
    } catch (const db::Refused& e) {
        core::ShowInfo(core::RefusalText(this, e));
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kInvoiceEditUnit, QStringLiteral("SaveInvoice"), caption_);
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    saved_ = true;
    core::MarkInputSaved(this);
    core::ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmInvoiceEdit::BtnSaveClick() {
    if (SaveInvoice())
        accept();
}

void TFrmInvoiceEdit::BtnSavePrintClick() {
    // Needs the print right here as well, so the method refuses to print even when called without
    // the button. Printing uses the id of the invoice just saved.
    if (!core::HasRight(kPrintRight) || !SaveInvoice())
        return;
    core::PrintDanju(QString::number(id_), kInvoiceEditInvoiceKind);
    accept();
}

// saved() reports whether any save succeeded, even if the dialog was closed afterwards.
bool ShowInvoiceEdit(qint64 id) {
    TFrmInvoiceEdit dlg(id);
    dlg.FormShow();
    ui::execDialog(dlg);
    return dlg.saved();
}

} // namespace finance
