/*
 * Builds and runs the fields, menus and money line that the rental and long-term order windows add
 * to the shared document form. moneyLine, accessoriesList and buildOrderMenus create widgets and
 * actions. The clear, fill, enable and money steps later dereference those widgets and actions, so
 * the creation helpers have to run first. A record comes in through showOrderFields and goes back
 * out through collectOrder, which starts from loaded_, so columns with no control keep their
 * stored values. The money actions check rights and stored state, call the server helpers of
 * OrderMoney, and then refresh the window from the database. The rights for each kind of order
 * arrive as an OrderRights and are looked up in the logged-in user's RightFlags.
 */
#include "documents/OrderForm.h"


#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/CheckList.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentWindow.h"
#include "documents/OrderMoney.h"
#include "documents/UntFixOnther.h"
#include "documents/server/DocumentDelete.h"
#include "documents/server/DocumentFlags.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace documents {

using server::FlagAudited;
using server::FlagDepositTaken;
using server::FlagVoid;

namespace {

// Dictionary list of the accessories and staff kind of the drivers.
constexpr int kDictAccessories = 26;
constexpr int kStaffDriver = 0;

} // namespace

void OrderForm::moneyLine() {
    LabelMoneys = new QLabel(formWindow());
    LabelMoneys->setObjectName(QStringLiteral("LabelMoneys"));
    // A long line wraps rather than widening the window past the screen.
    LabelMoneys->setWordWrap(true);
    // With the horizontal size hint ignored, the layout sizes the label from the space it has
    // rather than from its text, so the wrapping set above takes effect.
    LabelMoneys->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void OrderForm::accessoriesList() {
    // The list starts empty and gets its items from fillOrderLists or showOrderFields. The
    // 60-pixel cap makes a long dictionary scroll inside the list rather than enlarge the form.
    SuicarFujian = new core::TCheckList(formWindow(), QStringLiteral("随车物品"));
    SuicarFujian->setObjectName(QStringLiteral("SuicarFujian"));
    SuicarFujian->setMaximumHeight(60);
}

void OrderForm::fillOrderLists() {
    core::FillPensonCombo(DaijiaMan, kStaffDriver);
    core::FillPensonCombo(DaijiaMan2, kStaffDriver);
    // The empty selection text leaves every accessory unchecked; showOrderFields reuses the same
    // call with the record's text.
    core::FillSBCheckList(SuicarFujian, QString(), kDictAccessories);
}

void OrderForm::clearOrderFields() {
    // Unchecks in place rather than refilling, so the list keeps its dictionary items between
    // documents.
    for (int i = 0; i < SuicarFujian->count(); ++i)
        SuicarFujian->item(i)->setCheckState(Qt::Unchecked);
    LabelMoneys->clear();
}

void OrderForm::showOrderFields(const server::DocumentRecord& r) {
    YdCarCode->setText(r.YdCarCode);
    FadongCode->setText(r.FadongCode);
    ChejiaCode->setText(r.ChejiaCode);
    core::SelectStoredCode(DaijiaMan, r.DaijiaMan);
    core::SelectStoredCode(DaijiaMan2, r.DaijiaMan2);
    // The record's accessory text is passed as the selection, so the items named in it come back
    // checked.
    core::FillSBCheckList(SuicarFujian, r.SuicarFujian, kDictAccessories);
}

server::DocumentRecord OrderForm::collectOrder(int kind) const {
    // Copying loaded_ keeps every column the form does not edit exactly as it was read, so a save
    // does not blank them.
    server::DocumentRecord r = loaded_;
    // r already holds loaded_; this pass writes the further-contact and guarantor fields back into
    // it trimmed.
    FixOntherInfo::of(loaded_).trimmed().applyTo(r);
    // Any id of 0 or below becomes -1, so an unsaved form always sends the same new-order marker.
    r.FixNum = formWindow()->currentId() > 0 ? formWindow()->currentId() : -1;
    r.FixType = kind;
    // The shared columns go in after the copy from loaded_ and before the order's own, so the
    // lines below win on any column both set.
    collectShared(r);
    r.YdCarCode = YdCarCode->text().trimmed();
    r.FadongCode = FadongCode->text().trimmed();
    r.ChejiaCode = ChejiaCode->text().trimmed();
    r.DaijiaMan = staffCode(DaijiaMan);
    r.DaijiaMan2 = staffCode(DaijiaMan2);
    r.SuicarFujian = core::GetCheckListText(SuicarFujian);
    r.ZujinMoneys = ZujinMoneys->money();
    r.DaijiaMoney = DaijiaMoney->money();
    r.KDSumMoney = KDSumMoney->money();
    return r;
}

QGroupBox* OrderForm::customerGroup() const {
    return group(QStringLiteral("客户信息"),
                 {{QStringLiteral("客户编号"), CustomCode},
                  {QStringLiteral("客户名称"), UserName},
                  {QStringLiteral("客户类型"), UserType},
                  {QStringLiteral("手机号码"), MobilePhone},
                  {QStringLiteral("备用电话"), UserTele},
                  {QStringLiteral("联系地址"), UserAddress},
                  {QStringLiteral("证件类型"), ZhengjianType},
                  {QStringLiteral("证件号码"), ZhengjianCode},
                  {QStringLiteral("信息来源"), InfoCome},
                  {QStringLiteral("租赁用途"), Yongtu},
                  {QStringLiteral("介 绍 人"), JieshaoPenson}},
                 3);
}

void OrderForm::buildOrderMenus(const std::function<void()>& printContract,
                                const std::function<void()>& printSettlement,
                                const std::function<void(DocumentAction)>& act) {
    DocumentWindow* w = formWindow();
    QMenu* print = menuButton(btnPrint, "btnPrint", QStringLiteral("打印"));
    core::AddMenuAction(print, "N_PrintContract", QStringLiteral("打印合同"), w, printContract);
    core::AddMenuAction(print, "N_PrintSettlement", QStringLiteral("打印结算"), w, printSettlement);
    // Each item's slot captures its own DocumentAction by value, so all items call the one `act`
    // but report which item was chosen.
    const auto item = [w, act](QMenu* menu, const char* name, const QString& text, DocumentAction a) {
        return core::AddMenuAction(menu, name, text, w, [act, a] { act(a); });
    };
    QMenu* check = menuButton(btnCheck, "btnCheck", QStringLiteral("审核"));
    N_Check = item(check, "N_Check", QStringLiteral("审核"), DocumentAction::Audit);
    N_Uncheck = item(check, "N_Uncheck", QStringLiteral("反审核"), DocumentAction::Unaudit);
    N_Seal = item(check, "N_Seal", QStringLiteral("封单"), DocumentAction::Seal);
    N_Unseal = item(check, "N_Unseal", QStringLiteral("反封单"), DocumentAction::Unseal);
    QMenu* del = menuButton(btnDelete, "btnDelete", QStringLiteral("删除"));
    N_Void = item(del, "N_Void", QStringLiteral("作废"), DocumentAction::Void);
    // 彻底删除 keeps no pointer because nothing toggles it alone; it follows btnDelete.
    item(del, "N_Delete", QStringLiteral("彻底删除"), DocumentAction::Delete);
}

void OrderForm::enableActions(const OrderRights& rights, bool sealed) {
    // RightFlags is indexed by right, so each OrderRights field picks the user's flag for this
    // kind of order.
    const auto& held = core::DM_data->RightFlags;
    const bool saved = formWindow()->currentId() > 0;
    const bool audited = (loaded_.DanjuFlags & FlagAudited) != 0;
    // An unsaved form never counts as void, whatever flags loaded_ carries.
    const bool voided = saved && (loaded_.DanjuFlags & FlagVoid) != 0;
    showVoided(voided);
    // For example, a saved, audited, unsealed order with the check right has 审核 off and 反审核 on;
    // once it is sealed, both are off.
    N_Check->setEnabled(held[rights.check] && !sealed && !audited && !voided);
    N_Uncheck->setEnabled(held[rights.check] && !sealed && audited && !voided);
    N_Seal->setEnabled(held[rights.seal] && !sealed && !voided);
    N_Unseal->setEnabled(held[rights.seal] && sealed && !voided);
    // 作废 is on even for an unsaved form; runAction then returns without doing anything.
    N_Void->setEnabled(!voided);
    // The menu button follows its items, so a user with neither right gets a disabled button
    // rather than a menu whose items are all greyed.
    btnCheck->setEnabled(saved && (N_Check->isEnabled() || N_Uncheck->isEnabled() || N_Seal->isEnabled()
                                   || N_Unseal->isEnabled()));
    btnDelete->setEnabled(held[rights.del] && saved && !sealed);
    // On an unsealed order anyone may save; on a sealed one only sealEdit allows it. A void order
    // cannot be saved either way.
    btnSave->setEnabled(!voided && (held[rights.sealEdit] || !sealed));
    btnPrint->setEnabled(held[rights.print]);
}

void OrderForm::showVoided(bool voided) {
    // The blocks of fields take no input while a void document is shown; each field keeps its
    // own state (a settled order's locked terms) for the next document.
    for (QGroupBox* block : formWindow()->findChildren<QGroupBox*>())
        block->setEnabled(!voided);
    for (QWidget* field : std::initializer_list<QWidget*>{DepartID, YdCarCode})
        field->setEnabled(!voided);
    // Only the void case writes the label; otherwise LabelFlag keeps what showMoneyState last set.
    if (voided)
        LabelFlag->setText(QStringLiteral("已作废"));
}

bool OrderForm::runAction(DocumentAction action, const QString& caption, int kind,
                          const std::function<void(qint64)>& reload) {
    const QString number = CarCode->text().trimmed();
    // Nothing runs for an unsaved order or one with no number, and false tells the caller that no
    // action was applied.
    if (formWindow()->currentId() < 1 || number.isEmpty())
        return false;
    const QString title = QStringLiteral("系统提示");
    const auto confirmed = [&](const QString& question) {
        return core::ShowBox(title, question, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    if (action == DocumentAction::Void) {
        // What the order holds is said before it is voided, and paid back with the void.
        const server::MoneyHeld held = server::MoneyHeldBy(core::DM_data->conn(), formWindow()->currentId());
        // A deposit still held refuses the void outright, before any question is asked.
        if (held.deposit > Money()) {
            tell(server::VoidRefusal(held));
            formWindow()->reloadIfChanged(DocumentWindow::WhenGone::Leave);
            return false;
        }
        // Once money has been collected, the void goes through VoidWithRefund. That call books the
        // refund and voids the order in one receipt, so this path returns before applyShownAction.
        if (held.collected > Money()) {
            if (!confirmed(QStringLiteral("%1 %2 已收款%3元，作废时退还给客户。确定要作废并退款吗？")
                               .arg(caption, number, held.collected.toText2())))
                return false;
            if (!VoidWithRefund(formWindow()->currentId(), kind)) {
                formWindow()->reloadIfChanged(DocumentWindow::WhenGone::Leave);
                return false;
            }
            tell(DocumentActionDoneText(action, kind));
            reload(formWindow()->currentId());
            return true;
        }
        // With nothing held, a plain confirmation leads on to applyShownAction below.
        if (!confirmed(QStringLiteral("确定要作废%1 %2 吗？").arg(caption, number)))
            return false;
    }
    // Only 作废 and 彻底删除 ask first; audit and seal actions go straight through.
    if (action == DocumentAction::Delete
        && !confirmed(QStringLiteral("确定要彻底删除%1 %2 吗？删除后不能恢复！").arg(caption, number)))
        return false;
    return applyShownAction(action, kind, reload);
}

bool OrderForm::collectShownRent(core::RightFlag right, int kind) {
    if (!checkAction(right, GateNeed::NotVoid))
        return false;
    // The rent and driver fee shown are passed so that CollectRent refuses when they differ from
    // the stored ones, which happens when the form was edited but not saved.
    const bool collected = CollectRent(formWindow()->currentId(), ZujinMoneys->money(), DaijiaMoney->money(), kind);
    // Once past the gate the form is refreshed on every outcome, whether the receipt was booked,
    // cancelled or refused.
    formWindow()->reloadIfChanged();
    return collected;
}

bool OrderForm::refundShownExcess(core::RightFlag right, int kind) {
    if (!checkAction(right, GateNeed::NotVoid))
        return false;
    const bool refunded = RefundExcess(formWindow()->currentId(), kind);
    formWindow()->reloadIfChanged();
    return refunded;
}

bool OrderForm::depositRefundable() {
    // The message is shown only when the flag is missing, because || stops at a true left side.
    return (storedFlags() & FlagDepositTaken) || tell(QStringLiteral("未收取押金，不能退押金操作！"));
}

bool OrderForm::showMoneyState() {
    auto& conn = core::DM_data->conn();
    const auto state = LoadOrderMoneyState(conn, formWindow()->currentId());
    // Without a stored row, both labels stay as they were.
    if (!state)
        return false;
    LabelMoneys->setText(OrderMoneyText(*state));
    if (const auto status = LoadDocumentStatus(conn, formWindow()->currentId()))
        LabelFlag->setText(OrderStateText(*status, core::GetServerDateTime()));
    return true;
}

} // namespace documents
