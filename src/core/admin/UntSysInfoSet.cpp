/*
 * Loads the single SysSetInfo settings row into SysSetValues, shows it on three tabs (commission,
 * other settings, interface colours) and writes the editable columns back under a row-version
 * check. The constructor must build the pages before loading, because loading fills the widgets
 * the builders create. The colours travel separately: FormShow copies them from DM_data->Colors
 * into colors_, the "..." buttons edit only colors_, and only a save or a restore of defaults
 * writes them to DM_data->Colors and the ini file. A save edits a copy of values_ and adopts it
 * only after the database accepts it, so a refused or failed save leaves values_ and its
 * rowVersion as they were.
 */
#include "core/admin/UntSysInfoSet.h"

#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "core/base/OperationLog.h"
#include "core/base/ProductTitle.h"
#include "core/base/Scrambler.h"
#include "core/base/Ucommon.h"
#include "core/widgets/ComboFillers.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <algorithm>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// The colour rows of the 界面风格 tab: caption and group.
struct ColorRow {
    // Used as an integer index into colors_, pnlColor and btnColor, so every UiColor below
    // kUiColorCount needs a row here or paintPanels meets a null panel.
    UiColor color;
    const char16_t* caption;
    const char16_t* group; // nullptr: the first block without a group
};
// Order matters: consecutive rows with the same group share one box, and rows are placed two per
// grid line. For example, the four 输入框 rows fill two lines of one box.
constexpr ColorRow kColorRows[] = {
    {UiColor::SetColor, u"界面颜色", nullptr},
    {UiColor::JianbianColor, u"渐变颜色", nullptr},
    {UiColor::BtnFrameColor, u"按钮边框", nullptr},
    {UiColor::SetGridLinsColor, u"行颜色", u"表格"},
    {UiColor::SetGridFixedColor, u"边框色", u"表格"},
    {UiColor::EditColor, u"背景色", u"输入框"},
    {UiColor::DSColor, u"不可编辑色", u"输入框"},
    {UiColor::EditFrameColor, u"边框色", u"输入框"},
    {UiColor::FsColor, u"获得焦点色", u"输入框"},
    {UiColor::DaohangBenginColor, u"开始色", u"导航条"},
    {UiColor::DaohangEndColor, u"结束色", u"导航条"},
};

// Labels in display order from best to worst; visitGroup maps each position to a storage slot,
// which differs between salesmen and drivers.
const char* const kVisitResults[] = {"非常满意", "满意", "一般", "不满意", "非常不满意"};

// The default comes from the ColorSetup section of SysIni's default values under the colour's key,
// parsed the same way as a stored colour.
QColor defaultColor(UiColor c) {
    return colorFromIni(SysIni::defaultValue(QStringLiteral("ColorSetup"), SysIni::colorKey(c)));
}

} // namespace

// Takes the row with the lowest Infocode. Fields are read by their position in the SELECT, so
// columns must not be reordered without changing the indices.
SysSetValues LoadSysSetValues(db::Connection& conn) {
    db::Query q(conn, QStringLiteral(
        "SELECT Infocode, DayFlag, Day1, Day2, PenFen1, PenFen2, PenFen3, PenFen4, PenFen5, "
        "HfFee1, HfFee2, HfFee3, HfFee4, HfFee5, SoftName, DatabaseDate, GpsCode, GpsuserName, GpsPwr, GpsType, SoftVision, "
        "RowVersion FROM SysSetInfo ORDER BY Infocode LIMIT 1"));
    q.exec();
    SysSetValues v;
    // With an empty table the defaults are returned: infocode 1 and rowVersion 0.
    if (!q.next())
        return v;
    v.infocode = static_cast<int>(q.integer(0));
    v.dayFlag = static_cast<int>(q.integer(1));
    v.day1 = static_cast<int>(q.integer(2));
    v.day2 = static_cast<int>(q.integer(3));
    // PenFen1..5 are columns 4..8 and HfFee1..5 are columns 9..13; for i = 2, penFen[2] reads
    // column 6 (PenFen3) and hfFee[2] reads column 11 (HfFee3).
    for (int i = 0; i < 5; ++i) {
        v.penFen[i] = q.money(4 + i);
        v.hfFee[i] = q.money(9 + i);
    }
    v.softName = q.text(14).trimmed();
    v.databaseDate = q.text(15).trimmed();
    // An empty DatabaseDate falls back to SoftVision (column 20) so the 数据版本 box is still filled.
    if (v.databaseDate.isEmpty())
        v.databaseDate = q.text(20).trimmed();
    v.gpsCode = q.text(16).trimmed();
    v.gpsUserName = q.text(17).trimmed();
    // The stored password goes through ScrambleText with mode 1 on reading; SaveSysSetValues uses
    // mode 0 on writing.
    v.gpsPassword = ScrambleText(q.text(18).trimmed(), 1);
    v.gpsType = static_cast<int>(q.integer(19));
    v.rowVersion = q.integer(21);
    return v;
}

// Writes only the 17 editable columns. softName and databaseDate are never written back.
qint64 SaveSysSetValues(db::Connection& conn, const SysSetValues& v) {
    // The order of values must match the placeholders: 3 period fields, 5 PenFen, 5 HfFee, then
    // the 4 GPS fields.
    QVariantList values{v.dayFlag, v.day1, v.day2};
    for (const auto& m : v.penFen)
        values << moneyToDb(m);
    for (const auto& m : v.hfFee)
        values << moneyToDb(m);
    values << v.gpsCode.trimmed() << v.gpsUserName.trimmed() << ScrambleText(v.gpsPassword, 0) << v.gpsType;
    // The row is identified by infocode and checked against the rowVersion read. A row changed
    // since then raises db::Refused, which btnSaveClick catches. The returned version replaces the
    // old one on success.
    return db::updateLoadedRow(conn, {QStringLiteral("SysSetInfo"), QStringLiteral("Infocode"), v.infocode, v.rowVersion},
                               QStringLiteral("DayFlag = ?, Day1 = ?, Day2 = ?, PenFen1 = ?, PenFen2 = ?, PenFen3 = ?, "
                                              "PenFen4 = ?, PenFen5 = ?, HfFee1 = ?, HfFee2 = ?, HfFee3 = ?, HfFee4 = ?, "
                                              "HfFee5 = ?, GpsCode = ?, GpsuserName = ?, GpsPwr = ?, GpsType = ?"),
                               values);
}

TFrmSysInfoSet::TFrmSysInfoSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmSysInfoSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    resize(640, 480);

    // The tab order sets the indices: the colour page is index 2, which the currentChanged handler
    // checks.
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(buildCommissionPage(), QStringLiteral("提成设置"));
    pages->addTab(buildOtherPage(), QStringLiteral("其他设置"));
    pages->addTab(buildColorPage(), QStringLiteral("界面风格"));

    btnDefault = NewPushButton(this, "btnDefault", QStringLiteral("恢复默认"));
    btnSave = NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = NewPushButton(this, "btnClose", QStringLiteral("关闭"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    connect(btnDefault, &QPushButton::clicked, this, &TFrmSysInfoSet::btnDefaultClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmSysInfoSet::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // 恢复默认 resets only colours, so it is shown only on the colour tab.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) { btnDefault->setVisible(index == 2); });

    SetFormStyle(this);
    InstallEnterNavigation(this);

    // Runs after the pages exist, since every widget filled below is created by a builder. A
    // database error here is not caught and leaves the constructor.
    values_ = LoadSysSetValues(DM_data->conn());
    // The two radio buttons share one group box, and both are set so the state matches dayFlag bit
    // 1 either way.
    rbKuayue->setChecked(values_.crossMonth());
    rbBenyue->setChecked(!values_.crossMonth());
    edtDay1->setValue(values_.day1);
    edtDay2->setValue(values_.day2);
    for (int i = 0; i < 5; ++i) {
        edtPenFen[i]->setMoney(values_.penFen[i]);
        edtHfFee[i]->setMoney(values_.hfFee[i]);
    }
    edtSoftName->setText(ProductTitle(values_.softName));
    edtDatabaseDate->setText(values_.databaseDate);
    edtGpsCode->setText(values_.gpsCode);
    edtGpsuserName->setText(values_.gpsUserName);
    edtGpsPwr->setText(values_.gpsPassword);
    // The combo has the single entry added in buildOtherPage.
    core::SelectStoredID(cbGpsType, values_.gpsType);
    LogFormEntered(QStringLiteral("系统设置"));
    // Adding the first tab already made index 0 current, so currentChanged does not fire here. The
    // button therefore has to be hidden directly.
    pages->setCurrentIndex(0);
    btnDefault->setVisible(false);
    // Needs pnlColor filled by buildColorPage before it paints.
    FormShow();
}

QWidget* TFrmSysInfoSet::buildCommissionPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* period = new QGroupBox(QStringLiteral("工资计算日期范围"), page);
    rbBenyue = new QRadioButton(QStringLiteral("本月(本月第一天到最后一天)"), period);
    rbBenyue->setObjectName(QStringLiteral("rbBenyue"));
    rbKuayue = new QRadioButton(QStringLiteral("跨月"), period);
    rbKuayue->setObjectName(QStringLiteral("rbKuayue"));
    edtDay1 = new QSpinBox(period);
    edtDay1->setObjectName(QStringLiteral("edtDay1"));
    // 0..31 covers any day of a month; the spin boxes do not check that day1 and day2 form a
    // sensible range.
    edtDay1->setRange(0, 31);
    edtDay2 = new QSpinBox(period);
    edtDay2->setObjectName(QStringLiteral("edtDay2"));
    edtDay2->setRange(0, 31);
    auto* periodLayout = new QGridLayout(period);
    // rbBenyue spans the row's columns, and the stretch on column 6 keeps the 跨月 controls packed
    // to the left.
    periodLayout->addWidget(rbBenyue, 0, 0, 1, 5);
    periodLayout->addWidget(rbKuayue, 1, 0);
    periodLayout->addWidget(new QLabel(QStringLiteral("从上月"), period), 1, 1);
    periodLayout->addWidget(edtDay1, 1, 2);
    periodLayout->addWidget(new QLabel(QStringLiteral("日  到本月"), period), 1, 3);
    periodLayout->addWidget(edtDay2, 1, 4);
    periodLayout->addWidget(new QLabel(QStringLiteral("日"), period), 1, 5);
    periodLayout->setColumnStretch(6, 1);
    column->addWidget(period);

    // Builds one box of five money edits. Labels always run 非常满意..非常不满意, while `ascending` chooses
    // which array slot, and so which PenFen/HfFee column, each label fills.
    const auto visitGroup = [&](const QString& title, std::array<TMoneyEdit*, 5>& edits, const char* field,
                                bool ascending) {
        auto* box = new QGroupBox(title, page);
        auto* grid = new QGridLayout(box);
        for (int r = 0; r < 5; ++r) {
            // Salesmen are numbered from 非常不满意 (1) up, drivers from 非常满意 (1) down.
            const int slot = ascending ? r : 4 - r;
            auto* edit = new TMoneyEdit(box, true);
            edit->setObjectName(QStringLiteral("edt%1%2").arg(QString::fromLatin1(field)).arg(slot + 1));
            edits[slot] = edit;
            // Three results per line, each taking a label column and an edit column; r = 4 lands
            // on grid row 1 with the label in column 2 and the edit in column 3.
            grid->addWidget(new QLabel(QString::fromUtf8(kVisitResults[r]), box), r / 3, (r % 3) * 2);
            grid->addWidget(edit, r / 3, (r % 3) * 2 + 1);
        }
        column->addWidget(box);
    };
    visitGroup(QStringLiteral("业务员 回访结果奖惩设置(单位：元)"), edtPenFen, "PenFen", false);
    visitGroup(QStringLiteral("代驾员 回访结果奖惩设置(单位：元)"), edtHfFee, "HfFee", true);
    column->addStretch(1);
    return page;
}

QWidget* TFrmSysInfoSet::buildOtherPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Creates a named line edit parented to the page, left editable unless changed below.
    const auto line = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtSoftName = line("edtSoftName");
    // Software name and data version are only displayed; SaveSysSetValues does not write them.
    edtSoftName->setReadOnly(true);
    edtDatabaseDate = line("edtDatabaseDate");
    edtDatabaseDate->setReadOnly(true);
    edtGpsCode = line("edtGpsCode");
    edtGpsuserName = line("edtGpsuserName");
    edtGpsPwr = line("edtGpsPwr");
    edtGpsPwr->setEchoMode(QLineEdit::Password);
    cbGpsType = new QComboBox(page);
    // btnSaveClick reads the selected ID and clamps a negative result to 0.
    cbGpsType->setObjectName(QStringLiteral("cbGpsType"));
    core::AddPositionItems(cbGpsType, {QStringLiteral("默认类型")});
    form->addRow(QStringLiteral("软件名称"), edtSoftName);
    form->addRow(QStringLiteral("数据版本"), edtDatabaseDate);
    form->addRow(QStringLiteral("自定义接口地址"), edtGpsCode);
    form->addRow(QStringLiteral("账号"), edtGpsuserName);
    form->addRow(QStringLiteral("密码"), edtGpsPwr);
    form->addRow(QStringLiteral("接口类型"), cbGpsType);
    return page;
}

QWidget* TFrmSysInfoSet::buildColorPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    QGridLayout* grid = nullptr;
    // Tracks the group of the block now being filled; the first row always opens a block because
    // grid is still null.
    const char16_t* currentGroup = u"";
    int row = 0;
    for (const ColorRow& c : kColorRows) {
        // A new block starts when exactly one of the two groups is null, or when both are set with
        // different text. For example, 按钮边框 (no group) then 行颜色 (表格) opens the 表格 box, and the
        // following 边框色 (表格) stays in it.
        const bool newBlock = (c.group == nullptr) != (currentGroup == nullptr)
                           || (c.group && currentGroup && QString::fromUtf16(c.group) != QString::fromUtf16(currentGroup));
        if (!grid || newBlock) {
            currentGroup = c.group;
            if (c.group) {
                auto* box = new QGroupBox(QString::fromUtf16(c.group), page);
                column->addWidget(box);
                grid = new QGridLayout(box);
            } else {
                // The ungrouped block is a bare grid placed straight in the page column, not in a
                // box.
                grid = new QGridLayout;
                column->addLayout(grid);
            }
            row = 0;
        }
        const int i = static_cast<int>(c.color);
        // Widgets go into the box of a grouped block; page is the fallback when the layout reports
        // no widget.
        QWidget* parent = grid->parentWidget() ? grid->parentWidget() : page;
        auto* swatch = new QFrame(parent);
        swatch->setObjectName(QStringLiteral("pnl") + SysIni::colorKey(c.color));
        swatch->setFixedSize(120, 22);
        swatch->setFrameShape(QFrame::Box);
        auto* button = new QToolButton(parent);
        button->setObjectName(QStringLiteral("btn") + SysIni::colorKey(c.color));
        button->setText(QStringLiteral("..."));
        // The index is captured by value, so each button opens the dialog for its own colour.
        connect(button, &QToolButton::clicked, this, [this, i] { btnColorClick(i); });
        pnlColor[i] = swatch;
        btnColor[i] = button;
        grid->addWidget(new QLabel(QString::fromUtf16(c.caption), parent), row / 2, (row % 2) * 3);
        grid->addWidget(swatch, row / 2, (row % 2) * 3 + 1);
        grid->addWidget(button, row / 2, (row % 2) * 3 + 2);
        ++row;
    }
    column->addStretch(1);
    return page;
}

void TFrmSysInfoSet::FormShow() {
    // Discards any unsaved picks and restarts from the colours now in use.
    colors_ = DM_data->Colors;
    paintPanels();
}

void TFrmSysInfoSet::paintPanels() {
    // Paints each swatch through a style sheet with the colour's #rrggbb name, for all
    // kUiColorCount entries.
    for (int i = 0; i < kUiColorCount; ++i)
        pnlColor[i]->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid #8a9aaa; }")
                                       .arg(colors_[i].name()));
}

void TFrmSysInfoSet::btnColorClick(int colorIndex) {
    QColorDialog dialog(colors_[colorIndex], this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling leaves the colour unchanged. An accepted colour lives only in colors_ until a
    // save.
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return;
    colors_[colorIndex] = dialog.currentColor();
    paintPanels();
}

// Applies immediately, without 保存: the defaults go into colors_, DM_data->Colors and the ini file.
// The database fields are untouched.
void TFrmSysInfoSet::btnDefaultClick() {
    SysIni ini;
    for (int i = 0; i < kUiColorCount; ++i) {
        const auto which = static_cast<UiColor>(i);
        colors_[i] = defaultColor(which);
        DM_data->Colors[i] = colors_[i];
        ini.setValue(QStringLiteral("ColorSetup"), SysIni::colorKey(which), colorToIni(colors_[i]));
    }
    paintPanels();
    ShowBox(QStringLiteral("保存"), QStringLiteral("恢复默认成功！"), ui::Icon::Information);
}

void TFrmSysInfoSet::btnSaveClick() {
    // Invalid number input stops the save before anything is written.
    if (!CheckNumberEdits(this))
        return;
    // Starts from the loaded values so infocode, rowVersion and the display-only fields carry
    // over.
    SysSetValues v = values_;
    v.setCrossMonth(rbKuayue->isChecked());
    v.day1 = edtDay1->value();
    v.day2 = edtDay2->value();
    for (int i = 0; i < 5; ++i) {
        v.penFen[i] = edtPenFen[i]->money();
        v.hfFee[i] = edtHfFee[i]->money();
    }
    v.gpsCode = edtGpsCode->text();
    v.gpsUserName = edtGpsuserName->text();
    v.gpsPassword = edtGpsPwr->text();
    // A negative combo ID, as with no selection, is stored as 0.
    v.gpsType = std::max(0, core::GetComboID(cbGpsType));
    try {
        v.rowVersion = SaveSysSetValues(DM_data->conn(), v);
    } catch (const db::Refused& refused) {
        // Changed elsewhere: nothing saved, the input stays.
        ShowBox(QStringLiteral("系统提示"), refused.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& e) {
        AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("UntSysInfoSet"),
                         QStringLiteral("btnSaveClick"), QStringLiteral("保存系统设置"));
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Information);
        return;
    }
    // Adopted only after success, so the next save is checked against the version just written.
    values_ = v;
    // Colours are stored only once the database save succeeded; a refused or failed save keeps
    // them unsaved.
    SysIni ini;
    for (int i = 0; i < kUiColorCount; ++i) {
        DM_data->Colors[i] = colors_[i];
        ini.setValue(QStringLiteral("ColorSetup"), SysIni::colorKey(static_cast<UiColor>(i)), colorToIni(colors_[i]));
    }
    ShowInfo(QStringLiteral("保存成功！"));
}

void TFrmSysInfoSet::done(int result) {
    // done can be reached more than once, as through accept and reject; the flag keeps the leave
    // entry to one per dialog.
    if (!closed_) {
        closed_ = true;
        LogFormLeft(QStringLiteral("系统设置"));
    }
    QDialog::done(result);
}

void ShowSysInfoSet() {
    // Built on the stack and run modally; the dialog dies with this call.
    TFrmSysInfoSet dialog;
    ui::execDialog(dialog);
}

} // namespace core
