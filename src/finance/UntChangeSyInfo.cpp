/*
 * Moves an amount from one cash or bank account to another. Load fills the store and cashier
 * combos, sets the date to the server time, logs the entry and installs the close guard, and
 * ShowChangeSyInfo calls it before running the dialog. Changing the out-account or the amount
 * recomputes the read-only balance the account would keep after the transfer. Save checks the
 * input, builds a Transfer with a client key kept across retries, and writes it through
 * RunMoneyWrite. Save and Print both go through Save and then accept; Print also prints the out
 * record.
 */
#include "finance/UntChangeSyInfo.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "finance/MoneyDialogParts.h"
#include "finance/TransferWriter.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace finance {

namespace {

const QString kChangeSyInfoCaption = QStringLiteral("账务转移");
// The account picker's kind for cash and bank accounts together.
const int kCashOrBank = 23;
// This print kind is passed to core::PrintDanju together with the saved out record number.
const int kTransferPrint = 16;

void logAction(const QString& text) {
    core::write_sys_log(core::DM_data->LoginUserID, kChangeSyInfoCaption, text);
}

} // namespace

TFrmChangeSyInfo::TFrmChangeSyInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmChangeSyInfo"));
    setWindowTitle(kChangeSyInfoCaption);

    DepartID = new QComboBox(this);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    InputMan = new QComboBox(this);
    InputMan->setObjectName(QStringLiteral("InputMan"));
    SyDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    SyDate->setObjectName(QStringLiteral("SyDate"));
    SumMoneys = NewAmountEdit(this, "SumMoneys");
    KemuOut = NewAccountEdit(this, "KemuOut", kCashOrBank);
    KemuIn = NewAccountEdit(this, "KemuIn", kCashOrBank);
    ComeNote = core::NewLineEdit(this, "ComeNote");
    Notes = core::NewLineEdit(this, "Notes");
    // The balance after transfer is display only and is filled solely by ShowOutBalance.
    OutBalance = core::NewLineEdit(this, "OutBalance");
    OutBalance->setReadOnly(true);
    OutBalance->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    int row = 0;
    AddFieldPair(grid, row, QStringLiteral("门店部门"), DepartID, QStringLiteral("转移人员"), InputMan);
    AddFieldPair(grid, row, QStringLiteral("转移日期"), SyDate, QStringLiteral("转移金额"), SumMoneys);
    AddFieldPair(grid, row, QStringLiteral("转出科目"), KemuOut, QStringLiteral("转入科目"), KemuIn);
    AddFieldPair(grid, row, QStringLiteral("转出后余额"), OutBalance);
    AddWideField(grid, row, QStringLiteral("摘要"), ComeNote);
    AddWideField(grid, row, QStringLiteral("转移说明"), Notes);

    const core::SavePrintCloseButtons buttons = core::NewSavePrintCloseButtons(this);
    btnSave = buttons.save;
    BtnPrint = buttons.print;
    btnClose = buttons.close;
    core::LayOutFieldsAndButtons(this, grid, {btnSave, BtnPrint, btnClose});

    connect(btnSave, &QPushButton::clicked, this, &TFrmChangeSyInfo::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmChangeSyInfo::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmChangeSyInfo::btnCloseClick);

    // The picker and the typed-code look-up set the account's id after its text.
    connect(KemuOut, &QLineEdit::textChanged, this, &TFrmChangeSyInfo::ShowOutBalance);
    // textChanged can fire before the picker sets the account id, which is the order the comment
    // above describes. The filter catches the dynamic property change and recomputes once the id
    // is there.
    KemuOut->installEventFilter(this);
    connect(SumMoneys, &QLineEdit::textChanged, this, &TFrmChangeSyInfo::ShowOutBalance);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
}

bool TFrmChangeSyInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == KemuOut && event->type() == QEvent::DynamicPropertyChange)
        ShowOutBalance();
    // The event is passed on and never consumed.
    return QDialog::eventFilter(watched, event);
}

void TFrmChangeSyInfo::ShowOutBalance() {
    // Nothing stops a transfer beyond what the account holds (money may be booked late); the
    // operator sees where it leaves the account before saving. A negative balance shows red.
    const std::optional<int> account = PickedAccount(KemuOut);
    const std::optional<Money> amount = SumMoneys->money();
    std::optional<Money> after;
    if (account && amount) {
        try {
            if (const std::optional<Money> balance = AccountBalance(core::DM_data->conn(), *account))
                after = *balance - *amount;
        } catch (const db::Error&) {
            // Only a hint: the save reports what is wrong with the connection.
        }
    }
    OutBalance->setText(after ? after->toText2() : QString());
    OutBalance->setStyleSheet(after && *after < Money() ? QStringLiteral("color: red;") : QString());
}

void TFrmChangeSyInfo::Load() {
    FillStoreAndCashier(DepartID, InputMan);
    SyDate->setDateTime(core::GetServerDateTime());
    logAction(QStringLiteral("进入账务转移"));
    AskBeforeClosingUnsaved(this);
}

// The checks run in order and stop at the first failure, so only one message appears per press.
bool TFrmChangeSyInfo::CheckInput() {
    if (!core::CheckNumberEdits(this))
        return false;
    if (DepartID->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择服务门店！"));
    if (!SyDate->hasValue())
        return tellCheck(QStringLiteral("请输入转移日期！"));
    if (InputMan->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择转移人员！"));
    if (!AmountGiven(SumMoneys))
        return tellCheck(QStringLiteral("请输入转移金额！"));
    if (!PickedAccount(KemuOut))
        return tellCheck(QStringLiteral("请选择转出科目！"));
    if (!PickedAccount(KemuIn))
        return tellCheck(QStringLiteral("请选择转入科目！"));
    return true;
}

bool TFrmChangeSyInfo::Save() {
    // The guard blocks a second write. A press during a write returns false; a press after success
    // returns true without writing again.
    if (saving_ || saved_)
        return saved_;
    if (!CheckInput())
        return false;
    saving_ = true;
    Transfer t;
    // departId is set only when the combo yields an id of 0 or more.
    if (const int id = core::GetComboID(DepartID); id >= 0)
        t.departId = id;
    t.syMan = CashierCode(InputMan);
    t.inputMan = core::DM_data->LoginUserID;
    t.syDate = SyDate->dateTime();
    t.notes = Notes->text().trimmed();
    t.amount = SumMoneys->money();
    t.outAccount = PickedAccount(KemuOut);
    t.inAccount = PickedAccount(KemuIn);
    t.summary = ComeNote->text().trimmed();
    // A press after a failed save is the same action: it finds what the failed one booked.
    if (clientKey_.isEmpty())
        clientKey_ = t.clientKey;
    t.clientKey = clientKey_;
    // saved_ and the out record number are set inside the write and only after WriteTransfer
    // returns, so a failed write leaves the dialog ready for another attempt with the same client
    // key.
    const bool ok = RunMoneyWrite(
        [&] {
            const WrittenTransfer written = WriteTransfer(core::DM_data->conn(), t);
            saved_ = true;
            savedRecnum_ = QString::number(written.outRecnum);
        },
        QStringLiteral("UntChangeSyInfo"), KemuOut->text());
    saving_ = false;
    return ok;
}

void TFrmChangeSyInfo::btnSaveClick() {
    // Once a save has succeeded, further presses do nothing.
    if (saved_ || !Save())
        return;
    core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存成功！"), ui::Icon::Question);
    accept();
}

void TFrmChangeSyInfo::BtnPrintClick() {
    // The record number comes from the save just made.
    if (saved_ || !Save())
        return;
    core::PrintDanju(savedRecnum_, kTransferPrint);
    accept();
}

void TFrmChangeSyInfo::btnCloseClick() {
    if (MayCloseUnsaved(this))
        reject();
}

// Every reject path logs the exit, whether from the Close button after the guard or from Escape
// through QDialog.
void TFrmChangeSyInfo::reject() {
    logAction(QStringLiteral("退出账务转移"));
    QDialog::reject();
}

void ShowChangeSyInfo() {
    TFrmChangeSyInfo dialog;
    dialog.Load();
    ui::execDialog(dialog);
}

} // namespace finance
