/*
 * Gathers the attributes chosen in this dialog into one StaffBatchEdit and applies it to each
 * person of a department. Each value row pairs a tick box with a money edit, and each flag row
 * pairs a value box with a 修改此项 box. Any tick box toggling reruns updateEnabled, which keeps
 * inputs and the driver group enabled to match the boxes. On 确认, editFromControls builds the edit,
 * and BtnOKClick runs it over people_ through core::ActOnRows with allOrNone set. It then reports
 * an exception, a stale list or success, and only success accepts the dialog.
 */
#include "organisation/UntPensonPlEdit.h"

#include "core/widgets/FormControls.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "core/base/OperationLog.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace organisation {

namespace {

// An item counts as chosen only when its box is both enabled and ticked, so the driver boxes drop
// out while GroupDriver is disabled. The value is taken only for valid currency text, rounded to
// two places (3.456 gives 3.46); otherwise a chosen item keeps StaffBatchEdit's default value.
StaffBatchEdit::Amount amountItem(const QCheckBox* box, const QLineEdit* edit) {
    StaffBatchEdit::Amount a;
    a.chosen = box->isEnabled() && box->isChecked();
    const QString text = edit->text().trimmed();
    if (a.chosen && core::IsCurrency(text))
        a.value = Money::parse(text)->roundedTo2();
    return a;
}

// Built from whether 修改此项 is ticked first, then the value box's state; the value box is read even
// while it is disabled.
StaffBatchEdit::Flag flagItem(const QCheckBox* edit, const QCheckBox* value) {
    return {edit->isChecked(), value->isChecked()};
}

} // namespace

TFrmPensonPlEdit::TFrmPensonPlEdit(int departId, const QString& departName, std::vector<core::ListRow> people,
                                   QWidget* parent)
    : QDialog(parent), departId_(departId), departName_(departName), people_(std::move(people)) {
    setObjectName(QStringLiteral("TFrmPensonPlEdit"));
    setWindowTitle(QStringLiteral("人员属性批量修改"));

    auto* values = new QGroupBox(QStringLiteral("修改数值"), this);
    auto* valueGrid = new QGridLayout(values);
    // Parent and grid are parameters so the same helper fills both the value group and the driver
    // group; the box and edit are taken by reference so the member pointers themselves get set.
    const auto valueRow = [](QWidget* parent, QGridLayout* grid, int row, QCheckBox*& box, const char* boxName,
                             const QString& caption, core::TMoneyEdit*& edit, const char* editName) {
        box = core::named(new QCheckBox(caption, parent), boxName);
        edit = core::named(new core::TMoneyEdit(parent), editName);
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1);
    };
    valueRow(values, valueGrid, 0, ChkBasicSalary, "ChkBasicSalary", QStringLiteral("基本工资"), EdtBasicSalary,
             "EdtBasicSalary");
    valueRow(values, valueGrid, 1, ChkOntherM, "ChkOntherM", QStringLiteral("其他补贴"), EdtOntherM, "EdtOntherM");
    valueRow(values, valueGrid, 2, ChkYwtc, "ChkYwtc", QStringLiteral("业务提成"), EdtYwtc, "EdtYwtc");

    GroupDriver = core::named(new QGroupBox(QStringLiteral("驾驶员"), this), "GroupDriver");
    auto* driverGrid = new QGridLayout(GroupDriver);
    valueRow(GroupDriver, driverGrid, 0, ChkJiashiticheng, "ChkJiashiticheng", QStringLiteral("驾驶提成"),
             EdtJiashiticheng, "EdtJiashiticheng");
    valueRow(GroupDriver, driverGrid, 1, ChkDayMoney, "ChkDayMoney", QStringLiteral("每日补贴"), EdtDayMoney,
             "EdtDayMoney");
    ChkTicheng = core::named(new QCheckBox(QStringLiteral("提成方式"), GroupDriver), "ChkTicheng");
    CBTicheng = core::named(new QComboBox(GroupDriver), "CBTicheng");
    // editFromControls stores the current index of this list as TichengFlag, so the order of these
    // items is the stored code and must not be changed.
    CBTicheng->addItems({QStringLiteral("按租赁费提成"), QStringLiteral("按代驾费提成"), QStringLiteral("按每日补贴"),
                         QStringLiteral("按补贴和租赁费提成"), QStringLiteral("按补贴和代驾费提成")});
    CBTicheng->setCurrentIndex(0);
    driverGrid->addWidget(ChkTicheng, 2, 0);
    driverGrid->addWidget(CBTicheng, 2, 1);

    auto* flags = new QGroupBox(QStringLiteral("人员属性"), this);
    auto* flagGrid = new QGridLayout(flags);
    // Column 0 holds the value box that is written, and column 1 holds the 修改此项 box that decides
    // whether it is written at all.
    const auto flagRow = [flags, flagGrid](int row, QCheckBox*& value, const char* valueName, const QString& caption,
                                           QCheckBox*& edit, const char* editName) {
        value = core::named(new QCheckBox(caption, flags), valueName);
        edit = core::named(new QCheckBox(QStringLiteral("修改此项"), flags), editName);
        flagGrid->addWidget(value, row, 0);
        flagGrid->addWidget(edit, row, 1);
    };
    flagRow(0, ChkDriver, "ChkDriver", QStringLiteral("驾驶员"), ChkDriverEdit, "ChkDriverEdit");
    flagRow(1, ChkOperator, "ChkOperator", QStringLiteral("系统操作员"), ChkOperatorEdit, "ChkOperatorEdit");
    flagRow(2, ChkSalesman, "ChkSalesman", QStringLiteral("业务员"), ChkSalesmanEdit, "ChkSalesmanEdit");
    flagRow(3, ChkFinance, "ChkFinance", QStringLiteral("财务人员"), ChkFinanceEdit, "ChkFinanceEdit");
    flagRow(4, ChkInformation, "ChkInformation", QStringLiteral("信息人员"), ChkInformationEdit, "ChkInformationEdit");
    flagRow(5, ChkOther, "ChkOther", QStringLiteral("其他人员"), ChkOtherEdit, "ChkOtherEdit");
    flagRow(6, ChkStopped, "ChkStopped", QStringLiteral("人员停用"), ChkStoppedEdit, "ChkStoppedEdit");

    BtnOK = core::named(new QPushButton(QStringLiteral("确认"), this), "BtnOK");
    // Auto-default is off on both buttons so that Enter, which InstallEnterNavigation handles,
    // does not press 确认 or 取消.
    BtnOK->setAutoDefault(false);
    BtnCancel = core::named(new QPushButton(QStringLiteral("取消"), this), "BtnCancel");
    BtnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* left = new QVBoxLayout;
    left->addWidget(values);
    left->addWidget(GroupDriver);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(flags);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Runs after every box exists. It also covers the value boxes, so ticking 驾驶员 re-evaluates
    // GroupDriver at once.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, &TFrmPensonPlEdit::updateEnabled);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmPensonPlEdit::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    // Nothing is ticked yet, so every input and the driver group start disabled.
    updateEnabled();
}

void TFrmPensonPlEdit::updateEnabled() {
    const std::pair<QCheckBox*, QWidget*> pairs[] = {
        {ChkBasicSalary, EdtBasicSalary}, {ChkOntherM, EdtOntherM},     {ChkYwtc, EdtYwtc},
        {ChkJiashiticheng, EdtJiashiticheng}, {ChkDayMoney, EdtDayMoney}, {ChkTicheng, CBTicheng},
        {ChkDriverEdit, ChkDriver},       {ChkOperatorEdit, ChkOperator}, {ChkSalesmanEdit, ChkSalesman},
        {ChkFinanceEdit, ChkFinance},     {ChkInformationEdit, ChkInformation}, {ChkOtherEdit, ChkOther},
        {ChkStoppedEdit, ChkStopped},
    };
    for (const auto& [box, input] : pairs)
        input->setEnabled(box->isChecked());
    // Follows the 驾驶员 value, not its 修改此项 box. A disabled group also disables its tick boxes,
    // which amountItem then treats as not chosen.
    GroupDriver->setEnabled(ChkDriver->isChecked());
}

StaffBatchEdit TFrmPensonPlEdit::editFromControls() const {
    StaffBatchEdit e;
    e.BasicSalary = amountItem(ChkBasicSalary, EdtBasicSalary);
    e.OntherM = amountItem(ChkOntherM, EdtOntherM);
    e.ywtc = amountItem(ChkYwtc, EdtYwtc);
    // The driver items count only while the driver group is open.
    const bool driverGroup = GroupDriver->isEnabled();
    if (driverGroup) {
        e.Jiashiticheng = amountItem(ChkJiashiticheng, EdtJiashiticheng);
        e.DayMoney = amountItem(ChkDayMoney, EdtDayMoney);
        // TichengFlag is set only when 提成方式 is ticked. std::max turns the -1 index of an empty
        // selection into 0.
        if (ChkTicheng->isChecked())
            e.TichengFlag = std::max(0, CBTicheng->currentIndex());
    }
    e.driver = flagItem(ChkDriverEdit, ChkDriver);
    e.systemOperator = flagItem(ChkOperatorEdit, ChkOperator);
    e.salesman = flagItem(ChkSalesmanEdit, ChkSalesman);
    e.finance = flagItem(ChkFinanceEdit, ChkFinance);
    e.information = flagItem(ChkInformationEdit, ChkInformation);
    e.other = flagItem(ChkOtherEdit, ChkOther);
    e.stopped = flagItem(ChkStoppedEdit, ChkStopped);
    return e;
}

void TFrmPensonPlEdit::BtnOKClick() {
    // Invalid number text stops the save before any edit is built or any row is touched.
    if (!core::CheckNumberEdits(this))
        return;
    const StaffBatchEdit e = editFromControls();
    if (!e.anyChosen()) {
        core::ShowInfo(QStringLiteral("请至少选一样作为批量修改的对象.."));
        return;
    }
    // The count shown is every row passed in, not only those the edit would change.
    if (!core::AskYes(QStringLiteral("确定要批量修改部门“%1”的 %2 位人员吗？").arg(departName_).arg(people_.size())))
        return;
    auto& conn = core::DM_data->conn();
    // Read once, outside the loop, and handed to each apply call.
    const QString password = core::SysIni().defaultPassword();
    bool failed = false;
    core::ListActionSpec spec;
    spec.rows = {QStringLiteral("DepartPeson"), QStringLiteral("C_code"), QStringLiteral("C_code")};
    spec.allOrNone = true;
    // Returning std::nullopt marks the person as done. An exception is logged as an error block,
    // sets failed, and returns a string instead, which allOrNone turns into changing nobody.
    spec.act = [&](const core::ListRow& person) -> std::optional<QString> {
        try {
            e.apply(conn, person.key.toString(), password);
        } catch (const std::exception& error) {
            core::AppendErrorBlock(QString::fromUtf8(error.what()), core::ErrorKind(error),
                                   QStringLiteral("UntPensonPlEdit"), QStringLiteral("BtnOKClick"),
                                   QStringLiteral("批量修改人员属性"));
            failed = true;
            return QString();
        }
        return std::nullopt;
    };
    const core::ListActionReport report = core::ActOnRows(conn, people_, spec);
    // Checked before the report, so an exception shows only the save-error message and leaves the
    // dialog open for another try.
    if (failed) {
        core::ShowInfo(QStringLiteral("保存出错, 请检查原因！"));
        return;
    }
    if (!report.allDone()) {
        // Someone changed or deleted since the list showed him: nobody was changed; the list is
        // read again behind the dialog.
        core::ShowBox(QStringLiteral("系统提示"), report.message(), ui::Icon::Warning);
        // Rejecting makes ShowPensonPlEdit return false even though 确认 was pressed.
        reject();
        return;
    }
    core::ShowInfo(QStringLiteral("批量修改成功！"));
    // The log records the department id, not the people, and is written only after every row
    // succeeded.
    core::write_sys_log(core::DM_data->LoginUserID, QStringLiteral("人员基础信息"),
                        QStringLiteral("批量修改人员属性,部门ID：") + QString::number(departId_));
    accept();
}

// The people are copied into the dialog. The result is true only on the success path, because
// cancel and a stale list both reject, and a save error leaves the dialog open until it is closed
// some other way.
bool ShowPensonPlEdit(int departId, const QString& departName, const std::vector<core::ListRow>& people) {
    TFrmPensonPlEdit dlg(departId, departName, people);
    return ui::execDialog(dlg) == QDialog::Accepted;
}

} // namespace organisation
