/*
 * Builds the overtime and leave dialog on top of WorkRecordDialog. The constructor creates the
 * fields and lays them out two per row. FormShow fills the lists and sets the defaults, loads the
 * stored record when recnum is not 0, and ends in finishShow. SaveRecord runs checkFields, gathers
 * every column into WorkValues and passes them to store with the Edit step. ShowWorkKaoheEdit
 * calls these in the order the dialog needs: construction, FormShow, then the modal run.
 */
#include "organisation/UntWorkKaoheEdit.h"

#include "core/base/UiHooks.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Money.h"
#include "organisation/WorkEditParts.h"
#include "organisation/WorkRecords.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

namespace organisation {

using namespace workedit;

namespace {

// List numbers passed to FillSBCombo to fill the time slot and day type combos.
constexpr int kTimeList = 24;
constexpr int kDayTypeList = 25;
// 加班 is added first to InoutType, so index 0 is overtime. The stored InoutType column holds this
// index.
constexpr int kOvertime = 0;

// Text that IsCurrency rejects gives a null QVariant typed as a string rather than a Money, so the
// column is written as NULL.
QVariant moneyValue(const core::TMoneyEdit* edit) {
    const std::optional<Money> m = core::IsCurrency(edit->text()) ? edit->money() : std::nullopt;
    if (!m)
        return QVariant(QMetaType(QMetaType::QString));
    return QVariant::fromValue(*m);
}

// The stored value is converted by Money::fromDb and shown as is.
void showMoney(core::TMoneyEdit* edit, const QVariant& stored) {
    edit->setMoney(Money::fromDb(stored));
}

} // namespace

// The caption ends in 添加 for recnum 0 and 修改 otherwise. Danhao is the base class's read-only
// number field, so it joins this grid as the first slot.
TFrmWorkKaoheEdit::TFrmWorkKaoheEdit(qint64 recnum, QWidget* parent)
    : WorkRecordDialog(WorkKind::Kaohe, recnum, "TFrmWorkKaoheEdit",
                       QStringLiteral("加班请假") + (recnum == 0 ? QStringLiteral("添加") : QStringLiteral("修改")), parent) {
    Danhao = number_;
    InoutType = newCombo(this, "InoutType", false);
    InoutType->addItems({QStringLiteral("加班"), QStringLiteral("请假")});
    DanDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    DanDate->setObjectName(QStringLiteral("DanDate"));
    WorkDayType = newCombo(this, "WorkDayType", false);
    WorkTimeDuan = newCombo(this, "WorkTimeDuan", false);
    C_code = newCombo(this, "C_code", true);
    DepartID = newCombo(this, "DepartID", false);
    BeginDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    BeginDate->setObjectName(QStringLiteral("BeginDate"));
    EndDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    HourAmount = new core::TMoneyEdit(this);
    HourAmount->setObjectName(QStringLiteral("HourAmount"));
    BuZhuMoneys = new core::TMoneyEdit(this);
    BuZhuMoneys->setObjectName(QStringLiteral("BuZhuMoneys"));
    KouMoneys = new core::TMoneyEdit(this);
    KouMoneys->setObjectName(QStringLiteral("KouMoneys"));
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setFixedHeight(50);

    auto* grid = new QGridLayout;
    int slot = 0;
    // Slot n goes to row n/2, with its label in column (n%2)*2 and the control beside it. For
    // example, slot 5 (C_code) lands in row 2, with the label in column 2 and the control in
    // column 3.
    const auto place = [&](const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), slot / 2, (slot % 2) * 2, Qt::AlignRight);
        grid->addWidget(control, slot / 2, (slot % 2) * 2 + 1);
        ++slot;
    };
    place(QStringLiteral("考核单号"), Danhao);
    place(QStringLiteral("加班请假"), InoutType);
    place(QStringLiteral("发生日期"), DanDate);
    place(QStringLiteral("工作日类型"), WorkDayType);
    place(QStringLiteral("工作时段"), WorkTimeDuan);
    place(QStringLiteral("加班请假人"), C_code);
    place(QStringLiteral("部    门"), DepartID);
    place(QStringLiteral("开始时间"), BeginDate);
    place(QStringLiteral("结束时间"), EndDate);
    place(QStringLiteral("发生小时"), HourAmount);
    place(QStringLiteral("补助金额"), BuZhuMoneys);
    place(QStringLiteral("扣款金额"), KouMoneys);
    // With 12 slots placed, (12+1)/2 gives row 6, the row after the last pair. The +1 rounds up,
    // so an odd count would not overwrite a half-filled row. Notes then spans columns 1 to 3.
    const int notesRow = (slot + 1) / 2;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), notesRow, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Notes, notesRow, 1, 1, 3);

    setFields(grid);
}

TFrmWorkKaoheEdit::~TFrmWorkKaoheEdit() = default;

// The lists are filled before loadRecord so showComboId and showStaff can find stored items. The
// defaults (no person, overtime, server time) apply to a new record and are overwritten by a load.
// finishShow comes last so the shown state counts as saved input.
void TFrmWorkKaoheEdit::FormShow() {
    core::FillSBCombo(WorkDayType, kDayTypeList);
    core::FillSBCombo(WorkTimeDuan, kTimeList);
    core::FillClientDepartCombo(DepartID, 2);
    core::FillPensonCombo(C_code, -1, true);
    C_code->setCurrentIndex(-1);
    InoutType->setCurrentIndex(kOvertime);
    DanDate->setDateTime(core::GetServerDateTime());
    if (recnum_ != 0)
        loadRecord();
    finishShow();
}

// When loadStored yields nothing, the fields keep the defaults FormShow set.
void TFrmWorkKaoheEdit::loadRecord() {
    const std::optional<QVariantHash> row = loadStored();
    if (!row)
        return;
    const QVariantHash& r = *row;
    Danhao->setText(r.value(QStringLiteral("Danhao")).toString().trimmed());
    const QVariant type = r.value(QStringLiteral("InoutType"));
    // A NULL or 0 type shows 加班; any other value shows 请假.
    InoutType->setCurrentIndex(type.isNull() || type.toInt() == kOvertime ? 0 : 1);
    showDate(DanDate, r.value(QStringLiteral("DanDate")));
    showComboId(WorkDayType, r.value(QStringLiteral("WorkDayType")));
    showComboId(WorkTimeDuan, r.value(QStringLiteral("WorkTimeDuan")));
    showStaff(C_code, r.value(QStringLiteral("C_code")).toString());
    showComboId(DepartID, r.value(QStringLiteral("DepartID")));
    showDate(BeginDate, r.value(QStringLiteral("BeginDate")));
    showDate(EndDate, r.value(QStringLiteral("EndDate")));
    showMoney(HourAmount, r.value(QStringLiteral("HourAmount")));
    showMoney(BuZhuMoneys, r.value(QStringLiteral("BuZhuMoneys")));
    showMoney(KouMoneys, r.value(QStringLiteral("KouMoneys")));
    Notes->setPlainText(r.value(QStringLiteral("Notes")).toString());
}

// Stops at the first failing field, showing its message and moving the focus there. Only overtime
// requires a time slot and a day type. The number edits are checked last.
bool TFrmWorkKaoheEdit::checkFields() {
    const auto refuse = [](QWidget* field, const QString& text) {
        core::ShowInfo(text);
        field->setFocus();
        return false;
    };
    if (staffCodeOf(C_code).isEmpty())
        return refuse(C_code, QStringLiteral("请选择加班请假人!"));
    // A department passes when its id is above 0 or when the combo still shows a stored value.
    if (core::GetComboID(DepartID) <= 0 && !core::ShowsStoredValue(DepartID))
        return refuse(DepartID, QStringLiteral("请选择部门!"));
    if (!BeginDate->hasValue())
        return refuse(BeginDate, QStringLiteral("请输入开始时间!"));
    if (!EndDate->hasValue())
        return refuse(EndDate, QStringLiteral("请输入结束时间!"));
    if (HourAmount->text().trimmed().isEmpty())
        return refuse(HourAmount, QStringLiteral("请输入发生小时!"));
    if (InoutType->currentIndex() == kOvertime) {
        if (core::GetComboID(WorkTimeDuan) < 0)
            return refuse(WorkTimeDuan, QStringLiteral("加班，必须选择工作时段!"));
        if (core::GetComboID(WorkDayType) < 0)
            return refuse(WorkDayType, QStringLiteral("加班，必须选择工作日类型!"));
    }
    return core::CheckNumberEdits(this);
}

bool TFrmWorkKaoheEdit::SaveRecord() {
    if (!checkFields())
        return false;
    // An empty 发生日期 is saved as the server time.
    const QVariant danDate = DanDate->hasValue() ? QVariant(DanDate->dateTime()) : QVariant(core::GetServerDateTime());
    // std::max turns index -1 into 0, so no selection saves as overtime. comboIdValue saves NULL
    // for no item or id 0.
    const WorkValues values = {
        {QStringLiteral("InoutType"), std::max(InoutType->currentIndex(), 0)},
        {QStringLiteral("DanDate"), danDate},
        {QStringLiteral("WorkDayType"), comboIdValue(WorkDayType)},
        {QStringLiteral("WorkTimeDuan"), comboIdValue(WorkTimeDuan)},
        {QStringLiteral("C_code"), staffCodeOf(C_code)},
        {QStringLiteral("DepartID"), comboIdValue(DepartID)},
        {QStringLiteral("BeginDate"), dateValue(BeginDate)},
        {QStringLiteral("EndDate"), dateValue(EndDate)},
        {QStringLiteral("HourAmount"), moneyValue(HourAmount)},
        {QStringLiteral("BuZhuMoneys"), moneyValue(BuZhuMoneys)},
        {QStringLiteral("KouMoneys"), moneyValue(KouMoneys)},
        {QStringLiteral("Notes"), Notes->toPlainText().trimmed()},
    };
    return store(values, WorkSaveStep::Edit, QStringLiteral("SaveRecord"));
}

// The dialog lives on the stack. FormShow must run before execDialog shows it.
void ShowWorkKaoheEdit(qint64 recnum) {
    TFrmWorkKaoheEdit dialog(recnum);
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace organisation
