#include "organisation/UntTelS.h"

#include "core/ComboFillers.h"
#include "core/DataGrid.h"
#include "core/DockForm.h"
#include "core/ExcelExport.h"
#include "core/FormStyle.h"
#include "core/GridRoutines.h"
#include "core/ListModel.h"
#include "core/OperationLog.h"
#include "core/Rights.h"
#include "core/Ucommon.h"
#include "core/UntDM_data.h"
#include "organisation/StaffListQuery.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace organisation {

namespace {
const QString kLogMenu = QStringLiteral("企业通讯录");

QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}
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
    TelList->setColumns({
        {QStringLiteral("C_code"), QStringLiteral("人员编码"), 80, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("C_name"), QStringLiteral("姓名"), 80, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("C_dutyS"), QStringLiteral("职位"), 100, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("C_addtel"), QStringLiteral("联系方式"), 140, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("I_signed"), QStringLiteral("是否在岗"), 70, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
    });

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    EdtCode = new QLineEdit(ToolBar1);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    EdtName = new QLineEdit(ToolBar1);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    CBDutyS = new QComboBox(ToolBar1);
    CBDutyS->setObjectName(QStringLiteral("CBDutyS"));
    CBDutyS->setMinimumWidth(100);
    CBSigned = new QComboBox(ToolBar1);
    CBSigned->setObjectName(QStringLiteral("CBSigned"));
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
    TbRefresh = toolButton(ToolBar1, "TbRefresh", QStringLiteral("刷新"));
    TbExport = toolButton(ToolBar1, "TbExport", QStringLiteral("导出"));
    TbExit = toolButton(ToolBar1, "TbExit", QStringLiteral("退出"));

    DBGrid1 = new core::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setListModel(TelList);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPaneNum = new QLabel(QStringLiteral("合计："), StatusBar1);
    StatusBar1->addWidget(StatusPaneNum, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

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
    CBDutyS->setCurrentIndex(-1);
    CBSigned->setCurrentIndex(0);
    TbExport->setEnabled(core::DM_data->RightFlags[core::QxExport]);
    core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("进入") + kLogMenu);
    TbRefreshClick();
}

void TFrmTelS::closeEvent(QCloseEvent* event) {
    core::write_sys_log(core::DM_data->LoginUserID, kLogMenu, QStringLiteral("退出") + kLogMenu);
    event->accept();
    core::CloseDockedForm(this);
}

void TFrmTelS::TbRefreshClick() {
    AddressBookFilter f;
    f.code = EdtCode->text();
    f.name = EdtName->text();
    f.jobPost = core::GetComboID(CBDutyS);
    f.onDuty = std::max(0, CBSigned->currentIndex());
    const BoundSql s = StaffListQuery::addressBook(f);
    // A failing query leaves the grid as it was: the former statement is read again.
    const QString oldSql = TelList->statement();
    const QVariantList oldParams = TelList->statementParams();
    const bool wasOpen = TelList->isOpen();
    TelList->setStatement(s.sql, s.params);
    try {
        TelList->open();
    } catch (const db::Error&) {
        TelList->setStatement(oldSql, oldParams);
        if (wasOpen) {
            try {
                TelList->open();
            } catch (const db::Error&) {
            }
        }
        return;
    }
    core::SetFieldFormats(TelList, true);
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(TelList->totalRows()));
}

void TFrmTelS::TbExportClick() {
    if (!core::DM_data->RightFlags[core::QxExport] || !TelList->isOpen() || TelList->rowCount() == 0)
        return;
    core::ExportGridToExcel(TelList, DBGrid1, QStringLiteral("企业通讯录"), QString());
}

} // namespace organisation
