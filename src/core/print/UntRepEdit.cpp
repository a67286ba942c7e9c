/*
 * Keeps the register ReportSet in step with the template files of the Report folder, and lets the
 * operator edit each template's page height, design a template or preview it. Construction builds
 * the list and its grid, wires the buttons and calls FormShow. FormShow installs the shipped
 * templates, adds a row for each .rmf file not yet registered and opens the list through openList.
 * Design and preview take the report name from the highlighted row through currentName and load
 * the file through LoadReportTemplate. Entering and leaving the dialog each write one row to the
 * operation log.
 */
#include "core/print/UntRepEdit.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"
#include "core/base/OperationLog.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "platform/report/ReportDesigner.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace core {

namespace {
const QColor kHeightColumn(0xFF, 0xFF, 0xE6); // $00E6FFFF
const QString kReportDesignModule = QStringLiteral("报表设计");
} // namespace

TFrmRepEdit::TFrmRepEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmRepEdit"));
    setWindowTitle(QStringLiteral("报表设计"));
    resize(440, 520);

    ADOQuery1 = new ListModel(this);
    ADOQuery1->setKeyField(QStringLiteral("ReportName"));
    ADOQuery1->setCodeField(QStringLiteral("ReportName"));
    // Rows come ordered by PxFlag until a click on a column title re-sorts the grid through
    // SortGridByTitle.
    ADOQuery1->setDefaultOrder({{QStringLiteral("PxFlag"), true}});
    ADOQuery1->setColumns({
        {QStringLiteral("ReportName"), QStringLiteral("报表名"), 214, true, 9, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("ReportGao"), QStringLiteral("报表高度(厘米)"), 88, true, 9, Qt::AlignRight | Qt::AlignVCenter},
    });
    // Only ReportGao can be edited in the grid, and the row is found by its ReportName key. Blank
    // text passes an empty height to moneyToDb. Text that Money::parse rejects returns false and
    // so refuses the edit; a failed UPDATE does the same after it is written to the error log.
    ADOQuery1->setEditableFields({QStringLiteral("ReportGao")}, [this](int row, const QString&, const QVariant& value) {
        const QString text = value.toString().trimmed();
        std::optional<Money> height;
        if (!text.isEmpty()) {
            height = Money::parse(text);
            if (!height)
                return false;
        }
        try {
            DM_data->conn().exec(QStringLiteral("UPDATE ReportSet SET ReportGao = ? WHERE ReportName = ?"),
                                 {moneyToDb(height), ADOQuery1->key(row)});
        } catch (const db::Error& e) {
            WriteErrorLog(e, QStringLiteral("UntRepEdit"), QStringLiteral("ReportGao"), kReportDesignModule);
            return false;
        }
        return true;
    });

    auto* filterRow = new QHBoxLayout;
    LabelFilter = new QLabel(QStringLiteral("过滤→"), this);
    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    filterRow->addWidget(LabelFilter);
    filterRow->addWidget(EditFilter, 1);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setListModel(ADOQuery1);
    DBGrid1->setFieldBackground(QStringLiteral("ReportGao"), kHeightColumn);

    auto* buttons = new QHBoxLayout;
    BtnDesign = new QPushButton(QStringLiteral("设计"), this);
    BtnDesign->setObjectName(QStringLiteral("BtnDesign"));
    BtnPreview = new QPushButton(QStringLiteral("预览"), this);
    BtnPreview->setObjectName(QStringLiteral("BtnPreview"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addStretch(1);
    for (auto* b : {BtnDesign, BtnPreview, BtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(EditFilter, &QLineEdit::textChanged, this, &TFrmRepEdit::EditFilterChange);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortGridByTitle(DBGrid1, column); });
    connect(BtnDesign, &QPushButton::clicked, this, &TFrmRepEdit::BtnDesignClick);
    connect(BtnPreview, &QPushButton::clicked, this, &TFrmRepEdit::BtnPreviewClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    SetFormStyle(this);
    // FormShow runs here, so the register is filled and the list is open before the dialog is ever
    // shown.
    FormShow();
}

// Pairs with the entry row that FormShow writes; the dialog in ShowRepEdit reaches here once its
// modal run ends.
TFrmRepEdit::~TFrmRepEdit() {
    write_sys_log(DM_data->LoginUserID, kReportDesignModule, QStringLiteral("退出报表设计"));
}

void TFrmRepEdit::FormShow() {
    InstallShippedReports();
    // Template files sorted by name; only .rmf files directly in the folder count.
    const QStringList files = QDir(ReportFolder()).entryList({QStringLiteral("*.rmf")}, QDir::Files, QDir::Name);
    try {
        // The names already registered are read once. A file is inserted only when its trimmed
        // name is absent, compared exactly as written. Adding each new name to the set keeps it
        // from being inserted twice in one pass.
        QSet<QString> registered;
        db::Query q = OpenSQL(QStringLiteral("SELECT ReportName FROM ReportSet"));
        while (q.next())
            registered.insert(q.text(0));
        for (const auto& file : files) {
            const QString name = file.trimmed();
            if (!registered.contains(name)) {
                ExecSQLQuiet(QStringLiteral("INSERT INTO ReportSet (ReportName) VALUES (?)"), {name});
                registered.insert(name);
            }
        }
    } catch (const db::Error& e) {
        // A database error stops the registering, but the list below still opens with whatever the
        // register holds.
        WriteErrorLog(e, QStringLiteral("UntRepEdit"), QStringLiteral("FormShow"), kReportDesignModule);
    }
    openList();
    write_sys_log(DM_data->LoginUserID, kReportDesignModule, QStringLiteral("进入报表设计"));
}

void TFrmRepEdit::openList() {
    const QString filter = EditFilter->text().trimmed();
    QString sql = QStringLiteral("SELECT ReportName, ReportGao, PxFlag, EditDate FROM ReportSet");
    QVariantList params;
    if (!filter.isEmpty()) {
        // The filter matches anywhere in the lower-cased name. ContainsPattern builds the pattern
        // that the ESCAPE '!' clause reads, and it is bound as a value, not spliced into the
        // statement.
        sql += QStringLiteral(" WHERE LOWER(ReportName) LIKE ? ESCAPE '!'");
        params << ContainsPattern(filter);
    }
    ADOQuery1->setStatement(sql, params);
    try {
        ADOQuery1->open();
    } catch (const db::Error& e) {
        // On failure the grid keeps what it showed and no row gets highlighted.
        WriteErrorLog(e, QStringLiteral("UntRepEdit"), QStringLiteral("openList"), kReportDesignModule);
        return;
    }
    // An empty list gets a default QColor in place of the height column's tint.
    DBGrid1->setFieldBackground(QStringLiteral("ReportGao"), ADOQuery1->rowCount() > 0 ? kHeightColumn : QColor());
    ADOQuery1->waitForTotals();
    if (ADOQuery1->rowCount() > 0) {
        // The first row highlighted, on its first column shown.
        int column = 0;
        // Skips hidden columns from the left but stops at the last column even when that one is
        // hidden; for example, with columns 0 and 1 hidden out of four, the cursor lands on column
        // 2.
        while (column < ADOQuery1->columnCount() - 1 && DBGrid1->isColumnHidden(column))
            ++column;
        DBGrid1->setCurrentCell(0, column);
    }
}

void TFrmRepEdit::EditFilterChange() {
    openList();
}

QString TFrmRepEdit::currentName() const {
    // A closed or empty list yields an empty name with no message, and every caller takes an empty
    // name as nothing to do.
    if (!ADOQuery1->isOpen() || ADOQuery1->rowCount() == 0)
        return {};
    // The highlighted report; none (and said so) without one. A template not yet designed has
    // only its name, which a list of keyed pages would take for a row gone: the row is taken
    // as highlighted.
    const int row = DBGrid1->currentRow();
    if (row < 0) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请先选择一条记录！"), ui::Icon::Information);
        return {};
    }
    return ADOQuery1->value(row, QStringLiteral("ReportName")).toString().trimmed();
}

void TFrmRepEdit::BtnDesignClick() {
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // LoadReportTemplate has already shown the engine's message when the file cannot be loaded, so
    // a failure just returns.
    const auto tpl = LoadReportTemplate(name);
    if (!tpl)
        return;
    // The designer saves to the template's path in the Report folder and is fed no record data.
    platform::report::ReportDesignerDialog designer(*tpl, ReportPath(name), platform::report::ReportData(),
                                                    ReportModalRunner(), this);
    ui::execDialog(designer);
    // The height of the template's first page, in centimetres.
    const int units = designer.savedTemplate().pageHeightUnits();
    // The height and the server's edit time are written however the designer was closed. A failure
    // is logged under the report's name, and the list is still reloaded.
    try {
        DM_data->conn().exec(QStringLiteral("UPDATE ReportSet SET ReportGao = ?, EditDate = ? WHERE ReportName = ?"),
                             {Money::fromRaw(static_cast<qint64>(units)).toDb(), GetServerDateTime(), name});
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntRepEdit"), QStringLiteral("BtnDesignClick"), name);
    }
    // Reloading highlights the first row again, not the template just designed.
    openList();
}

void TFrmRepEdit::BtnPreviewClick() {
    const QString name = currentName();
    if (name.isEmpty())
        return;
    const auto tpl = LoadReportTemplate(name);
    if (!tpl)
        return;
    // Only the template, the modal routine and the notifier are set, so no record data is given.
    // The request goes straight to printReport, so no print is counted on any record.
    platform::report::PrintRequest request;
    request.tpl = *tpl;
    request.runModal = ReportModalRunner();
    request.notify = ReportNotifier();
    platform::report::printReport(request);
}

// Runs the dialog modally without a parent; its destructor logs the exit once the run returns.
void ShowRepEdit() {
    TFrmRepEdit dialog;
    ui::execDialog(dialog);
}

} // namespace core
