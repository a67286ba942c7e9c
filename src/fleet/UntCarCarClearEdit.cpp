/*
 * Implements the disposal dialog for one car. The operator picks or types a plate; LookupPlate
 * finds the car, and LoadVehicle fills the read-only car fields. LoadVehicle also remembers the
 * car's Recnum, plate and row version, and shows the stored disposal when the car is already
 * disposed. SaveDisposal validates the disposal fields, makes sure the typed plate is the loaded
 * car, saves with the remembered version and then broadcasts carsChanged. ShowCarCarClearEdit runs
 * the dialog modally and reports whether anything was saved.
 */
#include "fleet/UntCarCarClearEdit.h"

#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "fleet/CarEvents.h"
#include "fleet/CarRecord.h"
#include "fleet/FixPmxhSelect.h"
#include "fleet/PlateText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fleet {

namespace {

const QString kCaption = QStringLiteral("车辆清理信息");

// A missing amount gives empty text, so an unset price shows a blank field rather than zero.
QString moneyText(const std::optional<Money>& m) {
    return m ? m->toPlainText() : QString();
}

// A negative id from GetComboID becomes nullopt, which SaveDisposal treats as a missing entry.
std::optional<int> comboId(const QComboBox* combo) {
    const int id = core::GetComboID(combo);
    return id >= 0 ? std::optional<int>(id) : std::nullopt;
}

} // namespace

// Builds the three group boxes and the buttons. The combos are filled, and recnum is loaded, only
// in FormShow, so FormShow must run before the dialog is shown.
TFrmCarCarClearEdit::TFrmCarCarClearEdit(qint64 recnum, QWidget* parent) : QDialog(parent), recnum_(recnum) {
    setObjectName(QStringLiteral("TFrmCarCarClearEdit"));
    setWindowTitle(kCaption);

    // Small factories: each creates a child control with an object name and sets whether it can be
    // edited.
    const auto lineEdit = [this](QLineEdit*& e, const char* name, bool readOnly) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
    };
    const auto combo = [this](QComboBox*& c, const char* name, bool enabled) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEnabled(enabled);
    };
    const auto dateEdit = [this](core::TDateEdit*& e, const char* name, bool readOnly) {
        e = new core::TDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
    };

    // 查询条件>>
    auto* queryBox = new QGroupBox(QStringLiteral("查询条件>>"), this);
    lineEdit(edtCarCPH, "edtCarCPH", false);
    btnQuery = core::NewPushButton(queryBox, "btnQuery", QStringLiteral("查询"));
    auto* ql = new QHBoxLayout(queryBox);
    ql->addWidget(new QLabel(QStringLiteral("车 牌 号"), queryBox));
    ql->addWidget(edtCarCPH, 1);
    ql->addWidget(btnQuery);

    // 车辆信息>>: shown only.
    auto* carBox = new QGroupBox(QStringLiteral("车辆信息>>"), this);
    lineEdit(edtCarName, "edtCarName", true);
    combo(cbCarType, "cbCarType", false);
    combo(cbCarYanse, "cbCarYanse", false);
    combo(cbRanyouType, "cbRanyouType", false);
    combo(cbDepartID, "cbDepartID", false);
    lineEdit(edtCarPailiang, "edtCarPailiang", true);
    lineEdit(edtXingshiCode, "edtXingshiCode", true);
    lineEdit(edtYunyingCode, "edtYunyingCode", true);
    lineEdit(edtFadongCode, "edtFadongCode", true);
    lineEdit(edtDipanCode, "edtDipanCode", true);
    lineEdit(edtChejiaCode, "edtChejiaCode", true);
    lineEdit(edtCarPmtype, "edtCarPmtype", true);
    lineEdit(edtLichen, "edtLichen", true);
    lineEdit(edtBaoxianCode, "edtBaoxianCode", true);
    lineEdit(edtBaoxianGs, "edtBaoxianGs", true);
    lineEdit(edtBuyPrice, "edtBuyPrice", true);
    dateEdit(edtBuyDate, "edtBuyDate", true);
    dateEdit(edtInPutDate, "edtInPutDate", true);
    dateEdit(edtNextBaoyangDate, "edtNextBaoyangDate", true);
    dateEdit(edtYearCheckDaoqiDate, "edtYearCheckDaoqiDate", true);
    dateEdit(edtBaoxianDaoqiDate, "edtBaoxianDaoqiDate", true);
    auto* cl = new QGridLayout(carBox);
    const std::pair<const char16_t*, QWidget*> carFields[] = {
        {u"车辆名称", edtCarName},       {u"车辆类型", cbCarType},          {u"车辆颜色", cbCarYanse},
        {u"油电类型", cbRanyouType},     {u"所属部门", cbDepartID},         {u"车辆排量", edtCarPailiang},
        {u"行驶证号", edtXingshiCode},   {u"运营证号", edtYunyingCode},     {u"发动机号", edtFadongCode},
        {u"底盘编号", edtDipanCode},     {u"车架编号", edtChejiaCode},      {u"车辆厂家", edtCarPmtype},
        {u"车辆里程", edtLichen},        {u"保险单号", edtBaoxianCode},     {u"保险公司", edtBaoxianGs},
        {u"购车金额", edtBuyPrice},      {u"购车日期", edtBuyDate},         {u"登记日期", edtInPutDate},
        {u"下次保养", edtNextBaoyangDate}, {u"年检到期", edtYearCheckDaoqiDate}, {u"保险到期", edtBaoxianDaoqiDate},
    };
    // Three label/control pairs per grid row: entry i goes to row i / 3, with its label in column
    // (i % 3) * 2. Entry 4 (所属部门) therefore lands in row 1, columns 2 and 3.
    int i = 0;
    for (const auto& [label, control] : carFields) {
        cl->addWidget(new QLabel(QString::fromUtf16(label), carBox), i / 3, (i % 3) * 2, Qt::AlignRight);
        cl->addWidget(control, i / 3, (i % 3) * 2 + 1);
        ++i;
    }

    // 清理信息>>
    auto* clearBox = new QGroupBox(QStringLiteral("清理信息>>"), this);
    lineEdit(edtChuliName, "edtChuliName", false);
    combo(cbChuliFlag, "cbChuliFlag", true);
    combo(cbChuliDepartID, "cbChuliDepartID", true);
    combo(cbChuliMan, "cbChuliMan", true);
    dateEdit(edtChuliDate, "edtChuliDate", false);
    edtChuliMoneys = new core::TMoneyEdit(this);
    edtChuliMoneys->setObjectName(QStringLiteral("edtChuliMoneys"));
    memChuliNote = new QPlainTextEdit(this);
    memChuliNote->setObjectName(QStringLiteral("memChuliNote"));
    memChuliNote->setTabChangesFocus(true);
    memChuliNote->setFixedHeight(60);
    auto* dl = new QGridLayout(clearBox);
    const std::pair<const char16_t*, QWidget*> clearFields[] = {
        {u"单位个人", edtChuliName}, {u"清理方式", cbChuliFlag},   {u"处理部门", cbChuliDepartID},
        {u"处理人员", cbChuliMan},   {u"清理日期", edtChuliDate}, {u"处理金额", edtChuliMoneys},
    };
    // The six disposal entries fill rows 0 and 1, so the note takes row 2, spanning control
    // columns 1 to 5 after its label.
    i = 0;
    for (const auto& [label, control] : clearFields) {
        dl->addWidget(new QLabel(QString::fromUtf16(label), clearBox), i / 3, (i % 3) * 2, Qt::AlignRight);
        dl->addWidget(control, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    dl->addWidget(new QLabel(QStringLiteral("清理说明"), clearBox), 2, 0, Qt::AlignRight | Qt::AlignTop);
    dl->addWidget(memChuliNote, 2, 1, 1, 5);

    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnSavePrint = core::NewPushButton(this, "btnSavePrint", QStringLiteral("保存|打印"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    QHBoxLayout* bl = core::RightButtonRow({btnSave, btnSavePrint, btnClose});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(queryBox);
    layout->addWidget(carBox);
    layout->addWidget(clearBox);
    layout->addLayout(bl);

    // The picker lists usable cars. A chosen plate is looked up at once, which loads the car and
    // its disposal.
    InstallFixPmxhSelect(edtCarCPH, 540, [this](const QString&) { LookupPlate(); });
    // Typing a plate and then leaving the edit also looks it up; plateLeft filters out lookups
    // that are not needed.
    connect(edtCarCPH, &QLineEdit::editingFinished, this, &TFrmCarCarClearEdit::plateLeft);
    connect(btnQuery, &QPushButton::clicked, this, [this] { LookupPlate(); });
    connect(btnSave, &QPushButton::clicked, this, &TFrmCarCarClearEdit::btnSaveClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &TFrmCarCarClearEdit::btnSavePrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

// The leave entry is written only when FormShow logged an entry, so entries and leaves stay
// paired.
TFrmCarCarClearEdit::~TFrmCarCarClearEdit() {
    if (entryLogged_)
        core::LogFormLeft(kCaption);
}

// The combos are filled before LoadVehicle so its SelectStored calls find their items. The
// operator, today's date and the operator's department are set first, so a disposed car's stored
// disposal replaces them while a usable car keeps them.
void TFrmCarCarClearEdit::FormShow() {
    core::FillSBCombo(cbCarType, kDictCarType);
    core::FillSBCombo(cbCarYanse, kDictCarColour, true);
    core::FillSBCombo(cbRanyouType, kDictFuel);
    core::FillSBCombo(cbChuliFlag, kDictDisposalWay);
    core::FillClientDepartCombo(cbDepartID, 2);
    core::FillClientDepartCombo(cbChuliDepartID, 2);
    fillStaff();
    core::SelectComboCode(cbChuliMan, core::DM_data->LoginUserID);
    edtChuliDate->setDate(db::localToday());
    cbChuliDepartID->setCurrentIndex(core::FindComboID(cbChuliDepartID, core::DM_data->LoginDepartID));
    if (recnum_ != 0)
        LoadVehicle(recnum_);
    // The entry is logged only once, even if FormShow runs again.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(kCaption);
    }
    btnSavePrint->setEnabled(core::HasRight(400204));
}

void TFrmCarCarClearEdit::fillStaff() {
    // The information staff on duty, and the operator himself: an operator without a staff
    // record (ADMIN on a new installation) can still record a disposal he handles.
    core::FillPensonCombo(cbChuliMan, 3);
    const QString self = core::DM_data->LoginUserID.trimmed();
    // Nothing is added when there is no login id or when the operator is already in the list.
    if (self.isEmpty() || cbChuliMan->findData(self, core::kComboCodeRole) >= 0)
        return;
    const QString name = core::DM_data->LoginUserName.trimmed();
    // The entry shows the login name, or the id when the name is blank, and carries the id as its
    // code.
    cbChuliMan->addItem(name.isEmpty() ? self : name);
    cbChuliMan->setItemData(cbChuliMan->count() - 1, self, core::kComboCodeRole);
    // Leaves the combo unselected; FormShow then selects the operator by code.
    cbChuliMan->setCurrentIndex(-1);
}

// Runs on editingFinished, which also fires when focus moves into the picker. An empty edit also
// skips the lookup.
void TFrmCarCarClearEdit::plateLeft() {
    // Leaving the edit for the picker, or with the car already loaded, looks nothing up.
    if (edtCarCPH->findChild<TCarPicker*>())
        return;
    const QString plate = NormalizePlate(edtCarCPH->text());
    if (plate.isEmpty() || (recnum_ != 0 && plate == loadedPlate_))
        return;
    LookupPlate();
}

// Returns true only when a car was found and LoadVehicle ran. Empty input returns false silently,
// a database error is logged, and a missing car is reported.
bool TFrmCarCarClearEdit::LookupPlate() {
    const QString plate = NormalizePlate(edtCarCPH->text());
    if (plate.isEmpty())
        return false;
    std::optional<qint64> found;
    try {
        // The plate is normalized first, so full-width or lower-case spellings find the same car.
        found = CarData::findByPlate(core::DM_data->conn(), plate, true);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarCarClearEdit"), QStringLiteral("LookupPlate"), plate);
        return false;
    }
    if (!found) {
        core::ShowInfo(QStringLiteral("请重新输入，你输入的信息不存在.."));
        return false;
    }
    LoadVehicle(*found);
    return true;
}

// Clears only the car fields; the disposal entries are left as they are.
void TFrmCarCarClearEdit::clearVehicle() {
    for (QLineEdit* e : {edtCarName, edtCarPailiang, edtXingshiCode, edtYunyingCode, edtFadongCode, edtDipanCode,
                         edtChejiaCode, edtCarPmtype, edtLichen, edtBaoxianCode, edtBaoxianGs, edtBuyPrice})
        e->clear();
    for (core::TDateEdit* e : {edtBuyDate, edtInPutDate, edtNextBaoyangDate, edtYearCheckDaoqiDate, edtBaoxianDaoqiDate})
        e->clearValue();
    for (QComboBox* c : {cbCarType, cbCarYanse, cbRanyouType, cbDepartID})
        c->setCurrentIndex(-1);
}

// Reads the car and the disposal before touching the form, so a database error leaves the form
// unchanged. If either record is missing, the car fields are cleared and recnum_, loadedPlate_ and
// loadedVersion_ are reset, so the next save looks the plate up again.
void TFrmCarCarClearEdit::LoadVehicle(qint64 recnum) {
    std::optional<CarRecord> car;
    std::optional<CarDisposal> disposal;
    try {
        car = CarData::load(core::DM_data->conn(), recnum);
        if (car)
            disposal = CarDisposalData::load(core::DM_data->conn(), recnum);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarCarClearEdit"), QStringLiteral("LoadVehicle"), QString::number(recnum));
        return;
    }
    clearVehicle();
    if (!car || !disposal) {
        recnum_ = 0;
        loadedPlate_.clear();
        loadedVersion_ = 0;
        return;
    }
    const CarRecord& r = *car;
    recnum_ = r.Recnum;
    loadedPlate_ = r.CarCPH.trimmed();
    // The save checks against the row version read here; each successful save replaces it with the
    // version it returns.
    loadedVersion_ = r.RowVersion;
    edtCarCPH->setText(loadedPlate_);
    edtCarName->setText(r.CarName);
    core::SelectStoredID(cbCarType, r.CarType);
    core::SelectStoredText(cbCarYanse, r.CarYanse);
    core::SelectStoredID(cbRanyouType, r.RanyouType);
    core::SelectStoredID(cbDepartID, r.DepartID);
    edtCarPailiang->setText(r.CarPailiang);
    edtXingshiCode->setText(r.XingshiCode);
    edtYunyingCode->setText(r.YunyingCode);
    edtFadongCode->setText(r.FadongCode);
    edtDipanCode->setText(r.DipanCode);
    edtChejiaCode->setText(r.ChejiaCode);
    edtCarPmtype->setText(r.CarPmtype);
    // Lichen is optional; no value shows an empty field rather than 0.
    edtLichen->setText(r.Lichen ? QString::number(*r.Lichen) : QString());
    edtBaoxianCode->setText(r.BaoxianCode);
    edtBaoxianGs->setText(r.BaoxianGs);
    edtBuyPrice->setText(moneyText(r.BuyPrice));
    edtBuyDate->setDate(r.BuyDate);
    edtInPutDate->setDate(r.InPutDate);
    edtNextBaoyangDate->setDate(r.NextBaoyangDate);
    edtYearCheckDaoqiDate->setDate(r.YearCheckDaoqiDate);
    edtBaoxianDaoqiDate->setDate(r.BaoxianDaoqiDate);

    // A disposed car shows its disposal to be edited; for a usable car the operator's entries
    // (or the opening defaults) stay.
    if (r.CarFlag & 1)
        showDisposal(*disposal);
}

void TFrmCarCarClearEdit::showDisposal(const CarDisposal& d) {
    edtChuliName->setText(d.ChuliName);
    core::SelectStoredID(cbChuliFlag, d.ChuliFlag);
    core::SelectStoredID(cbChuliDepartID, d.ChuliDepartID);
    core::SelectStoredCode(cbChuliMan, d.ChuliMan);
    edtChuliDate->setDate(d.ChuliDate);
    edtChuliMoneys->setText(moneyText(d.ChuliMoneys));
    memChuliNote->setPlainText(d.ChuliNote);
}

// Reads the disposal entries as stored values: nullopt for an unselected combo, an empty ChuliMan
// code when no staff is chosen, and the amount through parseCarMoney.
CarDisposal TFrmCarCarClearEdit::ReadDisposal() const {
    CarDisposal d;
    d.ChuliFlag = comboId(cbChuliFlag);
    d.ChuliDepartID = comboId(cbChuliDepartID);
    const int man = cbChuliMan->currentIndex();
    d.ChuliMan = man >= 0 ? cbChuliMan->itemData(man, core::kComboCodeRole).toString().trimmed() : QString();
    d.ChuliName = edtChuliName->text().trimmed();
    d.ChuliDate = edtChuliDate->date();
    d.ChuliMoneys = parseCarMoney(edtChuliMoneys->text());
    d.ChuliNote = memChuliNote->toPlainText().trimmed();
    return d;
}

// The checks run in form order and stop at the first failure, focusing the field at fault. Only
// after they pass is the car checked and the disposal saved with the loaded row version.
bool TFrmCarCarClearEdit::SaveDisposal() {
    if (!core::CheckNumberEdits(this))
        return false;
    const auto fail = [](const QString& text, QWidget* field) {
        core::ShowInfo(text);
        field->setFocus();
        return false;
    };
    const QString plate = NormalizePlate(edtCarCPH->text());
    if (plate.isEmpty())
        return fail(QStringLiteral("车牌号不能为空!"), edtCarCPH);
    if (comboId(cbChuliFlag) == std::nullopt)
        return fail(core::RequiredDictionaryText(cbChuliFlag, QStringLiteral("清理方式"), QStringLiteral("清理方式不能为空!")),
                    cbChuliFlag);
    if (comboId(cbChuliDepartID) == std::nullopt)
        return fail(QStringLiteral("处理部门不能为空!"), cbChuliDepartID);
    // A staff entry must be selected, and it must show a name.
    if (cbChuliMan->currentIndex() < 0 || cbChuliMan->currentText().trimmed().isEmpty())
        return fail(QStringLiteral("处理人员不能为空!"), cbChuliMan);
    // An empty disposal date defaults to the server's date, not the workstation's.
    if (!edtChuliDate->hasValue())
        edtChuliDate->setDate(core::GetServerDateTime().date());
    // The plate typed must be the car loaded; otherwise look it up first.
    if (recnum_ == 0 || plate != loadedPlate_) {
        // A plate that is not loaded yet is looked up here. If that car is already disposed,
        // LoadVehicle shows its stored disposal, and ReadDisposal below then saves those values.
        if (!LookupPlate())
            return false;
    }
    try {
        // save returns the new row version; keeping it lets a second save in this dialog pass the
        // version now stored.
        loadedVersion_ = CarDisposalData::save(core::DM_data->conn(), recnum_, loadedVersion_, ReadDisposal(),
                                               core::DM_data->LoginUserID, core::GetServerDateTime());
    } catch (const db::Refused& r) {
        // Disposed, restored, changed or deleted on another workstation meanwhile: nothing saved,
        // the input stays.
        core::ShowInfo(r.message());
        return false;
    } catch (const db::Error&) {
        // Other database errors show a generic message, and the entries stay for another try.
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, kCaption, QStringLiteral("车辆清理信息 车牌号：") + loadedPlate_);
    // saved_ is what ShowCarCarClearEdit returns.
    saved_ = true;
    // The disposal list and other car windows re-read through CarEvents.
    emit CarEvents::instance().carsChanged();
    return true;
}

void TFrmCarCarClearEdit::btnSaveClick() {
    if (SaveDisposal())
        accept();
}

// Prints only after a successful save, keyed as print kind 0 by loadedPlate_, the plate of the car
// just saved; the dialog closes after printing.
void TFrmCarCarClearEdit::btnSavePrintClick() {
    if (!SaveDisposal())
        return;
    core::InstallShippedReports();
    core::PrintDanju(loadedPlate_, 0);
    accept();
}

// recnum 0 opens an empty form. FormShow runs before the modal loop to fill the combos and load
// the car. Returns true when a save succeeded.
bool ShowCarCarClearEdit(qint64 recnum) {
    TFrmCarCarClearEdit dialog(recnum);
    dialog.FormShow();
    ui::execDialog(dialog);
    return dialog.saved();
}

} // namespace fleet
