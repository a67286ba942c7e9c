/*
 * Shows a staff address book. The toolbar filters are packed into an AddressBookFilter, and
 * StaffListQuery::addressBook turns that filter into SQL for TelList. FormShow runs once, on the
 * first show: it fills the post list with an empty first entry, applies the export right, logs the
 * entry and runs the first refresh. TbRefreshClick keeps the statement of the rows on screen in
 * shownSql_ and shownParams_, so a failing query can fall back to it.
 */
#include "organisation/UntTelS.h"

#include "core/widgets/ComboFillers.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/DockForm.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "organisation/StaffListQuery.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace organisation {

namespace {
// Menu name written into the entry and exit log rows.
const QString kTelSLogMenu = QStringLiteral("企业通讯录");
} // namespace

TFrmTelS::TFrmTelS(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrmTelS"));
    setWindowTitle(QStringLiteral("通讯录"));
    resize(800, 600);

    TelList = new core::ListModel(this);
    TelList->setObjectName(QStringLiteral("TelList"));
    TelList->setKeyField(QStringLiteral("C_code"));
    TelList->setCodeField(QStringLiteral("C_code"));
    TelList->setDefaultOrder({{QStringLiteral("C_code"), true}});
    TelList->setColumns(core::TextColumns({
        {"C_code", u"人员编码", 80},
        {"C_name", u"姓名", 80},
        {"C_dutyS", u"职位", 100},
        {"C_addtel", u"联系方式", 140},
        {"I_signed", u"是否在岗", 70},
    }));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The filter editors sit inside the toolbar itself, not in a separate panel.
    EdtCode = core::NewLineEdit(ToolBar1, "EdtCode");
    EdtName = core::NewLineEdit(ToolBar1, "EdtName");
    CBDutyS = new QComboBox(ToolBar1);
    CBDutyS->setObjectName(QStringLiteral("CBDutyS"));
    CBDutyS->setMinimumWidth(100);
    CBSigned = new QComboBox(ToolBar1);
    CBSigned->setObjectName(QStringLiteral("CBSigned"));
    // The index is passed straight on as onDuty: 0 shows everyone, 1 those on duty, 2 those off
    // duty.
    CBSigned->addItems({QStringLiteral("显示全部"), QStringLiteral("显示在岗"), QStringLiteral("显示离岗")});
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 人员编号 "), ToolBar1));
    ToolBar1->addWidget(EdtCode);
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 姓名 "), ToolBar1));
    ToolBar1->addWidget(EdtName);
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 人员岗位 "), ToolBar1));
    ToolBar1->addWidget(CBDutyS);
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 是否在岗 "), ToolBar1));
    ToolBar1->addWidget(CBSigned);
    ToolBar1->addSeparator();
    TbRefresh = core::AddToolButton(ToolBar1, "TbRefresh", QStringLiteral("刷新"));
    TbExport = core::AddToolButton(ToolBar1, "TbExport", QStringLiteral("导出"));
    TbExit = core::AddToolButton(ToolBar1, "TbExit", QStringLiteral("退出"));

    DBGrid1 = core::NewListGrid(this, TelList);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPaneNum = new QLabel(QStringLiteral("合计："), StatusBar1);
    StatusBar1->addWidget(StatusPaneNum, 1);

    core::StackEdgeToEdge(this, {ToolBar1, DBGrid1, StatusBar1}, DBGrid1);

    connect(TbRefresh, &QToolButton::clicked, this, &TFrmTelS::TbRefreshClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmTelS::TbExportClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortGridByTitle(DBGrid1, column); });

    core::SetFormStyle(this);
}

void TFrmTelS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmTelS::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    core::FillSBCombo(CBDutyS, 2);
    // The list takes no typing: its empty entry is how the operator lifts the post again.
    CBDutyS->insertItem(0, QString());
    // Both combos start on their first entry, so the first query has neither a post nor a duty
    // choice made.
    CBDutyS->setCurrentIndex(0);
    CBSigned->setCurrentIndex(0);
    TbExport->setEnabled(core::DM_data->RightFlags[core::QxExport]);
    core::LogFormEntered(kTelSLogMenu);
    // The first query runs at once with the initial filters.
    TbRefreshClick();
}

void TFrmTelS::closeEvent(QCloseEvent* event) {
    core::LogFormLeft(kTelSLogMenu);
    event->accept();
    core::CloseDockedForm(this);
}

void TFrmTelS::TbRefreshClick() {
    AddressBookFilter f;
    f.code = EdtCode->text();
    f.name = EdtName->text();
    f.jobPost = core::GetComboID(CBDutyS);
    // currentIndex is -1 when the combo has no current item; clamping it makes that 0, "show all".
    f.onDuty = std::max(0, CBSigned->currentIndex());
    const BoundSql s = StaffListQuery::addressBook(f);
    // A failing query leaves the grid as it was: the former statement is read again.
    const bool wasOpen = TelList->isOpen();
    TelList->setStatement(s.sql, s.params);
    try {
        TelList->open();
    } catch (const db::Error&) {
        TelList->setStatement(shownSql_, shownParams_);
        if (wasOpen) {
            try {
                TelList->open();
            } catch (const db::Error&) {
            }
        }
        return;
    }
    // The statement is stored only after a successful open, so the fallback always holds one that
    // worked.
    shownSql_ = s.sql;
    shownParams_ = s.params;
    core::SetFieldFormats(TelList, true);
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(TelList->totalRows()));
}

void TFrmTelS::TbExportClick() {
    core::ExportListIfAllowed(TelList, DBGrid1, QStringLiteral("企业通讯录"));
}

} // namespace organisation
