/*
 * Builds and drives the fields every rental-family document window shares. The creation helpers
 * put each control on the window under its column name, the layout helpers arrange them into grid
 * blocks and a header row, and the connect helpers wire the pickers and the leave handlers.
 * showIdentityCustomerCar, showStaffAndNotes and showUsage move a DocumentRecord onto the
 * controls, while collectShared and checkSharedInput read the controls back, and writeDocument
 * wraps the window's save and turns its exceptions into messages. loaded_ holds the
 * more-information fields of the document shown and asLoaded_ the copy a save sends as what was
 * loaded; takeLoaded sets both and resetFields replaces both. The action launchers pass
 * checkAction first and reload the window afterwards when the action may have changed the stored
 * document.
 */
#include "documents/DocumentForm.h"

#include "core/admin/DiquSelect.h"
#include "core/admin/UntFixImageInfo.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/CustomerPicker.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntHuifangEdit.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentChecks.h"
#include "documents/DocumentWindow.h"
#include "documents/OrderMoney.h"
#include "documents/OrderSave.h"
#include "documents/SharedRoutines.h"
#include "documents/UntFixOnther.h"
#include "documents/UntRepChangeEdit.h"
#include "documents/server/DocumentSave.h"
#include "fleet/FixPmxhSelect.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace documents {

namespace {

// Dictionary lists of the document windows.
constexpr int kDictIdType = 1;
constexpr int kDictPurpose = 12;
constexpr int kDictSource = 13;

// Staff kinds of the staff lists.
constexpr int kStaffSalesman = 1;
constexpr int kStaffHandler = 3;

// Narrows the edit's count to int, and gives nothing for an empty edit. count() caps edits at nine
// digits, so the largest value is 999,999,999, which is below the int limit of 2,147,483,647; the
// cast cannot overflow.
std::optional<int> countOf(const core::TCountEdit* edit) {
    const auto n = edit->count();
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// A stored allowance is shown only under its own mode. For example, a record holding 5 hours shows
// an empty hour field once the mode is 按分, because inMode is false there.
std::optional<qint64> shownCount(bool inMode, const std::optional<int>& value) {
    return inMode && value ? std::optional<qint64>(*value) : std::nullopt;
}

// A list is saved by the text it shows, trimmed, not by its entry's id.
QString comboText(const QComboBox* combo) {
    return combo->currentText().trimmed();
}

} // namespace

// The order is load-bearing: kModeHour, kModeMinute and kModeUse (3, 4, 5) are positions in this
// list, and a stored QixianType text is mapped back to a position through modes_.indexOf.
const QStringList DocumentForm::kModes{QStringLiteral("按天短租"), QStringLiteral("按天中租"),
                                       QStringLiteral("按天长租"), QStringLiteral("按时"),
                                       QStringLiteral("按分"),     QStringLiteral("按次")};

// The phone and plate are trimmed here, so a plate of only spaces counts as no plate in
// presetPlate.
DocumentForm::DocumentForm(DocumentWindow* window, const QString& phone, qint64 callId, const QString& plate)
    : phone_(phone.trimmed()), callId_(callId), plate_(plate.trimmed()), window_(window) {}

// Every field is parented to the window, so Qt deletes it with the window; the pointer is written
// through the reference into the member the caller names.
void DocumentForm::line(QLineEdit*& edit, const char* name, bool readOnly) {
    edit = core::NewLineEdit(window_, name);
    edit->setReadOnly(readOnly);
}

void DocumentForm::combo(QComboBox*& box, const char* name) {
    box = new QComboBox(window_);
    box->setObjectName(QString::fromLatin1(name));
}

void DocumentForm::money(core::TMoneyEdit*& edit, const char* name) {
    edit = new core::TMoneyEdit(window_);
    edit->setObjectName(QString::fromLatin1(name));
}

// The nine-digit cap is also what keeps countOf's narrowing to int exact.
void DocumentForm::count(core::TCountEdit*& edit, const char* name) {
    // The counts are saved into 32-bit columns: nine digits, so what is priced is what is saved.
    edit = new core::TCountEdit(window_, 9);
    edit->setObjectName(QString::fromLatin1(name));
}

void DocumentForm::date(core::TDateEdit*& edit, const char* name) {
    edit = new core::TDateEdit(core::TDateEdit::DateTime, window_);
    edit->setObjectName(QString::fromLatin1(name));
}

// LabelFlag carries the document's state text and tooltip, and resetFields clears both.
void DocumentForm::stateLabel() {
    LabelFlag = new QLabel(window_);
    LabelFlag->setObjectName(QStringLiteral("LabelFlag"));
}

// modes_ must be the list QixianType shows. showIdentityCustomerCar looks a stored mode up in
// modes_, and a text that is not in it gives -1, which leaves no mode chosen.
void DocumentForm::modeList(const QStringList& modes) {
    combo(QixianType, "QixianType");
    modes_ = modes;
    QixianType->addItems(modes_);
}

void DocumentForm::notesField() {
    Notes = new QPlainTextEdit(window_);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setMaximumHeight(60);
}

// The menu is parented to the button and owned by it; it is returned so the caller can add its
// actions. InstantPopup opens the menu on any click, so the button has no action of its own.
QMenu* DocumentForm::menuButton(QToolButton*& button, const char* name, const QString& text) {
    button = new QToolButton(window_);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button->menu();
}

// Onther is created here, so this must run before editMoreInfo or settleForm use the dialog. Using
// window_ as the connection context ends the three connections when the window is destroyed.
void DocumentForm::buildInfoButtons(const std::function<void()>& onther, const std::function<void()>& gen,
                                    const std::function<void()>& gai) {
    Onther = new TFrmFixOnther(window_);
    btnOnther = core::NewPushButton(window_, "btnOnther", QStringLiteral("更多信息"));
    btnGen = core::NewPushButton(window_, "btnGen", QStringLiteral("信息跟踪"));
    btnGai = core::NewPushButton(window_, "btnGai", QStringLiteral("改动日志"));
    QObject::connect(btnOnther, &QPushButton::clicked, window_, onther);
    QObject::connect(btnGen, &QPushButton::clicked, window_, gen);
    QObject::connect(btnGai, &QPushButton::clicked, window_, gai);
}

// The window is reloaded whether or not the deposit was taken, because the attempt may have
// changed the stored document. Only a deposit actually taken locks the amount; resetFields unlocks
// it for the next fresh document.
bool DocumentForm::collectShownDeposit(core::RightFlag right, GateNeed need, int kind) {
    if (!checkAction(right, need))
        return false;
    const bool taken = CollectDeposit(window_->currentId(), YajinMoneys->money(), kind);
    window_->reloadIfChanged();
    if (!taken)
        return false;
    YajinMoneys->setReadOnly(true);
    return true;
}

// Fields fill the rows left to right, and each field takes two grid columns, label then field. For
// example, with columns 3 the fifth row (i = 4) lands at r = 1, c = 2: its label goes in grid
// column 2 and its field in column 3. A missing QLabel is made from row.text and parented to the
// box.
QGroupBox* DocumentForm::group(const QString& title, const QList<FormRow>& rows, int columns) const {
    auto* box = new QGroupBox(title, window_);
    auto* grid = new QGridLayout(box);
    int i = 0;
    for (const FormRow& row : rows) {
        const int r = i / columns;
        const int c = (i % columns) * 2;
        grid->addWidget(row.label ? row.label : new QLabel(row.text, box), r, c, Qt::AlignRight);
        grid->addWidget(row.field, r, c + 1);
        ++i;
    }
    // The fields of a block share its width evenly, so the last one in a row is no narrower than
    // the others.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    return box;
}

// Without `more` the five fixed rows make two lines at three per line: plate, type and name, then
// colour and fuel.
QGroupBox* DocumentForm::carGroup(const QString& fuelLabel, const QList<FormRow>& more) const {
    return group(QStringLiteral("车辆信息"),
                 QList<FormRow>{{QStringLiteral("车 牌 号"), CarCPH},
                                {QStringLiteral("车辆类型"), CarPmtype},
                                {QStringLiteral("车辆名称"), CarName},
                                {QStringLiteral("车辆颜色"), CarYanse},
                                {fuelLabel, RanyouType}}
                     + more,
                 3);
}

// The period's end is labelled "至", so it reads as the second half of the period row.
QList<DocumentForm::FormRow> DocumentForm::modeAndPeriodRows() const {
    return {{QStringLiteral("计费模式"), QixianType},
            {QStringLiteral("租车期限"), CarBeginDate},
            {QStringLiteral("至"), CarEndDate}};
}

QList<DocumentForm::FormRow> DocumentForm::staffRows() const {
    return {{QStringLiteral("业务人员"), YewuMan}, {QStringLiteral("业务人员2"), YewuMan2}, {QStringLiteral("经 手 人"), JSMan}};
}

// Each field's minimum width is the width of the sample text "0000-00-00 00:00" in the window's
// font, plus a 24-pixel margin. The layout is returned without a parent, and the caller installs
// it.
QHBoxLayout* DocumentForm::headerRow(const QList<FormRow>& rows) const {
    auto* header = new QHBoxLayout;
    const int textWidth = window_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 24;
    for (const FormRow& row : rows) {
        header->addWidget(row.label ? row.label : new QLabel(row.text, window_));
        header->addWidget(row.field);
        row.field->setMinimumWidth(textWidth);
    }
    return header;
}

// Both 新建 entries call startNew and differ only in the flag they pass. 关闭 goes through
// QWidget::close, so the window's own close handling runs.
void DocumentForm::buildWindowButtons(const std::function<void()>& save) {
    btnSave = core::NewPushButton(window_, "btnSave", QStringLiteral("保存"));
    btnClose = core::NewPushButton(window_, "btnClose", QStringLiteral("关闭"));
    btnPrior = core::NewPushButton(window_, "btnPrior", QStringLiteral("上一条"));
    btnNext = core::NewPushButton(window_, "btnNext", QStringLiteral("下一条"));
    btnNew = new QToolButton(window_);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setText(QStringLiteral("新建"));
    btnNew->setPopupMode(QToolButton::InstantPopup);
    auto* newMenu = new QMenu(btnNew);
    DocumentWindow* w = window_;
    core::AddMenuAction(newMenu, "N_NewOrder", QStringLiteral("录入新单"), w, [w] { w->startNew(false); });
    core::AddMenuAction(newMenu, "N_SameCustomer", QStringLiteral("当前信息"), w, [w] { w->startNew(true); });
    btnNew->setMenu(newMenu);
    QObject::connect(btnSave, &QPushButton::clicked, w, save);
    QObject::connect(btnClose, &QPushButton::clicked, w, &QWidget::close);
    QObject::connect(btnPrior, &QPushButton::clicked, w, &DocumentWindow::prior);
    QObject::connect(btnNext, &QPushButton::clicked, w, &DocumentWindow::next);
}

namespace {

// A picker behind a button in the edit, also run by a double-click on it.
template <typename Slot>
void addPickAction(DocumentWindow* w, QLineEdit* edit, Slot slot) {
    // The button sits at the trailing end of the edit with a standard icon. TriggerOnDoubleClick
    // makes a double-click on the edit fire the same action, so both routes share one slot.
    QAction* pick =
        edit->addAction(w->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    QObject::connect(pick, &QAction::triggered, w, slot);
    core::TriggerOnDoubleClick(edit, pick);
}

} // namespace

// The code is trimmed before it is used; nothing and blank both count as no choice. setText clears
// the edit's modified flag, so the editingFinished handlers set up in connectPickers skip the
// look-up when the clerk later leaves the edit, and `chosen` runs only once per choice.
void DocumentForm::addPicker(QLineEdit* edit, const std::function<std::optional<QString>()>& pick,
                             const std::function<void(const QString&)>& chosen) {
    addPickAction(window_, edit, [edit, pick, chosen] {
        std::optional<QString> code;
        {
            // The picker taking the focus is no leaving of the edit: what was typed into it is not
            // looked up now (it still is when the clerk leaves the edit).
            const QSignalBlocker opening(edit);
            // While the blocker lives, every signal of the edit is suppressed, editingFinished
            // among them.
            code = pick();
        }
        if (!code || code->trimmed().isEmpty())
            return; // closed without a choice: nothing changes
        edit->setText(code->trimmed());
        chosen(code->trimmed());
    });
}

// Each leave handler acts only when the text was changed since the last leave, and clears the flag
// afterwards. Leaving again without typing therefore repeats no look-up, no blacklist check and no
// message.
void DocumentForm::connectPickers(const std::function<void(const QString&)>& fillCustomer,
                                  const std::function<void()>& carPicked) {
    DocumentWindow* w = window_;
    // Customer: picked from the customer list, or typed and left.
    addPicker(CustomCode, [] { return customers::PickCustomerCode(); }, fillCustomer);
    // A typed code is looked up only when it is not blank, so emptying the code leaves the
    // customer fields as they are.
    QObject::connect(CustomCode, &QLineEdit::editingFinished, w, [this, fillCustomer] {
        if (CustomCode->isModified() && !CustomCode->text().trimmed().isEmpty())
            fillCustomer(CustomCode->text().trimmed());
        CustomCode->setModified(false);
    });
    QObject::connect(ZhengjianCode, &QLineEdit::editingFinished, w, [this] {
        if (ZhengjianCode->isModified())
            CheckHeimingdan(ZhengjianCode->text().trimmed());
        ZhengjianCode->setModified(false);
    });
    // A plate typed and left that the register does not know says so (pricing then leaves the car's
    // fields as they were); a disposed car is refused in the save's words before anything else is
    // typed for it.
    QObject::connect(CarCPH, &QLineEdit::editingFinished, w, [this] {
        // The plate handler only tells the clerk; it clears no field and blocks no input. The save
        // has its own checks.
        const QString plate = CarCPH->text().trimmed();
        if (CarCPH->isModified() && !plate.isEmpty()) {
            auto& conn = core::DM_data->conn();
            if (!CarInRegister(conn, plate))
                tell(QStringLiteral("车牌号“") + plate + QStringLiteral("”不存在！"));
            else if (const QString refusal = DisposedCarRefusal(conn, plate); !refusal.isEmpty())
                tell(refusal);
        }
        CarCPH->setModified(false);
    });
    connectAddressAndCarPickers(carPicked);
}

// The region picker is given the address edit and that edit's width.
void DocumentForm::connectAddressAndCarPickers(const std::function<void()>& carPicked) {
    DocumentWindow* w = window_;
    addPickAction(w, UserAddress, [this] { core::ShowDiquSelect(UserAddress, UserAddress->width()); });
    // Car: the rentable-car picker drops under the plate; a car chosen there is loaded. Closed
    // without a choice (Esc, a click elsewhere) it changes nothing.
    addPickAction(w, CarCPH, [this, w, carPicked] {
        // Clearing the flag here keeps the plate's leave handler from checking half-typed text
        // once the picker closes.
        CarCPH->setModified(false); // the picker takes over: no look-up of the text typed so far
        // When no picker is returned, nothing is connected and carPicked never runs.
        if (auto* picker = fleet::ShowFixPmxhSelect(CarCPH, 576))
            QObject::connect(picker, &fleet::TCarPicker::chosen, w, [carPicked] { carPicked(); });
    });
}

// storeCondition is appended as it stands after "DepartFlag = 0", so a non-empty condition must
// begin with a space and its own " and ".
void DocumentForm::fillSharedLists(const QString& storeCondition) {
    core::FillCustomTypeCombo(UserType);
    core::FillSBCombo(ZhengjianType, kDictIdType, true);
    core::FillSBCombo(InfoCome, kDictSource, true);
    core::FillSBCombo(Yongtu, kDictPurpose, true);
    // A document is served by a store, never by another department.
    core::FillClientDepartCombo(DepartID, 2, QStringLiteral(" and DepartFlag = 0 ") + storeCondition);
    core::FillPensonCombo(JSMan, kStaffHandler);
    core::FillPensonCombo(YewuMan, kStaffSalesman);
    core::FillPensonCombo(YewuMan2, kStaffSalesman);
}

// An editable combo box owns an inner QLineEdit. Those inner edits are skipped, because clearing
// them would blank the combo's text; the combos themselves are reset by index in the next loop.
// The kept further contacts and guarantor are read from loaded_ before it is replaced, so loaded_
// must still hold the previous document when this is called with keepCustomer.
void DocumentForm::resetFields(bool keepCustomer, const QString& phone) {
    const QList<QWidget*> customerFields{CustomCode,    UserName, UserType, MobilePhone, UserTele,     UserAddress,
                                         ZhengjianType, ZhengjianCode, InfoCome, Yongtu, JieshaoPenson};
    for (QLineEdit* e : window_->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || (keepCustomer && customerFields.contains(e)))
            continue;
        e->clear();
    }
    // QixianType is not blanked here; it is set to its first mode below, so a fresh form always
    // has a mode.
    for (QComboBox* c : window_->findChildren<QComboBox*>())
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
    // loaded_ now holds only what was kept (or nothing), and asLoaded_ is emptied, so nothing of
    // the previous document travels with the next save.
    loaded_ = kept;
    asLoaded_ = {};
    CarDate->setDateTime(core::GetServerDateTime());
    core::SelectComboCode(JSMan, core::DM_data->LoginUserID);
    // A kept customer keeps its own mobile number; only a fresh customer gets the call's phone.
    if (!keepCustomer)
        MobilePhone->setText(phone);
    QixianType->setCurrentIndex(0);
    core::SelectOperatorStore(DepartID);
    YajinMoneys->setReadOnly(false);
    LabelFlag->clear();
    LabelFlag->setToolTip({});
}

// The columns are read by position, 0 to 17, in the order of the SELECT list; a column added or
// moved there must move every index after it. Columns 8 to 17 are not shown on screen: they go
// into loaded_, where the 更多信息 dialog's data lives.
bool DocumentForm::fillCustomerFields(const QString& code) {
    db::Query q(core::DM_data->conn(),
                QStringLiteral("SELECT CustomType, CustomName, CustomTel, CustomByTel, CustomAdder, Zhengjian, "
                               "ZhengjianCode, JszCode, Email, Weixin, QQ, GSBankInfo, DanbaoRen, DanbaoTel, "
                               "DanbaoAdder, DanbaoZJ, DanbaoZJCode, DanbaoGs FROM CustomInfo WHERE CustomCode = ?"));
    q.bind(code).exec();
    // The clearing covers the customer's own fields only; InfoCome and Yongtu keep their values.
    // The unknown code stays in CustomCode.
    if (!q.next()) {
        // A mismatched customer must never stay on screen under another code.
        for (QLineEdit* e : {UserName, MobilePhone, UserTele, UserAddress, ZhengjianCode, JieshaoPenson})
            e->clear();
        for (QComboBox* c : {UserType, ZhengjianType})
            c->setCurrentIndex(-1);
        return tell(QStringLiteral("客户编号 %1 不存在！").arg(code));
    }
    // A NULL stored type becomes no selection, not id 0.
    core::SelectStoredID(UserType, q.isNull(0) ? std::nullopt : std::optional<int>(int(q.integer(0))));
    UserName->setText(q.text(1).trimmed());
    MobilePhone->setText(q.text(2).trimmed());
    UserTele->setText(q.text(3).trimmed());
    UserAddress->setText(q.text(4).trimmed());
    selectText(ZhengjianType, q.text(5).trimmed());
    ZhengjianCode->setText(q.text(6).trimmed());
    JieshaoPenson->setText(q.text(7).trimmed());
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
    return true;
}

// QixianType must be set before showUsage, because showUsage decides which allowances to show from
// modeIndex.
void DocumentForm::showIdentityCustomerCar(const server::DocumentRecord& r) {
    CarCode->setText(r.CarCode);
    core::SelectStoredID(DepartID, r.DepartID);
    CarDate->setDateTime(r.CarDate);
    CustomCode->setText(r.CustomCode);
    UserName->setText(r.UserName);
    selectText(UserType, r.UserType);
    MobilePhone->setText(r.MobilePhone);
    UserTele->setText(r.UserTele);
    UserAddress->setText(r.UserAddress);
    selectText(ZhengjianType, r.ZhengjianType);
    ZhengjianCode->setText(r.ZhengjianCode);
    selectText(InfoCome, r.InfoCome);
    selectText(Yongtu, r.Yongtu);
    JieshaoPenson->setText(r.JieshaoPenson);
    CarCPH->setText(r.CarCPH);
    CarPmtype->setText(r.CarPmtype);
    CarName->setText(r.CarName);
    CarYanse->setText(r.CarYanse);
    RanyouType->setText(r.RanyouType);
    QixianType->setCurrentIndex(modes_.indexOf(r.QixianType));
    CarBeginDate->setDateTime(r.CarBeginDate);
    CarEndDate->setDateTime(r.CarEndDate);
    showUsage(r.UsHourBegin, r.UsHourCaoPrice, r.UsMinBegin, r.UsMinCaoPrice, r.UsCarNumber);
}

// Only UsHourBegin is tested, so a window must create either all five allowance fields or none of
// them. For example, under 按分 (index 4) the minutes and minute price are filled, and the hour
// fields and the use count are emptied.
void DocumentForm::showUsage(const std::optional<int>& hours, const std::optional<Money>& hourPrice,
                             const std::optional<int>& minutes, const std::optional<Money>& minutePrice,
                             const std::optional<int>& uses) {
    if (!UsHourBegin)
        return; // a window without the usage allowances
    const int mode = modeIndex();
    UsHourBegin->setCount(shownCount(mode == kModeHour, hours));
    showAmount(UsHourCaoPrice, mode == kModeHour ? hourPrice : std::nullopt);
    UsMinBegin->setCount(shownCount(mode == kModeMinute, minutes));
    showAmount(UsMinCaoPrice, mode == kModeMinute ? minutePrice : std::nullopt);
    UsCarNumber->setCount(shownCount(mode == kModeUse, uses));
}

// The pick-up and return addresses exist only on some windows; a null field is skipped, and the
// record's value is not shown.
void DocumentForm::showStaffAndNotes(const server::DocumentRecord& r) {
    core::SelectStoredCode(YewuMan, r.YewuMan);
    core::SelectStoredCode(YewuMan2, r.YewuMan2);
    core::SelectStoredCode(JSMan, r.JSMan);
    TeshuNote->setText(r.TeshuNote);
    Notes->setPlainText(r.Notes);
    if (QuCarAddress)
        QuCarAddress->setText(r.QuCarAddress);
    if (HuanCarAddress)
        HuanCarAddress->setText(r.HuanCarAddress);
}

// An empty document date is saved as the server's current time. A store is saved only when an
// entry is chosen and its id is not negative; otherwise the record gets no store.
void DocumentForm::collectShared(server::DocumentRecord& r) const {
    r.CarDate = CarDate->hasValue() ? CarDate->valueToStore() : core::GetServerDateTime();
    const int depart = core::GetComboID(DepartID);
    r.DepartID = depart >= 0 && DepartID->currentIndex() >= 0 ? std::optional<int>(depart) : std::nullopt;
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
    r.CarBeginDate = CarBeginDate->valueToStore();
    r.CarEndDate = CarEndDate->valueToStore();
    r.YajinMoneys = YajinMoneys->money();
    r.YewuMan = staffCode(YewuMan);
    r.YewuMan2 = staffCode(YewuMan2);
    r.JSMan = staffCode(JSMan);
    r.TeshuNote = TeshuNote->text().trimmed();
    r.Notes = Notes->toPlainText().trimmed();
    if (QuCarAddress)
        r.QuCarAddress = QuCarAddress->text().trimmed();
    if (HuanCarAddress)
        r.HuanCarAddress = HuanCarAddress->text().trimmed();
    // Allowances of the modes not chosen are nulled. Switching a document from 按时 to 按分, for
    // example, drops its stored hour allowance on save. Under 按次 an empty use count is saved as 1.
    if (!UsHourBegin)
        return; // a window without the usage allowances keeps the record's
    const int mode = modeIndex();
    r.UsHourBegin = mode == kModeHour ? countOf(UsHourBegin) : std::nullopt;
    r.UsHourCaoPrice = mode == kModeHour ? UsHourCaoPrice->money() : std::nullopt;
    r.UsMinBegin = mode == kModeMinute ? countOf(UsMinBegin) : std::nullopt;
    r.UsMinCaoPrice = mode == kModeMinute ? UsMinCaoPrice->money() : std::nullopt;
    r.UsCarNumber = mode == kModeUse ? std::optional<int>(countOf(UsCarNumber).value_or(1)) : std::nullopt;
}

// The result is -1 while no mode is chosen, which matches none of kModeHour, kModeMinute or
// kModeUse.
int DocumentForm::modeIndex() const {
    return QixianType->currentIndex();
}

// Only the fields DocumentInputProblem examines are copied, as raw text and raw date-time rather
// than through valueToStore. The store is set only when an entry is chosen, so a blank store list
// reads as missing. True means nothing is missing; otherwise tell shows the first problem and
// returns false.
bool DocumentForm::checkSharedInput(bool needCar) const {
    server::DocumentRecord shown;
    if (DepartID->currentIndex() >= 0)
        shown.DepartID = core::GetComboID(DepartID);
    shown.UserName = UserName->text();
    shown.MobilePhone = MobilePhone->text();
    shown.CarCPH = CarCPH->text();
    shown.CarBeginDate = CarBeginDate->dateTime();
    shown.CarEndDate = CarEndDate->dateTime();
    const QString missing = DocumentInputProblem(shown, needCar);
    return missing.isEmpty() || tell(missing);
}

// The right is checked at save time, and only for a new document; edits of an existing one pass
// without it. C++ tries catch clauses in order and the first match wins, so the specific handlers
// must stay ahead of db::Error. The success box shows whatever CarCode holds after `write`;
// takeSaved is what puts the saved number there.
bool DocumentForm::writeDocument(const QString& unit, bool isNew, int newRight, const std::function<bool()>& write) {
    const QString title = QStringLiteral("系统提示");
    if (isNew && !core::MayWrite({newRight, core::kNoActionRight}))
        return false;
    try {
        if (!write())
            return false;
    } catch (const core::Refusal& r) {
        return tell(r.text());
    } catch (const db::ChangedElsewhere&) {
        offerReload();
        return false;
    } catch (const db::Refused& e) {
        return tell(core::RefusalText(window_, e));
    } catch (const db::Error& e) {
        // The failure is logged under the window's unit, the step "Save" and the document number,
        // before the generic box is shown.
        core::WriteErrorFile(e, unit, QStringLiteral("Save"), CarCode->text());
        core::ShowBox(title, QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Critical);
        return false;
    }
    if (isNew)
        core::ShowBox(title, QStringLiteral("保存成功！单号为: ") + CarCode->text(), ui::Icon::Information);
    else
        core::ShowBox(title, QStringLiteral("保存成功！"), ui::Icon::Question);
    return true;
}

// Answering No leaves everything typed on screen, so the clerk can copy it before reopening.
void DocumentForm::offerReload() {
    const QString question = db::ChangedElsewhere::text() + QStringLiteral("\n是否重新打开？未保存的修改将放弃！");
    if (core::ShowBox(QStringLiteral("系统提示"), question, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        window_->clearForm(false); // the document as stored now
}

void DocumentForm::takeLoaded(const server::DocumentRecord& r) {
    loaded_ = r;
    asLoaded_ = r;
}

// Null for a document never saved, or when asLoaded_ belongs to another document. For example,
// after resetFields asLoaded_ is empty, so its FixNum cannot match a current id of 42.
const server::DocumentRecord* DocumentForm::loadedForSave() const {
    return window_->currentId() > 0 && asLoaded_.FixNum == window_->currentId() ? &asLoaded_ : nullptr;
}

// The dialog edits loaded_ in place; asLoaded_ stays as loaded, so the save can still send what
// was loaded next to the edit.
void DocumentForm::editMoreInfo() {
    Onther->EditRecord(loaded_);
}

void DocumentForm::presetPlate(const std::function<void(const QString&)>& price) {
    if (plate_.isEmpty())
        return;
    CarCPH->setText(plate_);
    price(plate_);
}

// The dialog is refreshed from loaded_ before the shown values are marked as saved, so the marking
// includes them.
void DocumentForm::settleForm() {
    Onther->SetInfo(FixOntherInfo::of(loaded_));
    markShown();
}

void DocumentForm::markShown() {
    // An unsaved document has no row version, which is recorded as -1.
    window_->shownVersion_ = window_->currentId() > 0 ? loaded_.RowVersion : -1;
    window_->markSaved();
}

// The current id is cleared before the message is shown, so the window no longer points at the
// missing document.
void DocumentForm::documentMissing() {
    window_->setCurrentId(-1);
    tell(QStringLiteral("单据不存在，可能已被删除！"));
}

// Only the first save of a document taken from a call links that call. Clearing callId_ and phone_
// keeps later saves, and fresh forms, from linking it again.
void DocumentForm::takeSaved(const server::SavedDocument& written) {
    window_->setCurrentId(written.fixNum);
    CarCode->setText(written.carCode);
    if (callId_ > 0) {
        callId_ = 0;
        phone_.clear();
    }
}

// No number means the document is not saved yet; the gate refuses silently.
bool DocumentForm::checkAction(core::RightFlag right, GateNeed need) {
    if (CarCode->text().trimmed().isEmpty())
        return false;
    if (CheckDocumentAction(window_->currentId(), right, need))
        return true;
    // Refused, perhaps for a change made elsewhere (voided, sealed): show the document as it is.
    window_->reloadIfChanged(DocumentWindow::WhenGone::Leave);
    return false;
}

// The tracking notes, the change log and the visit can change the stored document, so the window
// reloads after them. The calls and the pictures do not reload.
void DocumentForm::openTrackingNotes(core::RightFlag right, GateNeed need) {
    if (!checkAction(right, need))
        return;
    ShowFixChangeEdit(window_->currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeTrackingNotes);
    window_->reloadIfChanged();
}

void DocumentForm::openChangeLog(core::RightFlag right, GateNeed need) {
    if (!checkAction(right, need))
        return;
    ShowFixChangeEdit(window_->currentId(), CarCode->text().trimmed(), TFrmFixChangeEdit::ModeChangeLog);
    window_->reloadIfChanged();
}

void DocumentForm::openCalls(core::RightFlag right, GateNeed need) {
    if (checkAction(right, need))
        customers::ShowFixComeTelCx(CarCode->text().trimmed(), MobilePhone->text().trimmed(),
                                    UserTele->text().trimmed());
}

void DocumentForm::openImages(core::RightFlag right, GateNeed need) {
    if (checkAction(right, need))
        core::ShowFixImageInfo(int(window_->currentId()), CarCode->text().trimmed(), core::ImgOwnerDocument, 0);
}

void DocumentForm::openVisit(core::RightFlag right, GateNeed need) {
    if (!checkAction(right, need))
        return;
    customers::ShowHuifangEdit(window_->currentId(), 0);
    window_->reloadIfChanged();
}

// Read from the database at the moment of the call, not from loaded_. A missing row converts to 0.
int DocumentForm::storedFlags() const {
    return int(core::DM_data->conn()
                   .scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {window_->currentId()})
                   .toLongLong());
}

// The id is taken before the action runs, so the reload targets the same document even if the
// window's id changes meanwhile. After a delete the id is set to -1 before the form is cleared.
bool DocumentForm::applyShownAction(DocumentAction action, int kind, const std::function<void(qint64)>& reload) {
    const qint64 id = window_->currentId();
    if (id < 1 || CarCode->text().trimmed().isEmpty())
        return false;
    if (const QString failure = ApplyDocumentAction(id, action); !failure.isEmpty()) {
        tell(failure);
        // Refused for what another workstation did, or failed: show the document as it is now.
        window_->reloadIfChanged(DocumentWindow::WhenGone::Leave);
        return false;
    }
    tell(DocumentActionDoneText(action, kind));
    if (action == DocumentAction::Delete) {
        window_->setCurrentId(-1);
        window_->clearForm(false);
    } else {
        reload(id);
    }
    return true;
}

// Nothing and zero both show as an empty field. For example, 12.5 rounds to itself, so it shows
// "12.50"; 12.3456 rounds to 12.35, which differs, so every stored decimal is shown and reading
// the field back gives 12.3456, not a rounded value.
void DocumentForm::showAmount(core::TMoneyEdit* edit, const std::optional<Money>& value) {
    if (!value || value->isZero()) {
        edit->clear();
        return;
    }
    // Two decimals, or every stored one: what is shown is read back, compared and saved again.
    edit->setText(value->roundedTo2() == *value ? value->toText2() : value->toPlainText());
}

// The code comes from the entry's data under kComboCodeRole, not from its text, so two staff with
// the same name stay apart.
QString DocumentForm::staffCode(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentData(core::kComboCodeRole).toString().trimmed() : QString();
}

void DocumentForm::selectText(QComboBox* combo, const QString& text) {
    core::SelectStoredText(combo, text);
}

// It always returns false, so `return tell(...)` both shows the box and reports failure.
bool DocumentForm::tell(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
    return false;
}

} // namespace documents
