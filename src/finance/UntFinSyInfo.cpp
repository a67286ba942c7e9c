/*
 * The receipt dialog for a business record or a recharge. The constructor builds the fields and
 * tender rows, hiding balance and coupons for kinds above 0. Load fills them from the booked party
 * and the server clock. CheckInput validates in a fixed order, and collect turns the fields into a
 * Receipt. Save hands both to SaveReceiptOnce with the caller's update, and saved_ blocks a second
 * write. showReceipt drives the order: construct, setRefundWithin, Load, run, then read back the
 * amount and the next date.
 */
#include "finance/UntFinSyInfo.h"

#include "core/admin/CashBankXuan.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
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
#include "db/Error.h"
#include "finance/CouponRoutines.h"
#include "finance/FinSyInfoData.h"
#include "finance/MoneyDialogParts.h"
#include "finance/ReceiptWriter.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace finance {

namespace {

// Serves as the log title, the default summary and the title of a non-negative receipt.
const QString kCaption = QStringLiteral("收款");

} // namespace

// A negative preset titles the dialog 提现 for a recharge kind and 退款 for any other kind. A zero or
// positive preset gives 收款.
TFrmFinSyInfo::TFrmFinSyInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                             bool askNextDate, DocumentUpdate update, QWidget* parent)
    : QDialog(parent), businessId_(businessId), kind_(kind), summary_(summary), preset_(preset),
      update_(std::move(update)) {
    setObjectName(QStringLiteral("TFrmFinSyInfo"));
    // Money paid out through the receipt names what it does: a withdrawal from a balance, else a
    // refund.
    setWindowTitle(preset < Money() ? (kind == SyKindRecharge ? QStringLiteral("提现") : QStringLiteral("退款"))
                                    : kCaption);

    const auto line = [this](QLineEdit*& e, const char* name, bool readOnly) {
        e = core::NewLineEdit(this, name);
        e->setReadOnly(readOnly);
    };
    DepartID = new QComboBox(this);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    InputMan = new QComboBox(this);
    InputMan->setObjectName(QStringLiteral("InputMan"));
    SyDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    SyDate->setObjectName(QStringLiteral("SyDate"));
    // Always built, but shown only when askNextDate. nextDateText reads it only while it is not
    // hidden.
    NextSkDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    NextSkDate->setObjectName(QStringLiteral("NextSkDate"));
    SumMoneys = NewAmountEdit(this, "SumMoneys");
    line(Notes, "Notes", false);
    line(CarCode, "CarCode", true);
    line(CustomCode, "CustomCode", true);
    line(UserName, "UserName", true);
    OldHYMoney = NewAmountEdit(this, "OldHYMoney");
    OldHYMoney->setReadOnly(true);
    // TenderEdits owns the layout and checks of the cash, bank and other rows. The member pointers
    // alias its edits.
    tenders_ = TenderEdits::create(this);
    CashID = tenders_.CashID;
    CashMoney = tenders_.CashMoney;
    BankID = tenders_.BankID;
    BankMoney = tenders_.BankMoney;
    BankID2 = tenders_.BankID2;
    BankMoney2 = tenders_.BankMoney2;
    BankID3 = tenders_.BankID3;
    BankMoney3 = tenders_.BankMoney3;
    HYMoney = NewAmountEdit(this, "HYMoney");
    line(DJQCodeList, "DJQCodeList", false);
    DJQMoney = NewAmountEdit(this, "DJQMoney");
    OnthName = tenders_.OnthName;
    OnthMoney = tenders_.OnthMoney;
    // Enter moves from the coupons to the other item, as the rows are laid out.
    setTabOrder(DJQMoney, OnthName);
    setTabOrder(OnthName, OnthMoney);

    auto* grid = new QGridLayout;
    int row = 0;
    AddFieldPair(grid, row, QStringLiteral("业务单号"), CarCode, QStringLiteral("客户编号"), CustomCode);
    AddFieldPair(grid, row, QStringLiteral("客户名称"), UserName, QStringLiteral("发生金额"), SumMoneys);
    tenders_.addAccountRows(grid, row);
    const auto [l1, l2] = AddFieldPair(grid, row, QStringLiteral("客户余额"), OldHYMoney, QStringLiteral("冲抵余额"), HYMoney);
    const auto [l3, l4] =
        AddFieldPair(grid, row, QStringLiteral("代金券号"), DJQCodeList, QStringLiteral("代金券金额"), DJQMoney);
    // The labels and edits of the balance and coupon rows, collected so they can be hidden
    // together.
    balanceRows_ = {l1, l2, l3, l4, OldHYMoney, HYMoney, DJQCodeList, DJQMoney};
    tenders_.addOtherRow(grid, row);
    AddFieldPair(grid, row, QStringLiteral("门店部门"), DepartID, QStringLiteral("收银人员"), InputMan);
    lblNextSkDate =
        AddFieldPair(grid, row, QStringLiteral("账务日期"), SyDate, QStringLiteral("下次收款日期"), NextSkDate).second;
    lblNextSkDate->setVisible(askNextDate);
    NextSkDate->setVisible(askNextDate);
    AddWideField(grid, row, QStringLiteral("收银说明"), Notes);

    const core::SavePrintCloseButtons buttons = core::NewSavePrintCloseButtons(this);
    btnSave = buttons.save;
    BtnPrint = buttons.print;
    btnClose = buttons.close;
    core::LayOutFieldsAndButtons(this, grid, {btnSave, BtnPrint, btnClose});

    // FixPresetAmount's result tells whether the preset was fixed into SumMoneys. Only then does
    // lock take effect, so an unfixed preset leaves the dialog closable.
    if (FixPresetAmount(SumMoneys, preset_) && lock) {
        // Only a save ends the dialog.
        locked_ = true;
        LockUntilSaved(this, btnClose);
    }
    // collect likewise skips these fields for kind_ > 0, so hidden values never reach the receipt.
    if (kind_ > 0) {
        // The recharge takes no balance and no coupons.
        for (QWidget* w : balanceRows_)
            w->hide();
    }

    connect(btnSave, &QPushButton::clicked, this, &TFrmFinSyInfo::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmFinSyInfo::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmFinSyInfo::btnCloseClick);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    ColourFixedAmount(SumMoneys);
}

void TFrmFinSyInfo::Load() {
    auto& dm = *core::DM_data;
    FillStoreAndCashier(DepartID, InputMan);

    // A missing record gives an empty party: the fields stay blank and the customer balance is
    // empty. A problem text is passed to tellCheck, yet the dialog still opens.
    const BookedParty party =
        LoadBookedParty(dm.conn(), SyReceipt, kind_, businessId_).value_or(BookedParty{ReceiptBusiness{}, {}, {}});
    const ReceiptBusiness& b = party.business;
    core::write_sys_log(dm.LoginUserID, kCaption, QStringLiteral("进入收银 单号：") + b.carCode);
    CarCode->setText(b.carCode);
    CustomCode->setText(b.customCode);
    UserName->setText(b.userName);
    core::SelectStoredID(DepartID, b.departId);
    // GetServerDateTime can throw db::Error. showReceipt catches it and then shows nothing.
    SyDate->setDateTime(core::GetServerDateTime());
    OldHYMoney->setMoney(party.customer ? std::optional<Money>(party.customer->balance) : std::nullopt);
    if (!party.problem.isEmpty())
        tellCheck(party.problem);
    AskBeforeClosingUnsaved(this);
}

// The checks run in order, and the first failure stops them.
bool TFrmFinSyInfo::CheckInput() {
    if (!core::CheckNumberEdits(this))
        return false;
    if (DepartID->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择门店部门！"));
    if (!SyDate->hasValue())
        return tellCheck(QStringLiteral("请输入收银日期！"));
    if (InputMan->currentText().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请选择收银人员！"));
    if (!AmountGiven(SumMoneys))
        return tellCheck(QStringLiteral("请输入收银金额！"));
    if (!tenders_.checkAccounts())
        return false;
    // An empty HYMoney uses no balance. A negative use is refused, and so is a use above the shown
    // balance, with an empty balance counting as 0. For example, a balance of 50 and a use of 60
    // give 客户余额不足.
    if (const auto use = HYMoney->money()) {
        if (*use < Money())
            return tellCheck(QStringLiteral("冲抵余额不能为负数！"));
        if (*use > OldHYMoney->money().value_or(Money()))
            return tellCheck(QStringLiteral("客户余额不足！"));
    }
    // An amount needs codes. Codes given are checked even without an amount, against the collected
    // department and the server's time.
    if (AmountGiven(DJQMoney) && DJQCodeList->text().trimmed().isEmpty())
        return tellCheck(QStringLiteral("请输入代金券号，多个代金券用逗号隔开！"));
    if (!DJQCodeList->text().trimmed().isEmpty()) {
        const CouponState state = GetCouponState(core::DM_data->conn(), DJQCodeList->text().trimmed(),
                                                 collect().departId, core::GetServerDateTime());
        if (!state.usable())
            return tellCheck(state.problem.trimmed());
    }
    if (!tenders_.checkOther())
        return false;
    // Compares the tender amounts against the collected receipt, so it uses exactly what would be
    // written.
    if (!TendersBalance(collect()))
        return tellCheck(QStringLiteral("收银明细金额和收银金额不等，请检查后才保存！"));
    return true;
}

Receipt TFrmFinSyInfo::collect() const {
    auto& dm = *core::DM_data;
    Receipt r;
    r.inout = SyReceipt;
    r.kind = kind_;
    r.businessId = businessId_;
    r.carCode = CarCode->text().trimmed();
    r.customCode = CustomCode->text().trimmed();
    r.userName = UserName->text().trimmed();
    // A negative combo id leaves departId unset.
    if (const int id = core::GetComboID(DepartID); id >= 0)
        r.departId = id;
    r.syMan = CashierCode(InputMan);
    r.inputMan = dm.LoginUserID;
    r.syDate = SyDate->dateTime();
    r.notes = Notes->text().trimmed();
    r.sumMoneys = SumMoneys->money();
    tenders_.collectInto(r);
    if (kind_ <= 0) {
        r.hyMoney = HYMoney->money();
        r.couponCodes = DJQCodeList->text().trimmed();
        r.couponMoney = DJQMoney->money();
    }
    // A blank summary falls back to 收款.
    r.comeNote = summary_.trimmed().isEmpty() ? kCaption : summary_;
    r.numberSeries = 12;
    r.nextCollectionDate = nextDateText();
    r.refundWithin = refundWithin_;
    return r;
}

// Empty while the field is hidden, so ShowFinSyInfo's receipts carry no next date.
QString TFrmFinSyInfo::nextDateText() const {
    return !NextSkDate->isHidden() ? NextSkDate->text().trimmed() : QString();
}

// Passes saved_ so SaveReceiptOnce can record the save and refuse a second one. CarCode->text()
// accompanies the save.
bool TFrmFinSyInfo::Save() {
    return SaveReceiptOnce(saved_, [this] { return CheckInput(); }, [this] { return collect(); }, update_, QStringLiteral("UntFinSyInfo"),
                           CarCode->text());
}

void TFrmFinSyInfo::btnSaveClick() {
    // A second press after a save does nothing, and the dialog stays open after a failed check.
    if (saved_.saved || !Save())
        return;
    TellSaved();
    accept();
}

// Prints with kind 14 from the saved row's recnum, and only after a successful save.
void TFrmFinSyInfo::BtnPrintClick() {
    if (saved_.saved || !Save())
        return;
    TellSaved();
    core::PrintDanju(saved_.recnum, 14);
    accept();
}

// The operator sees the money was booked before the dialog goes and its caller carries on; a
// caller that says so for its whole save is left to say it once.
void TFrmFinSyInfo::TellSaved() {
    if (update_.callerTellsSaved)
        return;
    core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存成功！"), ui::Icon::Information);
}

void TFrmFinSyInfo::btnCloseClick() {
    if (MayCloseUnsaved(this))
        reject();
}

// While locked and unsaved, reject is ignored, which also covers Esc. The exit log is written only
// when the dialog actually closes.
void TFrmFinSyInfo::reject() {
    if (locked_ && !saved_.saved)
        return;
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("退出收银单号：") + CarCode->text());
    QDialog::reject();
}

namespace {

// A non-null nextDate both shows the next collection date field and receives its text.
// setRefundWithin runs before Load so that collect can read it.
bool showReceipt(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock, QString* nextDate,
                 const Money& preset, const DocumentUpdate& update,
                 const std::optional<RefundWithin>& refundWithin = std::nullopt) {
    TFrmFinSyInfo dialog(businessId, kind, summary, lock, preset, nextDate != nullptr, update);
    dialog.setRefundWithin(refundWithin);
    try {
        dialog.Load();
    } catch (const db::Error& e) {
        // The document cannot be read, or the server's time (the receipt's date): nothing is
        // shown and nothing received.
        core::WriteErrorLog(e, QStringLiteral("UntFinSyInfo"), QStringLiteral("Load"), QString());
        return false;
    }
    ui::execDialog(dialog);
    if (!dialog.saved())
        return false;
    // amount and nextDate are written only after a save and otherwise keep the caller's values.
    amount = dialog.savedAmount();
    if (nextDate)
        *nextDate = dialog.nextDateText();
    return true;
}

} // namespace

bool ShowFinSyInfo(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                   const Money& preset, const DocumentUpdate& update, const std::optional<RefundWithin>& refundWithin) {
    // Without a next date field. refundWithin goes to the receipt.
    return showReceipt(businessId, kind, amount, summary, lock, nullptr, preset, update, refundWithin);
}

bool ShowFinSyInfoNextSK(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                         QString& nextDate, const Money& preset, const DocumentUpdate& update) {
    // Shows the next collection date, which nextDate receives after a save. No refundWithin is
    // passed.
    return showReceipt(businessId, kind, amount, summary, lock, &nextDate, preset, update);
}

} // namespace finance
