/*
 * Lists Sysbase rows that have a name, filters them by text, and lets only ValueInt be edited. The
 * ListModel keeps edits keyed by SysID, and the edit callback rejects non-integers and records the
 * RowVersion each edited row was listed with. Saving gathers the edits through pendingValues and
 * writes them in one transaction with SaveSwitchValues, then reopens the list. A row refused by
 * the version check leaves every edit unsaved and still in the grid.
 */
#include "core/admin/UntCONSet.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/DockForm.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {
// Clicking a tag writes its text into the filter, and textChanged then reopens the list with it.
const char16_t* const kSearchTags[] = {u"租赁", u"预约", u"长租", u"挂靠", u"短信", u"收付款", u"客户", u"工资", u"提醒"};
// Background colour marking the editable ValueInt column.
const QColor kValueColumn(0xFF, 0xFF, 0xE6); // $00E6FFFF
} // namespace

// The filter is matched anywhere in Name or Note, so "短信" binds "%短信%" twice; % or _ typed by the
// operator act as LIKE wildcards, and an empty filter lists every named row.
QString SwitchListStatement(const QString& filter, QVariantList& params) {
    QString sql = QStringLiteral("SELECT SysID, Name, ValueInt, Note, RowVersion FROM Sysbase WHERE Name IS NOT NULL");
    const QString text = filter.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (Name LIKE ? OR Note LIKE ?)");
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        params << pattern << pattern;
    }
    return sql;
}

void SaveSwitchValues(db::Connection& conn, const std::vector<SwitchValue>& values) {
    db::Transaction tx(conn);
    // Rows are updated in the order given; a Refused or other error from any row escapes before
    // commit.
    for (const SwitchValue& v : values)
        db::updateLoadedRow(conn, {QStringLiteral("Sysbase"), QStringLiteral("SysID"), v.sysId, v.rowVersion},
                            QStringLiteral("ValueInt = ?"), {v.value});
    tx.commit();
}

TFrm_CONSet::TFrm_CONSet(QWidget* parent) : QWidget(parent) {
    MarkExportGuarded(this);
    setObjectName(QStringLiteral("TFrm_CONSet"));
    setWindowTitle(QStringLiteral("配置值"));
    resize(760, 520);

    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setClearButtonEnabled(true);
    btnRefresh = new QPushButton(QStringLiteral("刷新"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnExport = new QPushButton(QStringLiteral("导出"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("过滤"), this));
    tools->addWidget(edtFilter, 1);
    tools->addSpacing(12);
    tools->addWidget(btnRefresh);
    tools->addWidget(btnExport);
    tools->addWidget(btnSave);
    tools->addWidget(btnExit);

    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(new QLabel(QStringLiteral("常用搜索标签"), this));
    for (const char16_t* tag : kSearchTags) {
        const QString text = QString::fromUtf16(tag);
        auto* label = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#1f6fb2\">%1</a>").arg(text), this);
        label->setObjectName(QStringLiteral("lblTag") + text);
        connect(label, &QLabel::linkActivated, this, [this, text] { edtFilter->setText(text); });
        searchTags.push_back(label);
        tagRow->addWidget(label);
    }
    tagRow->addStretch(1);

    ADOQuery1 = new ListModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setColumns({
        GridColumn{QStringLiteral("SysID"), QStringLiteral("序号"), 40},
        GridColumn{QStringLiteral("Name"), QStringLiteral("名称"), 210},
        GridColumn{QStringLiteral("ValueInt"), QStringLiteral("配置值"), 70, true, 9, Qt::AlignCenter},
        GridColumn{QStringLiteral("Note"), QStringLiteral("备注"), 360},
    });
    ADOQuery1->setKeyField(QStringLiteral("SysID"));
    ADOQuery1->setDefaultOrder({SortTerm{QStringLiteral("SysID"), true}});
    ADOQuery1->setEditableFields({QStringLiteral("ValueInt")}, [this](int row, const QString&, const QVariant& value) {
        // Returning false rejects the edit; values are trimmed before the integer check.
        if (!IsInt(value.toString().trimmed()))
            return false;
        // The version the row was listed with, for the save.
        listedVersions_.insert(ADOQuery1->key(row).toString(), ADOQuery1->value(row, QStringLiteral("RowVersion")).toLongLong());
        return true;
    });
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setListModel(ADOQuery1);
    DBGrid1->setFieldBackground(QStringLiteral("ValueInt"), kValueColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(tagRow);
    layout->addWidget(DBGrid1, 1);

    connect(edtFilter, &QLineEdit::textChanged, this, &TFrm_CONSet::edtFilterChange);
    connect(btnRefresh, &QPushButton::clicked, this, &TFrm_CONSet::btnRefreshClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrm_CONSet::btnExportClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrm_CONSet::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    SetFormStyle(this);
    write_sys_log(DM_data->LoginUserID, QStringLiteral("参数配置值"), QStringLiteral("进入参数配置值"));
    FormShow();
}

TFrm_CONSet::~TFrm_CONSet() = default;

void TFrm_CONSet::FormShow() {
    btnExport->setEnabled(DM_data->RightFlags[QxExport]);
    openList();
}

void TFrm_CONSet::openList() {
    // Versions recorded against the previous listing are dropped along with it.
    listedVersions_.clear();
    QVariantList params;
    const QString sql = SwitchListStatement(edtFilter->text(), params);
    ADOQuery1->setStatement(sql, params);
    try {
        ADOQuery1->open();
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntCONSet"), QStringLiteral("openList"), QStringLiteral("参数配置值"));
    }
    // The grid layout is applied even when opening failed.
    DBGrid1->applyLayout();
}

void TFrm_CONSet::edtFilterChange() {
    openList();
}

void TFrm_CONSet::btnRefreshClick() {
    openList();
}

void TFrm_CONSet::btnExportClick() {
    // An empty list is not exported.
    if (ADOQuery1->totalRows() == 0)
        return;
    ExportGridToExcel(ADOQuery1, DBGrid1, QStringLiteral("参数配置值表"), QString());
}

std::vector<SwitchValue> TFrm_CONSet::pendingValues() const {
    std::vector<SwitchValue> values;
    const auto& edits = ADOQuery1->edits();
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it) {
        // The model's edit map names the field in lower case, so edits of other fields are
        // skipped.
        const auto value = it.value().constFind(QStringLiteral("valueint"));
        if (value != it.value().constEnd())
            values.push_back({it.key().toInt(), value->toString().trimmed().toInt(), listedVersions_.value(it.key())});
    }
    // Sorting by SysID makes every save update rows in the same fixed order.
    std::sort(values.begin(), values.end(), [](const SwitchValue& a, const SwitchValue& b) { return a.sysId < b.sysId; });
    return values;
}

void TFrm_CONSet::btnSaveClick() {
    const std::vector<SwitchValue> values = pendingValues();
    if (values.empty())
        return;
    try {
        SaveSwitchValues(DM_data->conn(), values);
    } catch (const db::Refused& refused) {
        // Changed elsewhere: nothing saved, the edits stay in the list.
        ShowBox(QStringLiteral("系统提示"), refused.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& e) {
        AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("UntCONSet"),
                         QStringLiteral("btnSaveClick"), QStringLiteral("保存参数配置值"));
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Information);
        return;
    }
    // Reopening shows the stored values and picks up the new row versions.
    openList();
    ShowInfo(QStringLiteral("保存成功！"));
}

void TFrm_CONSet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The Note column takes whatever grid width is left after 367 pixels; an 800-pixel grid gives
    // 433, and 407 or less leaves it unchanged.
    const int width = DBGrid1->width() - 367;
    if (width > 40) {
        DBGrid1->setColumnWidth(3, width);
        // The model's column width is kept in step with the grid's.
        ADOQuery1->columns()[3].width = width;
    }
}

void TFrm_CONSet::closeEvent(QCloseEvent* event) {
    // The query is closed before the exit is logged and the form is undocked.
    ADOQuery1->close();
    write_sys_log(DM_data->LoginUserID, QStringLiteral("系统参数配置值"), QStringLiteral("退出参数配置值"));
    event->accept();
    CloseDockedForm(this);
}

} // namespace core
