/*
 * Builds and runs the modal dialog that books one ledger row. The constructor creates the edits
 * and lays them out. Run calls Load, shows the dialog and reports the saved amount. Save hands
 * CheckInput and collect to SaveReceiptOnce together with saved_, and from then on saved_ is the
 * record of whether the row exists. Both the save and the print buttons return early once saved_
 * says the row is written, and reject reads locked_ and saved_, so a locked dialog can only be
 * left by a successful save.
 */
#include "finance/LedgerEntryDialog.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/FinSyInfoData.h"
#include "finance/MoneyDialogParts.h"
#include "finance/ReceiptWriter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

LedgerEntryDialog::LedgerEntryDialog(LedgerEntryKind entry, qint64 businessId, int kind, const QString& summary,
                                     bool lock, const Money& preset, bool fromDocument, DocumentUpdate update,
                                     QWidget* parent)
    : QDialog(parent), entry_(std::move(entry)), businessId_(businessId), kind_(kind), summary_(summary.trimmed()),
      fromDocument_(fromDocument), update_(std::move(update)) {
    const QString& word = entry_.word;
    CarCode = core::NewLineEdit(this, "CarCode");
    SumMoneys = NewAmountEdit(this, "SumMoneys");
    UserName = core::NewLineEdit(this, "UserName");
    tenders_ = TenderEdits::create(this);
    // The public tender members copy the pointers TenderEdits created, so code reaching the
    // widgets by these names and the checks through tenders_ see the same edits.
    CashID = tenders_.CashID;
    CashMoney = tenders_.CashMoney;
    BankID = tenders_.BankID;
    BankMoney = tenders_.BankMoney;
    BankID2 = tenders_.BankID2;
    BankMoney2 = tenders_.BankMoney2;
    BankID3 = tenders_.BankID3;
    BankMoney3 = tenders_.BankMoney3;
    OnthName = tenders_.OnthName;
    OnthMoney = tenders_.OnthMoney;
    DepartID = new QComboBox(this);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    InputMan = new QComboBox(this);
    InputMan->setObjectName(QStringLiteral("InputMan"));
    SyDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    SyDate->setObjectName(QStringLiteral("SyDate"));
    // The summary edit's object name comes from the entry kind and defaults to "ComeNote".
    summaryEdit_ = core::NewLineEdit(this, entry_.summaryName);
    Notes = core::NewLineEdit(this, "Notes");

    // A free entry names its own business; otherwise the record does.
    CarCode->setReadOnly(!isFreeEntry());
    UserName->setReadOnly(!isFreeEntry());
    // The caller's summary is the business step's text: shown, never changed here.
    if (!summary_.isEmpty()) {
        summaryEdit_->setText(summary_);
        summaryEdit_->setReadOnly(true);
    }

    auto* top = new QGridLayout;
    int row = 0;
    AddFieldPair(top, row, QStringLiteral("业务单号"), CarCode, word + QStringLiteral("金额"), SumMoneys);
    AddWideField(top, row, QStringLiteral("往来单位"), UserName);

    GroupTenders = new QGroupBox(word + QStringLiteral("明细>>"), this);
    GroupTenders->setObjectName(QStringLiteral("GroupTenders"));
    auto* tenderGrid = new QGridLayout(GroupTenders);
    int tenderRow = 0;
    tenders_.addAccountRows(tenderGrid, tenderRow);
    tenders_.addOtherRow(tenderGrid, tenderRow);

    auto* bottom = new QGridLayout;
    row = 0;
    AddFieldPair(bottom, row, QStringLiteral("门店部门"), DepartID, word + QStringLiteral("人员"), InputMan);
    AddFieldPair(bottom, row, word + QStringLiteral("日期"), SyDate);
    AddWideField(bottom, row, QStringLiteral("摘要"), summaryEdit_);
    AddWideField(bottom, row, word + QStringLiteral("说明"), Notes);

    const core::SavePrintCloseButtons buttons = core::NewSavePrintCloseButtons(this);
    btnSave = buttons.save;
    BtnPrint = buttons.print;
    btnClose = buttons.close;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupTenders);
    layout->addLayout(bottom);
    layout->addLayout(core::RightButtonRow({btnSave, BtnPrint, btnClose}));

    // The lock applies only when FixPresetAmount accepts the preset, so a zero preset leaves the
    // dialog closable even when `lock` is set.
    if (FixPresetAmount(SumMoneys, preset) && lock) {
        locked_ = true;
        LockUntilSaved(this, btnClose);
    }

    connect(btnSave, &QPushButton::clicked, this, &LedgerEntryDialog::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &LedgerEntryDialog::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &LedgerEntryDialog::btnCloseClick);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    ColourFixedAmount(SumMoneys);
}

void LedgerEntryDialog::log(const QString& text) const {
    core::write_sys_log(core::DM_data->LoginUserID, windowTitle(), text);
}

// `amount` is written only after a save; when nothing was saved it is left untouched and false is
// returned.
bool LedgerEntryDialog::Run(Money* amount) {
    Load();
    ui::execDialog(*this);
    if (saved_.saved && amount)
        *amount = saved_.amount;
    return saved_.saved;
}

void LedgerEntryDialog::Load() {
    auto& dm = *core::DM_data;
    FillStoreAndCashier(DepartID, InputMan);
    // The date defaults to the server's time, not the workstation clock.
    SyDate->setDateTime(core::GetServerDateTime());
    if (isFreeEntry()) {
        log(entry_.freeEntryLog);
    } else {
        // A missing business record gives an empty ReceiptBusiness, so the number, name and store
        // stay blank instead of the load failing.
        const ReceiptBusiness b = LoadLedgerBusiness(dm.conn(), kind_, businessId_).value_or(ReceiptBusiness{});
        log(entry_.entryLog + b.carCode);
        CarCode->setText(b.carCode);
        UserName->setText(b.userName);
        core::SelectStoredID(DepartID, b.departId);
        // Kept for collect, so the row is booked with the business record's partner; a free entry
        // leaves it unset.
        clientId_ = b.clientId;
    }
    AskBeforeClosingUnsaved(this);
}

// The checks stop at the first failure. The balance test comes last because it collects the whole
// row, so every amount has already passed its own check by then.
bool LedgerEntryDialog::CheckInput() {
    const QString& word = entry_.word;
    if (!core::CheckNumberEdits(this))
        return false;
    if (DepartID->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择门店部门！"));
    if (!SyDate->hasValue())
        return tellCheck(QStringLiteral("请输入%1日期！").arg(word));
    if (InputMan->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择%1人员！").arg(word));
    if (!AmountGiven(SumMoneys))
        return tellCheck(QStringLiteral("请输入%1金额！").arg(word));
    if (!tenders_.checkAccounts() || !tenders_.checkOther())
        return false;
    if (!TendersBalance(collect()))
        return tellCheck(QStringLiteral("%1明细金额和%1金额不等，请检查后才保存！").arg(word));
    return true;
}

Receipt LedgerEntryDialog::collect() const {
    Receipt r;
    r.inout = entry_.inout;
    r.kind = kind_;
    r.businessId = businessId_;
    r.carCode = CarCode->text().trimmed();
    r.userName = UserName->text().trimmed();
    // A negative id means no store is chosen, and departId then stays unset.
    if (const int id = core::GetComboID(DepartID); id >= 0)
        r.departId = id;
    r.clientId = clientId_;
    // syMan is the chosen cashier, while inputMan is always the logged-in user.
    r.syMan = CashierCode(InputMan);
    r.inputMan = core::DM_data->LoginUserID;
    r.syDate = SyDate->dateTime();
    r.notes = Notes->text().trimmed();
    r.sumMoneys = SumMoneys->money();
    tenders_.collectInto(r);
    // The stored ComeNote comes from the subclass's override.
    r.comeNote = comeNote();
    r.numberSeries = entry_.numberSeries;
    return r;
}

bool LedgerEntryDialog::Save() {
    // The check and the collection are passed as callables, so SaveReceiptOnce decides whether and
    // when they run; saved_ receives the outcome and the recnum.
    return SaveReceiptOnce(saved_, [this] { return CheckInput(); }, [this] { return collect(); }, update_, objectName(),
                           CarCode->text());
}

void LedgerEntryDialog::btnSaveClick() {
    // Once saved_ is set, a repeated click does nothing, so the row is never written twice.
    if (saved_.saved || !Save())
        return;
    // Opened from a document window, the dialog closes silently after a save.
    if (!fromDocument_)
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存成功！"), ui::Icon::Question);
    accept();
}

void LedgerEntryDialog::BtnPrintClick() {
    if (saved_.saved || !Save())
        return;
    // Printing uses the recnum the save stored, so a failed save prints nothing.
    core::PrintDanju(saved_.recnum, entry_.printKind);
    accept();
}

void LedgerEntryDialog::btnCloseClick() {
    if (MayCloseUnsaved(this))
        reject();
}

// Escape, the window's close and the close button all arrive here. A locked dialog ignores them
// until the row is saved, and accept() skips this exit log.
void LedgerEntryDialog::reject() {
    if (locked_ && !saved_.saved)
        return;
    // A free kind logs freeExitLog alone; other kinds log exitLog followed by the business number.
    log(kind_ == SyKindFree ? entry_.freeExitLog : entry_.exitLog + CarCode->text());
    QDialog::reject();
}

} // namespace finance
