/*
 * Shows, edits and saves one affiliation contract in a DocumentWindow that is also an OrderForm.
 * From the same window it opens the contract's settlement list, stop, SMS, images, notes, change
 * log and calls. The constructor builds the form, fills the lists and hands the navigation buttons
 * to finishForm. ResetGuaKao is the one refresh path: it clears the form, sets the defaults and
 * loads currentId() through LoadGuaKao. Save checks the seal and the input, then writes through
 * writeDocument and callSave, which fills the procedure by position and also sends the contract as
 * loaded. Afterwards the window resets and reads the contract again.
 */
#include "longterm/UntGuaKao.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntPlmsg.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "documents/OrderMessages.h"
#include "documents/OrderPrint.h"
#include "documents/StageDialog.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentSave.h"
#include "longterm/Affiliation.h"
#include "longterm/ChangzuPricing.h"
#include "longterm/LongTermPrint.h"
#include "longterm/server/GuakaoSave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace longterm {

using documents::DocumentAction;
using documents::GateNeed;

namespace {

// The window caption, also passed to runAction for the document actions.
const QString kGuaKaoCaption = QStringLiteral("挂靠合同");
// 挂靠合同: saving a new contract.
constexpr int kNewContractRight = 800400;
// Staff kinds of the handler's and the inspectors' lists.
constexpr int kStaffHandler = 3;
constexpr int kGuaKaoStaffAll = -1;
constexpr int kDictIdType = 1;

// Positions of P_RepGuakaoInfoSave.
enum SavePosition : int {
    // Positions count from 1 in declaration order, so inserting a name shifts every later
    // position; the order has to follow the procedure's parameters.
    PosFixNum = 1, PosNumber, PosKind, PosReserved, PosCarDate, PosOperator, PosStore, PosUserName, PosUserAddress,
    PosMobilePhone, PosZhengjianType, PosZhengjianCode, PosUserTele, PosCarCPH, PosCarPmtype, PosCarName, PosCarYanse,
    PosRanyouType, PosFadongCode, PosChejiaCode, PosQixianType, PosCarBeginDate, PosCarEndDate, PosSuicarFujian,
    PosDayMaxLichen, PosGuakaoCxPrice, PosGuakaoBl, PosCarDayPrice, PosFacheLichen, PosYancheMan, PosYancheDate,
    PosQucheDate, PosJSMan, PosNotes, PosPcName, PosYdCarCode, PosRowVersion,
};

// Empty text is sent as a null typed as a string, not as an empty string.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A field with no amount is sent as a null typed as a string, the same as empty text.
QVariant amountOrNull(const core::TMoneyEdit* edit) {
    const auto m = edit->money();
    return m ? m->toDb() : QVariant(QMetaType(QMetaType::QString));
}

QVariant amountOrNull(const std::optional<Money>& m) {
    return m ? m->toDb() : QVariant(QMetaType(QMetaType::QString));
}

// The fields of the contract as the window loaded it, each at its position (the save reads them
// kGuakaoLoadedOffset further on): what the window sends for a field the operator left alone.
std::vector<std::pair<int, QVariant>> loadedFields(const documents::server::DocumentRecord& r, const GuakaoExtras& e) {
    // Loaded texts are trimmed just as callSave trims the screen texts. An untouched field is
    // therefore sent the same way in both sets.
    const auto text = [](const QString& t) { return textOrNull(t.trimmed()); };
    // Number, kind, reserved, operator, PC name and row version have no loaded counterpart here.
    return {{PosCarDate, db::dateTimeToDb(r.CarDate)},
            {PosStore, r.DepartID ? QVariant(*r.DepartID) : QVariant(QMetaType(QMetaType::Int))},
            {PosUserName, text(r.UserName)},
            {PosUserAddress, text(r.UserAddress)},
            {PosMobilePhone, text(r.MobilePhone)},
            {PosZhengjianType, text(r.ZhengjianType)},
            {PosZhengjianCode, text(r.ZhengjianCode)},
            {PosUserTele, text(r.UserTele)},
            {PosCarCPH, text(r.CarCPH)},
            {PosCarPmtype, text(r.CarPmtype)},
            {PosCarName, text(r.CarName)},
            {PosCarYanse, text(r.CarYanse)},
            {PosRanyouType, text(r.RanyouType)},
            {PosFadongCode, text(r.FadongCode)},
            {PosChejiaCode, text(r.ChejiaCode)},
            {PosQixianType, text(r.QixianType)},
            {PosCarBeginDate, db::dateTimeToDb(r.CarBeginDate)},
            {PosCarEndDate, db::dateTimeToDb(r.CarEndDate)},
            {PosSuicarFujian, text(r.SuicarFujian)},
            {PosDayMaxLichen, amountOrNull(r.DayMaxLichen)},
            {PosGuakaoCxPrice, amountOrNull(e.GuakaoCxPrice)},
            {PosGuakaoBl, amountOrNull(e.GuakaoBl)},
            {PosCarDayPrice, amountOrNull(r.CarDayPrice)},
            {PosFacheLichen, amountOrNull(e.FacheLichen)},
            {PosYancheMan, text(e.YancheMan)},
            {PosYancheDate, db::dateTimeToDb(e.YancheDate)},
            {PosQucheDate, db::dateTimeToDb(e.QucheDate)},
            {PosJSMan, text(r.JSMan)},
            {PosNotes, text(r.Notes)},
            {PosYdCarCode, text(r.YdCarCode)}};
}

} // namespace

// buildForm has to run before finishForm, because it creates btnPrior and btnNext, which
// finishForm is given.
TFrmGuaKao::TFrmGuaKao(qint64 id, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId)
    : DocumentWindow(kGuaKaoCaption), OrderForm(this, phone, callId, plate) {
    setObjectName(QStringLiteral("TFrmGuaKao"));
    setCurrentId(id);
    buildForm();
    fillLists();
    finishForm(list, btnPrior, btnNext, QSize(960, 680));
}

void TFrmGuaKao::buildForm() {
    line(CarCode, "CarCode", true);
    combo(DepartID, "DepartID");
    date(CarDate, "CarDate");
    // The contract date is shown but cannot be edited; ResetGuaKao sets it from the server clock.
    CarDate->setReadOnly(true);
    line(YdCarCode, "YdCarCode");
    stateLabel();
    line(UserName, "UserName");
    line(MobilePhone, "MobilePhone");
    line(UserAddress, "UserAddress");
    combo(ZhengjianType, "ZhengjianType");
    line(ZhengjianCode, "ZhengjianCode");
    line(UserTele, "UserTele");
    combo(JSMan, "JSMan");
    line(CarCPH, "CarCPH");
    line(CarPmtype, "CarPmtype", true);
    line(CarName, "CarName", true);
    line(CarYanse, "CarYanse", true);
    line(RanyouType, "RanyouType", true);
    line(FadongCode, "FadongCode", true);
    line(ChejiaCode, "ChejiaCode", true);
    // The mode list holds share first, then fixed. ApplyGuakaoMode depends on this order: index 0
    // enables the ratio and index 1 enables the daily price.
    modeList({kGuakaoModeShare, kGuakaoModeFixed});
    money(GuakaoBl, "GuakaoBl");
    money(CarDayPrice, "CarDayPrice");
    money(DayMaxLichen, "DayMaxLichen");
    money(GuakaoCxPrice, "GuakaoCxPrice");
    money(FacheLichen, "FacheLichen");
    // Mileage out accepts up to nine digits and no decimal point, though it is a money edit.
    FacheLichen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), FacheLichen));
    money(HuanCarLichen, "HuanCarLichen");
    // The current mileage is only displayed.
    HuanCarLichen->setReadOnly(true);
    // The term dates are date-only editors.
    CarBeginDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarBeginDate->setObjectName(QStringLiteral("CarBeginDate"));
    CarEndDate = new core::TDateEdit(core::TDateEdit::Date, this);
    CarEndDate->setObjectName(QStringLiteral("CarEndDate"));
    accessoriesList();
    combo(YancheMan, "YancheMan");
    date(YancheDate, "YancheDate");
    date(QucheDate, "QucheDate");
    notesField();

    QHBoxLayout* header = headerRow({{QStringLiteral("挂靠单号"), CarCode},
                                     {QStringLiteral("合同编号"), YdCarCode},
                                     {QStringLiteral("服务门店"), DepartID},
                                     {QStringLiteral("合同日期"), CarDate}});
    // The contract's status line takes the rest of the header row.
    header->addWidget(LabelFlag, 1);
    QGroupBox* owner = group(QStringLiteral("车主信息"),
                             {{QStringLiteral("车主名称"), UserName},
                              {QStringLiteral("手机号码"), MobilePhone},
                              {QStringLiteral("备用电话"), UserTele},
                              {QStringLiteral("证件类型"), ZhengjianType},
                              {QStringLiteral("证件号码"), ZhengjianCode},
                              {QStringLiteral("联系地址"), UserAddress}},
                             3);
    QGroupBox* car = carGroup(QStringLiteral("油电类型"), {{QStringLiteral("发动机号"), FadongCode},
                                                          {QStringLiteral("车 架 号"), ChejiaCode}});
    QGroupBox* terms = group(QStringLiteral("挂靠信息"),
                             {{QStringLiteral("结算模式"), QixianType},
                              {QStringLiteral("挂靠期限"), CarBeginDate},
                              {QStringLiteral("至"), CarEndDate},
                              {QStringLiteral("挂靠比列%"), GuakaoBl},
                              {QStringLiteral("结算单价"), CarDayPrice},
                              {QStringLiteral("日限里程"), DayMaxLichen},
                              {QStringLiteral("超限单价"), GuakaoCxPrice},
                              {QStringLiteral("发车里程"), FacheLichen},
                              {QStringLiteral("目前里程"), HuanCarLichen}},
                             3);
    QGroupBox* pickup = group(QStringLiteral("验车取车"),
                              {{QStringLiteral("验 车 人"), YancheMan},
                               {QStringLiteral("验车时间"), YancheDate},
                               {QStringLiteral("取车时间"), QucheDate},
                               {QStringLiteral("随车附件"), SuicarFujian},
                               {QStringLiteral("经 手 人"), JSMan},
                               {QStringLiteral("备    注"), Notes}},
                              3);

    auto* side = new QVBoxLayout;
    buildSide(side);
    // Save, the two print entries and the document actions are wired to this window's methods.
    buildWindowButtons([this] { Save(); });
    buildOrderMenus([this] { PrintContractClick(); }, [this] { PrintSettlementClick(); },
                    [this](DocumentAction a) { DocumentActionClick(a); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    // The window buttons are placed right-aligned in this fixed order.
    for (QWidget* b : std::initializer_list<QWidget*>{btnPrior, btnNew, btnNext, btnPrint, btnCheck, btnDelete, btnSave,
                                                      btnClose})
        bottom->addWidget(b);

    auto* body = new QVBoxLayout;
    for (QWidget* box : {owner, car, terms, pickup})
        body->addWidget(box);
    auto* middle = new QHBoxLayout;
    middle->addLayout(body, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(middle);
    layout->addLayout(bottom);

    // The owner fields stay with 当前信息.
    for (QWidget* w : std::initializer_list<QWidget*>{UserName, MobilePhone, UserAddress, ZhengjianType, ZhengjianCode,
                                                      UserTele})
        w->setProperty("ownerField", true);
    // Car data is read only if the plate was edited since the last read. Clearing the flag stops a
    // second editingFinished, such as on focus loss, from reading again.
    connect(CarCPH, &QLineEdit::editingFinished, this, [this] {
        if (CarCPH->isModified())
            FillGuakaoCar(CarCPH->text());
        CarCPH->setModified(false);
    });
    // A plate chosen through the picker fills the car data in the same way.
    connectAddressAndCarPickers([this] { FillGuakaoCar(CarCPH->text()); });
    // Changing the mode enables the matching price field.
    connect(QixianType, &QComboBox::currentIndexChanged, this, [this] { ApplyGuakaoMode(); });
}

// Each side button is created, connected to its member slot and stacked in this order; the stretch
// keeps them at the top.
void TFrmGuaKao::buildSide(QVBoxLayout* side) {
    const auto button = [this, side](QPushButton*& b, const char* name, const QString& text, void (TFrmGuaKao::*click)()) {
        b = core::NewPushButton(this, name, text);
        connect(b, &QPushButton::clicked, this, click);
        side->addWidget(b);
    };
    button(btnImage, "btnImage", QStringLiteral("图片管理"), &TFrmGuaKao::ImageClick);
    button(btnGen, "btnGen", QStringLiteral("信息跟踪"), &TFrmGuaKao::GenClick);
    button(btnGai, "btnGai", QStringLiteral("改动日志"), &TFrmGuaKao::GaiClick);
    button(btnTel, "btnTel", QStringLiteral("来电记录"), &TFrmGuaKao::TelClick);
    button(btnJiesuan, "btnJiesuan", QStringLiteral("挂靠结算"), &TFrmGuaKao::JiesuanClick);
    button(btnSms, "btnSms", QStringLiteral("结算短信"), &TFrmGuaKao::JiesuanSmsClick);
    button(btnStop, "btnStop", QStringLiteral("挂靠终止"), &TFrmGuaKao::StopClick);
    side->addStretch();
}

// Stores are limited to those with DepartFlag = 0. The accessories checklist starts with nothing
// ticked.
void TFrmGuaKao::fillLists() {
    core::FillSBCombo(ZhengjianType, kDictIdType, true);
    core::FillClientDepartCombo(DepartID, 2, QStringLiteral("and DepartFlag = 0"));
    core::FillPensonCombo(JSMan, kStaffHandler);
    core::FillPensonCombo(YancheMan, kGuaKaoStaffAll);
    core::FillSBCheckList(SuicarFujian, QString(), 26);
}

void TFrmGuaKao::clearForm(bool keepCustomer) {
    ResetGuaKao(keepCustomer);
}

void TFrmGuaKao::showStoredState() {
    ShowGuakaoState();
}

// Clears every line edit that is not a combo's own editor. With keepOwner set, the owner fields
// are kept as well. It then applies the defaults: server time, login user as handler, first mode
// and the operator's store. After the preset plate is filled, the stored contract is loaded over
// these defaults, so a stored contract's values win and a new contract keeps the defaults.
void TFrmGuaKao::ResetGuaKao(bool keepOwner) {
    const auto kept = [keepOwner](const QWidget* w) { return keepOwner && w->property("ownerField").toBool(); };
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()) && !kept(e))
            e->clear();
    for (QComboBox* c : findChildren<QComboBox*>())
        if (!kept(c))
            c->setCurrentIndex(-1);
    Notes->clear();
    // State from the previous contract is dropped before the load, so a missing or new contract
    // starts unsealed with nothing loaded.
    sealed_ = false;
    loaded_ = {};
    asLoaded_ = {};
    loadedExtras_ = {};
    CarDate->setDateTime(core::GetServerDateTime());
    core::SelectComboCode(JSMan, core::DM_data->LoginUserID);
    QixianType->setCurrentIndex(0);
    core::SelectOperatorStore(DepartID);
    for (int i = 0; i < SuicarFujian->count(); ++i)
        SuicarFujian->item(i)->setCheckState(Qt::Unchecked);
    LabelFlag->clear();
    presetPlate([this](const QString& plate) { FillGuakaoCar(plate); });
    LoadGuaKao(currentId());
    // The mode is applied after the load, so the enabled price field follows the loaded mode.
    ApplyGuakaoMode();
    markShown();
}

void TFrmGuaKao::showContract(const documents::server::DocumentRecord& r, const GuakaoExtras& e) {
    CarCode->setText(r.CarCode);
    core::SelectStoredID(DepartID, r.DepartID);
    CarDate->setDateTime(r.CarDate);
    YdCarCode->setText(r.YdCarCode);
    UserName->setText(r.UserName);
    MobilePhone->setText(r.MobilePhone);
    UserAddress->setText(r.UserAddress);
    selectText(ZhengjianType, r.ZhengjianType);
    ZhengjianCode->setText(r.ZhengjianCode);
    UserTele->setText(r.UserTele);
    core::SelectStoredCode(JSMan, r.JSMan);
    core::SelectStoredCode(YancheMan, e.YancheMan);
    CarCPH->setText(r.CarCPH);
    CarPmtype->setText(r.CarPmtype);
    CarName->setText(r.CarName);
    CarYanse->setText(r.CarYanse);
    RanyouType->setText(r.RanyouType);
    FadongCode->setText(r.FadongCode);
    ChejiaCode->setText(r.ChejiaCode);
    // An unknown mode text gives index -1, which leaves no mode selected.
    QixianType->setCurrentIndex(modes_.indexOf(r.QixianType.trimmed()));
    CarBeginDate->setDateTime(r.CarBeginDate);
    CarEndDate->setDateTime(r.CarEndDate);
    // A date that is invalid or earlier than the editor's earliest date is shown empty.
    QucheDate->setDateTime(e.QucheDate.isValid() && e.QucheDate.date() >= core::TDateEdit::earliestDate() ? e.QucheDate
                                                                                                          : QDateTime());
    YancheDate->setDateTime(e.YancheDate.isValid() && e.YancheDate.date() >= core::TDateEdit::earliestDate()
                                ? e.YancheDate
                                : QDateTime());
    core::FillSBCheckList(SuicarFujian, r.SuicarFujian, 26);
    showAmount(DayMaxLichen, r.DayMaxLichen);
    showAmount(GuakaoCxPrice, e.GuakaoCxPrice);
    showAmount(GuakaoBl, e.GuakaoBl);
    showAmount(CarDayPrice, r.CarDayPrice);
    showAmount(HuanCarLichen, e.HuanCarLichen);
    // The mileage out is a whole number.
    FacheLichen->setMoney(e.FacheLichen && !e.FacheLichen->isZero() ? e.FacheLichen : std::nullopt, 0);
    Notes->setPlainText(r.Notes);
}

// An id of 0 or less is a new contract and nothing is read. A stored id is shown only if the
// record and its extras both load and the record is an affiliation. Otherwise documentMissing
// runs. The actions are enabled against sealed_ in every case.
void TFrmGuaKao::LoadGuaKao(qint64 id) {
    if (id > 0) {
        auto& conn = core::DM_data->conn();
        const auto record = documents::server::LoadDocument(conn, id);
        const auto extras = LoadGuakaoExtras(conn, id);
        if (record && extras && record->FixType == documents::server::KindAffiliation) {
            takeLoaded(*record);
            loadedExtras_ = *extras;
            showContract(*record, *extras);
            // The contract is sealed when the FlagSealed bit is set in DanjuFlags.
            sealed_ = (record->DanjuFlags & documents::server::FlagSealed) != 0;
            ShowGuakaoState();
        } else {
            documentMissing();
        }
    }
    enableActions({core::QxGuakaoCheck, core::QxGuakaoFendan, core::QxGuakaoFendanEdit, core::QxGuakaoDel,
                   core::QxGuakaoPrint},
                  sealed_);
}

void TFrmGuaKao::FillGuakaoCar(const QString& plate) {
    // The register's car data; the long-term prices the reader also gives are not used here.
    const auto car = ReadChangzuCarPrice(core::DM_data->conn(), plate, QString(), QString());
    // An unknown plate leaves the car fields as they are.
    if (!car)
        return;
    CarPmtype->setText(car->CarPmtype);
    CarName->setText(car->CarName);
    CarYanse->setText(car->CarYanse);
    RanyouType->setText(car->RanyouType);
    FadongCode->setText(car->FadongCode);
    ChejiaCode->setText(car->ChejiaCode);
}

// With no mode selected, index -1, both price fields are disabled.
void TFrmGuaKao::ApplyGuakaoMode() {
    GuakaoBl->setEnabled(QixianType->currentIndex() == 0);
    CarDayPrice->setEnabled(QixianType->currentIndex() == 1);
}

void TFrmGuaKao::ShowGuakaoState() {
    // Only a stored contract gets a status line; for a new one, ResetGuaKao has already cleared
    // it.
    if (currentId() > 0)
        LabelFlag->setText(GuakaoStatusLine(core::DM_data->conn(), currentId(), core::GetServerDateTime()));
}

// The first missing value is reported through tell and ends the check.
bool TFrmGuaKao::CheckGuakaoInput() {
    if (DepartID->currentIndex() < 0)
        return tell(QStringLiteral("请选择服务门店！"));
    if (UserName->text().trimmed().isEmpty())
        return tell(QStringLiteral("请输入车主名称！"));
    if (MobilePhone->text().trimmed().isEmpty())
        return tell(QStringLiteral("手机号码必须输入！"));
    if (CarCPH->text().trimmed().isEmpty())
        return tell(QStringLiteral("请选择车辆信息！"));
    if (!CarBeginDate->hasValue() || !CarEndDate->hasValue())
        return tell(QStringLiteral("请输入正确的挂靠期限！"));
    return true;
}

// A new contract is sent as FixNum -1 with an empty number, and takeSaved reads both back from the
// procedure after exec. An empty contract date is replaced by server time, to the minute. A
// missing or negative store id goes out as a typed null.
void TFrmGuaKao::callSave() {
    db::StoredProc proc(core::DM_data->conn(), server::kGuakaoSave);
    proc.refreshParameters();
    proc.setValue(PosFixNum, currentId() > 0 ? currentId() : qint64(-1));
    proc.setValue(PosNumber, currentId() > 0 ? CarCode->text().trimmed() : QString());
    proc.setValue(PosKind, int(documents::server::KindAffiliation));
    proc.setValue(PosReserved, 0);
    proc.setValue(PosCarDate, CarDate->hasValue() ? CarDate->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                                  : core::GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    proc.setValue(PosOperator, core::DM_data->LoginUserID);
    const int store = core::GetComboID(DepartID);
    proc.setValue(PosStore, DepartID->currentIndex() >= 0 && store >= 0 ? QVariant(store) : QVariant(QMetaType(QMetaType::Int)));
    // A line edit gives its text and a combo its current text, both trimmed; for any other widget
    // no value is set.
    const auto text = [&proc](int position, const QWidget* w) {
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            proc.setValue(position, e->text().trimmed());
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            proc.setValue(position, c->currentText().trimmed());
    };
    text(PosUserName, UserName);
    text(PosUserAddress, UserAddress);
    text(PosMobilePhone, MobilePhone);
    text(PosZhengjianType, ZhengjianType);
    text(PosZhengjianCode, ZhengjianCode);
    text(PosUserTele, UserTele);
    text(PosCarCPH, CarCPH);
    text(PosCarPmtype, CarPmtype);
    text(PosCarName, CarName);
    text(PosCarYanse, CarYanse);
    text(PosRanyouType, RanyouType);
    text(PosFadongCode, FadongCode);
    text(PosChejiaCode, ChejiaCode);
    text(PosQixianType, QixianType);
    proc.setValue(PosCarBeginDate, documents::DateFieldValue(CarBeginDate));
    proc.setValue(PosCarEndDate, documents::DateFieldValue(CarEndDate));
    proc.setValue(PosSuicarFujian, core::GetCheckListText(SuicarFujian));
    proc.setValue(PosDayMaxLichen, amountOrNull(DayMaxLichen));
    proc.setValue(PosGuakaoCxPrice, amountOrNull(GuakaoCxPrice));
    proc.setValue(PosGuakaoBl, amountOrNull(GuakaoBl));
    proc.setValue(PosCarDayPrice, amountOrNull(CarDayPrice));
    proc.setValue(PosFacheLichen, amountOrNull(FacheLichen));
    // When no staff is chosen, the code is empty and goes out as null.
    proc.setValue(PosYancheMan, textOrNull(staffCode(YancheMan)));
    proc.setValue(PosYancheDate, documents::DateFieldValue(YancheDate));
    proc.setValue(PosQucheDate, documents::DateFieldValue(QucheDate));
    proc.setValue(PosJSMan, textOrNull(staffCode(JSMan)));
    proc.setValue(PosNotes, Notes->toPlainText().trimmed());
    proc.setValue(PosPcName, core::GetPcName());
    proc.setValue(PosRowVersion, loaded_.RowVersion);
    text(PosYdCarCode, YdCarCode);
    // The contract as loaded: the save merges the edit with what others stored since.
    if (const documents::server::DocumentRecord* loaded = loadedForSave()) {
        // This flag tells the procedure the loaded set is present. Each loaded value goes
        // kGuakaoLoadedOffset positions after its edited one; PosUserName, which is 8, goes to 8
        // plus the offset.
        proc.setValue(server::kGuakaoLoadedGiven, 1);
        for (const auto& [position, value] : loadedFields(*loaded, loadedExtras_))
            proc.setValue(position + server::kGuakaoLoadedOffset, value);
    }
    proc.exec();
    takeSaved({proc.value(PosFixNum).toLongLong(), proc.value(PosNumber).toString().trimmed()});
}

// A sealed contract can be edited only with QxGuakaoFendanEdit. A save of a new contract
// (currentId below 1) is checked against kNewContractRight. After a save, the whole form is reset,
// owner fields included, and the contract is read again.
bool TFrmGuaKao::Save() {
    if (sealed_ && !core::HasRight(core::QxGuakaoFendanEdit))
        return tell(QStringLiteral("已经封单不能在修改！"));
    if (!core::CheckNumberEdits(this) || !CheckGuakaoInput())
        return false;
    const bool saved = writeDocument(QStringLiteral("UntGuaKao"), currentId() < 1, kNewContractRight, [this] {
        callSave();
        return true;
    });
    if (!saved)
        return false;
    ResetGuaKao(false);
    return true;
}

// Each side action needs its right but no particular document state.
bool TFrmGuaKao::gate(core::RightFlag right) {
    return checkAction(right, GateNeed::AnyState);
}

void TFrmGuaKao::ImageClick() {
    openImages(core::QxGuakaoImage);
}

void TFrmGuaKao::GenClick() {
    openTrackingNotes(core::QxGuakaoGen);
}

void TFrmGuaKao::GaiClick() {
    openChangeLog(core::QxGuakaoGai);
}

void TFrmGuaKao::TelClick() {
    openCalls(core::QxGuakaoTel);
}

// After the settlement list closes, the contract is reloaded if it changed and its status line is
// refreshed.
void TFrmGuaKao::JiesuanClick() {
    if (!gate(core::QxGuakaoJiesuan))
        return;
    ShowGuakaoJiesuanList(CarCode->text().trimmed(), CarBeginDate->text(), CarEndDate->text());
    reloadIfChanged();
    ShowGuakaoState();
}

void TFrmGuaKao::JiesuanSmsClick() {
    if (!gate(core::QxGuakaoJiesuan))
        return;
    // A load error is logged with the contract number and ends the click quietly. If there is no
    // row, or the first row has a blank phone, the message is refused with a notice.
    core::ListModel rows;
    documents::SetDocumentSmsRows(rows, currentId(), customers::SmsAffiliationSettlement);
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntGuaKao"), QStringLiteral("JiesuanSmsClick"), CarCode->text());
        return;
    }
    if (rows.totalRows() == 0 || rows.value(0, QStringLiteral("MobilePhone")).toString().trimmed().isEmpty()) {
        tell(QStringLiteral("挂靠合同中未设置手机号，不能发送短信！"));
        return;
    }
    customers::ShowPlmsg(rows, customers::SmsAffiliationSettlement, CarCode->text().trimmed());
}

void TFrmGuaKao::StopClick() {
    if (!gate(core::QxGuakaoStop))
        return;
    // After the stop dialog, the contract is reloaded if changed and its status refreshed.
    ShowGuakaoStop(currentId(), nullptr);
    reloadIfChanged();
    ShowGuakaoState();
}

void TFrmGuaKao::PrintContractClick() {
    // Nothing is printed for a contract without a number.
    if (CarCode->text().trimmed().isEmpty())
        return;
    documents::PrintOrderLayout(currentId(), core::QxGuakaoPrint, kPrintGuakaoContract);
    reloadIfChanged(); // the print is recorded on the contract
}

void TFrmGuaKao::PrintSettlementClick() {
    // As with the contract print, nothing is printed without a number and the contract is reloaded
    // afterwards.
    if (CarCode->text().trimmed().isEmpty())
        return;
    documents::PrintOrderLayout(currentId(), core::QxGuakaoPrint, kPrintGuakaoSettlement);
    reloadIfChanged();
}

void TFrmGuaKao::DocumentActionClick(DocumentAction action) {
    // The id is taken before the action, because the callback may switch the window to another
    // contract. The void row is written against the original one.
    const qint64 id = currentId();
    const bool done = runAction(action, kGuaKaoCaption, documents::server::KindAffiliation, [this](qint64 shown) {
        // The form is read again from the database, as after a save.
        setCurrentId(shown);
        ResetGuaKao(false);
    });
    // A voided contract says so in its change rows, as the contract list's batch void leaves it.
    if (done && action == DocumentAction::Void)
        documents::WriteActionChangeRow(id, QStringLiteral("作废"));
}

// The window is created on the heap, shown without blocking and returned; ShowGuaKao drops the
// pointer.
TFrmGuaKao* OpenGuaKao(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId) {
    auto* window = new TFrmGuaKao(fixNum, list, phone, plate, callId);
    window->show();
    return window;
}

void ShowGuaKao(qint64 fixNum, core::DataGrid* list, const QString& phone, const QString& plate, qint64 callId) {
    OpenGuaKao(fixNum, list, phone, plate, callId);
}

} // namespace longterm
