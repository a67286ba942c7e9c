/*
 * The frame shared by the docked reports, built on QueryListForm. definitionOf turns the options
 * into the base list's definition. The constructor then hides the controls reports don't offer and
 * points the query, clear and export buttons at this class's handlers. A query calls the
 * subclass's runReport and lets prepareRows change that copy. It then opens the rows in the grid,
 * writes the row count and hands the rows to showTotals. showEvent fills the department, staff,
 * date-kind and measure lists once. The free helpers number ranking rows and format amounts and
 * the margin rate for status panes.
 */
#include "reports/ReportFrame.h"

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "db/Error.h"
#include "documents/OrderAnalysisForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Copies the fields the base list reads. The list is always of kind Statistics, with its date
// check captioned 日期 and ticked. Each date kind is paired with an empty QString.
core::ListDefinition definitionOf(const ReportFrameOptions& o) {
    core::ListDefinition d;
    d.formName = o.formName;
    d.title = o.title;
    d.kind = core::ListKind::Statistics;
    d.gridSection = o.gridSection;
    d.exportTitle = o.exportTitle;
    d.expandedHeight = o.expandedHeight;
    d.dateCheckCaption = u"日期"_s;
    d.dateChecked = true;
    // The panel always offers the period; the kind combo shows only when the report has kinds.
    const QStringList kinds = o.dateKinds.isEmpty() ? QStringList{u"日期"_s} : o.dateKinds;
    for (const QString& k : kinds)
        d.dateKinds.push_back({k, QString()});
    d.storeCombo = o.storeCombo;
    d.storeLabel = o.storeLabel;
    d.textFilters = o.textFilters;
    d.checkFilters = o.checkFilters;
    d.columns = o.columns;
    return d;
}

// Hides a widget that sits in a tool bar (its action carries the visibility there).
void hideToolBarWidget(QToolBar* bar, QWidget* widget) {
    // A null bar or widget does nothing. A widget placed in a QToolBar is shown and hidden through
    // the QAction the bar made for it, so that action is the one hidden.
    if (!bar || !widget)
        return;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == widget)
            a->setVisible(false);
}

} // namespace

// The base is built before options_, so definitionOf still reads the intact options. Only then are
// they moved into options_.
ReportFrame::ReportFrame(ReportFrameOptions options, QWidget* parent)
    : core::QueryListForm(definitionOf(options), parent), options_(std::move(options)) {
    // Reports always run over a period: the date check of the lists is not offered.
    if (CBZhidan) {
        CBZhidan->setChecked(true);
        CBZhidan->setVisible(false);
    }
    // Hidden when the report has no kinds. The single 日期 entry from definitionOf stays selected.
    if (CBDate && options_.dateKinds.isEmpty())
        CBDate->setVisible(false);
    if (!options_.measures.isEmpty())
        addMeasureCombo();
    hideToolBarWidget(ToolBar1, TbFull);
    BtnClear->setVisible(false);

    // The base's own slots on BtnClear and TbExport are disconnected first. Otherwise a click
    // would run both the base handler and this class's.
    SetQueryAction([this] { BtnQueryClick(); });
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &ReportFrame::BtnClearClick);
    disconnect(TbExport, nullptr, this, nullptr);
    connect(TbExport, &QToolButton::clicked, this, &ReportFrame::TbExportClick);
    // TFrmCarInfoSum later replaces this delegate to show zeros.
    core::PaintZerosBlank(DBGrid1);

    // The note is appended with stretch 1. addStatusPane inserts its panes before it, so the note
    // stays last.
    if (!options_.statusNote.isEmpty()) {
        LabelNote = new QLabel(options_.statusNote, StatusBar1);
        LabelNote->setObjectName(u"LabelNote"_s);
        StatusBar1->addWidget(LabelNote, 1);
    }
}

ReportFrame::~ReportFrame() = default;

// "排名方式" on a row of its own under the panel's filters.
void ReportFrame::addMeasureCombo() {
    // The measure row goes into the first layout item of PanelQuery when that item is a
    // QGridLayout. With no grid, the combo is only parented to the body or the panel.
    auto* body = RzPanelShow->findChild<QWidget*>(u"PanelQuery"_s);
    QGridLayout* grid = nullptr;
    if (body && body->layout() && body->layout()->count() > 0)
        grid = qobject_cast<QGridLayout*>(body->layout()->itemAt(0)->layout());
    CBPX = new QComboBox(body ? body : RzPanelShow);
    CBPX->setObjectName(u"CBPX"_s);
    CBPX->addItems(options_.measures);
    CBPX->setCurrentIndex(options_.defaultMeasure);
    if (grid) {
        // A new row at rowCount(): the label in column 0, right aligned, and the combo in column
        // 1.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(u"排名方式"_s, CBPX->parentWidget()), row, 0, Qt::AlignRight);
        grid->addWidget(CBPX, row, 1);
    }
    // The panel grows to fit the added row and never shrinks below its current height.
    RzPanelShow->setFixedHeight(std::max(RzPanelShow->height(), RzPanelShow->sizeHint().height()));
}

void ReportFrame::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    // showEvent runs on every show. filled_ makes the fill below happen once, so later shows keep
    // the user's choices.
    if (filled_)
        return;
    filled_ = true;
    // The lists the frame fills its own way: every department for reports over all of them,
    // the persons of the report's staff class.
    if (CBDepart && !options_.storesOnly) {
        core::FillClientDepartCombo(CBDepart, 2);
        // Index -1 leaves no department chosen, so storeId() gives -1 until one is picked.
        CBDepart->setCurrentIndex(-1);
    }
    for (const auto& f : options_.textFilters) {
        if (f.control != core::FilterControl::Staff)
            continue;
        // Only Staff filters whose control is a QComboBox are filled, with the persons of
        // options_.staffClass.
        if (auto* combo = qobject_cast<QComboBox*>(filterControl(f.name))) {
            core::FillPensonCombo(combo, options_.staffClass);
            combo->setCurrentIndex(-1);
        }
    }
    // The defaults are set after the lists are filled.
    if (CBDate)
        CBDate->setCurrentIndex(options_.defaultDateKind);
    if (CBPX)
        CBPX->setCurrentIndex(options_.defaultMeasure);
}

int ReportFrame::dateKind() const {
    // An index of -1 (nothing chosen) is clamped to 0, and without CBDate the kind is 0.
    return CBDate ? std::max(0, CBDate->currentIndex()) : 0;
}

QDate ReportFrame::periodFrom() const {
    return DTPBegin->date();
}

QDate ReportFrame::periodEnd() const {
    return DTPEnd->date();
}

QDate ReportFrame::dayAfterPeriod() const {
    // Gives the exclusive end. For example, an end on the 31st of a month gives the 1st of the
    // next.
    return DTPEnd->date().addDays(1);
}

// A store id of 0 or below, like no combo at all, is passed on as -1.
int ReportFrame::storeId() const {
    if (!CBDepart)
        return -1;
    const int id = filterValues().storeId;
    return id > 0 ? id : -1;
}

QString ReportFrame::text(const QString& filter) const {
    return filterValues().texts.value(filter).trimmed();
}

int ReportFrame::chosenId(const QString& filter) const {
    // A filter missing from pickedIds gives 0 from value(), so it reads as -1.
    const int id = filterValues().pickedIds.value(filter);
    return id > 0 ? id : -1;
}

bool ReportFrame::isChecked(const QString& check) const {
    // An unknown check name reads as unticked.
    return filterValues().checks.value(check);
}

int ReportFrame::measure() const {
    // An empty combo (index -1) or no combo falls back to options_.defaultMeasure.
    if (!CBPX || CBPX->currentIndex() < 0)
        return options_.defaultMeasure;
    return CBPX->currentIndex();
}

QString ReportFrame::operatorId() const {
    return core::DM_data->LoginUserID;
}

void ReportFrame::BtnQueryClick() {
    ReportTable rows;
    try {
        rows = runReport();
    } catch (const db::Error& e) {
        // No result of earlier conditions stays on screen under the new ones.
        table_ = {};
        GoodsInfo->close();
        StatusPaneNum->setText(u"合计："_s);
        for (QLabel* pane : totalPanes)
            pane->clear();
        core::WriteErrorLog(e, options_.formName, u"BtnQueryClick"_s, options_.title);
        return;
    }
    // prepareRows changes the local copy before it is stored. table() and the grid therefore hold
    // the same numbered rows.
    prepareRows(rows);
    table_ = rows;
    GoodsInfo->openRows(rows.fields, rows.rows);
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(u"合计: %1"_s.arg(rows.rows.size()));
    // showTotals runs after the count text is set, so a report may overwrite it.
    showTotals(table_);
    if (GoodsInfo->rowCount() > 0) {
        // The cursor lands on the first visible column of row 0. If every column is hidden, it
        // falls back to column 0.
        int first = 0;
        while (first < GoodsInfo->columnCount() && DBGrid1->isColumnHidden(first))
            ++first;
        DBGrid1->setCurrentCell(0, first < GoodsInfo->columnCount() ? first : 0);
    }
}

void ReportFrame::BtnClearClick() {
    // The base clears the texts and lists, then the date kind and the measure are set back to
    // their defaults.
    core::QueryListForm::BtnClearClick();
    if (CBDate)
        CBDate->setCurrentIndex(options_.defaultDateKind);
    if (CBPX)
        CBPX->setCurrentIndex(options_.defaultMeasure);
}

void ReportFrame::TbExportClick() {
    // Nothing is exported when the grid is closed or empty.
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    core::ExportGridToExcel(GoodsInfo, DBGrid1, exportTitle(), QString());
}

// Default hooks that do nothing: no row changes and no totals beyond the row count.
void ReportFrame::prepareRows(ReportTable&) {}

void ReportFrame::showTotals(const ReportTable&) {}

QString ReportFrame::exportTitle() const {
    return options_.exportTitle;
}

QLabel* ReportFrame::addStatusPane(const QString& name, int minimumWidth) {
    auto* pane = new QLabel(StatusBar1);
    pane->setObjectName(name);
    pane->setMinimumWidth(minimumWidth);
    // After the row count and the panes before it; the fixed note stays last.
    StatusBar1->insertWidget(1 + static_cast<int>(totalPanes.size()), pane);
    totalPanes << pane;
    return pane;
}

void NumberRows(ReportTable& table) {
    // When there is no mc column, one is prepended to the fields and a null to every row so the
    // row widths still match. Three rows then get 1, 2, 3. An empty table gets only the field.
    int c = table.column(u"mc"_s);
    if (c < 0) {
        table.fields.prepend(u"mc"_s);
        for (auto& row : table.rows)
            row.prepend(QVariant());
        c = 0;
    }
    for (int i = 0; i < table.rows.size(); ++i)
        table.rows[i][c] = i + 1;
}

QString AmountsText(const QVector<Money>& amounts) {
    // An empty vector gives an empty string.
    QStringList parts;
    for (const Money& m : amounts)
        parts << m.toText2();
    return parts.join(u'/');
}

QString MarginText(Money margin, Money receivable) {
    // A zero receivable gives the label alone, so no division by zero is made.
    if (receivable.isZero())
        return u"毛利率："_s;
    return u"毛利率："_s + percentText(margin, receivable) + u'%';
}

} // namespace reports
