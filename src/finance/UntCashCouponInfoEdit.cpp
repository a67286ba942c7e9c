/*
 * Builds and runs the coupon dialog. A tab widget picks how coupon numbers are given: one number,
 * one number per line, or a prefix with a four-digit range. Shared fields hold the issue date,
 * amount, handler, issuing store, validity dates and notes, and a check list holds the stores of
 * use. FormShow must run before the dialog is shown, because it fills the combos, sets the default
 * dates and, for an existing id, drops both batch tabs and loads the record. SaveCoupons first
 * checks the current tab's input, then the shared fields and the write right, and then either
 * issues new coupons (id 0) or updates the loaded one.
 */
#include "finance/UntCashCouponInfoEdit.h"

#include "core/base/Refusal.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/StoreCheckList.h"
#include "db/Error.h"
#include "finance/CouponRights.h"
#include "core/widgets/FieldCaption.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace finance {

namespace {

const QString kCaption = QStringLiteral("代金券");
const QString kCashCouponInfoEditUnit = QStringLiteral("UntCashCouponInfoEdit");

// Builds a page with one grid row per pair, in the given order: the caption goes right- and
// top-aligned in column 0 and the field in column 1. Adding a field to the grid reparents it to
// the page.
QWidget* labelled(QWidget* parent, std::initializer_list<std::pair<const char16_t*, QWidget*>> rows) {
    auto* page = new QWidget(parent);
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(label), page), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(field, row++, 1);
    }
    return page;
}

} // namespace

TFrmCashCouponInfoEdit::TFrmCashCouponInfoEdit(int id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName(QStringLiteral("TFrmCashCouponInfoEdit"));
    setWindowTitle(kCaption);

    EdtDjCode = core::NewLineEdit(this, "EdtDjCode");
    EdtDjCode->setMaxLength(60);
    MemoCodes = new QPlainTextEdit(this);
    MemoCodes->setObjectName(QStringLiteral("MemoCodes"));
    HaomaQianzui = core::NewLineEdit(this, "HaomaQianzui");
    HaomaQianzui->setMaxLength(11);
    BeginHao = core::NewLineEdit(this, "BeginHao");
    EndHao = core::NewLineEdit(this, "EndHao");
    // The validator accepts an empty text and at most four digits, so a range bound lies in
    // 0..9999. An empty bound is caught later by the toInt check in SaveCoupons.
    for (QLineEdit* e : {BeginHao, EndHao}) {
        e->setMaxLength(4);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    }
    // The tab order matters. numbers() and SaveCoupons switch on index 1 (one per line) and index
    // 2 (range), and FormShow removes both when editing, so only index 0 is left.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(labelled(PageControl1, {{u"代金券号", EdtDjCode}}), QStringLiteral("单个号码"));
    PageControl1->addTab(labelled(PageControl1, {{u"代金券号", MemoCodes}}), QStringLiteral("批量(一行一个)"));
    PageControl1->addTab(labelled(PageControl1, {{u"号码前缀", HaomaQianzui}, {u"开始号码", BeginHao}, {u"结束号码", EndHao}}),
                         QStringLiteral("批量(号码段)"));

    EdtFabuDate = new core::TDateEdit(core::TDateEdit::Date, this);
    EdtFabuDate->setObjectName(QStringLiteral("EdtFabuDate"));
    EdtMoneys = new core::TMoneyEdit(this);
    EdtMoneys->setObjectName(QStringLiteral("EdtMoneys"));
    CBJsrMan = new QComboBox(this);
    CBJsrMan->setObjectName(QStringLiteral("CBJsrMan"));
    CBDepart = new QComboBox(this);
    CBDepart->setObjectName(QStringLiteral("CBDepart"));
    EdtBeginDate = new core::TDateEdit(core::TDateEdit::Date, this);
    EdtBeginDate->setObjectName(QStringLiteral("EdtBeginDate"));
    EdtEndDate = new core::TDateEdit(core::TDateEdit::Date, this);
    EdtEndDate->setObjectName(QStringLiteral("EdtEndDate"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setFixedHeight(60);
    ListDepart = new QListWidget(this);
    ListDepart->setObjectName(QStringLiteral("ListDepart"));

    auto* fields = labelled(this, {{u"发布日期", EdtFabuDate},
                                   {u"发行金额", EdtMoneys},
                                   {u"经手人", CBJsrMan},
                                   {u"发布部门", CBDepart},
                                   {u"开始日期", EdtBeginDate},
                                   {u"结束日期", EdtEndDate},
                                   {u"备注", MemoNotes}});
    auto* scope = labelled(this, {{u"使用范围", ListDepart}});
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(PageControl1);
    left->addWidget(fields);
    body->addLayout(left, 3);
    body->addWidget(scope, 2);

    BtnSave = core::NewPushButton(this, "BtnSave", QStringLiteral("保存"));
    BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(core::RightButtonRow({BtnSave, BtnClose}));
    connect(BtnSave, &QPushButton::clicked, this, &TFrmCashCouponInfoEdit::BtnSaveClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

// Logs the exit only if FormShow ran, so it pairs with the single entry log written there.
TFrmCashCouponInfoEdit::~TFrmCashCouponInfoEdit() {
    if (shown_)
        core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("退出") + caption_);
}

// The handler combo starts on the logged-in user. The store list is filled with nothing extra
// ticked, and loadCoupon ticks it again for an existing coupon.
void TFrmCashCouponInfoEdit::fillLists() {
    core::FillClientDepartCombo(CBDepart, 2, QStringLiteral(" and DepartFlag = 0"));
    core::FillPensonCombo(CBJsrMan, -1);
    core::SelectComboCode(CBJsrMan, core::DM_data->LoginUserID);
    tickScope({});
}

// The stores of use: the operator's stores, and those the coupon holds already, ticked.
void TFrmCashCouponInfoEdit::tickScope(const QVector<int>& stores) {
    // A database error is logged and swallowed, so the dialog still opens with whatever the list
    // holds.
    try {
        core::FillStoreCheckList(ListDepart, stores);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kCashCouponInfoEditUnit, QStringLiteral("fillLists"), kCaption);
    }
}

// The defaults are set before loadCoupon, so a loaded record overwrites them. For a new coupon the
// validity runs from today to today plus 365 days.
void TFrmCashCouponInfoEdit::FormShow() {
    fillLists();
    const QDate today = core::GetServerDateTime().date();
    EdtFabuDate->setDate(today);
    EdtBeginDate->setDate(today);
    EdtEndDate->setDate(today.addDays(365));
    if (id_ == 0) {
        caption_ = kCaption + QStringLiteral("添加");
    } else {
        caption_ = kCaption + QStringLiteral("修改");
        // Tab 2 is removed before tab 1 on purpose. Removing tab 1 first would shift the range tab
        // to index 1, and removeTab(2) would then do nothing.
        PageControl1->removeTab(2);
        PageControl1->removeTab(1);
        loadCoupon();
    }
    setWindowTitle(caption_);
    // The entry is logged only on the first call, however often FormShow runs.
    if (!shown_) {
        shown_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("进入") + caption_);
    }
    // Marks the filled-in values as the saved state, so the defaults or the loaded record alone do
    // not count as edits.
    core::MarkInputSaved(this);
}

// The store scope is read only when the record exists. If the record is missing or the read fails,
// the fields keep their defaults and rowVersion_ stays 0.
void TFrmCashCouponInfoEdit::loadCoupon() {
    std::optional<CouponRecord> r;
    QVector<int> scope;
    try {
        r = CouponData::load(core::DM_data->conn(), id_);
        if (r)
            scope = CouponData::scopeStores(core::DM_data->conn(), r->DjCode);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kCashCouponInfoEditUnit, QStringLiteral("FormShow"), kCaption);
    }
    if (!r)
        return;
    // The row version is kept so that SaveCoupons can hand it back to CouponData::update with the
    // edited record.
    rowVersion_ = r->RowVersion;
    EdtDjCode->setText(r->DjCode);
    // A record date that is not valid clears the edit rather than leaving today's default in it.
    if (r->FabuDate.isValid())
        EdtFabuDate->setDateTime(r->FabuDate);
    else
        EdtFabuDate->clearValue();
    EdtMoneys->setMoney(r->Moneys);
    core::SelectStoredID(CBDepart, r->DepartID);
    if (!r->JsrMan.isEmpty())
        core::SelectStoredCode(CBJsrMan, r->JsrMan);
    if (r->BeginDate.isValid())
        EdtBeginDate->setDateTime(r->BeginDate);
    else
        EdtBeginDate->clearValue();
    if (r->EndDate.isValid())
        EdtEndDate->setDateTime(r->EndDate);
    else
        EdtEndDate->clearValue();
    MemoNotes->setPlainText(r->Notes);
    tickScope(scope);
}

// Returns nullopt only through CouponRangeNumbers. On the one-per-line tab, for example, "A1\n\n
// B2 " gives ["A1","B2"].
std::optional<QStringList> TFrmCashCouponInfoEdit::numbers() const {
    switch (PageControl1->currentIndex()) {
    case 1: {
        QStringList out;
        for (const QString& line : MemoCodes->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                out << line.trimmed();
        return out;
    }
    case 2:
        return CouponRangeNumbers(HaomaQianzui->text(), BeginHao->text(), EndHao->text());
    default:
        // Tab 0 returns the single trimmed code even when it is empty; SaveCoupons refuses an
        // empty code before this is used.
        return QStringList{EdtDjCode->text().trimmed()};
    }
}

QVector<int> TFrmCashCouponInfoEdit::tickedStores() const {
    return core::TickedStores(ListDepart);
}

// Returns empty when nothing is selected or the shown text is blank; otherwise it returns the code
// stored under kComboCodeRole, not the display text.
QString TFrmCashCouponInfoEdit::handlerCode() const {
    const int index = CBJsrMan->currentIndex();
    if (index < 0 || CBJsrMan->currentText().trimmed().isEmpty())
        return {};
    return CBJsrMan->itemData(index, core::kComboCodeRole).toString();
}

// The checks run in order: first the current tab's numbers (the only database check is the
// duplicate look-up), then amount, handler and store, then the number list, and last the write
// right. The first failure shows its message, focuses its field and returns false.
bool TFrmCashCouponInfoEdit::SaveCoupons() {
    db::Connection& conn = core::DM_data->conn();
    const auto refuse = [](const QString& text, QWidget* field) {
        core::ShowInfo(text);
        field->setFocus();
        return false;
    };
    try {
        switch (PageControl1->currentIndex()) {
        case 1:
            if (MemoCodes->toPlainText().trimmed().isEmpty())
                return refuse(QStringLiteral("请输入代金券号,注意一行一个号码!"), MemoCodes);
            break;
        case 2: {
            bool ok = false;
            // toInt works on the trimmed text, so an empty bound fails here. Equal bounds pass;
            // for example, begin 0100 and end 0099 are refused because 99 < 100.
            BeginHao->text().trimmed().toInt(&ok);
            if (!ok)
                return refuse(QStringLiteral("请输入号码开始段!"), BeginHao);
            EndHao->text().trimmed().toInt(&ok);
            if (!ok)
                return refuse(QStringLiteral("请输入号码结束段!"), EndHao);
            if (EndHao->text().trimmed().toInt() < BeginHao->text().trimmed().toInt())
                return refuse(QStringLiteral("号码结束段不能小于开始段!"), EndHao);
            break;
        }
        default:
            if (EdtDjCode->text().trimmed().isEmpty())
                return refuse(QStringLiteral("请输入代金券号!"), EdtDjCode);
            // The duplicate look-up passes id_, which lets an edited coupon keep its own number.
            if (CouponData::codeExists(conn, EdtDjCode->text().trimmed(), id_))
                return refuse(QStringLiteral("代金券号信息重复!"), EdtDjCode);
            break;
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kCashCouponInfoEditUnit, QStringLiteral("SaveCoupons"), kCaption);
        return false;
    }
    if (EdtMoneys->text().trimmed().isEmpty() || !EdtMoneys->isWellFormed())
        return refuse(QStringLiteral("请输入发行金额!"), EdtMoneys);
    if (handlerCode().isEmpty())
        return refuse(QStringLiteral("请选择经手人!"), CBJsrMan);
    const int store = core::GetComboID(CBDepart);
    // A store id of 0 or less is refused unless the combo still shows a stored value.
    if (store <= 0 && !core::ShowsStoredValue(CBDepart))
        return refuse(QStringLiteral("请选择部门!"), CBDepart);

    const std::optional<QStringList> list = numbers();
    // This returns false without a message. The range bounds were already checked above.
    if (!list)
        return false;
    CouponRecord r;
    r.DjRecnum = id_;
    r.FabuDate = EdtFabuDate->valueToStore();
    r.Moneys = EdtMoneys->money();
    r.DepartID = store;
    r.JsrMan = handlerCode();
    r.Notes = MemoNotes->toPlainText().trimmed();
    r.BeginDate = EdtBeginDate->valueToStore();
    r.EndDate = EdtEndDate->valueToStore();
    r.InputMan = core::DM_data->LoginUserID;
    r.RowVersion = rowVersion_;
    // The right checked depends on id_: adding for 0, editing otherwise. It is checked only after
    // the input has passed.
    if (!core::MayWrite(id_ == 0 ? kCouponAdd : kCouponEdit))
        return false;
    try {
        if (id_ == 0) {
            CouponData::issue(conn, *list, r, tickedStores());
        } else {
            // When editing, only tab 0 exists, so the list holds the single code.
            r.DjCode = list->value(0);
            if (!CouponData::update(conn, r, tickedStores())) {
                const auto now = CouponData::load(conn, id_);
                // When the update is refused, the coupon is read again to choose the message. The
                // voided message appears only when the voided flag is set without the used flag;
                // used plus voided, or a missing record, gives the used message.
                const bool voided = now && (now->DjFlag & (kCouponUsed | kCouponVoided)) == kCouponVoided;
                core::ShowInfo(voided ? QStringLiteral("该代金券已经作废..") : QStringLiteral("该代金券已经使用.."));
                return false;
            }
        }
    } catch (const core::Refusal& refusal) {
        core::ShowInfo(refusal.text());
        return false;
    } catch (const db::Refused& r) {
        core::ShowInfo(core::RefusalText(this, r));
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kCashCouponInfoEditUnit, QStringLiteral("SaveCoupons"), kCaption);
        core::ShowInfo(QStringLiteral("保存出错, 请检查原因！"));
        return false;
    }
    // savedAny_ is what ShowCashCouponEdit reports. Marking the input saved keeps the discard
    // guard from asking after a successful save.
    savedAny_ = true;
    core::MarkInputSaved(this);
    core::ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmCashCouponInfoEdit::BtnSaveClick() {
    if (SaveCoupons())
        accept();
}

// The result comes from savedAny, not from the dialog's exec result.
bool ShowCashCouponEdit(int id) {
    TFrmCashCouponInfoEdit dlg(id);
    dlg.FormShow();
    ui::execDialog(dlg);
    return dlg.savedAny();
}

} // namespace finance
