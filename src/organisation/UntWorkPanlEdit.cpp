/*
 * Builds the work plan dialog, whose completion_ flag is fixed at construction. That flag picks
 * the caption, which fields may be changed, which checks run, and which columns are saved under
 * which step. FormShow fills the lists, sets the defaults, loads an existing plan and then applies
 * the mode, so the mode governs the loaded values. Saving goes through SavePlan into the base
 * class's store.
 */
#include "organisation/UntWorkPanlEdit.h"

#include "core/base/UiHooks.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "organisation/WorkEditParts.h"
#include "organisation/WorkRecords.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace organisation {

using namespace workedit;

namespace {

constexpr int kPlanTypeList = 22;
constexpr int kResultList = 23;
// A new plan's due date defaults to this many days after the server time.
constexpr int kPlanDays = 30;

QVariant textValue(const QString& text) {
    return text.trimmed();
}

// Only an existing record with mode 1 is the completion step. For example, recnum 0 with mode 1
// gives false, so the caption is 工作计划添加.
bool isCompletionStep(qint64 recnum, int mode) {
    return recnum != 0 && mode == 1;
}

QString planCaption(qint64 recnum, int mode) {
    if (recnum == 0)
        return QStringLiteral("工作计划添加");
    return isCompletionStep(recnum, mode) ? QStringLiteral("工作计划完成处理") : QStringLiteral("工作计划修改");
}

} // namespace

TFrmWorkPanlEdit::TFrmWorkPanlEdit(qint64 recnum, int mode, QWidget* parent)
    : WorkRecordDialog(WorkKind::Plan, recnum, "TFrmWorkPanlEdit", planCaption(recnum, mode), parent),
      completion_(isCompletionStep(recnum, mode)) {
    JihuaCode = number_;
    PlanDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    PlanDate->setObjectName(QStringLiteral("PlanDate"));
    JihuaType = newCombo(this, "JihuaType", false);
    MailTile = core::NewLineEdit(this, "MailTile");
    BeginDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    BeginDate->setObjectName(QStringLiteral("BeginDate"));
    EndDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    DepartID = newCombo(this, "DepartID", false);
    ZherenMan = newCombo(this, "ZherenMan", true);
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setFixedHeight(50);
    ResultFlag = newCombo(this, "ResultFlag", false);
    SjWanchengDate = new core::TDateEdit(core::TDateEdit::Date, this);
    SjWanchengDate->setObjectName(QStringLiteral("SjWanchengDate"));
    ResultNote = core::NewLineEdit(this, "ResultNote");

    auto* grid = new QGridLayout;
    int row = 0;
    // Fills one row; the second label and control are placed only when c2 is not null. The 责任人 row
    // therefore leaves columns 2 and 3 empty. wide spans columns 1 to 3 with a top-aligned label.
    const auto pair = [&](const QString& l1, QWidget* c1, const QString& l2, QWidget* c2) {
        grid->addWidget(new QLabel(l1, this), row, 0, Qt::AlignRight);
        grid->addWidget(c1, row, 1);
        if (c2) {
            grid->addWidget(new QLabel(l2, this), row, 2, Qt::AlignRight);
            grid->addWidget(c2, row, 3);
        }
        ++row;
    };
    const auto wide = [&](const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(control, row, 1, 1, 3);
        ++row;
    };
    pair(QStringLiteral("计划单号"), JihuaCode, QStringLiteral("制单日期"), PlanDate);
    pair(QStringLiteral("计划类型"), JihuaType, QStringLiteral("部    门"), DepartID);
    wide(QStringLiteral("计划内容"), MailTile);
    pair(QStringLiteral("开始日期"), BeginDate, QStringLiteral("到期日期"), EndDate);
    pair(QStringLiteral("责 任 人"), ZherenMan, QString(), nullptr);
    wide(QStringLiteral("备    注"), Notes);
    pair(QStringLiteral("处理结果"), ResultFlag, QStringLiteral("完成日期"), SjWanchengDate);
    wide(QStringLiteral("处理说明"), ResultNote);

    setFields(grid);
}

TFrmWorkPanlEdit::~TFrmWorkPanlEdit() = default;

void TFrmWorkPanlEdit::FormShow() {
    core::FillSBCombo(JihuaType, kPlanTypeList);
    core::FillSBCombo(ResultFlag, kResultList);
    core::FillClientDepartCombo(DepartID, 2);
    core::FillPensonCombo(ZherenMan, -1);
    ZherenMan->setCurrentIndex(-1);
    // PlanDate and BeginDate start at the server time and EndDate kPlanDays later. A loaded plan
    // overwrites all three.
    const QDateTime now = core::GetServerDateTime();
    PlanDate->setDateTime(now);
    BeginDate->setDateTime(now);
    EndDate->setDateTime(now.addDays(kPlanDays));
    if (recnum_ != 0)
        loadPlan();
    applyMode();
    finishShow();
}

void TFrmWorkPanlEdit::loadPlan() {
    const std::optional<QVariantHash> row = loadStored();
    if (!row)
        return;
    const QVariantHash& r = *row;
    JihuaCode->setText(r.value(QStringLiteral("JihuaCode")).toString().trimmed());
    showDate(PlanDate, r.value(QStringLiteral("PlanDate")));
    showComboId(JihuaType, r.value(QStringLiteral("JihuaType")));
    MailTile->setText(r.value(QStringLiteral("MailTile")).toString());
    showDate(BeginDate, r.value(QStringLiteral("BeginDate")));
    showDate(EndDate, r.value(QStringLiteral("EndDate")));
    showComboId(DepartID, r.value(QStringLiteral("DepartID")));
    showStaff(ZherenMan, r.value(QStringLiteral("ZherenMan")).toString());
    Notes->setPlainText(r.value(QStringLiteral("Notes")).toString());
    showComboId(ResultFlag, r.value(QStringLiteral("ResultFlag")));
    showDate(SjWanchengDate, r.value(QStringLiteral("SjWanchengDate")));
    ResultNote->setText(r.value(QStringLiteral("ResultNote")).toString());
}

// In the completion step only ResultFlag, SjWanchengDate and ResultNote can change, while the
// plan's fields are disabled or read-only. Otherwise it is the reverse, so an edit never changes
// the result fields.
void TFrmWorkPanlEdit::applyMode() {
    for (QWidget* w : std::initializer_list<QWidget*>{PlanDate, JihuaType, BeginDate, EndDate, ZherenMan, DepartID})
        w->setEnabled(!completion_);
    MailTile->setReadOnly(completion_);
    Notes->setReadOnly(completion_);
    ResultFlag->setEnabled(completion_);
    SjWanchengDate->setReadOnly(!completion_);
    ResultNote->setReadOnly(!completion_);
}

bool TFrmWorkPanlEdit::checkFields() {
    const auto refuse = [](QWidget* field, const QString& text) {
        if (!text.isEmpty())
            core::ShowInfo(text);
        field->setFocus();
        return false;
    };
    if (!completion_) {
        if (core::GetComboID(JihuaType) < 0)
            return refuse(JihuaType, QStringLiteral("计划类型不能为空!"));
        if (MailTile->text().trimmed().isEmpty())
            return refuse(MailTile, QStringLiteral("计划内容不能为空!"));
        // Only the shown text must be non-empty here. A typed name that matches no item passes and
        // is resolved in SavePlan.
        if (ZherenMan->currentText().trimmed().isEmpty())
            return refuse(ZherenMan, QStringLiteral("请选择责任人!"));
        if (core::GetComboID(DepartID) <= 0 && !core::ShowsStoredValue(DepartID))
            return refuse(DepartID, QStringLiteral("请选择部门!"));
        return true;
    }
    // An empty message only moves the focus, with no message box.
    if (core::GetComboID(ResultFlag) < 0)
        return refuse(ResultFlag, QString());
    if (!SjWanchengDate->hasValue())
        return refuse(SjWanchengDate, QStringLiteral("请输入完成日期!"));
    return true;
}

bool TFrmWorkPanlEdit::SavePlan() {
    if (!checkFields())
        return false;
    WorkValues values;
    WorkSaveStep step = WorkSaveStep::Edit;
    // The completion step writes only the three result columns under the Completion step. An edit
    // writes only the plan columns.
    if (completion_) {
        step = WorkSaveStep::Completion;
        values = {{QStringLiteral("ResultFlag"), comboIdValue(ResultFlag)},
                  {QStringLiteral("ResultNote"), textValue(ResultNote->text())},
                  {QStringLiteral("SjWanchengDate"), dateValue(SjWanchengDate)}};
    } else {
        // A responsible person typed but not chosen is the operator.
        QString responsible = staffCodeOf(ZherenMan);
        // Runs when staffCodeOf finds no item for the shown text. The combo is then set to the
        // operator, showing the login name when the list lacks that code, so it shows what is
        // saved.
        if (responsible.isEmpty()) {
            responsible = core::DM_data->LoginUserID.trimmed();
            showStaff(ZherenMan, responsible);
            if (ZherenMan->currentIndex() < 0)
                ZherenMan->setEditText(core::DM_data->LoginUserName);
        }
        // An empty 制单日期 is saved as the server time.
        const QVariant planDate = PlanDate->hasValue() ? QVariant(PlanDate->dateTime()) : QVariant(core::GetServerDateTime());
        values = {{QStringLiteral("PlanDate"), planDate},
                  {QStringLiteral("JihuaType"), comboIdValue(JihuaType)},
                  {QStringLiteral("MailTile"), textValue(MailTile->text())},
                  {QStringLiteral("BeginDate"), dateValue(BeginDate)},
                  {QStringLiteral("EndDate"), dateValue(EndDate)},
                  {QStringLiteral("DepartID"), comboIdValue(DepartID)},
                  {QStringLiteral("ZherenMan"), responsible},
                  {QStringLiteral("Notes"), textValue(Notes->toPlainText())}};
    }
    return store(values, step, QStringLiteral("SavePlan"));
}

// FormShow must run before the modal run, as in the overtime dialog.
void ShowWorkPanlEdit(qint64 recnum, int mode) {
    TFrmWorkPanlEdit dialog(recnum, mode);
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace organisation
