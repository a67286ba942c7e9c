/*
 * Edits one customer record in a modal dialog. The constructor builds the fields in three groups
 * along with the record buttons. FormShow must run before the dialog shows: it fills the combos,
 * reads the rights for locks and caption, then loads the customer or clears the form for a new
 * one. loaded_ keeps what the last load or save produced. ReadFields merges the typed fields with
 * loaded_'s row version, flag bits and balances, while ReadBalances supplies the current points
 * and money separately. SaveCustomer validates, asks for the rights again and hands both to
 * CustomerData::save, turning each result into a message or an update of its state. Prior and next
 * load neighbouring rows of the list grid through the navigator.
 */
#include "customers/UntCustomListEdit.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/server/StoreScope.h"
#include "core/lists/ListNavigator.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/RecordEditorWiring.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kCaption = QStringLiteral("客户基础信息");
constexpr int kDictIdType = 1; // 证件类型
// These rights are asked when a save happens: the edit right always, and the code right only when
// a stored customer's code changes.
constexpr core::ActionRight kSave{kRightCustomerEdit, core::kNoActionRight};
constexpr core::ActionRight kChangeCode{kRightCustomerCode, core::kNoActionRight};

// A negative combo id means no selection and becomes nullopt, so an unselected type or department
// goes into the record as no value.
std::optional<int> comboId(const QComboBox* combo) {
    const int id = core::GetComboID(combo);
    return id >= 0 ? std::optional<int>(id) : std::nullopt;
}

// The blank first item lets the sex stay unset. Both sex combos are filled from this one static
// list.
const QStringList& sexItems() {
    static const QStringList items{QString(), QStringLiteral("男"), QStringLiteral("女")};
    return items;
}

} // namespace

// Mode 1 shows the customer read-only. list may be null, as TbAddClick passes for a new customer.
TFrmCustomListEdit::TFrmCustomListEdit(qint64 customId, int mode, core::DataGrid* list, QWidget* parent)
    : QDialog(parent), customId_(customId), mode_(mode) {
    setObjectName(QStringLiteral("TFrmCustomListEdit"));
    setWindowTitle(kCaption);

    const auto lineEdit = [this](QLineEdit*& e, const char* name) { e = core::NewLineEdit(this, name); };
    const auto moneyEdit = [this](core::TMoneyEdit*& e, const char* name) {
        e = new core::TMoneyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    const auto combo = [this](QComboBox*& c, const char* name, bool editable) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
    };

    lineEdit(edtCustomCode, "edtCustomCode");
    lineEdit(edtCustomName, "edtCustomName");
    combo(cbCustomType, "cbCustomType", false);
    combo(cbCustomSex, "cbCustomSex", false);
    cbCustomSex->addItems(sexItems());
    lineEdit(edtCustomTel, "edtCustomTel");
    lineEdit(edtCustomByTel, "edtCustomByTel");
    lineEdit(edtCustomAdder, "edtCustomAdder");
    combo(cbDepartID, "cbDepartID", false);
    lineEdit(edtQQ, "edtQQ");
    lineEdit(edtWeixin, "edtWeixin");
    lineEdit(edtEmail, "edtEmail");
    // The combo is editable, so an ID type that is not in the dictionary can be typed. ReadFields
    // takes the combo's text, not an id.
    combo(cbZhengjian, "cbZhengjian", true);
    lineEdit(edtZhengjianCode, "edtZhengjianCode");
    edtBirthDate = new core::TDateEdit(this);
    edtBirthDate->setObjectName(QStringLiteral("edtBirthDate"));
    lineEdit(edtCustomGs, "edtCustomGs");
    lineEdit(edtFaren, "edtFaren");
    lineEdit(edtGSRegCode, "edtGSRegCode");
    lineEdit(edtZhucezhijin, "edtZhucezhijin");
    lineEdit(edtGSChuZhenCode, "edtGSChuZhenCode");
    lineEdit(edtGSBankInfo, "edtGSBankInfo");
    lineEdit(edtGSAdder, "edtGSAdder");
    lineEdit(edtJszCode, "edtJszCode");
    lineEdit(edtDanbaoRen, "edtDanbaoRen");
    combo(cbDanbaoSex, "cbDanbaoSex", false);
    lineEdit(edtDanbaoTel, "edtDanbaoTel");
    lineEdit(edtDanbaoAdder, "edtDanbaoAdder");
    combo(cbDanbaoZJ, "cbDanbaoZJ", true);
    lineEdit(edtDanbaoGs, "edtDanbaoGs");
    lineEdit(edtDanbaoZJCode, "edtDanbaoZJCode");
    moneyEdit(edtDisCount, "edtDisCount");
    moneyEdit(edtInitJifen, "edtInitJifen");
    moneyEdit(edtDanJifen, "edtDanJifen");
    moneyEdit(edtInitMoneys, "edtInitMoneys");
    moneyEdit(edtDanMoneys, "edtDanMoneys");
    chkStopped = new QCheckBox(QStringLiteral("停用"), this);
    chkStopped->setObjectName(QStringLiteral("chkStopped"));
    chkBlacklist = new QCheckBox(QStringLiteral("黑名单"), this);
    chkBlacklist->setObjectName(QStringLiteral("chkBlacklist"));
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    // Tab moves to the next control instead of being typed into the notes.
    memNotes->setTabChangesFocus(true);
    memNotes->setFixedHeight(48);

    // Each group: its fields, three pairs to a row.
    const auto group = [this](const QString& title, std::initializer_list<std::pair<const char16_t*, QWidget*>> pairs) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        int slot = 0;
        for (const auto& [label, control] : pairs) {
            // Each pair takes two grid columns. For example, slot 4 lands on row 1, with its label
            // in column 2 and its control in column 3.
            grid->addWidget(new QLabel(QString::fromUtf16(label), box), slot / 3, (slot % 3) * 2, Qt::AlignRight);
            grid->addWidget(control, slot / 3, (slot % 3) * 2 + 1);
            ++slot;
        }
        return box;
    };
    // This widget holds both checkboxes so that the status takes a single slot of the grid.
    auto* flags = new QWidget(this);
    auto* fl = new QHBoxLayout(flags);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(chkStopped);
    fl->addWidget(chkBlacklist);
    fl->addStretch();
    QGroupBox* basic = group(QStringLiteral("基本信息"),
                             {{u"客户编号*", edtCustomCode},   {u"客户名称*", edtCustomName},    {u"客户类型*", cbCustomType},
                              {u"性    别", cbCustomSex},      {u"客户电话*", edtCustomTel},     {u"备用电话", edtCustomByTel},
                              {u"所属部门*", cbDepartID},      {u"客户地址", edtCustomAdder},    {u"生    日", edtBirthDate},
                              {u"证件名称", cbZhengjian},      {u"证件号码", edtZhengjianCode},  {u"介绍人员", edtJszCode},
                              {u"QQ", edtQQ},                  {u"微    信", edtWeixin},         {u"Email", edtEmail},
                              {u"折    扣", edtDisCount},      {u"初始积分", edtInitJifen},      {u"当前积分", edtDanJifen},
                              {u"初始金额", edtInitMoneys},    {u"当前金额", edtDanMoneys},      {u"状    态", flags}});
    QGroupBox* company = group(QStringLiteral("公司信息"),
                               {{u"公司名称", edtCustomGs},     {u"法    人", edtFaren},          {u"注册号", edtGSRegCode},
                                {u"注册资金", edtZhucezhijin},  {u"传    真", edtGSChuZhenCode},  {u"公司账户", edtGSBankInfo},
                                {u"公司地址", edtGSAdder}});
    QGroupBox* guarantor = group(QStringLiteral("担保人信息"),
                                 {{u"担 保 人", edtDanbaoRen},   {u"性    别", cbDanbaoSex},       {u"电    话", edtDanbaoTel},
                                  {u"证件名称", cbDanbaoZJ},     {u"证件号码", edtDanbaoZJCode},  {u"工作单位", edtDanbaoGs},
                                  {u"地    址", edtDanbaoAdder}});

    btnPicture = core::NewPushButton(this, "btnPicture", QStringLiteral("人员图片"));
    const core::RecordEditorButtons buttons = core::NewRecordEditorButtons(this, {btnPicture});
    PanelButtons = buttons.panel;
    btnPrior = buttons.prior;
    btnNext = buttons.next;
    btnSaveClose = buttons.saveClose;
    btnSave = buttons.save;
    btnSaveNew = buttons.saveNew;
    btnClose = buttons.close;
    // The navigator walks the rows of the list grid with the prior and next buttons.
    navigator_ = new core::ListNavigator(list, btnPrior, btnNext, this);

    auto* notes = new QHBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("备    注"), this));
    notes->addWidget(memNotes, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(company);
    layout->addWidget(guarantor);
    layout->addLayout(notes);
    layout->addWidget(PanelButtons);

    connect(btnPicture, &QPushButton::clicked, this, &TFrmCustomListEdit::btnPictureClick);
    core::FinishRecordEditor(this);
}

TFrmCustomListEdit::~TFrmCustomListEdit() {
    // Leaving is logged only if FormShow logged the entry.
    if (entryLogged_)
        core::LogFormLeft(kCaption);
}

void TFrmCustomListEdit::FormShow() {
    // The combos are filled before LoadCustomer so that the stored ids and texts can be selected
    // in them.
    core::FillCustomTypeCombo(cbCustomType);
    core::FillClientDepartCombo(cbDepartID, 2, QStringLiteral(" and DepartFlag = 0"));
    core::FillSBCombo(cbZhengjian, kDictIdType, true);
    core::FillSBCombo(cbDanbaoZJ, kDictIdType, true);
    cbDanbaoSex->clear();
    cbDanbaoSex->addItems(sexItems());

    // The rights read here only drive the buttons, locks and caption; SaveCustomer asks for them
    // again when saving.
    const bool viewOnly = mode_ == 1;
    canSave_ = !viewOnly && core::HasRight(kRightCustomerEdit);
    balanceRight_ = core::HasRight(kRightCustomerBalance);
    codeRight_ = core::HasRight(kRightCustomerCode);
    pictureRight_ = core::HasRight(kRightCustomerPictures);
    for (QPushButton* b : {btnSaveClose, btnSave, btnSaveNew})
        b->setEnabled(canSave_);
    // The picture button shows only where saving is possible and works only with the picture
    // right. View-only mode hides it together with the save buttons.
    btnPicture->setVisible(canSave_);
    btnPicture->setEnabled(pictureRight_);
    if (viewOnly)
        for (QPushButton* b : {btnSaveClose, btnSave, btnSaveNew, btnPicture})
            b->setVisible(false);
    setCaption();
    adjustSize();

    LoadCustomer(customId_);
    navigator_->updateButtons();
    // Entry is logged once however often FormShow runs, which pairs it with the destructor's
    // single leaving entry.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(kCaption);
    }
    edtCustomCode->setFocus();
}

// The title is built from the id, the mode and the edit right. A new customer with the right gets
// 客户基础信息添加, a stored one without it gets 客户基础信息(无权限修改), and a new one without it gets
// 客户基础信息添加(无权限修改).
void TFrmCustomListEdit::setCaption() {
    QString caption = kCaption;
    if (customId_ == 0)
        caption += QStringLiteral("添加");
    if (mode_ == 1)
        caption += QStringLiteral("(查看信息)");
    else if (!canSave_)
        caption += QStringLiteral("(无权限修改)");
    else if (customId_ != 0)
        caption += QStringLiteral("修改");
    setWindowTitle(caption);
}

// The code of a stored customer needs its own right; points and balances need the balance
// right, for a new customer too (an opening balance is a movement of money), and so does the
// discount of a stored customer.
void TFrmCustomListEdit::applyLocks() {
    edtCustomCode->setReadOnly(customId_ != 0 && !codeRight_);
    edtDisCount->setReadOnly(customId_ != 0 && !balanceRight_);
    // TMoneyEdit converts to QLineEdit here, so the four balance edits share one setReadOnly loop.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtInitJifen), static_cast<QLineEdit*>(edtDanJifen), static_cast<QLineEdit*>(edtInitMoneys),
                         static_cast<QLineEdit*>(edtDanMoneys)})
        e->setReadOnly(!balanceRight_);
}

void TFrmCustomListEdit::LoadCustomer(qint64 customId) {
    std::optional<CustomerRecord> customer;
    if (customId != 0) {
        // A load that throws is logged. Like a missing customer, it leaves the dialog cleared with
        // id 0, so the next save treats the record as new.
        try {
            customer = CustomerData::load(core::DM_data->conn(), customId);
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntCustomListEdit"), QStringLiteral("LoadCustomer"), QString::number(customId));
        }
    }
    if (!customer) {
        ClearForNew();
        // The blank form is marked as saved input.
        core::MarkInputSaved(this);
        return;
    }
    const CustomerRecord& r = *customer;
    // loaded_ keeps the row version, the flag bits and the balances that ReadFields carries back
    // into a save.
    loaded_ = r;
    customId_ = r.CustomID;
    edtCustomCode->setText(r.CustomCode);
    edtCustomName->setText(r.CustomName);
    core::SelectStoredID(cbCustomType, r.CustomType);
    core::SelectStoredText(cbCustomSex, r.CustomSex);
    edtCustomTel->setText(r.CustomTel);
    edtCustomByTel->setText(r.CustomByTel);
    edtCustomAdder->setText(r.CustomAdder);
    core::SelectStoredID(cbDepartID, r.DepartID);
    edtQQ->setText(r.QQ);
    edtWeixin->setText(r.Weixin);
    edtEmail->setText(r.Email);
    core::SelectStoredText(cbZhengjian, r.Zhengjian);
    edtZhengjianCode->setText(r.ZhengjianCode);
    edtBirthDate->setDate(r.BirthDate);
    edtCustomGs->setText(r.CustomGs);
    edtFaren->setText(r.Faren);
    edtGSRegCode->setText(r.GSRegCode);
    edtZhucezhijin->setText(r.Zhucezhijin);
    edtGSChuZhenCode->setText(r.GSChuZhenCode);
    edtGSBankInfo->setText(r.GSBankInfo);
    edtGSAdder->setText(r.GSAdder);
    edtJszCode->setText(r.JszCode);
    edtDanbaoRen->setText(r.DanbaoRen);
    core::SelectStoredText(cbDanbaoSex, r.DanbaoSex);
    edtDanbaoTel->setText(r.DanbaoTel);
    edtDanbaoAdder->setText(r.DanbaoAdder);
    core::SelectStoredText(cbDanbaoZJ, r.DanbaoZJ);
    edtDanbaoGs->setText(r.DanbaoGs);
    edtDanbaoZJCode->setText(r.DanbaoZJCode);
    edtDisCount->setMoney(r.DisCount);
    edtInitJifen->setMoney(r.InitJifen);
    edtDanJifen->setMoney(r.DanJifen);
    edtInitMoneys->setMoney(r.InitMoneys);
    edtDanMoneys->setMoney(r.DanMoneys);
    chkStopped->setChecked((r.CustomFlag & kCustomStopped) != 0);
    chkBlacklist->setChecked((r.CustomFlag & kCustomBlacklisted) != 0);
    memNotes->setPlainText(r.Notes);
    // The locks and the caption depend on customId_, so they are applied after it is set.
    applyLocks();
    setCaption();
    core::MarkInputSaved(this);
}

void TFrmCustomListEdit::ClearForNew() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Line edits that belong to a combo are skipped; the combo loop below clears the text of
        // editable combos itself.
        if (!qobject_cast<QComboBox*>(e->parent()))
            e->clear();
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->clearEditText();
    }
    cbDanbaoSex->clear();
    cbDanbaoSex->addItems(sexItems());
    cbDanbaoSex->setCurrentIndex(-1);
    chkStopped->setChecked(false);
    chkBlacklist->setChecked(false);
    memNotes->clear();
    // With id 0 and an empty loaded_, the next save carries no row version, flag bits or balances
    // from the previous customer, and the locks open as they do for a new one.
    customId_ = 0;
    loaded_ = CustomerRecord();
    applyLocks();
}

CustomerRecord TFrmCustomListEdit::ReadFields() const {
    CustomerRecord r;
    r.CustomID = customId_;
    // The row version from the load goes with the save, so that a change made elsewhere since
    // loading can be detected.
    r.RowVersion = loaded_.RowVersion;
    r.CustomCode = edtCustomCode->text().trimmed();
    r.CustomName = edtCustomName->text().trimmed();
    r.CustomType = comboId(cbCustomType);
    r.CustomSex = cbCustomSex->currentText().trimmed();
    r.CustomTel = edtCustomTel->text().trimmed();
    r.CustomByTel = edtCustomByTel->text().trimmed();
    r.CustomAdder = edtCustomAdder->text().trimmed();
    r.DepartID = comboId(cbDepartID);
    r.QQ = edtQQ->text().trimmed();
    r.Weixin = edtWeixin->text().trimmed();
    r.Email = edtEmail->text().trimmed();
    r.Zhengjian = cbZhengjian->currentText().trimmed();
    r.ZhengjianCode = edtZhengjianCode->text().trimmed();
    r.BirthDate = edtBirthDate->date();
    r.CustomGs = edtCustomGs->text().trimmed();
    r.Faren = edtFaren->text().trimmed();
    r.GSRegCode = edtGSRegCode->text().trimmed();
    r.Zhucezhijin = edtZhucezhijin->text().trimmed();
    r.GSChuZhenCode = edtGSChuZhenCode->text().trimmed();
    r.GSBankInfo = edtGSBankInfo->text().trimmed();
    r.GSAdder = edtGSAdder->text().trimmed();
    r.JszCode = edtJszCode->text().trimmed();
    r.DanbaoRen = edtDanbaoRen->text().trimmed();
    r.DanbaoSex = cbDanbaoSex->currentText().trimmed();
    r.DanbaoTel = edtDanbaoTel->text().trimmed();
    r.DanbaoAdder = edtDanbaoAdder->text().trimmed();
    r.DanbaoZJ = cbDanbaoZJ->currentText().trimmed();
    r.DanbaoGs = edtDanbaoGs->text().trimmed();
    r.DanbaoZJCode = edtDanbaoZJCode->text().trimmed();
    r.DisCount = edtDisCount->money();
    r.InitJifen = edtInitJifen->money();
    r.InitMoneys = edtInitMoneys->money();
    // The editor's two bits as ticked; the others as loaded (kept by the update anyway).
    r.CustomFlag = loaded_.CustomFlag & ~(kCustomStopped | kCustomBlacklisted);
    // For example, if the loaded flags had the stopped bit set and the box is now unticked, the
    // record is saved without that bit, while every other bit passes through unchanged.
    if (chkStopped->isChecked())
        r.CustomFlag |= kCustomStopped;
    if (chkBlacklist->isChecked())
        r.CustomFlag |= kCustomBlacklisted;
    r.Notes = memNotes->toPlainText().trimmed();
    // The stored balances stay as loaded here; the typed current values travel separately through
    // ReadBalances.
    r.DanJifen = loaded_.DanJifen;
    r.DanMoneys = loaded_.DanMoneys;
    return r;
}

// These are the current points and money passed to CustomerData::save alongside the record.
BalanceInput TFrmCustomListEdit::ReadBalances() const {
    BalanceInput b;
    b.points = edtDanJifen->money();
    b.money = edtDanMoneys->money();
    // A new customer starts from his opening values when no current ones are typed.
    if (customId_ == 0) {
        // For example, a new customer with 初始积分 100 and nothing in 当前积分 starts with 100 points.
        if (!b.points)
            b.points = edtInitJifen->money();
        if (!b.money)
            b.money = edtInitMoneys->money();
    }
    return b;
}

QWidget* TFrmCustomListEdit::controlOf(CustomerField field) const {
    // Maps a field reported by CustomerData::check to the control that gets focus. Any value not
    // listed falls back to the code edit.
    switch (field) {
    case CustomerField::Code: return edtCustomCode;
    case CustomerField::Name: return edtCustomName;
    case CustomerField::Type: return cbCustomType;
    case CustomerField::Phone: return edtCustomTel;
    case CustomerField::Department: return cbDepartID;
    }
    return edtCustomCode;
}

bool TFrmCustomListEdit::SaveCustomer() {
    // The steps run in this order: number edits, then CustomerData::check (focusing the reported
    // control), then the rights, then the save. A database error during the check is logged and
    // stops the save.
    if (!canSave_ || !core::CheckNumberEdits(this))
        return false;
    db::Connection& conn = core::DM_data->conn();
    CustomerRecord r = ReadFields();
    try {
        if (const auto problem = CustomerData::check(conn, r)) {
            core::ShowInfo(problem->text);
            controlOf(problem->field)->setFocus();
            return false;
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCustomListEdit"), QStringLiteral("SaveCustomer"), r.CustomCode);
        return false;
    }
    // The rights are asked now, not as the editor found them when it opened: the locks of its
    // fields only keep an operator from typing what he could not save.
    if (!core::MayWrite(kSave))
        return false;
    // The code right is asked for only when a stored customer's code differs from the trimmed code
    // that was loaded.
    if (customId_ != 0 && r.CustomCode != loaded_.CustomCode.trimmed() && !core::MayWrite(kChangeCode))
        return false;
    // The balance right is passed to save, which may refuse with NoBalanceRight.
    const bool balanceRight = core::HasRight(kRightCustomerBalance);
    switch (CustomerData::save(conn, r, ReadBalances(), core::DM_data->LoginUserID, balanceRight)) {
    case CustomerSaveResult::DuplicateCode:
        core::ShowInfo(QStringLiteral("客户编号重复!"));
        edtCustomCode->setFocus();
        return false;
    case CustomerSaveResult::NoBalanceRight:
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("没有修改客户折扣、积分和金额的权限！"), ui::Icon::Information);
        return false;
    case CustomerSaveResult::ChangedElsewhere:
        core::ShowInfo(CustomerChangedText());
        return false;
    case CustomerSaveResult::Gone:
        core::ShowInfo(CustomerGoneText());
        return false;
    case CustomerSaveResult::Failed:
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    case CustomerSaveResult::StoreOutside:
        // storeOutsideText gets the chosen 所属部门 id, or 0 when none is selected.
        core::ShowInfo(core::server::storeOutsideText(conn, QStringLiteral("所属部门"), r.DepartID.value_or(0)));
        cbDepartID->setFocus();
        return false;
    case CustomerSaveResult::Saved:
        break;
    }
    // From now on the dialog holds the stored customer, with the points and balance stored.
    customId_ = r.CustomID;
    loaded_ = r;
    edtCustomCode->setText(r.CustomCode);
    edtDanJifen->setMoney(r.DanJifen);
    edtDanMoneys->setMoney(r.DanMoneys);
    // Now that the customer is stored, the code and discount lock wherever the rights are lacking.
    applyLocks();
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::MarkInputSaved(this);
    return true;
}

void TFrmCustomListEdit::btnSaveCloseClick() {
    // The dialog closes only after a successful save; a failed save leaves the input in place.
    if (SaveCustomer())
        accept();
}

void TFrmCustomListEdit::btnSaveClick() {
    SaveCustomer();
}

void TFrmCustomListEdit::btnSaveNewClick() {
    // After a successful save the form empties for the next customer, and the blank input is
    // marked as saved.
    if (SaveCustomer()) {
        ClearForNew();
        core::MarkInputSaved(this);
        edtCustomCode->setFocus();
    }
}

void TFrmCustomListEdit::btnPictureClick() {
    // Pictures are attached to the stored id, so a new customer must be saved first. The id is
    // narrowed to int for ShowFixImageInfo.
    if (customId_ == 0) {
        core::ShowInfo(QStringLiteral("请保存后，才添加图片.."));
        return;
    }
    core::ShowFixImageInfo(static_cast<int>(customId_), edtCustomCode->text().trimmed(), core::ImgOwnerCustomer, 0);
}

void TFrmCustomListEdit::btnPriorClick() {
    // Loads the customer of the row the navigator moved to; nothing is loaded when prior or next
    // reports false.
    if (navigator_->prior())
        LoadCustomer(navigator_->value(QStringLiteral("CustomID")).toLongLong());
}

void TFrmCustomListEdit::btnNextClick() {
    if (navigator_->next())
        LoadCustomer(navigator_->value(QStringLiteral("CustomID")).toLongLong());
}

void ShowCustomListEdit(qint64 customId, int mode, core::DataGrid* list) {
    // FormShow fills and loads the dialog before it is shown modally, and the dialog is destroyed
    // when the call returns.
    TFrmCustomListEdit dialog(customId, mode, list);
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace customers
