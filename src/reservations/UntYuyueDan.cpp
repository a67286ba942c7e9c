/*
 * Provides the reservation window, which shows, edits, saves and acts on a single reservation. The
 * constructor sets the id, then buildForm creates the editors, layout, buttons and the
 * OrderPricing helper, and finishForm completes the window. ClearYuyueForm is the shared reset
 * path: it clears the fields and reloads the current id through LoadYuyue, which fills loaded_ and
 * takenUp_ and then updateButtons enables each action by rights and state. Save collects the
 * record on top of loaded_, writes it through writeDocument, then resets through the same path.
 * The action buttons check a right and the stored flags, open their dialog, then reload.
 */
#include "reservations/UntYuyueDan.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntPlmsg.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentActions.h"
#include "documents/OrderMessages.h"
#include "documents/OrderMoney.h"
#include "documents/OrderPricing.h"
#include "documents/SharedRoutines.h"
#include "documents/UntFixOnther.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/ReservationPrint.h"
#include "reservations/ReservationSave.h"
#include "reservations/ReservationStatus.h"
#include "reservations/Reservations.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace reservations {

using documents::AskCarSchedule;
using documents::DocumentAction;
using documents::DocumentForm;
using documents::DocumentGateRefusal;
using documents::DocumentWindow;
using documents::FixOntherInfo;
using documents::GateNeed;
using documents::OrderPricing;
using documents::PricingFields;
using documents::PricingVariant;
using documents::ScheduleAnswer;
using documents::SetDocumentSmsRows;
using documents::kScheduleReservation;
using documents::server::FlagAudited;
using documents::server::FlagDepositTaken;
using documents::server::FlagSealed;
using documents::server::FlagVoid;
using documents::server::KindReservation;

namespace {

// Passed to DocumentWindow as the window's caption.
const QString kYuyueDanCaption = QStringLiteral("预约单");
// 预约开单: saving a new reservation.
constexpr int kNewReservationRight = 202100;
// Switch 28: 0 the price edit holds the unit price, 1 the rent; any other value saves neither.
constexpr int kTotalsSwitch = 28;
// Choosing a customer reprices the plate only when this switch is 1 and switch 28 is 0, as
// FillCustomer checks.
constexpr int kYuyueDanDiscountSwitch = 19;

// The right that lets an operator move a reservation's deposit into a rental's rent.
constexpr int kTransferRight = 202700;

// Print kinds of the reservation.
constexpr int kPrintCancellation = 21;
// PrintClick lets the cancellation print only once BaotingDate is stored, and the refund print
// only once TuiyaDate is stored.
constexpr int kPrintRefund = 22;

} // namespace

// The id is set before any widgets exist. buildForm must run before fillLists and finishForm
// because it creates the combos and the btnPrior and btnNext buttons they use.
TFrmYuyueDan::TFrmYuyueDan(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate)
    : DocumentWindow(kYuyueDanCaption), DocumentForm(this, phone, callId, plate) {
    setObjectName(QStringLiteral("TFrmYuyueDan"));
    setCurrentId(id);
    buildForm();
    fillLists();
    finishForm(list, btnPrior, btnNext, QSize(960, 700));
}

// Each field helper creates an editor under its column name. The layout, the action buttons and
// the pricing helper come after all fields exist, because each of them refers to the fields.
void TFrmYuyueDan::buildForm() {
    line(CarCode, "CarCode", true);
    combo(DepartID, "DepartID");
    stateLabel();
    line(CustomCode, "CustomCode");
    line(UserName, "UserName");
    line(MobilePhone, "MobilePhone");
    line(UserTele, "UserTele");
    combo(UserType, "UserType");
    combo(ZhengjianType, "ZhengjianType");
    line(ZhengjianCode, "ZhengjianCode");
    line(UserAddress, "UserAddress");
    line(JieshaoPenson, "JieshaoPenson");
    combo(InfoCome, "InfoCome");
    combo(Yongtu, "Yongtu");
    line(CarCPH, "CarCPH");
    line(CarPmtype, "CarPmtype", true);
    line(CarName, "CarName", true);
    line(CarYanse, "CarYanse", true);
    line(RanyouType, "RanyouType", true);
    modeList();
    date(CarBeginDate, "CarBeginDate");
    date(CarEndDate, "CarEndDate");
    money(CarDayPrice, "CarDayPrice");
    count(UsHourBegin, "UsHourBegin");
    money(UsHourCaoPrice, "UsHourCaoPrice");
    count(UsMinBegin, "UsMinBegin");
    money(UsMinCaoPrice, "UsMinCaoPrice");
    count(UsCarNumber, "UsCarNumber");
    money(YajinMoneys, "YajinMoneys");
    money(YjYajinMoneys, "YjYajinMoneys");
    line(QuCarAddress, "QuCarAddress");
    line(HuanCarAddress, "HuanCarAddress");
    date(CarDate, "CarDate");
    // The reservation's date can only be shown here, not typed.
    CarDate->setReadOnly(true);
    combo(YewuMan, "YewuMan");
    combo(YewuMan2, "YewuMan2");
    combo(JSMan, "JSMan");
    line(TeshuNote, "TeshuNote");
    notesField();
    // Under switch 28 the operator agrees a rent instead of a unit price.
    LabelPrice = new QLabel(core::GetSysbaseValue(kTotalsSwitch) == 1 ? QStringLiteral("租赁金额")
                                                                       : QStringLiteral("租赁单价"),
                            this);
    LabelPrice->setObjectName(QStringLiteral("LabelPrice"));

    // The status label comes last in the header with stretch 1, so it takes the spare width.
    QHBoxLayout* header = headerRow({{QStringLiteral("预约单号"), CarCode},
                                     {QStringLiteral("服务门店"), DepartID},
                                     {QStringLiteral("预约日期"), CarDate}});
    header->addWidget(new QLabel(QStringLiteral("单据状态"), this));
    header->addWidget(LabelFlag, 1);

    QGroupBox* customer = group(QStringLiteral("客户信息"),
                                {{QStringLiteral("客户编号"), CustomCode},
                                 {QStringLiteral("客户名称"), UserName},
                                 {QStringLiteral("手机号码"), MobilePhone},
                                 {QStringLiteral("备用电话"), UserTele},
                                 {QStringLiteral("客户类型"), UserType},
                                 {QStringLiteral("证件类型"), ZhengjianType},
                                 {QStringLiteral("证件号码"), ZhengjianCode},
                                 {QStringLiteral("联系地址"), UserAddress},
                                 {QStringLiteral("介 绍 人"), JieshaoPenson},
                                 {QStringLiteral("信息来源"), InfoCome},
                                 {QStringLiteral("租赁用途"), Yongtu}},
                                3);
    QGroupBox* car = carGroup(QStringLiteral("燃油充电"));
    QGroupBox* booking = group(QStringLiteral("预约信息"),
                               modeAndPeriodRows()
                                   + QList<FormRow>{{LabelPrice, CarDayPrice},
                                                   {QStringLiteral("可用小时"), UsHourBegin},
                                                   {QStringLiteral("超时单价"), UsHourCaoPrice},
                                                   {QStringLiteral("可用分钟"), UsMinBegin},
                                                   {QStringLiteral("超分单价"), UsMinCaoPrice},
                                                   {QStringLiteral("用车次数"), UsCarNumber},
                                                   {QStringLiteral("预收定金"), YajinMoneys},
                                                   {QStringLiteral("预计押金"), YjYajinMoneys},
                                                   {QStringLiteral("取车地址"), QuCarAddress},
                                                   {QStringLiteral("还车地址"), HuanCarAddress}},
                               3);
    QGroupBox* staff = group(QStringLiteral("人员信息"), staffRows(), 3);
    QGroupBox* other = group(QStringLiteral("其他信息"),
                             {{QStringLiteral("特殊要求"), TeshuNote}, {QStringLiteral("备    注"), Notes}}, 1);

    // The window's own save button runs btnSaveClick.
    buildWindowButtons([this] { btnSaveClick(); });

    auto* body = new QVBoxLayout;
    for (QWidget* box : {customer, car, booking, staff, other})
        body->addWidget(box);
    // The side column and the bottom row are filled only after buildActions, because most of their
    // buttons are created there or by buildWindowButtons.
    auto* side = new QVBoxLayout;
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(body, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    buildActions();
    // Each side button is set to expand horizontally so the column shows them at one width.
    for (QWidget* b : std::initializer_list<QWidget*>{BtnYayin, BtnCheck, BtnQuxiao, BtnTuiyajin, BtnZujin, btnSms,
                                                      btnOnther, btnGen, btnGai, btnTel}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        side->addWidget(b);
    }
    side->addStretch();
    for (QWidget* b : std::initializer_list<QWidget*>{btnPrior, btnNew, btnNext, BtnPrint, BtnDel, btnSave, btnClose})
        bottom->addWidget(b);

    // The customer picker fills the customer fields. The second picker recomputes the price from
    // the plate now typed, with reason 0.
    connectPickers([this](const QString& code) { FillCustomer(code); },
                   [this] { FillCarPrice(CarCPH->text().trimmed(), 0); });

    // Pricing connects its own triggers: leaving the plate and choosing a mode.
    PricingFields fields;
    fields.variant = PricingVariant::Reservation;
    fields.CarCPH = CarCPH;
    fields.QixianType = QixianType;
    fields.CustomCode = CustomCode;
    fields.CarPmtype = CarPmtype;
    fields.CarName = CarName;
    fields.CarYanse = CarYanse;
    fields.RanyouType = RanyouType;
    fields.CarDayPrice = CarDayPrice;
    fields.UsHourBegin = UsHourBegin;
    fields.UsHourCaoPrice = UsHourCaoPrice;
    fields.UsMinBegin = UsMinBegin;
    fields.UsMinCaoPrice = UsMinCaoPrice;
    fields.UsCarNumber = UsCarNumber;
    fields.YjYajinMoneys = YjYajinMoneys;
    // Built last because it needs every field above, and it connects its own triggers to them.
    pricing_ = new OrderPricing(fields, core::DM_data->conn(), this);
}

// Each plain button is created and connected to its slot. Confirm, SMS and print are menu buttons
// whose actions pass a fixed argument: a confirm direction, an SMS kind or a print kind.
void TFrmYuyueDan::buildActions() {
    const auto button = [this](QPushButton*& b, const char* name, const QString& text, void (TFrmYuyueDan::*slot)()) {
        b = core::NewPushButton(this, name, text);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(BtnYayin, "BtnYayin", QStringLiteral("定金收银"), &TFrmYuyueDan::YayinClick);
    QMenu* check = menuButton(BtnCheck, "BtnCheck", QStringLiteral("确认"));
    mnCheck = core::AddMenuAction(check, "mnCheck", QStringLiteral("确认"), this, [this] { CheckClick(true); });
    mnNoCheck = core::AddMenuAction(check, "mnNoCheck", QStringLiteral("反确认"), this, [this] { CheckClick(false); });
    button(BtnQuxiao, "BtnQuxiao", QStringLiteral("预约取消"), &TFrmYuyueDan::QuxiaoClick);
    button(BtnTuiyajin, "BtnTuiyajin", QStringLiteral("退还定金"), &TFrmYuyueDan::TuiyajinClick);
    button(BtnZujin, "BtnZujin", QStringLiteral("定金转租金"), &TFrmYuyueDan::ZujinClick);
    QMenu* sms = menuButton(btnSms, "btnSms", QStringLiteral("短信发送"));
    MenuItem1 = core::AddMenuAction(sms, "MenuItem1", QStringLiteral("用户短信"), this,
                                    [this] { SmsClick(customers::SmsReservation); });
    N4 = core::AddMenuAction(sms, "N4", QStringLiteral("取消短信"), this,
                             [this] { SmsClick(customers::SmsReservationCancel); });
    buildInfoButtons([this] { OntherClick(); }, [this] { GenClick(); }, [this] { GaiClick(); });
    button(btnTel, "btnTel", QStringLiteral("来电记录"), &TFrmYuyueDan::TelClick);
    QMenu* print = menuButton(BtnPrint, "BtnPrint", QStringLiteral("打印"));
    mnPrintMount = core::AddMenuAction(print, "mnPrintMount", QStringLiteral("预约单"), this,
                                       [this] { PrintClick(kPrintReservation); });
    mnFee = core::AddMenuAction(print, "mnFee", QStringLiteral("取消单"), this, [this] { PrintClick(kPrintCancellation); });
    N1 = core::AddMenuAction(print, "N1", QStringLiteral("退定金单"), this, [this] { PrintClick(kPrintRefund); });
    button(BtnDel, "BtnDel", QStringLiteral("删除"), &TFrmYuyueDan::DelClick);
}

void TFrmYuyueDan::fillLists() {
    fillSharedLists();
}

void TFrmYuyueDan::clearForm(bool keepCustomer) {
    ClearYuyueForm(keepCustomer);
}

void TFrmYuyueDan::showStoredState() {
    RefreshStatus();
}

// The order matters. Fields are reset (keeping the customer if asked, and phone_), takenUp_ is
// cleared and pricing is cleared, and the plate preset may fill a price. Only then is the current
// id reloaded, so a saved reservation is drawn over the cleared form. With an id below 1,
// LoadYuyue only re-enables the usage fields and the buttons.
void TFrmYuyueDan::ClearYuyueForm(bool keepCustomer) {
    resetFields(keepCustomer, phone_);
    takenUp_ = false;
    pricing_->setPriced({}, QixianType->currentText());
    presetPlate([this](const QString& plate) { FillCarPrice(plate, 0); });
    LoadYuyue(currentId());
    settleForm();
}

void TFrmYuyueDan::showRecord(const documents::server::DocumentRecord& r) {
    showIdentityCustomerCar(r);
    // When switch 28 is 1 the price edit shows the stored rent, otherwise the unit price. collect
    // reads the edit back under the same rule.
    showAmount(CarDayPrice, core::GetSysbaseValue(kTotalsSwitch) == 1 ? r.ZujinMoneys : r.CarDayPrice);
    showAmount(YajinMoneys, r.YajinMoneys);
    showAmount(YjYajinMoneys, r.YjYajinMoneys);
    showStaffAndNotes(r);
}

// The count query adds the operator's store filter, when one is set, to the number and kind. A
// count of 0 means the document is not loaded, and documentMissing runs exactly as for a failed
// load.
void TFrmYuyueDan::LoadYuyue(qint64 id) {
    if (id > 0) {
        // Only reservations of the operator's stores open here.
        auto& conn = core::DM_data->conn();
        const QString stores = core::DM_data->DepartFilter.trimmed();
        const bool visible =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ? AND FixType = ?")
                            + (stores.isEmpty() ? QString() : QStringLiteral(" AND ") + stores),
                        {id, int(KindReservation)})
                .toLongLong()
            > 0;
        const auto record = visible ? documents::server::LoadDocument(conn, id) : std::nullopt;
        if (record) {
            takeLoaded(*record);
            showRecord(*record);
            pricing_->setPriced(record->CarCPH, QixianType->currentText());
            // FlagSealed marks the reservation as taken up. updateButtons and RefreshStatus both
            // read takenUp_.
            takenUp_ = (record->DanjuFlags & FlagSealed) != 0;
            // Once the deposit has been collected, the deposit amount can no longer be edited.
            YajinMoneys->setReadOnly((record->DanjuFlags & FlagDepositTaken) != 0);
            RefreshStatus();
        } else {
            documentMissing();
        }
    }
    // These two calls run on every path, including a new reservation and a missing one.
    pricing_->enableUsageFields();
    updateButtons();
}

// 确认 needs the right, a reservation not taken up and no FlagAudited; 反确认 needs the same except
// that FlagAudited is set. The menu button itself also needs a saved id. For example, a taken-up
// reservation can be saved only with QxYuyueUsedEdit, and a cancelled one never.
void TFrmYuyueDan::updateButtons() {
    const auto& rights = core::DM_data->RightFlags;
    const bool saved = currentId() > 0;
    const bool confirmed = (loaded_.DanjuFlags & FlagAudited) != 0;
    // A cancelled reservation is not saved again: its save would be refused.
    const bool cancelled = saved && (loaded_.DanjuFlags & FlagVoid) != 0;
    mnCheck->setEnabled(rights[core::QxYuyueCheck] && !takenUp_ && !confirmed);
    mnNoCheck->setEnabled(rights[core::QxYuyueCheck] && !takenUp_ && confirmed);
    BtnCheck->setEnabled(saved && (mnCheck->isEnabled() || mnNoCheck->isEnabled()));
    BtnDel->setEnabled(rights[core::QxYuyueDel] && saved && !takenUp_);
    btnSave->setEnabled(!cancelled && (rights[core::QxYuyueUsedEdit] || !takenUp_));
    BtnPrint->setEnabled(rights[core::QxYuyuePrint]);
}

// Returns false and changes nothing else when the customer fill fails. Otherwise it reloads the
// extra-info panel from loaded_ and may reprice the plate with ReasonCustomer.
bool TFrmYuyueDan::FillCustomer(const QString& code) {
    if (!fillCustomerFields(code))
        return false;
    Onther->SetInfo(FixOntherInfo::of(loaded_));
    if (core::GetSysbaseValue(kYuyueDanDiscountSwitch) == 1 && core::GetSysbaseValue(kTotalsSwitch) == 0
        && !CarCPH->text().trimmed().isEmpty())
        FillCarPrice(CarCPH->text().trimmed(), OrderPricing::ReasonCustomer);
    return true;
}

// The label is cleared first, so an unsaved reservation, or a state that cannot be loaded, shows
// an empty status. The tooltip repeats the text so a label cut short can still be read in full.
void TFrmYuyueDan::RefreshStatus() {
    LabelFlag->clear();
    if (currentId() > 0)
        if (const auto state = LoadReservationState(core::DM_data->conn(), currentId(), takenUp_))
            LabelFlag->setText(ReservationStatusText(*state));
    LabelFlag->setToolTip(LabelFlag->text());
}

void TFrmYuyueDan::FillCarPrice(const QString& plate, int reason) {
    pricing_->FillCarPrice(plate, reason);
}

bool TFrmYuyueDan::ValidateYuyue() {
    return checkSharedInput(false);
}

// Any switch-28 value other than 0 or 1 leaves both CarDayPrice and ZujinMoneys empty. For
// example, a value of 2 saves neither. FixNum is -1 for a reservation not yet saved.
documents::server::DocumentRecord TFrmYuyueDan::collect() const {
    // The reservation as loaded, so that what the window does not show stays as loaded.
    documents::server::DocumentRecord r = loaded_;
    FixOntherInfo::of(loaded_).trimmed().applyTo(r);
    r.FixNum = currentId() > 0 ? currentId() : -1;
    r.CarCode = CarCode->text().trimmed();
    r.FixType = KindReservation;
    collectShared(r);
    // The price edit holds the unit price under switch 28 = 0 and the rent under 1.
    const int totals = core::GetSysbaseValue(kTotalsSwitch);
    r.CarDayPrice = totals == 0 ? CarDayPrice->money() : std::nullopt;
    r.ZujinMoneys = totals == 1 ? CarDayPrice->money() : std::nullopt;
    r.YjYajinMoneys = YjYajinMoneys->money();
    return r;
}

// Clearing focus first lets the field being edited finish its own handling before the edits are
// checked and collected. After a successful write the form is reset and reloaded through
// ClearYuyueForm.
bool TFrmYuyueDan::Save() {
    // Leaving the field in hand first runs its own handling (price fill, an invalid date emptied).
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    if (!core::CheckNumberEdits(this) || !ValidateYuyue())
        return false;
    documents::server::DocumentRecord reservation = collect();
    const qint64 before = currentId();
    // An id below 1 means a new reservation, which is gated by kNewReservationRight.
    const bool saved = writeDocument(QStringLiteral("UntYuyueDan"), before < 1, kNewReservationRight, [&] {
        // A reservation taken up in the meantime keeps the rule of the window's 保存.
        if (before > 0)
            if (const QString refusal = DocumentGateRefusal(before, std::nullopt, GateNeed::AnyState); !refusal.isEmpty())
                return tell(refusal);
        // Stop aborts the write. ClashAccepted saves despite a schedule clash and tells
        // SaveReservation that the clash was accepted.
        const ScheduleAnswer schedule =
            AskCarSchedule(kScheduleReservation, before, reservation.CarCPH, CarBeginDate->text(), CarEndDate->text());
        if (schedule == ScheduleAnswer::Stop)
            return false;
        takeSaved(SaveReservation(core::DM_data->conn(), reservation, callId_,
                                  schedule == ScheduleAnswer::ClashAccepted, loadedForSave()));
        return true;
    });
    if (!saved)
        return false;
    ClearYuyueForm(false);
    return true;
}

void TFrmYuyueDan::btnSaveClick() {
    Save();
}

bool TFrmYuyueDan::CheckAction(core::RightFlag right) {
    return checkAction(right, GateNeed::AnyState);
}

// Setting the id to -1 before the reset makes ClearYuyueForm load nothing and show a blank
// reservation.
void TFrmYuyueDan::turnToNew() {
    setCurrentId(-1);
    ClearYuyueForm(false);
}

// The status is refreshed only when the collection reports success.
void TFrmYuyueDan::YayinClick() {
    if (collectShownDeposit(core::QxYuyueYayin, GateNeed::AnyState, KindReservation))
        RefreshStatus();
}

// After the action, the reservation is reloaded through LoadYuyue.
void TFrmYuyueDan::CheckClick(bool confirm) {
    applyShownAction(confirm ? DocumentAction::Audit : DocumentAction::Unaudit, KindReservation,
                     [this](qint64 id) { LoadYuyue(id); });
}

// A reservation already taken up is refused before the dialog opens. If the dialog has cancelled
// it, the window moves to a new reservation because a cancelled one cannot be saved. Otherwise it
// reloads only if something changed.
void TFrmYuyueDan::QuxiaoClick() {
    if (!CheckAction(core::QxYuyueQuxiao))
        return;
    if (storedFlags() & FlagSealed)
        return void(tell(QStringLiteral("已经租赁不能取消！")));
    ShowYuyueQuxiao(currentId());
    if (storedFlags() & FlagVoid)
        turnToNew();
    else
        reloadIfChanged();
}

// A refund needs FlagDepositTaken.
void TFrmYuyueDan::TuiyajinClick() {
    if (!CheckAction(core::QxYuyueTuiDingjin))
        return;
    if (!(storedFlags() & FlagDepositTaken))
        return void(tell(QStringLiteral("未收取定金，不能退定金操作！")));
    ShowTuiDingjin(currentId());
    reloadIfChanged();
    RefreshStatus();
}

// An empty number or an unsaved reservation returns with no message. The checks then run in order:
// the transfer right, the document gate, then the deposit flag and then the taken-up flag, each
// refusing with its own message.
void TFrmYuyueDan::ZujinClick() {
    if (CarCode->text().trimmed().isEmpty() || currentId() < 1)
        return;
    if (!core::HasRight(kTransferRight))
        return void(tell(QStringLiteral("你没有权限操作！")));
    // The transfer needs the reservation taken up, so only the document's existence is gated.
    if (const QString refusal = DocumentGateRefusal(currentId(), std::nullopt, GateNeed::TakenUp); !refusal.isEmpty())
        return void(tell(refusal));
    const int flags = storedFlags();
    if (!(flags & FlagDepositTaken))
        return void(tell(QStringLiteral("未收取定金，不能定金转移租金操作！")));
    if (!(flags & FlagSealed))
        return void(tell(QStringLiteral("未租赁不能转移！")));
    ShowDingjinZhuanyi(currentId());
    reloadIfChanged();
    RefreshStatus();
}

void TFrmYuyueDan::PrintClick(int kind) {
    if (!CheckAction(core::QxYuyuePrint))
        return;
    // True when the named column holds a value for the current reservation in CarRepInfo.
    const auto stored = [this](const char* column) {
        return !core::DM_data->conn()
                    .scalar(QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(QLatin1String(column)),
                            {currentId()})
                    .isNull();
    };
    if (kind == kPrintCancellation && !stored("BaotingDate"))
        return void(tell(QStringLiteral("未预约取消，不能打印！")));
    if (kind == kPrintRefund && !stored("TuiyaDate"))
        return void(tell(QStringLiteral("未收退定金，不能打印！")));
    // The reservation print, kPrintReservation, has no stored-column check.
    core::PrintFixDanju(currentId(), kind);
    reloadIfChanged(); // the print is recorded on the reservation
}

// The rows are prepared for the chosen SMS kind and opened before the dialog. A database error is
// logged against this form and the reservation number, and no dialog opens.
void TFrmYuyueDan::SmsClick(int smsKind) {
    if (!CheckAction(core::QxYuyueMsg))
        return;
    core::ListModel rows;
    SetDocumentSmsRows(rows, currentId(), smsKind);
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntYuyueDan"), QStringLiteral("SmsClick"), CarCode->text());
        return;
    }
    customers::ShowPlmsg(rows, smsKind, CarCode->text().trimmed());
}

void TFrmYuyueDan::GenClick() {
    openTrackingNotes(core::QxYuyueGen);
}

void TFrmYuyueDan::GaiClick() {
    openChangeLog(core::QxYuyueGai);
}

void TFrmYuyueDan::TelClick() {
    openCalls(core::QxYuyueTel);
}

// Nothing happens without a saved id and a number. Deletion needs the operator's confirmation, and
// no reload callback is passed to the action.
void TFrmYuyueDan::DelClick() {
    const qint64 id = currentId();
    const QString number = CarCode->text().trimmed();
    if (id < 1 || number.isEmpty())
        return;
    if (!core::AskYes(QStringLiteral("确定要删除预约单 %1 吗？删除后不能恢复！").arg(number)))
        return;
    applyShownAction(DocumentAction::Delete, KindReservation, {});
}

void TFrmYuyueDan::OntherClick() {
    editMoreInfo();
}

// The window is created and shown without waiting, so the caller continues at once.
void ShowYuyueDan(qint64 fixNum, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate) {
    auto* window = new TFrmYuyueDan(fixNum, list, phone, callId, plate);
    window->show();
}

} // namespace reservations
