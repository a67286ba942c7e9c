/*
 * Edits one qtsk document of the kind chosen through qtskKind (other income, other expense,
 * application or reimbursement), and adds a new one when the id is 0. The constructor lays out the
 * fields with the kind's labels and adds deduction fields and a document-type field only for kinds
 * that have them. FormShow must run before the dialog opens, as ShowQtskEdit does: it fills the
 * combos, sets the server date and the operator, and loads the stored document. A save validates
 * the fields and checks the add or change right at that moment. It then writes through SaveQtsk
 * with the row version last read and keeps the id, version and number it returns. Print saves
 * first and prints only a saved document.
 */
#include "finance/UntQtskEdit.h"

#include "core/base/ActionRight.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/QtskDocument.h"
#include "finance/QtskKinds.h"
#include "finance/QtskPrint.h"
#include "core/widgets/FieldCaption.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace finance {

namespace {

const QString kQtskEditUnit = QStringLiteral("UntQtskEdit");
// The time of day the date picker keeps while only its date is shown.
const char* const kHeldTime = "heldTime";

// Reads a null-terminated UTF-16 label of the kind table into a QString.
QString word(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The label without the spacing that aligns it ("报 销 人" → "报销人").
QString plain(const char16_t* label) {
    return word(label).remove(QLatin1Char(' '));
}

// Editable combos never add typed text as an item, so text that matches no item stays only as edit
// text and itemOf finds no item for it.
QComboBox* qtskEditNewCombo(QWidget* parent, const char* name, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The item showing exactly the trimmed text, -1 when none.
int itemOf(const QComboBox* combo, const QString& text) {
    // Blank or empty text matches nothing and gives -1.
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return -1;
    // The current item is tried first, so when several items show the same text the one chosen
    // wins; otherwise the first match is taken.
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()).trimmed() == shown)
        return combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == shown)
            return i;
    return -1;
}

// The code comes from the item showing the current text; typed text that matches no item gives an
// empty code.
QString staffCode(const QComboBox* combo) {
    const int i = itemOf(combo, combo->currentText());
    return i >= 0 ? combo->itemData(i, core::kComboCodeRole).toString().trimmed() : QString();
}

// No id when no item shows the text or the matching item carries no id.
std::optional<int> chosenId(const QComboBox* combo) {
    const int i = itemOf(combo, combo->currentText());
    if (i < 0 || !combo->itemData(i, core::kComboIdRole).isValid())
        return std::nullopt;
    return combo->itemData(i, core::kComboIdRole).toInt();
}

void selectStaff(QComboBox* combo, const QString& code) {
    // The combo is cleared first, so an empty or blank code leaves it blank rather than showing
    // the previous person.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    if (!code.trimmed().isEmpty())
        core::SelectComboCode(combo, code.trimmed());
}

} // namespace

TFrmQtskEdit::TFrmQtskEdit(int kind, qint64 id, QWidget* parent)
    : QDialog(parent), kind_(qtskKind(kind).kind), id_(id) {
    const QtskKindInfo& info = qtskKind(kind_);
    setObjectName(QString::fromLatin1(info.editForm));
    // The caption says 修改 for a stored id and 添加 for 0; it also names the form in the entry and
    // leave log.
    caption_ = info.captionText() + (id != 0 ? QStringLiteral("修改") : QStringLiteral("添加"));
    setWindowTitle(caption_);

    Skcode = core::NewLineEdit(this, "Skcode");
    Skcode->setReadOnly(true);
    InOutDate = new core::TDateEdit(core::TDateEdit::Date, this);
    InOutDate->setObjectName(QStringLiteral("InOutDate"));
    SKtite = qtskEditNewCombo(this, "SKtite", true);
    SkNote = core::NewLineEdit(this, "SkNote");
    SKMoneys = new core::TMoneyEdit(this);
    SKMoneys->setObjectName(QStringLiteral("SKMoneys"));
    SKtype = qtskEditNewCombo(this, "SKtype", false);
    DepartID = qtskEditNewCombo(this, "DepartID", true);
    ClientID = qtskEditNewCombo(this, "ClientID", true);
    // The client combo is hidden but still filled and read, so the document keeps a client id.
    ClientID->setVisible(false);
    SellMan = qtskEditNewCombo(this, "SellMan", true);
    ZDMan = qtskEditNewCombo(this, "ZDMan", true);
    Note = new QPlainTextEdit(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setFixedHeight(60);

    auto* grid = new QGridLayout;
    int slot = 0;
    // Two label and field pairs go on each grid row: slot 0 takes row 0, columns 0 and 1; slot 1
    // takes row 0, columns 2 and 3; slot 2 starts row 1.
    const auto place = [&](const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label, this), slot / 2, (slot % 2) * 2, Qt::AlignRight);
        grid->addWidget(field, slot / 2, (slot % 2) * 2 + 1);
        ++slot;
    };
    place(word(info.codeLabel), Skcode);
    place(word(info.dateWord), InOutDate);
    place(word(info.titleWord), SKtite);
    place(word(info.amountWord), SKMoneys);
    if (info.hasDeduction) {
        DikouMoneys = new core::TMoneyEdit(this);
        DikouMoneys->setObjectName(QStringLiteral("DikouMoneys"));
        SjbxMoneys = new core::TMoneyEdit(this, true);
        SjbxMoneys->setObjectName(QStringLiteral("SjbxMoneys"));
        // The amount paid out cannot be typed: recomputePaid derives it from the amount and the
        // deduction.
        SjbxMoneys->setReadOnly(true);
        place(QStringLiteral("抵扣申请"), DikouMoneys);
        place(QStringLiteral("实报金额"), SjbxMoneys);
        // Any text change in either amount recomputes the amount paid out.
        connect(SKMoneys, &QLineEdit::textChanged, this, &TFrmQtskEdit::recomputePaid);
        connect(DikouMoneys, &QLineEdit::textChanged, this, &TFrmQtskEdit::recomputePaid);
    }
    if (info.hasDocumentType) {
        Danjutype = qtskEditNewCombo(this, "Danjutype", false);
        place(QStringLiteral("单据类型"), Danjutype);
    }
    place(word(info.wayWord), SKtype);
    place(QStringLiteral("部    门"), DepartID);
    place(word(info.sellManLabel), SellMan);
    place(word(info.zdManLabel), ZDMan);
    // The first row below all used slots: 9 slots fill rows 0 to 4, with row 4 half used, and (9 +
    // 1) / 2 gives row 5; 8 slots give row 4.
    const int row = (slot + 1) / 2;
    grid->addWidget(new QLabel(word(info.contentWord), this), row, 0, Qt::AlignRight);
    grid->addWidget(SkNote, row, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), row + 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Note, row + 1, 1, 1, 3);

    const core::SavePrintCloseButtons buttons = core::NewSavePrintCloseButtons(this, "RzBitBtn2");
    btnSave = buttons.save;
    BtnPrint = buttons.print;
    RzBitBtn2 = buttons.close;
    core::LayOutFieldsAndButtons(this, grid, {btnSave, BtnPrint, RzBitBtn2});

    connect(btnSave, &QPushButton::clicked, this, &TFrmQtskEdit::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmQtskEdit::BtnPrintClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::LimitToColumns(this, core::DM_data->conn(), QStringLiteral("qtsk"));
    core::InstallEnterNavigation(this);
}

TFrmQtskEdit::~TFrmQtskEdit() {
    // The leave is logged only when FormShow logged an entry.
    if (entryLogged_)
        core::LogFormLeft(caption_);
}

void TFrmQtskEdit::FormShow() {
    const QtskKindInfo& info = qtskKind(kind_);
    core::FillSBCombo(SKtite, info.titleList, true);
    core::FillSBCombo(SKtype, 11);
    if (Danjutype)
        core::FillSBCombo(Danjutype, 10);
    core::FillClientDepartCombo(ClientID, 1);
    core::FillClientDepartCombo(DepartID, 2);
    core::FillPensonCombo(SellMan, -1);
    ZDMan->clear();
    // The second person combo copies the first one's texts and staff codes but not its ids, so
    // both list the same people.
    for (int i = 0; i < SellMan->count(); ++i) {
        ZDMan->addItem(SellMan->itemText(i));
        ZDMan->setItemData(i, SellMan->itemData(i, core::kComboCodeRole), core::kComboCodeRole);
    }
    // No item is preselected; the operator's own entry is selected just below.
    for (QComboBox* combo : {SKtite, SKtype, ClientID, DepartID, SellMan, ZDMan})
        combo->setCurrentIndex(-1);
    if (Danjutype)
        Danjutype->setCurrentIndex(-1);

    // The date is shown alone; the server's time of day is held on the picker so that a save
    // writes the full moment.
    const QDateTime now = core::GetServerDateTime();
    InOutDate->setDate(now.date());
    InOutDate->setProperty(kHeldTime, now.time());
    // The kind decides whether the operator fills SellMan or ZDMan by default.
    selectStaff(info.operatorIsSellMan ? SellMan : ZDMan, core::DM_data->LoginUserID);
    // The stored document is loaded after the defaults, so its values replace them.
    if (id_ != 0)
        loadDocument();
    // The entry is logged only once, even if FormShow runs again.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(caption_);
    }
    // Print is enabled only with the kind's print right; BtnPrintClick checks the same state
    // again.
    BtnPrint->setEnabled(core::HasRight(info.right(kQtskPrint)));
}

void TFrmQtskEdit::loadDocument() {
    // A document that cannot be read stops the set-up: an empty editor must not save over it.
    const std::optional<QtskDocument> doc = LoadQtsk(core::DM_data->conn(), id_);
    if (!doc)
        return;
    // The number and row version are kept for the save, which sends the version back, and for the
    // error log.
    number_ = doc->number;
    rowVersion_ = doc->rowVersion;
    Skcode->setText(doc->number);
    core::SelectStoredText(SKtite, doc->title);
    if (doc->date.isValid()) {
        InOutDate->setDate(doc->date.date());
        InOutDate->setProperty(kHeldTime, doc->date.time());
    } else {
        // A document without a date clears the picker, and readDocument then saves a null date.
        InOutDate->clearValue();
    }
    SkNote->setText(doc->content);
    SKMoneys->setExactMoney(doc->amount);
    if (DikouMoneys) {
        DikouMoneys->setExactMoney(doc->deduction);
        // The stored amount paid out shows, whatever the two amounts compute to now.
        SjbxMoneys->setExactMoney(doc->paid);
    }
    core::SelectStoredID(SKtype, doc->way);
    if (Danjutype)
        core::SelectStoredID(Danjutype, doc->documentType);
    // The stored client id is kept because the hidden combo may not list that client; readDocument
    // falls back to it.
    clientId_ = doc->clientId;
    core::SelectStoredID(ClientID, doc->clientId);
    core::SelectStoredID(DepartID, doc->departId);
    core::SelectStoredCode(SellMan, doc->sellMan);
    core::SelectStoredCode(ZDMan, doc->zdMan);
    Note->setPlainText(doc->note);
}

void TFrmQtskEdit::recomputePaid() {
    if (!SjbxMoneys)
        return;
    // Absent amounts count as zero: 100 less a deduction of 30 gives 70, and equal amounts give
    // zero, which is shown as blank.
    const Money paid = SKMoneys->money().value_or(Money()) - DikouMoneys->money().value_or(Money());
    SjbxMoneys->setMoney(paid.isZero() ? std::nullopt : std::optional<Money>(paid));
}

// Always returns false, so each check can end with return refuse(...).
bool TFrmQtskEdit::refuse(const QString& text, QWidget* field) {
    core::ShowInfo(text);
    field->setFocus();
    return false;
}

bool TFrmQtskEdit::checkFields() {
    const QtskKindInfo& info = qtskKind(kind_);
    if (SKtite->currentText().trimmed().isEmpty())
        return refuse(plain(info.titleWord) + QStringLiteral("不能为空!"), SKtite);
    if (DepartID->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("部门不能为空!"), DepartID);
    // With a document type, only SellMan is required and is reported as 经办人; ZDMan may then stay
    // empty.
    if (Danjutype) {
        if (Danjutype->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("单据类型不能为空!"), Danjutype);
        if (SellMan->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("经办人不能为空!"), SellMan);
    } else {
        if (SellMan->currentText().trimmed().isEmpty())
            return refuse(plain(info.sellManLabel) + QStringLiteral("不能为空!"), SellMan);
        if (ZDMan->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("经办人不能为空!"), ZDMan);
    }
    // The amount must parse as currency; the deduction may be left empty but must parse when
    // given.
    if (!core::IsCurrency(SKMoneys->text()))
        return refuse(plain(info.amountWord) + QStringLiteral("输入不正确!"), SKMoneys);
    if (DikouMoneys && !DikouMoneys->text().trimmed().isEmpty() && !core::IsCurrency(DikouMoneys->text()))
        return refuse(QStringLiteral("抵扣申请输入不正确!"), DikouMoneys);
    if (SKtype->currentText().trimmed().isEmpty())
        return refuse(plain(info.wayWord) + QStringLiteral("不能为空!"), SKtype);
    // A person typed rather than chosen names nobody: refused rather than stored as nobody.
    for (auto [combo, label] : {std::pair{SellMan, info.sellManLabel}, std::pair{ZDMan, info.zdManLabel}}) {
        const QString text = combo->currentText().trimmed();
        if (!text.isEmpty() && itemOf(combo, text) < 0)
            return refuse(plain(label) + QStringLiteral("“") + text + QStringLiteral("”不在人员列表中，请从列表中选择！"),
                          combo);
    }
    return true;
}

QtskDocument TFrmQtskEdit::readDocument() const {
    QtskDocument d;
    d.id = id_;
    d.rowVersion = rowVersion_;
    d.kind = kind_;
    // The saved moment is the picker's date at the held time, midnight when no time is held, and
    // null when no date is set.
    const QTime held = InOutDate->property(kHeldTime).toTime();
    d.date = InOutDate->hasValue() ? QDateTime(InOutDate->date(), held.isValid() ? held : QTime(0, 0)) : QDateTime();
    d.title = SKtite->currentText().trimmed();
    d.content = SkNote->text().trimmed();
    d.amount = SKMoneys->money();
    if (DikouMoneys) {
        d.deduction = DikouMoneys->money();
        d.paid = SjbxMoneys->money();
    }
    if (Danjutype)
        d.documentType = chosenId(Danjutype);
    d.way = chosenId(SKtype);
    d.departId = chosenId(DepartID);
    d.clientId = chosenId(ClientID);
    // When the hidden combo shows no client, the client id read with the document is kept.
    if (!d.clientId)
        d.clientId = clientId_;
    d.sellMan = staffCode(SellMan);
    d.zdMan = staffCode(ZDMan);
    // An empty ZDMan is saved as the operator's own code.
    if (d.zdMan.isEmpty())
        d.zdMan = core::DM_data->LoginUserID.trimmed();
    d.note = Note->toPlainText().trimmed();
    return d;
}

bool TFrmQtskEdit::SaveDocument() {
    // Field checks run before the right check, so an incomplete form is reported first.
    if (!checkFields())
        return false;
    // The right to add or to change is asked as the document is written, not as the window opened:
    // revoked at another desk meanwhile, the save is refused.
    if (!core::MayWrite({qtskKind(kind_).right(id_ > 0 ? kQtskEdit : kQtskAdd), core::kNoActionRight}))
        return false;
    QtskSaved saved;
    try {
        saved = SaveQtsk(core::DM_data->conn(), readDocument());
    } catch (const core::Refusal& r) {
        core::ShowInfo(r.text());
        return false;
    } catch (const db::Refused& r) {
        core::ShowInfo(core::RefusalText(this, r));
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kQtskEditUnit, QStringLiteral("SaveDocument"), number_);
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // The returned id makes a second save change this document instead of adding another; the new
    // row version is the one the next save sends.
    id_ = saved.id;
    rowVersion_ = saved.rowVersion;
    number_ = saved.number;
    Skcode->setText(saved.number);
    if (staffCode(ZDMan).isEmpty()) {
        // The second person saved is the operator: show him.
        selectStaff(ZDMan, core::DM_data->LoginUserID);
        // When the operator's code selects no item, his name is shown as text instead.
        if (ZDMan->currentIndex() < 0)
            ZDMan->setEditText(core::DM_data->LoginUserName);
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmQtskEdit::btnSaveClick() {
    if (SaveDocument())
        accept();
}

void TFrmQtskEdit::BtnPrintClick() {
    // A disabled print button (no print right) does nothing, and a failed save prints nothing.
    if (!BtnPrint->isEnabled() || !SaveDocument())
        return;
    // Prints the document under the id the save just returned, which is set even for a new
    // document.
    PrintQtskDocument(id_);
    accept();
}

void ShowQtskEdit(int kind, qint64 id) {
    TFrmQtskEdit dialog(kind, id);
    // FormShow fills and loads the dialog before it runs.
    dialog.FormShow();
    ui::execDialog(dialog);
}

void ShowShouRuEdit(qint64 id) {
    ShowQtskEdit(QtskOtherIncome, id);
}

void ShowFeiyongEdit(qint64 id) {
    ShowQtskEdit(QtskOtherExpense, id);
}

void ShowFyShenqingEdit(qint64 id) {
    ShowQtskEdit(QtskApplication, id);
}

void ShowFyBaoxiaoEdit(qint64 id) {
    ShowQtskEdit(QtskReimbursement, id);
}

} // namespace finance
