/*
 * Edits one business partner in a modal dialog. FormShow decides between adding (partner id 0) and
 * editing: when editing, it loads the stored partner and enables 保存 only with the edit right.
 * LoadPartner fills the controls from a PartnerRecord and keeps its id and RowVersion.
 * recordFromControls turns the controls back into a record, and BtnSaveClick validates it, saves
 * through PartnerData and accepts. When a grid is passed, a ListNavigator steps through its rows
 * and followList reloads the partner under the current row. FormShow must run before exec, as
 * ShowBaseEditClient does, and its entry log is what the destructor balances.
 */
#include "organisation/UntBaseEditClient.h"

#include "core/base/ActionRight.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/widgets/ComboFillers.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListNavigator.h"
#include "db/Error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace organisation {

namespace {

const QString kCaption = QStringLiteral("往来基础信息");
const QString kLogMenu = QStringLiteral("往来单位基础信息");

// A number as the partner stores it: a number when the text is one, else nothing.
std::optional<Money> number(const QLineEdit* edit) {
    // Trimmed first, so " 12.5 " parses; empty or non-numeric text such as "abc" fails IsFloat and
    // yields no value, not zero.
    const QString text = edit->text().trimmed();
    return core::IsFloat(text) ? Money::parse(text) : std::nullopt;
}

// The inverse for display: a missing number shows as an empty field, so a partner saved with an
// empty 信用额度 reloads empty.
QString numberText(const std::optional<Money>& value) {
    return value ? value->toPlainText() : QString();
}

} // namespace

TFrmBaseEditClient::TFrmBaseEditClient(int typeId, int clientId, core::DataGrid* list, QWidget* parent)
    : QDialog(parent), typeId_(typeId), clientId_(clientId) {
    setObjectName(QStringLiteral("TFrmBaseEditClient"));
    setWindowTitle(kCaption);

    const auto edit = [this](const char* name) { return core::named(new QLineEdit(this), name); };
    EdtCode = edit("EdtCode");
    EdtName = edit("EdtName");
    EdtConnector = edit("EdtConnector");
    EdtTel = edit("EdtTel");
    EdtMobile = edit("EdtMobile");
    EdtFax = edit("EdtFax");
    EdtAddress = edit("EdtAddress");
    EdtEmail = edit("EdtEmail");
    CBLeixing = core::named(new QComboBox(this), "CBLeixing");
    core::AddPositionItems(CBLeixing, PartnerKindNames());
    // No 单位类型 is preselected; an edited partner gets its stored type from LoadPartner.
    CBLeixing->setCurrentIndex(-1);
    EdtBank = edit("EdtBank");
    EdtBankCode = edit("EdtBankCode");
    EdtXyMoneys = core::named(new core::TMoneyEdit(this), "EdtXyMoneys");
    EdtChaoqi = core::named(new core::TMoneyEdit(this), "EdtChaoqi");
    MemoNotes = core::named(new QPlainTextEdit(this), "MemoNotes");
    // Tab leaves the notes instead of inserting a tab character, so keyboard navigation passes
    // through the field.
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setFixedHeight(60);

    auto* grid = new QGridLayout;
    // Each field takes two grid columns, the label at col*2 and the control at col*2+1; put(3, 1,
    // "Email", EdtEmail) lands in columns 2 and 3 of row 3.
    const auto put = [grid](int row, int col, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, QStringLiteral("单位编号"), EdtCode);
    put(0, 1, QStringLiteral("单位名称"), EdtName);
    put(1, 0, QStringLiteral("联 系 人"), EdtConnector);
    put(1, 1, QStringLiteral("联系电话"), EdtTel);
    put(2, 0, QStringLiteral("手机号码"), EdtMobile);
    put(2, 1, QStringLiteral("传真号码"), EdtFax);
    put(3, 0, QStringLiteral("联系地址"), EdtAddress);
    put(3, 1, QStringLiteral("Email"), EdtEmail);
    put(4, 0, QStringLiteral("单位类型"), CBLeixing);
    put(4, 1, QStringLiteral("开户银行"), EdtBank);
    put(5, 0, QStringLiteral("银行帐号"), EdtBankCode);
    put(5, 1, QStringLiteral("信用额度"), EdtXyMoneys);
    put(6, 0, QStringLiteral("信用天数"), EdtChaoqi);
    grid->addWidget(new QLabel(QStringLiteral("备    注")), 7, 0);
    // The notes span columns 1 to 3, under the controls of both field pairs.
    grid->addWidget(MemoNotes, 7, 1, 1, 3);

    const auto button = [this](const char* name, const QString& text) {
        auto* b = core::named(new QPushButton(text, this), name);
        // With autoDefault off no button turns into the default, so Enter is left to the Enter
        // navigation installed below instead of pressing 保存 or 关闭.
        b->setAutoDefault(false);
        return b;
    };
    BtnPrior = button("BtnPrior", QStringLiteral("上一条"));
    BtnNext = button("BtnNext", QStringLiteral("下一条"));
    BtnSave = button("BtnSave", QStringLiteral("保存"));
    BtnClose = button("BtnClose", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrior);
    buttons->addWidget(BtnNext);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The lambda drops the bool that BtnSaveClick returns.
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnPrior, &QPushButton::clicked, this, &TFrmBaseEditClient::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmBaseEditClient::BtnNextClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
    // Created last, because it needs BtnPrior and BtnNext to exist as well as the grid it follows.
    navigator_ = new core::ListNavigator(list, BtnPrior, BtnNext, this);
}

TFrmBaseEditClient::~TFrmBaseEditClient() {
    // Writes the exit log only when FormShow wrote the entry log, so a dialog destroyed without
    // FormShow leaves no unmatched exit line.
    if (shown_)
        core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("退出") + kLogMenu);
}

void TFrmBaseEditClient::FormShow() {
    // Adding keeps 保存 enabled without looking at the edit right; only an existing partner's 保存
    // follows QxEdit.
    if (clientId_ == 0) {
        setWindowTitle(kCaption + QStringLiteral("添加"));
    } else {
        const bool mayEdit = core::DM_data->RightFlags[core::QxEdit];
        BtnSave->setEnabled(mayEdit);
        setWindowTitle(kCaption + (mayEdit ? QStringLiteral("修改") : QStringLiteral("(无权限修改)")));
        // If the load fails, the fields stay empty and clientId_ keeps the id passed in.
        LoadPartner(clientId_);
    }
    // shown_ keeps a second FormShow call from logging the entry twice.
    if (!shown_) {
        shown_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("进入") + kLogMenu);
    }
}

// Returns false when reading throws a db::Error or finds no partner; in both cases the controls,
// clientId_ and rowVersion_ keep what they had.
bool TFrmBaseEditClient::LoadPartner(int clientId) {
    std::optional<PartnerRecord> r;
    try {
        r = PartnerData::load(core::DM_data->conn(), clientId);
    } catch (const db::Error&) {
        return false;
    }
    if (!r)
        return false;
    // Taken from the record, so after 上一条/下一条 a save addresses the partner now shown, with the
    // rowVersion_ that recordFromControls passes on.
    clientId_ = r->ClientID;
    rowVersion_ = r->RowVersion;
    EdtCode->setText(r->ClientCode);
    EdtName->setText(r->ClientName);
    EdtConnector->setText(r->Connector);
    EdtTel->setText(r->TelePhone);
    EdtMobile->setText(r->MobilePhone);
    EdtFax->setText(r->Fax);
    EdtAddress->setText(r->Address);
    EdtEmail->setText(r->Email);
    core::SelectStoredID(CBLeixing, r->LeixingFlag);
    EdtBank->setText(r->KaihuBank);
    EdtBankCode->setText(r->KaihuBankCode);
    EdtXyMoneys->setText(numberText(r->XyMoneys));
    EdtChaoqi->setText(numberText(r->Chaoqi));
    MemoNotes->setPlainText(r->Notes);
    return true;
}

PartnerRecord TFrmBaseEditClient::recordFromControls() const {
    PartnerRecord r;
    // A new partner goes to save with ClientID -1; the category is always typeId_, the one given
    // to the constructor.
    r.ClientID = clientId_ == 0 ? -1 : clientId_;
    r.RowVersion = rowVersion_;
    r.TypeID = typeId_;
    r.ClientCode = EdtCode->text().trimmed();
    r.ClientName = EdtName->text().trimmed();
    r.Connector = EdtConnector->text().trimmed();
    r.TelePhone = EdtTel->text().trimmed();
    r.MobilePhone = EdtMobile->text().trimmed();
    r.Fax = EdtFax->text().trimmed();
    r.Address = EdtAddress->text().trimmed();
    r.Email = EdtEmail->text().trimmed();
    r.LeixingFlag = core::GetComboID(CBLeixing);
    r.KaihuBank = EdtBank->text().trimmed();
    r.KaihuBankCode = EdtBankCode->text().trimmed();
    // For example, "5000" gives 5000, while "" or "5千" gives no value.
    r.XyMoneys = number(EdtXyMoneys);
    r.Chaoqi = number(EdtChaoqi);
    r.Notes = MemoNotes->toPlainText().trimmed();
    return r;
}

bool TFrmBaseEditClient::BtnSaveClick() {
    // Number edits are checked first, so a bad 信用额度 stops the save before the code is looked at.
    if (!core::CheckNumberEdits(this))
        return false;
    const PartnerRecord r = recordFromControls();
    if (r.ClientCode.isEmpty()) {
        core::ShowInfo(QStringLiteral("单位编号不能为空!"));
        EdtCode->setFocus();
        return false;
    }
    try {
        // One look-up serves both checks; the empty name is reported before a duplicate name.
        const PartnerData::Duplicate duplicate = PartnerData::findDuplicate(core::DM_data->conn(), r);
        if (duplicate == PartnerData::Duplicate::Code) {
            core::ShowInfo(QStringLiteral("单位编号重复!"));
            EdtCode->setFocus();
            return false;
        }
        if (r.ClientName.isEmpty()) {
            core::ShowInfo(QStringLiteral("单位名称不能为空!"));
            EdtName->setFocus();
            return false;
        }
        if (duplicate == PartnerData::Duplicate::Name) {
            core::ShowInfo(QStringLiteral("单位名称重复!"));
            EdtName->setFocus();
            return false;
        }
        // Changing a stored partner needs the right now, not as it was when the dialog opened.
        if (clientId_ != 0 && !core::MayWrite(core::kEditBaseData))
            return false;
        // save returns the partner's id, which clientId() then reports, also for a newly added
        // partner.
        clientId_ = PartnerData::save(core::DM_data->conn(), r);
    } catch (const db::Refused& refused) {
        // A refusal from the database layer shows its own message and keeps the dialog open with
        // the input.
        core::ShowInfo(refused.message());
        return false;
    } catch (const db::Error& e) {
        // Other database errors go to the error log with this file and method, then a general
        // failure message is shown; the input stays.
        core::AppendErrorBlock(e.text(), core::ErrorKind(e), QStringLiteral("UntBaseEditClient"),
                               QStringLiteral("BtnSaveClick"), QStringLiteral("保存往来单位"));
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    accept();
    return true;
}

void TFrmBaseEditClient::followList() {
    // Reads ClientID of the navigator's current row; LoadPartner then replaces the fields and the
    // id.
    LoadPartner(navigator_->value(QStringLiteral("ClientID")).toInt());
    // Marks the loaded values as unchanged, so closing right after moving does not ask about
    // discarding.
    core::MarkInputSaved(this);
}

void TFrmBaseEditClient::BtnPriorClick() {
    if (navigator_->prior())
        followList();
}

void TFrmBaseEditClient::BtnNextClick() {
    if (navigator_->next())
        followList();
}

// The dialog lives on the stack for this call; it returns true only when BtnSaveClick accepted
// after a save.
bool ShowBaseEditClient(int typeId, int clientId, core::DataGrid* list) {
    TFrmBaseEditClient dlg(typeId, clientId, list);
    dlg.FormShow();
    return ui::execDialog(dlg) == QDialog::Accepted;
}

} // namespace organisation
