/*
 * Edits one reservation document in a window with customer, car, booking, staff and other fields.
 * Beside the edits are actions for deposit collection, confirm and unconfirm, cancellation,
 * deposit refund, deposit-to-rent transfer, SMS, printing, tracking notes and deletion. The
 * constructor builds the form and fills the lists, then ClearYuyueForm resets every field and
 * calls LoadYuyue for the current id. LoadYuyue checks that the operator's stores can see the
 * record, then shows it, primes pricing and derives takenUp_ and the button states. Save
 * validates, collects the form into a record, saves it and reloads the saved document through
 * ClearYuyueForm. loaded_ is shared state: it holds the last loaded record plus the customer
 * extras that FillCustomer and the further-info dialog write into it, and collect carries those
 * extras back into each saved record.
 */
#include "rental/UntYuyueDan.h"

#include "core/admin/DiquSelect.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/CustomerPicker.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntPlmsg.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "fleet/FixPmxhSelect.h"
#include "rental/DocumentActions.h"
#include "rental/DocumentFlags.h"
#include "rental/OrderMoney.h"
#include "rental/OrderPricing.h"
#include "rental/ReservationSave.h"
#include "rental/ReservationStatus.h"
#include "rental/Reservations.h"
#include "rental/SharedRoutines.h"
#include "rental/UntFixOnther.h"
#include "rental/UntRepChangeEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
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

namespace rental {

namespace {

const QString kCaption = QStringLiteral("预约单");
const QString kTitle = QStringLiteral("系统提示");
// The order is fixed: indices 3, 4 and 5 below name the hourly, per-minute and per-use modes.
// showRecord maps a stored mode text back through indexOf, so a text not in this list selects no
// mode at all.
const QStringList kModes{QStringLiteral("按天短租"), QStringLiteral("按天中租"), QStringLiteral("按天长租"),
                         QStringLiteral("按时"),     QStringLiteral("按分"),     QStringLiteral("按次")};
constexpr int kModeHour = 3;
constexpr int kModeMinute = 4;
constexpr int kModeUse = 5;

// Switch 28: 0 the price edit holds the unit price, 1 the rent; any other value saves neither.
constexpr int kTotalsSwitch = 28;
// Switch 19 = 1, together with switch 28 = 0, makes loading a customer re-price the car already
// entered (see FillCustomer).
constexpr int kDiscountSwitch = 19;

// The right that lets an operator move a reservation's deposit into a rental's rent.
constexpr int kTransferRight = 202700;

// Print kinds of the reservation.
constexpr int kPrintReservation = 20;
constexpr int kPrintCancellation = 21;
constexpr int kPrintRefund = 22;

// Dictionary lists of the window.
constexpr int kDictIdType = 1;
constexpr int kDictPurpose = 12;
constexpr int kDictSource = 13;

// Staff kinds of the staff lists.
constexpr int kStaffSalesman = 1;
constexpr int kStaffHandler = 3;

// Returns false so that validation and action paths can show a message and fail in one statement,
// as in `return tell(...)`.
bool tell(const QString& text) {
    core::ShowBox(kTitle, text, ui::Icon::Information);
    return false;
}

// Gives the staff code stored under the combo's code role rather than the shown name, and an empty
// string when nothing is selected.
QString staffCode(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentData(core::kComboCodeRole).toString().trimmed() : QString();
}

// An empty text clears the selection. On an editable combo, a text not in the list is kept as edit
// text, so stored values outside the dictionary still show; a non-editable combo is left with
// nothing selected.
void selectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text));
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(text);
}

QString comboText(const QComboBox* combo) {
    return combo->currentText().trimmed();
}

// Amounts show with two decimals and empty when zero.
void showAmount(core::TMoneyEdit* edit, const std::optional<Money>& value) {
    // Zero counts as no amount, so a stored 0.00 shows blank and collect reads it back as no
    // value; for example 12.5 shows as "12.50" and 0 shows as an empty edit.
    edit->setMoney(value && !value->isZero() ? value : std::nullopt);
    if (value && !value->isZero())
        edit->setText(value->toText2());
}

// No count in the edit gives no value; any count is narrowed to int.
std::optional<int> countOf(const core::TCountEdit* edit) {
    const auto n = edit->count();
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// Only the field of the current billing mode shows its count; in any other mode the edit shows
// empty even when the record holds a value.
std::optional<qint64> shownCount(bool inMode, const std::optional<int>& value) {
    return inMode && value ? std::optional<qint64>(*value) : std::nullopt;
}

} // namespace

// The order matters: the form must exist before list navigation and the combo fillers can attach
// to it. ClearYuyueForm comes last because it needs pricing_ and the filled combos, and it loads
// record id. phone prefills the mobile number of a fresh form, plate prefills and prices the car,
// and callId goes with the first save.
TFrmYuyueDan::TFrmYuyueDan(qint64 id, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate)
    : DocumentWindow(kCaption), phone_(phone.trimmed()), callId_(callId), plate_(plate.trimmed()) {
    setObjectName(QStringLiteral("TFrmYuyueDan"));
    setCurrentId(id);
    buildForm();
    attachList(list, btnPrior, btnNext);
    fillLists();
    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    guardEdits();
    ClearYuyueForm(false);
    // The window opens at least 960 by 700 even when the layout asks for less.
    resize(sizeHint().expandedTo(QSize(960, 700)));
}

void TFrmYuyueDan::buildForm() {
    // Each helper creates a widget, stores it through the member pointer passed by reference and
    // sets its object name, so the member is valid right after the call.
    const auto line = [this](QLineEdit*& e, const char* name, bool readOnly = false) {
        e = core::NewLineEdit(this, name);
        e->setReadOnly(readOnly);
    };
    const auto combo = [this](QComboBox*& c, const char* name) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
    };
    const auto money = [this](core::TMoneyEdit*& e, const char* name) {
        e = new core::TMoneyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    const auto count = [this](core::TCountEdit*& e, const char* name) {
        e = new core::TCountEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    const auto date = [this](core::TDateEdit*& e, const char* name) {
        e = new core::TDateEdit(core::TDateEdit::DateTime, this);
        e->setObjectName(QString::fromLatin1(name));
    };
    // Adds a trailing picker icon inside the line edit; triggering the icon runs slot on this
    // window.
    const auto pickAction = [this](QLineEdit* edit, auto slot) {
        QAction* pick = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
        connect(pick, &QAction::triggered, this, slot);
    };

    // The document number is never typed: it comes from a loaded record or from the server's
    // answer in Save.
    line(CarCode, "CarCode", true);
    combo(DepartID, "DepartID");
    LabelFlag = new QLabel(this);
    LabelFlag->setObjectName(QStringLiteral("LabelFlag"));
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
    // Car details are read-only here and are filled by pricing from the plate.
    line(CarPmtype, "CarPmtype", true);
    line(CarName, "CarName", true);
    line(CarYanse, "CarYanse", true);
    line(RanyouType, "RanyouType", true);
    combo(QixianType, "QixianType");
    // Items follow kModes, so a combo index equals the mode constants above.
    QixianType->addItems(kModes);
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
    // The document date is the server time on a new form and is not editable.
    date(CarDate, "CarDate");
    CarDate->setReadOnly(true);
    combo(YewuMan, "YewuMan");
    combo(YewuMan2, "YewuMan2");
    combo(JSMan, "JSMan");
    line(TeshuNote, "TeshuNote");
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setMaximumHeight(60);
    // Under switch 28 the operator agrees a rent instead of a unit price.
    LabelPrice = new QLabel(core::GetSysbaseValue(kTotalsSwitch) == 1 ? QStringLiteral("租赁金额")
                                                                       : QStringLiteral("租赁单价"),
                            this);
    LabelPrice->setObjectName(QStringLiteral("LabelPrice"));

    // Lays label/field pairs in a grid with `columns` pairs per row. Pair i goes to row i /
    // columns, with its label in grid column 2·(i % columns) and its field in the next column. For
    // example, with 3 columns the fifth pair (i = 4) lands in row 1, with the label in column 2
    // and the field in column 3.
    const auto group = [this](const QString& title, const QList<std::pair<QWidget*, QWidget*>>& fields, int columns) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        int i = 0;
        for (const auto& [label, field] : fields) {
            const int row = i / columns;
            const int col = (i % columns) * 2;
            grid->addWidget(label, row, col, Qt::AlignRight);
            grid->addWidget(field, row, col + 1);
            ++i;
        }
        return box;
    };
    const auto caption = [this](const QString& text) { return static_cast<QWidget*>(new QLabel(text, this)); };

    auto* header = new QHBoxLayout;
    for (const auto& [label, w] : QList<std::pair<QString, QWidget*>>{{QStringLiteral("预约单号"), CarCode},
                                                                      {QStringLiteral("服务门店"), DepartID},
                                                                      {QStringLiteral("预约日期"), CarDate}}) {
        header->addWidget(new QLabel(label, this));
        header->addWidget(w);
    }
    header->addWidget(new QLabel(QStringLiteral("单据状态"), this));
    header->addWidget(LabelFlag, 1);
    // Sized to fit a full date-time text plus 24 pixels for frame and button, and applied to all
    // three header widgets so they line up.
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 24;
    for (QWidget* w : std::initializer_list<QWidget*>{CarCode, DepartID, CarDate})
        w->setMinimumWidth(textWidth);

    QGroupBox* customer = group(QStringLiteral("客户信息"),
                                {{caption(QStringLiteral("客户编号")), CustomCode},
                                 {caption(QStringLiteral("客户名称")), UserName},
                                 {caption(QStringLiteral("手机号码")), MobilePhone},
                                 {caption(QStringLiteral("备用电话")), UserTele},
                                 {caption(QStringLiteral("客户类型")), UserType},
                                 {caption(QStringLiteral("证件类型")), ZhengjianType},
                                 {caption(QStringLiteral("证件号码")), ZhengjianCode},
                                 {caption(QStringLiteral("联系地址")), UserAddress},
                                 {caption(QStringLiteral("介 绍 人")), JieshaoPenson},
                                 {caption(QStringLiteral("信息来源")), InfoCome},
                                 {caption(QStringLiteral("租赁用途")), Yongtu}},
                                3);
    QGroupBox* car = group(QStringLiteral("车辆信息"),
                           {{caption(QStringLiteral("车 牌 号")), CarCPH},
                            {caption(QStringLiteral("车辆类型")), CarPmtype},
                            {caption(QStringLiteral("车辆名称")), CarName},
                            {caption(QStringLiteral("车辆颜色")), CarYanse},
                            {caption(QStringLiteral("燃油充电")), RanyouType}},
                           3);
    QGroupBox* booking = group(QStringLiteral("预约信息"),
                               {{caption(QStringLiteral("计费模式")), QixianType},
                                {caption(QStringLiteral("租车期限")), CarBeginDate},
                                {caption(QStringLiteral("至")), CarEndDate},
                                {LabelPrice, CarDayPrice},
                                {caption(QStringLiteral("可用小时")), UsHourBegin},
                                {caption(QStringLiteral("超时单价")), UsHourCaoPrice},
                                {caption(QStringLiteral("可用分钟")), UsMinBegin},
                                {caption(QStringLiteral("超分单价")), UsMinCaoPrice},
                                {caption(QStringLiteral("用车次数")), UsCarNumber},
                                {caption(QStringLiteral("预收定金")), YajinMoneys},
                                {caption(QStringLiteral("预计押金")), YjYajinMoneys},
                                {caption(QStringLiteral("取车地址")), QuCarAddress},
                                {caption(QStringLiteral("还车地址")), HuanCarAddress}},
                               3);
    QGroupBox* staff = group(QStringLiteral("人员信息"),
                             {{caption(QStringLiteral("业务人员")), YewuMan},
                              {caption(QStringLiteral("业务人员2")), YewuMan2},
                              {caption(QStringLiteral("经 手 人")), JSMan}},
                             3);
    QGroupBox* other = group(QStringLiteral("其他信息"),
                             {{caption(QStringLiteral("特殊要求")), TeshuNote},
                              {caption(QStringLiteral("备    注")), Notes}},
                             1);

    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    btnPrior = core::NewPushButton(this, "btnPrior", QStringLiteral("上一条"));
    btnNext = core::NewPushButton(this, "btnNext", QStringLiteral("下一条"));
    // The New button only drops a menu; its two entries call startNew with false and with true.
    btnNew = new QToolButton(this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setText(QStringLiteral("新建"));
    btnNew->setPopupMode(QToolButton::InstantPopup);
    auto* newMenu = new QMenu(btnNew);
    core::AddMenuAction(newMenu, "N_NewOrder", QStringLiteral("录入新单"), this, [this] { startNew(false); });
    core::AddMenuAction(newMenu, "N_SameCustomer", QStringLiteral("当前信息"), this, [this] { startNew(true); });
    btnNew->setMenu(newMenu);
    connect(btnSave, &QPushButton::clicked, this, &TFrmYuyueDan::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPrior, &QPushButton::clicked, this, &DocumentWindow::prior);
    connect(btnNext, &QPushButton::clicked, this, &DocumentWindow::next);

    // Field groups stack on the left with stretch factor 1. The action buttons form a column on
    // the right, and the document buttons run along the bottom, pushed right by the leading
    // stretch.
    auto* body = new QVBoxLayout;
    for (QWidget* box : {customer, car, booking, staff, other})
        body->addWidget(box);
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
    // Must run before the loop below, which places the buttons buildActions creates.
    buildActions();
    for (QWidget* b : std::initializer_list<QWidget*>{BtnYayin, BtnCheck, BtnQuxiao, BtnTuiyajin, BtnZujin, btnSms,
                                                      btnOnther, btnGen, btnGai, btnTel}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        side->addWidget(b);
    }
    side->addStretch();
    for (QWidget* b : std::initializer_list<QWidget*>{btnPrior, btnNew, btnNext, BtnPrint, BtnDel, btnSave, btnClose})
        bottom->addWidget(b);

    // Customer: picked from the customer list, or typed and left.
    pickAction(CustomCode, [this] {
        // Cancelling the picker leaves the code and the customer fields untouched.
        if (const auto code = customers::PickCustomerCode()) {
            CustomCode->setText(*code);
            FillCustomer(code->trimmed());
        }
    });
    // Only a typed change to a non-blank code loads the customer. The modified flag is then reset,
    // so leaving the field again without an edit does not query again.
    connect(CustomCode, &QLineEdit::editingFinished, this, [this] {
        if (CustomCode->isModified() && !CustomCode->text().trimmed().isEmpty())
            FillCustomer(CustomCode->text().trimmed());
        CustomCode->setModified(false);
    });
    connect(ZhengjianCode, &QLineEdit::editingFinished, this, [this] {
        // The id number is checked only after an edit, and the check also runs when the edit
        // leaves the number empty.
        if (ZhengjianCode->isModified())
            CheckHeimingdan(ZhengjianCode->text().trimmed());
        ZhengjianCode->setModified(false);
    });
    pickAction(UserAddress, [this] { core::ShowDiquSelect(UserAddress, UserAddress->width()); });
    // Car: the rentable-car picker drops under the plate; leaving the plate prices the car.
    pickAction(CarCPH, [this] {
        // The picker may not open; when it does, the plate it leaves is priced with reason 0 once
        // the picker object is destroyed.
        if (auto* picker = fleet::ShowFixPmxhSelect(CarCPH, 576))
            connect(picker, &QObject::destroyed, this, [this] { FillCarPrice(CarCPH->text().trimmed(), 0); });
    });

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
    // Pricing keeps these edits and the connection for its own use, and is parented to the window.
    pricing_ = new OrderPricing(fields, core::DM_data->conn(), this);
}

void TFrmYuyueDan::buildActions() {
    // Makes a tool button that opens its menu on click and returns that menu so entries can be
    // added to it.
    const auto menuButton = [this](QToolButton*& button, const char* name, const QString& text) {
        button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        return button->menu();
    };
    // Makes a push button and connects its click to the given member slot.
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
    // One further-info dialog is kept for the window's life. ClearYuyueForm and FillCustomer push
    // loaded_ into it, and OntherClick edits loaded_ through it.
    Onther = new TFrmFixOnther(this);
    button(btnOnther, "btnOnther", QStringLiteral("更多信息"), &TFrmYuyueDan::OntherClick);
    button(btnGen, "btnGen", QStringLiteral("信息跟踪"), &TFrmYuyueDan::GenClick);
    button(btnGai, "btnGai", QStringLiteral("改动日志"), &TFrmYuyueDan::GaiClick);
    button(btnTel, "btnTel", QStringLiteral("来电记录"), &TFrmYuyueDan::TelClick);
    QMenu* print = menuButton(BtnPrint, "BtnPrint", QStringLiteral("打印"));
    mnPrintMount = core::AddMenuAction(print, "mnPrintMount", QStringLiteral("预约单"), this,
                                       [this] { PrintClick(kPrintReservation); });
    mnFee = core::AddMenuAction(print, "mnFee", QStringLiteral("取消单"), this, [this] { PrintClick(kPrintCancellation); });
    N1 = core::AddMenuAction(print, "N1", QStringLiteral("退定金单"), this, [this] { PrintClick(kPrintRefund); });
    button(BtnDel, "BtnDel", QStringLiteral("删除"), &TFrmYuyueDan::DelClick);
}

// Identity type, source and purpose combos take the dictionary kinds above. Stores are limited by
// the extra filter DepartFlag = 0, and both salesman combos list the same staff kind.
void TFrmYuyueDan::fillLists() {
    core::FillCustomTypeCombo(UserType);
    core::FillSBCombo(ZhengjianType, kDictIdType, true);
    core::FillSBCombo(InfoCome, kDictSource, true);
    core::FillSBCombo(Yongtu, kDictPurpose, true);
    core::FillClientDepartCombo(DepartID, 2, QStringLiteral(" and DepartFlag = 0"));
    core::FillPensonCombo(JSMan, kStaffHandler);
    core::FillPensonCombo(YewuMan, kStaffSalesman);
    core::FillPensonCombo(YewuMan2, kStaffSalesman);
}

int TFrmYuyueDan::modeIndex() const {
    return QixianType->currentIndex();
}

void TFrmYuyueDan::clearForm(bool keepCustomer) {
    ClearYuyueForm(keepCustomer);
}

// Resets every field, then loads currentId(). With a saved id this acts as a reload; with -1 it
// leaves an empty new form. With keepCustomer, the customer fields and the further contacts stay,
// but the WeChat account does not.
void TFrmYuyueDan::ClearYuyueForm(bool keepCustomer) {
    const QList<QWidget*> customerFields{CustomCode,    UserName,      UserTele, MobilePhone, UserType,     ZhengjianType,
                                         ZhengjianCode, UserAddress, JieshaoPenson, InfoCome, Yongtu};
    // Line edits inside combos are skipped, so editable combos are reset only through their index
    // below and never left with stale edit text cleared separately.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || (keepCustomer && customerFields.contains(e)))
            continue;
        e->clear();
    }
    // The billing mode is excluded here because it is set to the first mode a few steps below.
    for (QComboBox* c : findChildren<QComboBox*>())
        if (!(keepCustomer && customerFields.contains(c)) && c != QixianType)
            c->setCurrentIndex(-1);
    Notes->clear();
    server::DocumentRecord kept;
    if (keepCustomer) {
        // The further contacts and the guarantor stay with the customer; the WeChat account does not.
        FixOntherInfo info = FixOntherInfo::of(loaded_);
        info.WeixinCode.clear();
        info.applyTo(kept);
    }
    // loaded_ is replaced outright, so no flag or field of the previous document survives; only
    // the carried customer extras remain when keepCustomer.
    loaded_ = kept;
    takenUp_ = false;
    CarDate->setDateTime(core::GetServerDateTime());
    core::SelectComboCode(JSMan, core::DM_data->LoginUserID);
    // The incoming-call phone fills only a fresh form; Save clears phone_ after a call-linked
    // save, so later new forms start blank.
    if (!keepCustomer)
        MobilePhone->setText(phone_);
    QixianType->setCurrentIndex(0);
    // Pricing is told that no plate is priced yet, in the first mode.
    pricing_->setPriced({}, QixianType->currentText());
    DepartID->setCurrentIndex(core::FindComboID(DepartID, core::DM_data->LoginDepartID));
    YajinMoneys->setReadOnly(false);
    LabelFlag->clear();
    LabelFlag->setToolTip({});
    // A plate given at open is set and priced on every reset, since plate_ is never cleared;
    // LoadYuyue runs after it, so a loaded record's plate overrides it.
    if (!plate_.isEmpty()) {
        CarCPH->setText(plate_);
        FillCarPrice(plate_, 0);
    }
    // The record loads last so that it overwrites the defaults set above; the further-info dialog
    // then gets the final loaded_, and markSaved runs only after all filling is done.
    LoadYuyue(currentId());
    Onther->SetInfo(FixOntherInfo::of(loaded_));
    markSaved();
}

// Writes each field of r onto the form. The mode is chosen before the usage counts because they
// show only for that mode.
void TFrmYuyueDan::showRecord(const server::DocumentRecord& r) {
    CarCode->setText(r.CarCode);
    DepartID->setCurrentIndex(r.DepartID ? core::FindComboID(DepartID, *r.DepartID) : -1);
    CarDate->setDateTime(r.CarDate);
    CustomCode->setText(r.CustomCode);
    UserName->setText(r.UserName);
    MobilePhone->setText(r.MobilePhone);
    UserTele->setText(r.UserTele);
    selectText(UserType, r.UserType);
    selectText(ZhengjianType, r.ZhengjianType);
    ZhengjianCode->setText(r.ZhengjianCode);
    UserAddress->setText(r.UserAddress);
    JieshaoPenson->setText(r.JieshaoPenson);
    selectText(InfoCome, r.InfoCome);
    selectText(Yongtu, r.Yongtu);
    CarCPH->setText(r.CarCPH);
    CarPmtype->setText(r.CarPmtype);
    CarName->setText(r.CarName);
    CarYanse->setText(r.CarYanse);
    RanyouType->setText(r.RanyouType);
    // A mode text not in kModes gives index -1, leaving no mode selected and hiding every usage
    // count.
    QixianType->setCurrentIndex(kModes.indexOf(r.QixianType));
    CarBeginDate->setDateTime(r.CarBeginDate);
    CarEndDate->setDateTime(r.CarEndDate);
    const int mode = modeIndex();
    UsHourBegin->setCount(shownCount(mode == kModeHour, r.UsHourBegin));
    showAmount(UsHourCaoPrice, mode == kModeHour ? r.UsHourCaoPrice : std::nullopt);
    UsMinBegin->setCount(shownCount(mode == kModeMinute, r.UsMinBegin));
    showAmount(UsMinCaoPrice, mode == kModeMinute ? r.UsMinCaoPrice : std::nullopt);
    UsCarNumber->setCount(shownCount(mode == kModeUse, r.UsCarNumber));
    // Under switch 28 = 1 the price edit shows the rent; under any other value it shows the unit
    // price.
    showAmount(CarDayPrice, core::GetSysbaseValue(kTotalsSwitch) == 1 ? r.ZujinMoneys : r.CarDayPrice);
    showAmount(YajinMoneys, r.YajinMoneys);
    showAmount(YjYajinMoneys, r.YjYajinMoneys);
    QuCarAddress->setText(r.QuCarAddress);
    HuanCarAddress->setText(r.HuanCarAddress);
    core::SelectComboCode(YewuMan, r.YewuMan);
    core::SelectComboCode(YewuMan2, r.YewuMan2);
    core::SelectComboCode(JSMan, r.JSMan);
    TeshuNote->setText(r.TeshuNote);
    Notes->setPlainText(r.Notes);
}

void TFrmYuyueDan::LoadYuyue(qint64 id) {
    // An id of 0 or below skips loading, but usage fields and buttons are still refreshed below.
    if (id > 0) {
        // Only reservations of the operator's stores open here.
        auto& conn = core::DM_data->conn();
        const QString stores = core::DM_data->DepartFilter.trimmed();
        // Counts the reservation with the operator's store filter appended as SQL text; an empty
        // filter lets every store's reservations through.
        const bool visible =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ? AND FixType = ?")
                            + (stores.isEmpty() ? QString() : QStringLiteral(" AND ") + stores),
                        {id, int(KindReservation)})
                .toLongLong()
            > 0;
        // An invisible record and a missing one end the same way: the id drops to -1 and the same
        // message shows.
        const auto record = visible ? server::LoadDocument(conn, id) : std::nullopt;
        if (record) {
            loaded_ = *record;
            showRecord(*record);
            // Tells pricing which plate the record already priced, so the stored prices are not
            // refilled on their own.
            pricing_->setPriced(record->CarCPH, QixianType->currentText());
            // A sealed record counts as taken up, which locks delete, confirm and (without the
            // used-edit right) save.
            takenUp_ = (record->DanjuFlags & FlagSealed) != 0;
            // Once the deposit is collected its amount can no longer be edited.
            YajinMoneys->setReadOnly((record->DanjuFlags & FlagDepositTaken) != 0);
            RefreshStatus();
        } else {
            setCurrentId(-1);
            tell(QStringLiteral("单据不存在，可能已被删除！"));
        }
    }
    pricing_->enableUsageFields();
    updateButtons();
}

// Confirm is offered only when the record is neither taken up nor confirmed, and unconfirm only
// when it is confirmed but not taken up. The Check button also needs a saved id. Delete needs the
// right, a saved id and no take-up. Save stays enabled for a taken-up record only with the
// used-edit right. Print depends on its right alone.
void TFrmYuyueDan::updateButtons() {
    const auto& rights = core::DM_data->RightFlags;
    const bool saved = currentId() > 0;
    const bool confirmed = (loaded_.DanjuFlags & FlagAudited) != 0;
    mnCheck->setEnabled(rights[core::QxYuyueCheck] && !takenUp_ && !confirmed);
    mnNoCheck->setEnabled(rights[core::QxYuyueCheck] && !takenUp_ && confirmed);
    BtnCheck->setEnabled(saved && (mnCheck->isEnabled() || mnNoCheck->isEnabled()));
    BtnDel->setEnabled(rights[core::QxYuyueDel] && saved && !takenUp_);
    btnSave->setEnabled(rights[core::QxYuyueUsedEdit] || !takenUp_);
    BtnPrint->setEnabled(rights[core::QxYuyuePrint]);
}

// Returns true when the customer code exists and false after clearing the visible customer fields
// when it does not.
bool TFrmYuyueDan::FillCustomer(const QString& code) {
    db::Query q(core::DM_data->conn(),
                QStringLiteral("SELECT CustomType, CustomName, CustomTel, CustomByTel, CustomAdder, Zhengjian, "
                               "ZhengjianCode, JszCode, Email, Weixin, QQ, GSBankInfo, DanbaoRen, DanbaoTel, "
                               "DanbaoAdder, DanbaoZJ, DanbaoZJCode, DanbaoGs FROM CustomInfo WHERE CustomCode = ?"));
    q.bind(code).exec();
    if (!q.next()) {
        // A mismatched customer must never stay on screen under another code.
        for (QLineEdit* e : {UserName, MobilePhone, UserTele, UserAddress, ZhengjianCode, JieshaoPenson})
            e->clear();
        for (QComboBox* c : {UserType, ZhengjianType})
            c->setCurrentIndex(-1);
        return tell(QStringLiteral("客户编号 %1 不存在！").arg(code));
    }
    // A null customer type selects none instead of a wrong entry.
    UserType->setCurrentIndex(q.isNull(0) ? -1 : core::FindComboID(UserType, int(q.integer(0))));
    UserName->setText(q.text(1).trimmed());
    MobilePhone->setText(q.text(2).trimmed());
    UserTele->setText(q.text(3).trimmed());
    UserAddress->setText(q.text(4).trimmed());
    selectText(ZhengjianType, q.text(5).trimmed());
    ZhengjianCode->setText(q.text(6).trimmed());
    JieshaoPenson->setText(q.text(7).trimmed());
    // These extras go into loaded_ rather than onto the screen, so collect carries them into the
    // next save through FixOntherInfo.
    loaded_.Email = q.text(8).trimmed();
    loaded_.WeixinCode = q.text(9).trimmed();
    loaded_.QQCode = q.text(10).trimmed();
    loaded_.BankInfo = q.text(11).trimmed();
    loaded_.DanbaoRen = q.text(12).trimmed();
    loaded_.DanbaoTel = q.text(13).trimmed();
    loaded_.DanbaoAdder = q.text(14).trimmed();
    loaded_.DanbaoZJ = q.text(15).trimmed();
    loaded_.DanbaoZJCode = q.text(16).trimmed();
    loaded_.DanbaoGs = q.text(17).trimmed();
    Onther->SetInfo(FixOntherInfo::of(loaded_));
    // Re-prices only when switch 19 = 1, switch 28 = 0 and a plate is entered, passing
    // ReasonCustomer so pricing knows the customer changed.
    if (core::GetSysbaseValue(kDiscountSwitch) == 1 && core::GetSysbaseValue(kTotalsSwitch) == 0
        && !CarCPH->text().trimmed().isEmpty())
        FillCarPrice(CarCPH->text().trimmed(), OrderPricing::ReasonCustomer);
    return true;
}

// The label stays empty for an unsaved document or when no state is loaded. The tooltip mirrors
// the text so that a long status can be read in full.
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

// Checks the store, name, mobile number and both period ends in that order, and stops at the first
// failure with its message. Only the presence of the dates is checked here.
bool TFrmYuyueDan::ValidateYuyue() {
    if (DepartID->currentIndex() < 0)
        return tell(QStringLiteral("请选择服务门店！"));
    if (UserName->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入客户名称！"));
    if (MobilePhone->text().trimmed().isEmpty())
        return tell(QStringLiteral("手机号码必须输入！"));
    if (!CarBeginDate->hasValue() || !CarEndDate->hasValue())
        return tell(QStringLiteral("请输入正确的租车期限！"));
    return true;
}

server::DocumentRecord TFrmYuyueDan::collect() const {
    server::DocumentRecord r;
    // Starts from loaded_'s further-info fields, trimmed, so the form fields below add to them
    // rather than replace them.
    FixOntherInfo::of(loaded_).trimmed().applyTo(r);
    // Sends -1 for a document not yet saved.
    r.FixNum = currentId() > 0 ? currentId() : -1;
    r.CarCode = CarCode->text().trimmed();
    r.FixType = KindReservation;
    // An empty date falls back to the server time.
    r.CarDate = CarDate->hasValue() ? CarDate->dateTime() : core::GetServerDateTime();
    const int depart = core::GetComboID(DepartID);
    // Stores no store when nothing is selected, whatever GetComboID returns for that case.
    r.DepartID = DepartID->currentIndex() >= 0 ? std::optional<int>(depart) : std::nullopt;
    r.UserType = comboText(UserType);
    r.CustomCode = CustomCode->text().trimmed();
    r.UserName = UserName->text().trimmed();
    r.UserAddress = UserAddress->text().trimmed();
    r.MobilePhone = MobilePhone->text().trimmed();
    r.ZhengjianType = comboText(ZhengjianType);
    r.ZhengjianCode = ZhengjianCode->text().trimmed();
    r.UserTele = UserTele->text().trimmed();
    r.InfoCome = comboText(InfoCome);
    r.Yongtu = comboText(Yongtu);
    r.JieshaoPenson = JieshaoPenson->text().trimmed();
    r.CarCPH = CarCPH->text().trimmed();
    r.CarPmtype = CarPmtype->text().trimmed();
    r.CarName = CarName->text().trimmed();
    r.CarYanse = CarYanse->text().trimmed();
    r.RanyouType = RanyouType->text().trimmed();
    r.QixianType = comboText(QixianType);
    r.CarBeginDate = CarBeginDate->dateTime();
    r.CarEndDate = CarEndDate->dateTime();
    // The price edit holds the unit price under switch 28 = 0 and the rent under 1.
    const int totals = core::GetSysbaseValue(kTotalsSwitch);
    r.CarDayPrice = totals == 0 ? CarDayPrice->money() : std::nullopt;
    r.ZujinMoneys = totals == 1 ? CarDayPrice->money() : std::nullopt;
    r.YajinMoneys = YajinMoneys->money();
    r.YjYajinMoneys = YjYajinMoneys->money();
    r.YewuMan = staffCode(YewuMan);
    r.YewuMan2 = staffCode(YewuMan2);
    r.JSMan = staffCode(JSMan);
    r.TeshuNote = TeshuNote->text().trimmed();
    r.Notes = Notes->toPlainText().trimmed();
    r.QuCarAddress = QuCarAddress->text().trimmed();
    r.HuanCarAddress = HuanCarAddress->text().trimmed();
    const int mode = modeIndex();
    r.UsHourBegin = mode == kModeHour ? countOf(UsHourBegin) : std::nullopt;
    r.UsHourCaoPrice = mode == kModeHour ? UsHourCaoPrice->money() : std::nullopt;
    r.UsMinBegin = mode == kModeMinute ? countOf(UsMinBegin) : std::nullopt;
    r.UsMinCaoPrice = mode == kModeMinute ? UsMinCaoPrice->money() : std::nullopt;
    // In per-use mode, a blank count saves as 1; in every other mode the count is dropped.
    r.UsCarNumber = mode == kModeUse ? std::optional<int>(countOf(UsCarNumber).value_or(1)) : std::nullopt;
    return r;
}

bool TFrmYuyueDan::Save() {
    // Leaving the field in hand first runs its own handling (price fill, an invalid date emptied).
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Number edits and the required fields are checked before any database access.
    if (!core::CheckNumberEdits(this) || !ValidateYuyue())
        return false;
    server::DocumentRecord reservation = collect();
    // Kept to tell a first save from an update in the message below.
    const qint64 before = currentId();
    try {
        // A reservation taken up in the meantime keeps the rule of the window's 保存.
        if (before > 0)
            if (const QString refusal = DocumentGateRefusal(before, std::nullopt, GateNeed::AnyState); !refusal.isEmpty())
                return tell(refusal);
        // Receives the plate and the period as shown texts; a false return ends the save without a
        // message from this method.
        if (!CheckCarRecord(kScheduleReservation, before, reservation.CarCPH, CarBeginDate->text(), CarEndDate->text()))
            return false;
        const server::SavedDocument saved = SaveReservation(core::DM_data->conn(), reservation, callId_);
        // The id and number come back from the server, so a new document's number appears only
        // after this point.
        setCurrentId(saved.fixNum);
        CarCode->setText(saved.carCode);
        // The call link is used only once: afterwards callId_ and phone_ are cleared, so later
        // saves do not link to the call and resets do not prefill the phone.
        if (callId_ > 0) {
            callId_ = 0;
            phone_.clear();
        }
    } catch (const core::Refusal& r) {
        return tell(r.text());
    } catch (const db::Refused& e) {
        return tell(e.message());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("UntYuyueDan"), QStringLiteral("Save"), CarCode->text());
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Critical);
        return false;
    }
    if (before < 1)
        core::ShowBox(kTitle, QStringLiteral("保存成功！单号为: ") + CarCode->text(), ui::Icon::Information);
    else
        core::ShowBox(kTitle, QStringLiteral("保存成功！"), ui::Icon::Question);
    // Since the id is now set, this reloads the saved document as stored.
    ClearYuyueForm(false);
    return true;
}

void TFrmYuyueDan::btnSaveClick() {
    Save();
}

// A document without a number fails silently; otherwise the right and the document's gate are
// checked together.
bool TFrmYuyueDan::CheckAction(core::RightFlag right) {
    if (CarCode->text().trimmed().isEmpty())
        return false;
    return CheckDocumentAction(currentId(), right, GateNeed::AnyState);
}

// Reads the flags fresh from the table, not from loaded_, so each action sees changes made since
// the form loaded.
int TFrmYuyueDan::storedFlags() const {
    return int(core::DM_data->conn()
                   .scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {currentId()})
                   .toLongLong());
}

void TFrmYuyueDan::turnToNew() {
    setCurrentId(-1);
    ClearYuyueForm(false);
}

// The amount to collect is taken from the edit; only a successful collection locks it and
// refreshes the status.
void TFrmYuyueDan::YayinClick() {
    if (!CheckAction(core::QxYuyueYayin))
        return;
    if (CollectDeposit(currentId(), YajinMoneys->money(), KindReservation)) {
        YajinMoneys->setReadOnly(true);
        RefreshStatus();
    }
}

// No CheckAction here: the right is enforced through the menu entries' enabled state. The reload
// afterwards brings the flags and buttons up to date.
void TFrmYuyueDan::CheckClick(bool confirm) {
    const qint64 id = currentId();
    if (id < 1 || CarCode->text().trimmed().isEmpty())
        return;
    const DocumentAction action = confirm ? DocumentAction::Audit : DocumentAction::Unaudit;
    if (const QString failure = ApplyDocumentAction(id, action); !failure.isEmpty()) {
        tell(failure);
        return;
    }
    tell(DocumentActionDoneText(action, KindReservation));
    LoadYuyue(id);
}

void TFrmYuyueDan::QuxiaoClick() {
    if (!CheckAction(core::QxYuyueQuxiao))
        return;
    // A sealed reservation cannot be cancelled.
    if (storedFlags() & FlagSealed)
        return void(tell(QStringLiteral("已经租赁不能取消！")));
    ShowYuyueQuxiao(currentId());
    // The flags are read again after the dialog; if the reservation became void the window moves
    // to a new form, otherwise it stays on the document.
    if (storedFlags() & FlagVoid)
        turnToNew();
}

void TFrmYuyueDan::TuiyajinClick() {
    if (!CheckAction(core::QxYuyueTuiDingjin))
        return;
    // A refund is only possible after a deposit was collected.
    if (!(storedFlags() & FlagDepositTaken))
        return void(tell(QStringLiteral("未收取定金，不能退定金操作！")));
    ShowTuiDingjin(currentId());
    RefreshStatus();
}

void TFrmYuyueDan::ZujinClick() {
    if (CarCode->text().trimmed().isEmpty() || currentId() < 1)
        return;
    if (!core::HasRight(kTransferRight))
        return void(tell(QStringLiteral("你没有权限操作！")));
    // The transfer needs the reservation taken up, so only the document's existence is gated.
    if (const QString refusal = DocumentGateRefusal(currentId(), std::nullopt, GateNeed::TakenUp); !refusal.isEmpty())
        return void(tell(refusal));
    // The flags are read once for both checks, so a deposit without take-up, or take-up without a
    // deposit, is each refused with its own message.
    const int flags = storedFlags();
    if (!(flags & FlagDepositTaken))
        return void(tell(QStringLiteral("未收取定金，不能定金转移租金操作！")));
    if (!(flags & FlagSealed))
        return void(tell(QStringLiteral("未租赁不能转移！")));
    ShowDingjinZhuanyi(currentId());
    RefreshStatus();
}

void TFrmYuyueDan::PrintClick(int kind) {
    if (!CheckAction(core::QxYuyuePrint))
        return;
    // The column name goes into the SQL text, so it is only ever called with the two literal names
    // below. It reports whether that column holds a value.
    const auto stored = [this](const char* column) {
        return !core::DM_data->conn()
                    .scalar(QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(QLatin1String(column)),
                            {currentId()})
                    .isNull();
    };
    // A cancellation print needs a stored cancellation date and a refund print a stored refund
    // date; the reservation print has no such condition.
    if (kind == kPrintCancellation && !stored("BaotingDate"))
        return void(tell(QStringLiteral("未预约取消，不能打印！")));
    if (kind == kPrintRefund && !stored("TuiyaDate"))
        return void(tell(QStringLiteral("未收退定金，不能打印！")));
    core::PrintFixDanju(currentId(), kind);
}

void TFrmYuyueDan::SmsClick(int smsKind) {
    if (!CheckAction(core::QxYuyueMsg))
        return;
    core::ListModel rows;
    // The message list gets this document's name, mobile number and message flag.
    rows.setStatement(QStringLiteral("SELECT UserName, MobilePhone, msgflag FROM CarRepInfo WHERE FixNum = ?"),
                      {currentId()});
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntYuyueDan"), QStringLiteral("SmsClick"), CarCode->text());
        return;
    }
    customers::ShowPlmsg(rows, smsKind, CarCode->text().trimmed());
}

void TFrmYuyueDan::GenClick() {
    // Tracking notes and the change log open the same editor in different modes.
    if (CheckAction(core::QxYuyueGen))
        ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeTrackingNotes);
}

void TFrmYuyueDan::GaiClick() {
    if (CheckAction(core::QxYuyueGai))
        ShowFixChangeEdit(currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeChangeLog);
}

void TFrmYuyueDan::TelClick() {
    if (CheckAction(core::QxYuyueTel))
        customers::ShowFixComeTelCx(CarCode->text().trimmed(), MobilePhone->text().trimmed(),
                                    UserTele->text().trimmed());
}

void TFrmYuyueDan::DelClick() {
    const qint64 id = currentId();
    const QString number = CarCode->text().trimmed();
    // A document without an id or a number is ignored.
    if (id < 1 || number.isEmpty())
        return;
    // Nothing is deleted unless the operator answers yes.
    if (!core::AskYes(QStringLiteral("确定要删除预约单 %1 吗？删除后不能恢复！").arg(number)))
        return;
    if (const QString failure = ApplyDocumentAction(id, DocumentAction::Delete); !failure.isEmpty()) {
        tell(failure);
        return;
    }
    tell(DocumentActionDoneText(DocumentAction::Delete, KindReservation));
    // After deletion the window turns to an empty new form.
    turnToNew();
}

void TFrmYuyueDan::OntherClick() {
    // Edits loaded_ in place; the changes reach the database only with the next Save, through
    // collect.
    Onther->EditRecord(loaded_);
}

void ShowYuyueDan(qint64 fixNum, core::DataGrid* list, const QString& phone, qint64 callId, const QString& plate) {
    // Each call opens a separate window.
    auto* window = new TFrmYuyueDan(fixNum, list, phone, callId, plate);
    window->show();
}

} // namespace rental
