/*
 * Builds a list form whose query panel sits over one result grid or, when there is more than one
 * ResultTab, over a tab widget of grids with one model and grid per tab. The constructor gives the
 * base frame a definition rewritten from the first tab, so the frame's own model and grid serve
 * tab 0. It builds the remaining tabs itself, keeping models_ and grids_ lined up index for index
 * with tabs_. The first show loads the extra grids' layouts, gates export and runs firstShown; the
 * query button runs the subclass's runQuery, which fills tabs through openTab, while the toolbar
 * and column actions act on the active tab.
 */
#include "fleetrecords/RecordStatisticsTabs.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// Copies the first tab's grid section, export title and columns into the definition, so the base
// frame builds its single grid as tab 0; with no tabs the definition passes through unchanged.
// Columns get FieldKind::Unknown here, and openTab sets the real kinds before each open.
core::ListDefinition withFirstTab(core::ListDefinition d, const QVector<ResultTab>& tabs) {
    if (!tabs.isEmpty()) {
        d.gridSection = tabs.front().section;
        d.exportTitle = tabs.front().exportTitle;
        d.columns.clear();
        for (const auto& c : tabs.front().columns)
            d.columns.push_back(core::ListColumn(c.fieldName, c.caption, c.width, core::FieldKind::Unknown, c.alignment));
    }
    return d;
}

} // namespace

RecordTabsForm::RecordTabsForm(core::ListDefinition definition, QVector<ResultTab> tabs, QWidget* parent)
    : core::QueryListForm(withFirstTab(std::move(definition), tabs), parent), tabs_(std::move(tabs)) {
    setWindowTitle(this->definition().title);
    // Index 0 of models_ and grids_ is the frame's own model and grid, lined up with tabs_[0].
    models_ << GoodsInfo;
    grids_ << DBGrid1;
    // With a single tab the frame's grid stays in place and PageControl1 stays null, so currentTab
    // reports 0 and setCurrentTab does nothing.
    if (tabs_.size() > 1) {
        auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
        // The grid's slot is read before it is removed so the tab widget can take the same place;
        // when the grid is not found in the layout, the tab widget goes in at index 1.
        const int at = layout ? layout->indexOf(DBGrid1) : -1;
        if (layout)
            layout->removeWidget(DBGrid1);
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(u"PageControl1"_s);
        PageControl1->addTab(DBGrid1, tabs_.front().caption);
        for (int tab = 1; tab < tabs_.size(); ++tab) {
            auto* model = new core::ListModel(this);
            // Names continue the frame's numbering: tab 1 gets GoodsInfo2 and DBGrid2, and tab 2
            // gets GoodsInfo3 and DBGrid3.
            model->setObjectName(u"GoodsInfo%1"_s.arg(tab + 1));
            model->setColumns(tabs_[tab].columns);
            auto* grid = new core::DataGrid(PageControl1);
            grid->setObjectName(u"DBGrid%1"_s.arg(tab + 1));
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grid->setListModel(model);
            // Each extra grid sorts itself on a title click; the lambda captures only that grid.
            connect(grid, &core::DataGrid::titleClicked, this, [grid](int column) { core::SortGridByTitle(grid, column); });
            PageControl1->addTab(grid, tabs_[tab].caption);
            models_ << model;
            grids_ << grid;
        }
        PageControl1->setCurrentIndex(0);
        if (layout)
            layout->insertWidget(at >= 0 ? at : 1, PageControl1, 1);
    }

    BtnClear->setVisible(false);
    SetQueryAction([this] { BtnQueryClick(); });
    // The frame's existing connections from each button or action to this form are dropped first,
    // so a click runs only the tab-aware slot and not the frame's own slot as well.
    disconnect(TbSearch, nullptr, this, nullptr);
    connect(TbSearch, &QToolButton::clicked, this, &RecordTabsForm::TbSearchClick);
    disconnect(TbExport, nullptr, this, nullptr);
    connect(TbExport, &QToolButton::clicked, this, &RecordTabsForm::TbExportClick);
    disconnect(actSetColumns, nullptr, this, nullptr);
    connect(actSetColumns, &QAction::triggered, this, &RecordTabsForm::SetColumnsClick);
    disconnect(actResetColumns, nullptr, this, nullptr);
    connect(actResetColumns, &QAction::triggered, this, &RecordTabsForm::ResetColumnsClick);
    core::SetFormStyle(this);
}

RecordTabsForm::~RecordTabsForm() = default;

void RecordTabsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void RecordTabsForm::FormShow() {
    core::QueryListForm::FormShow();
    // The base FormShow runs on every show, but the setup below runs only on the first show.
    if (tabsShown_)
        return;
    tabsShown_ = true;
    // The first grid's layout is the frame's; the others' are loaded here.
    for (int tab = 1; tab < tabCount(); ++tab)
        core::LoadGridSettings(grids_[tab], tabs_[tab].section);
    // Export is enabled unless the right is required and the operator's QxExport flag is off.
    TbExport->setEnabled(!exportNeedsRight_ || core::DM_data->RightFlags[core::QxExport]);
    core::MarkExportGuarded(this, exportNeedsRight_);
    // The subclass fills its own lists before the first tab is selected.
    firstShown();
    setCurrentTab(0);
}

int RecordTabsForm::currentTab() const {
    return PageControl1 ? PageControl1->currentIndex() : 0;
}

void RecordTabsForm::setCurrentTab(int tab) {
    if (PageControl1)
        PageControl1->setCurrentIndex(tab);
}

core::BuiltListQuery RecordTabsForm::panelConditions() const {
    // The operator's department filter and user ID, with false as the third member, go to
    // BuildListQuery together with the definition and the panel's values.
    const core::ListLogin login{core::DM_data->DepartFilter, core::DM_data->LoginUserID, false};
    return core::BuildListQuery(definition(), filterValues(), login);
}

void RecordTabsForm::BtnQueryClick() {
    // Only db::Error is caught and logged with the form's name and title; any other exception
    // propagates to the caller.
    try {
        runQuery();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, definition().formName, u"BtnQueryClick"_s, definition().title);
    }
}

void RecordTabsForm::openTab(int tab, const QString& sql, const QVariantList& params) {
    core::ListModel* model = models_[tab];
    // Kinds are set before the open so SetFieldFormats formats the computed fields by those kinds;
    // the Money fields are then given the two-decimal format. The tab index must be valid, because
    // models_ and tabs_ are indexed without a check.
    for (const auto& [field, kind] : tabs_[tab].kinds)
        model->setFieldKind(field, kind);
    model->setWholeStatement(sql, params);
    model->open();
    core::SetFieldFormats(model, true);
    // Amounts and quantities alike show two decimals.
    for (const auto& [field, kind] : tabs_[tab].kinds)
        if (kind == core::FieldKind::Money)
            model->setDisplayFormat(field, u"#0.00"_s);
    // The first cell is selected only when the statement returned rows.
    if (model->rowCount() > 0)
        grids_[tab]->setCurrentCell(0, 0);
}

void RecordTabsForm::TbSearchClick() {
    core::DataGrid* grid = tabGrid(currentTab());
    core::ShowQuickLocate(grid, grid->currentColumn());
}

void RecordTabsForm::TbExportClick() {
    const int tab = currentTab();
    core::ListModel* model = tabModel(tab);
    // Nothing is exported when the tab has not been opened or has no rows.
    if (!model->isOpen() || model->rowCount() == 0)
        return;
    core::ExportGridToExcel(model, tabGrid(tab), tabs_[tab].exportTitle, QString());
}

void RecordTabsForm::SetColumnsClick() {
    const int tab = currentTab();
    core::ChooseGridColumns(tabGrid(tab), tabs_[tab].section);
}

void RecordTabsForm::ResetColumnsClick() {
    // Resets the saved layout of the active tab's section only.
    core::ResetGridLayout(tabs_[currentTab()].section);
}

// Each pane is a label at least 90 pixels wide appended to the status bar; the caller keeps the
// returned label to set its text.
QLabel* RecordTabsForm::addStatusPane(const QString& name) {
    auto* label = new QLabel(StatusBar1);
    label->setObjectName(name);
    label->setMinimumWidth(90);
    StatusBar1->addWidget(label);
    return label;
}

} // namespace fleet
