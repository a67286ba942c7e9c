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
#include "finance/ReceiptWriter.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace finance {

namespace {

const QString kCaption = QStringLiteral("收款");
const QString kTitle = QStringLiteral("系统提示");
// The light yellow of a fixed amount.
const QColor kFixedColour(0xFF, 0xFF, 0xD9);

bool tell(const QString& text) {
    core::ShowBox(kTitle, text, ui::Icon::Information);
    return false;
}

// An amount "given": the field holds an amount ("0" is given, an empty field is not).
bool given(const core::TMoneyEdit* edit) {
    return edit->money().has_value();
}

std::optional<int> accountOf(const QLineEdit* edit) {
    const int id = core::tagOf(edit);
    if (edit->text().trimmed().isEmpty() || id <= 0)
        return std::nullopt;
    return id;
}

} // namespace

TFrmFinSyInfo::TFrmFinSyInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                             bool askNextDate, DocumentUpdate update, QWidget* parent)
    : QDialog(parent), businessId_(businessId), kind_(kind), summary_(summary), preset_(preset),
      update_(std::move(update)) {
    setObjectName(QStringLiteral("TFrmFinSyInfo"));
    setWindowTitle(kCaption);

    const auto line = [this](QLineEdit*& e, const char* name, bool readOnly) {
        e = core::NewLineEdit(this, name);
        e->setReadOnly(readOnly);
    };
    const auto money = [this](core::TMoneyEdit*& e, const char* name) {
        e = new core::TMoneyEdit(this, true);
        e->setObjectName(QString::fromLatin1(name));
    };
    DepartID = new QComboBox(this);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    InputMan = new QComboBox(this);
    InputMan->setObjectName(QStringLiteral("InputMan"));
    SyDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    SyDate->setObjectName(QStringLiteral("SyDate"));
    NextSkDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    NextSkDate->setObjectName(QStringLiteral("NextSkDate"));
    money(SumMoneys, "SumMoneys");
    line(Notes, "Notes", false);
    line(CarCode, "CarCode", true);
    line(CustomCode, "CustomCode", true);
    line(UserName, "UserName", true);
    money(OldHYMoney, "OldHYMoney");
    OldHYMoney->setReadOnly(true);
    CashID = accountEdit("CashID", 2);
    money(CashMoney, "CashMoney");
    BankID = accountEdit("BankID", 3);
    money(BankMoney, "BankMoney");
    BankID2 = accountEdit("BankID2", 3);
    money(BankMoney2, "BankMoney2");
    BankID3 = accountEdit("BankID3", 3);
    money(BankMoney3, "BankMoney3");
    money(HYMoney, "HYMoney");
    line(DJQCodeList, "DJQCodeList", false);
    money(DJQMoney, "DJQMoney");
    line(OnthName, "OnthName", false);
    money(OnthMoney, "OnthMoney");

    auto* grid = new QGridLayout;
    int row = 0;
    const auto pair = [&](const QString& l1, QWidget* w1, const QString& l2, QWidget* w2) {
        auto* a = new QLabel(l1, this);
        grid->addWidget(a, row, 0, Qt::AlignRight);
        grid->addWidget(w1, row, 1);
        QLabel* b = nullptr;
        if (w2) {
            b = new QLabel(l2, this);
            grid->addWidget(b, row, 2, Qt::AlignRight);
            grid->addWidget(w2, row, 3);
        }
        ++row;
        return std::pair<QLabel*, QLabel*>(a, b);
    };
    pair(QStringLiteral("业务单号"), CarCode, QStringLiteral("客户编号"), CustomCode);
    pair(QStringLiteral("客户名称"), UserName, QStringLiteral("发生金额"), SumMoneys);
    pair(QStringLiteral("现金科目"), CashID, QStringLiteral("现金金额"), CashMoney);
    pair(QStringLiteral("银行科目"), BankID, QStringLiteral("银行金额"), BankMoney);
    pair(QStringLiteral("银行科目2"), BankID2, QStringLiteral("银行金额2"), BankMoney2);
    pair(QStringLiteral("银行科目3"), BankID3, QStringLiteral("银行金额3"), BankMoney3);
    const auto [l1, l2] = pair(QStringLiteral("客户余额"), OldHYMoney, QStringLiteral("冲抵余额"), HYMoney);
    const auto [l3, l4] = pair(QStringLiteral("代金券号"), DJQCodeList, QStringLiteral("代金券金额"), DJQMoney);
    balanceRows_ = {l1, l2, l3, l4, OldHYMoney, HYMoney, DJQCodeList, DJQMoney};
    pair(QStringLiteral("其他项目"), OnthName, QStringLiteral("其他金额"), OnthMoney);
    pair(QStringLiteral("门店部门"), DepartID, QStringLiteral("收银人员"), InputMan);
    lblNextSkDate = pair(QStringLiteral("账务日期"), SyDate, QStringLiteral("下次收款日期"), NextSkDate).second;
    lblNextSkDate->setVisible(askNextDate);
    NextSkDate->setVisible(askNextDate);
    grid->addWidget(new QLabel(QStringLiteral("收银说明"), this), row, 0, Qt::AlignRight);
    grid->addWidget(Notes, row, 1, 1, 3);

    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    BtnPrint = core::NewPushButton(this, "BtnPrint", QStringLiteral("保存打印"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(core::RightButtonRow({btnSave, BtnPrint, btnClose}));

    if (preset_.magnitudeAtLeast(1)) {
        SumMoneys->setMoney(preset_);
        SumMoneys->setReadOnly(true);
        if (lock) {
            // Only a save ends the dialog: no close box, no close button.
            locked_ = true;
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            btnClose->hide();
        }
    }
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
    if (SumMoneys->isReadOnly())
        SumMoneys->setStyleSheet(QStringLiteral("background-color: %1;").arg(kFixedColour.name()));
}

QLineEdit* TFrmFinSyInfo::accountEdit(const char* name, int pickKind) {
    auto* edit = core::NewLineEdit(this, name);
    // Only a picked account carries its id: typing over the text drops it, so typed text that
    // names no account is refused rather than silently left out of the row.
    connect(edit, &QLineEdit::textEdited, this, [edit] { core::setTag(edit, 0); });
    QAction* pick = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("选择科目"));
    connect(pick, &QAction::triggered, this, [edit, pickKind] { core::ShowCashBankXuan(pickKind, edit); });
    return edit;
}

void TFrmFinSyInfo::Load() {
    auto& dm = *core::DM_data;
    core::FillClientDepartCombo(DepartID, 2);
    DepartID->setCurrentIndex(core::FindComboID(DepartID, dm.LoginDepartID));
    core::FillPensonCombo(InputMan, 2);
    // The operator himself may take the money even when he is not on the finance staff (a
    // store clerk, ADMIN on a new installation), as the cashier defaults to him.
    const QString self = dm.LoginUserID.trimmed();
    if (!self.isEmpty() && InputMan->findData(self, core::kComboCodeRole) < 0) {
        InputMan->addItem(dm.LoginUserName.trimmed().isEmpty() ? self : dm.LoginUserName.trimmed());
        InputMan->setItemData(InputMan->count() - 1, self, core::kComboCodeRole);
    }
    core::SelectComboCode(InputMan, self);

    const auto business = LoadReceiptBusiness(dm.conn(), kind_, businessId_);
    const ReceiptBusiness b = business.value_or(ReceiptBusiness{});
    core::write_sys_log(dm.LoginUserID, kCaption, QStringLiteral("进入收银 单号：") + b.carCode);
    CarCode->setText(b.carCode);
    CustomCode->setText(b.customCode);
    UserName->setText(b.userName);
    DepartID->setCurrentIndex(b.departId ? core::FindComboID(DepartID, *b.departId) : -1);
    SyDate->setDateTime(core::GetServerDateTime());

    OldHYMoney->setMoney(std::nullopt);
    if (!b.customCode.isEmpty()) {
        try {
            if (const auto c = FindBalanceCustomer(dm.conn(), b.customCode)) {
                CustomCode->setText(c->customCode);
                UserName->setText(c->customName);
                OldHYMoney->setMoney(c->balance);
            }
        } catch (const core::Refusal& r) {
            tell(r.text());
        }
    }
}

bool TFrmFinSyInfo::checkAccount(const QLineEdit* account, const core::TMoneyEdit* amount, const QString& pickText,
                                 const QString& amountText) {
    if (given(amount) && !accountOf(account))
        return tell(pickText);
    if (!given(amount) && accountOf(account))
        return tell(amountText);
    return true;
}

bool TFrmFinSyInfo::CheckInput() {
    if (!core::CheckNumberEdits(this))
        return false;
    if (DepartID->currentText().trimmed().isEmpty())
        return tell(QStringLiteral("请选择门店部门！"));
    if (!SyDate->hasValue())
        return tell(QStringLiteral("请输入收银日期！"));
    if (InputMan->currentText().trimmed().isEmpty())
        return tell(QStringLiteral("请选择收银人员！"));
    if (!given(SumMoneys))
        return tell(QStringLiteral("请输入收银金额！"));
    if (!checkAccount(CashID, CashMoney, QStringLiteral("请选择现金科目！"), QStringLiteral("请输入现金金额！"))
        || !checkAccount(BankID, BankMoney, QStringLiteral("请选择银行科目！"), QStringLiteral("请输入银行金额！"))
        || !checkAccount(BankID2, BankMoney2, QStringLiteral("请选择银行科目2！"),
                         QStringLiteral("请输入银行金额2！"))
        || !checkAccount(BankID3, BankMoney3, QStringLiteral("请选择银行科目3！"),
                         QStringLiteral("请输入银行金额3！")))
        return false;
    if (const auto use = HYMoney->money()) {
        if (*use < Money())
            return tell(QStringLiteral("冲抵余额不能为负数！"));
        if (*use > OldHYMoney->money().value_or(Money()))
            return tell(QStringLiteral("客户余额不足！"));
    }
    if (given(DJQMoney) && DJQCodeList->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入代金券号，多个代金券用逗号隔开！"));
    if (!DJQCodeList->text().trimmed().isEmpty()) {
        const CouponState state = GetCouponState(core::DM_data->conn(), DJQCodeList->text().trimmed(),
                                                 collect().departId, core::GetServerDateTime());
        if (!state.usable())
            return tell(state.problem.trimmed());
    }
    if (given(OnthMoney) && OnthName->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入其他项目名称！"));
    if (!TendersBalance(collect()))
        return tell(QStringLiteral("收银明细金额和收银金额不等，请检查后才保存！"));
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
    if (const int id = core::GetComboID(DepartID); id >= 0)
        r.departId = id;
    const QString man = InputMan->currentIndex() >= 0 ? InputMan->currentData(core::kComboCodeRole).toString() : QString();
    r.syMan = man.trimmed().isEmpty() ? dm.LoginUserID : man.trimmed();
    r.inputMan = dm.LoginUserID;
    r.syDate = SyDate->dateTime();
    r.notes = Notes->text().trimmed();
    r.sumMoneys = SumMoneys->money();
    r.cash = {accountOf(CashID), CashMoney->money()};
    r.bank = {accountOf(BankID), BankMoney->money()};
    r.bank2 = {accountOf(BankID2), BankMoney2->money()};
    r.bank3 = {accountOf(BankID3), BankMoney3->money()};
    if (kind_ <= 0) {
        r.hyMoney = HYMoney->money();
        r.couponCodes = DJQCodeList->text().trimmed();
        r.couponMoney = DJQMoney->money();
    }
    r.otherName = OnthName->text().trimmed();
    r.otherMoney = OnthMoney->money();
    r.comeNote = summary_.trimmed().isEmpty() ? kCaption : summary_;
    r.numberSeries = 12;
    r.nextCollectionDate = nextDateText();
    return r;
}

QString TFrmFinSyInfo::nextDateText() const {
    return !NextSkDate->isHidden() ? NextSkDate->text().trimmed() : QString();
}

bool TFrmFinSyInfo::Save() {
    if (saving_ || saved_)
        return saved_;
    if (!CheckInput())
        return false;
    saving_ = true;
    const Receipt receipt = collect();
    bool ok = false;
    try {
        const WrittenReceipt written = WriteReceipt(core::DM_data->conn(), receipt, update_);
        saved_ = true;
        savedAmount_ = written.amount;
        savedRecnum_ = QString::number(written.syRecnum);
        ok = true;
    } catch (const core::Refusal& r) {
        tell(r.text());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("UntFinSyInfo"), QStringLiteral("Save"), CarCode->text());
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！\n") + e.message(), ui::Icon::Critical);
    } catch (const std::exception& e) {
        core::AppendErrorBlock(QString::fromUtf8(e.what()), QStringLiteral("std::exception"),
                               QStringLiteral("UntFinSyInfo"), QStringLiteral("Save"), CarCode->text());
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！\n") + QString::fromUtf8(e.what()),
                      ui::Icon::Critical);
    }
    saving_ = false;
    return ok;
}

void TFrmFinSyInfo::btnSaveClick() {
    if (Save())
        accept();
}

void TFrmFinSyInfo::BtnPrintClick() {
    if (!Save())
        return;
    core::PrintDanju(savedRecnum_, 14);
    accept();
}

void TFrmFinSyInfo::btnCloseClick() {
    reject();
}

void TFrmFinSyInfo::reject() {
    if (locked_ && !saved_)
        return;
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("退出收银单号：") + CarCode->text());
    QDialog::reject();
}

namespace {

bool showReceipt(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock, QString* nextDate,
                 const Money& preset, const DocumentUpdate& update) {
    TFrmFinSyInfo dialog(businessId, kind, summary, lock, preset, nextDate != nullptr, update);
    dialog.Load();
    ui::execDialog(dialog);
    if (!dialog.saved())
        return false;
    amount = dialog.savedAmount();
    if (nextDate)
        *nextDate = dialog.nextDateText();
    return true;
}

} // namespace

bool ShowFinSyInfo(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                   const Money& preset, const DocumentUpdate& update) {
    return showReceipt(businessId, kind, amount, summary, lock, nullptr, preset, update);
}

bool ShowFinSyInfoNextSK(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                         QString& nextDate, const Money& preset, const DocumentUpdate& update) {
    return showReceipt(businessId, kind, amount, summary, lock, &nextDate, preset, update);
}

} // namespace finance
