/*
 * Builds the list definition of an order analysis from its options, and the form that shows it.
 * The form is the query list frame with three additions: the long-term check moved to the tool
 * bar, a grouping combo placed after the panel's last filter, and optional extra tabs. models_ and
 * grids_ run in parallel with one entry per tab, and index 0 is always GoodsInfo and DBGrid1. The
 * constructor reroutes the query, clear, search and export buttons to this form's handlers. A
 * failed query clears every tab and status pane before the error is logged.
 */
#include "documents/OrderAnalysisForm.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"
#include "documents/OrderConditions.h"
#include "documents/ReservationConditions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace documents {

namespace {

// The text filters of the analyses' panel, in panel order.
QStringList analysisTexts(bool reservationFilter) {
    QStringList texts = {u"CarCode"_s,  u"YdCarCode"_s, u"QixianType"_s, u"UserType"_s,      u"UserName"_s,  u"UserTele"_s,
                         u"UserAddress"_s, u"ZhengjianType"_s, u"CustomCode"_s, u"InfoCome"_s, u"Yongtu"_s, u"CarCPH"_s,
                         u"CarName"_s,  u"CarPmtype"_s, u"CarYanse"_s,   u"Notes"_s,         u"HuifangResult"_s};
    // YdCarCode, the reservation number, is offered only when the rental panel also filters by
    // reservation.
    if (!reservationFilter)
        texts.removeAll(u"YdCarCode"_s);
    return texts;
}

// Returns the panel's condition grid, which is the first item of the PanelQuery body's layout. The
// result is null when the body, its layout or that item is missing, or when the item is not a grid
// layout.
QGridLayout* conditionGrid(QWidget* panel) {
    auto* body = panel->findChild<QWidget*>(u"PanelQuery"_s);
    if (!body || !body->layout() || body->layout()->count() == 0)
        return nullptr;
    return qobject_cast<QGridLayout*>(body->layout()->itemAt(0)->layout());
}

} // namespace

QStringList AnalysisOtherFields(bool withReservationNumber) {
    QStringList fields = conditions::RentalOtherFields();
    fields << u"特殊要求"_s << u"介绍人"_s << u"发动机号"_s << u"车架号"_s << u"燃油类型"_s;
    if (withReservationNumber)
        fields << u"预约号"_s;
    fields << u"取车地址"_s << u"还车地址"_s;
    return fields;
}

// The order of appends is the order in which the panel lists its fields; the reservation number
// only comes before the two address fields when it is asked for.
core::ListDefinition OrderAnalysisDefinition(const OrderAnalysisOptions& options) {
    core::ListDefinition d;
    d.formName = options.formName;
    // The frame logs and reports errors under its title: the analysis' menu name.
    d.title = options.logMenu;
    d.kind = core::ListKind::Statistics;
    d.gridSection = options.gridSection;
    d.exportTitle = options.exportTitles.value(0);
    // Matches the 170 minimum that buildGroupingCombo keeps for the panel.
    d.expandedHeight = 170;
    d.ownRecordsCondition = u" and a.InputMan = ?"_s;
    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    OrderConditionTable table;
    table.otherFields = options.otherFields;
    if (options.documents == AnalysedDocuments::Reservations) {
        // With withCancelled, reservations get no fixed condition, so cancelled ones are read as
        // well.
        if (!options.withCancelled)
            d.fixedConditions = {NotCancelledCondition()};
        table.dates = conditions::ReservationDates();
        table.persons = conditions::ReservationPersons();
        table.states = conditions::ReservationStates();
        table.texts = conditions::ReservationAnalysisTexts();
        table.textsWorded = conditions::ReservationTextsWorded();
    } else {
        // KeptRankingPanelOf accepts only this exact condition list, or an empty one, for a rental
        // panel.
        d.fixedConditions = {kNotVoidCondition};
        d.checkFilters = {LongTermCheck()};
        table.dates = conditions::RentalDates();
        table.persons = conditions::RentalPersons();
        table.states = conditions::RentalStates();
        table.texts = analysisTexts(options.reservationFilter);
    }
    // Any texts in the options replace the kind's default text filters as a whole.
    if (!options.texts.isEmpty())
        table.texts = options.texts;
    ApplyOrderConditions(d, table);
    d.statusLabel = u"单据情况"_s;
    d.storeCombo = true;
    d.storeLabel = u"服务门店"_s;
    // KeptRankingPanelOf uses a chosen store only when this condition is exactly this string.
    d.storeCondition = u" and a.DepartID = ?"_s;
    d.columns = options.columns;
    return d;
}

// Base classes are initialised first, so the definition is built from the full options before
// options_ takes them by move.
OrderAnalysisForm::OrderAnalysisForm(OrderAnalysisOptions options, QWidget* parent)
    : core::QueryListForm(OrderAnalysisDefinition(options), parent), options_(std::move(options)) {
    setWindowTitle(options_.title);
    // GoodsInfo and DBGrid1 become tab 0; buildTabs appends any further tabs after them.
    models_ << GoodsInfo;
    grids_ << DBGrid1;

    // The check box is moved before the grouping combo is placed, so its old grid cell no longer
    // counts when the combo's slot is chosen.
    moveLongTermCheckToToolBar();
    buildGroupingCombo();
    buildTabs();

    if (QAction* columns = core::ToolBarActionOf(ToolBar1, TbColumns))
        columns->setVisible(options_.columnSettings);
    if (!options_.statusNote.isEmpty()) {
        LabelNote = new QLabel(options_.statusNote, StatusBar1);
        LabelNote->setObjectName(u"LabelNote"_s);
        StatusBar1->addWidget(LabelNote);
    }

    // Title clicks do not sort an analysis.
    disconnect(DBGrid1, &core::DataGrid::titleClicked, this, nullptr);
    // Runs after buildTabs, so the extra tabs' grids also paint zeros blank.
    for (core::DataGrid* grid : grids_)
        core::PaintZerosBlank(grid);

    SetQueryAction([this] { BtnQueryClick(); });
    // Each button is first disconnected from every slot of this form, so the frame's own handler
    // does not run alongside the replacement.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &OrderAnalysisForm::BtnClearClick);
    disconnect(TbSearch, nullptr, this, nullptr);
    connect(TbSearch, &QToolButton::clicked, this, &OrderAnalysisForm::TbSearchClick);
    disconnect(TbExport, nullptr, this, nullptr);
    connect(TbExport, &QToolButton::clicked, this, &OrderAnalysisForm::TbExportClick);

    core::SetFormStyle(this);
}

OrderAnalysisForm::~OrderAnalysisForm() = default;

// "含长租数据" sits on the tool bar after its label, before 退出.
void OrderAnalysisForm::moveLongTermCheckToToolBar() {
    CBChangzu = RzPanelShow->findChild<QCheckBox*>(u"CBChangzu"_s);
    // When the panel has no such check box, nothing moves and no label is added.
    if (!CBChangzu)
        return;
    if (QGridLayout* grid = conditionGrid(RzPanelShow))
        grid->removeWidget(CBChangzu);
    auto* label = new QLabel(options_.longTermLabel, ToolBar1);
    label->setObjectName(u"LabelChangzu"_s);
    // Label and check box are both inserted before the exit action, in that order, so the label
    // ends up first.
    QAction* exitAction = core::ToolBarActionOf(ToolBar1, TbExit);
    ToolBar1->insertWidget(exitAction, label);
    ToolBar1->insertWidget(exitAction, CBChangzu);
}

// The grouping after the panel's last filter.
void OrderAnalysisForm::buildGroupingCombo() {
    QGridLayout* grid = conditionGrid(RzPanelShow);
    QWidget* body = RzPanelShow->findChild<QWidget*>(u"PanelQuery"_s);
    CBBoxType = new QComboBox(body ? body : RzPanelShow);
    CBBoxType->setObjectName(u"CBBoxType"_s);
    CBBoxType->setEditable(false);
    CBBoxType->setMinimumWidth(110);
    for (OrderGrouping g : options_.groupings)
        CBBoxType->addItem(GroupingCaption(g));
    // With no groupings the combo shows nothing, and grouping() falls back to YearMonth.
    CBBoxType->setCurrentIndex(options_.groupings.isEmpty() ? -1 : 0);
    auto* label = new QLabel(options_.groupingLabel, CBBoxType->parentWidget());
    label->setObjectName(u"LabelBoxType"_s);
    if (grid) {
        // The first free label/control pair after the last one in use (four pairs a row).
        int slot = 0;
        // slot is one past the last occupied pair in row-major order, so gaps before it are not
        // reused. Example: if pairs 0 and 1 of row 1 are the last in use, slot = 1*4+1+1 = 6,
        // which places the label at row 1, column 4 and the combo at column 5.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int pair = 0; pair < 4; ++pair)
                if (grid->itemAtPosition(row, pair * 2 + 1) || grid->itemAtPosition(row, pair * 2))
                    slot = row * 4 + pair + 1;
        grid->addWidget(label, slot / 4, (slot % 4) * 2, Qt::AlignRight);
        grid->addWidget(CBBoxType, slot / 4, (slot % 4) * 2 + 1);
    }
    // The panel never shrinks below 170, and it grows when the new row needs more height.
    RzPanelShow->setFixedHeight(std::max(170, RzPanelShow->sizeHint().height()));
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, [this] { groupingChanged(); });
}

void OrderAnalysisForm::buildTabs() {
    if (options_.tabs.isEmpty())
        return;
    // Without tabs, DBGrid1 stays in the form layout and PageControl1 stays unset, which
    // currentTab and setCurrentTab check for.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    const int at = layout ? layout->indexOf(DBGrid1) : -1;
    if (layout)
        layout->removeWidget(DBGrid1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->addTab(DBGrid1, options_.tabs.front());
    for (int tab = 1; tab < options_.tabs.size(); ++tab) {
        auto* model = new core::ListModel(this);
        // Tab n's model and grid are named GoodsInfo(n+1) and DBGrid(n+1), following DBGrid1 on
        // tab 0; each new model starts with GoodsInfo's columns.
        model->setObjectName(u"GoodsInfo%1"_s.arg(tab + 1));
        model->setColumns(GoodsInfo->columns());
        auto* grid = new core::DataGrid(PageControl1);
        grid->setObjectName(u"DBGrid%1"_s.arg(tab + 1));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setListModel(model);
        PageControl1->addTab(grid, options_.tabs[tab]);
        models_ << model;
        grids_ << grid;
    }
    PageControl1->setCurrentIndex(0);
    if (layout)
        layout->insertWidget(at >= 0 ? at : 1, PageControl1, 1);
}

OrderGrouping OrderAnalysisForm::grouping() const {
    // An index outside the groupings, such as -1, falls back to the first grouping, or to
    // YearMonth when there are none.
    const int i = CBBoxType->currentIndex();
    if (i >= 0 && i < options_.groupings.size())
        return options_.groupings[i];
    return options_.groupings.isEmpty() ? OrderGrouping::YearMonth : options_.groupings.front();
}

core::ListLogin OrderAnalysisForm::login() const {
    // Read from DM_data on every call, so a query always uses the current login's store filter,
    // user and own-records right.
    return {core::DM_data->DepartFilter, core::DM_data->LoginUserID, core::DM_data->RightFlags[core::QxOwnOnly]};
}

SqlPart OrderAnalysisForm::conditionSuffix() const {
    // Gives the panel's current conditions as an " and ..." suffix together with their bound
    // values.
    const core::BuiltListQuery built = core::BuildListQuery(definition(), filterValues(), login());
    return {built.conditions, built.params};
}

core::ListModel* OrderAnalysisForm::tabModel(int tab) const {
    // Returns null outside the tabs; tabGrid does the same.
    return tab >= 0 && tab < models_.size() ? models_[tab] : nullptr;
}

core::DataGrid* OrderAnalysisForm::tabGrid(int tab) const {
    return tab >= 0 && tab < grids_.size() ? grids_[tab] : nullptr;
}

int OrderAnalysisForm::currentTab() const {
    return PageControl1 ? PageControl1->currentIndex() : 0;
}

void OrderAnalysisForm::setCurrentTab(int tab) {
    if (PageControl1)
        PageControl1->setCurrentIndex(tab);
}

void OrderAnalysisForm::BtnQueryClick() {
    try {
        runQuery();
    } catch (const db::Error& e) {
        // No result of earlier conditions stays on screen under the new ones.
        clearResults();
        core::WriteErrorLog(e, options_.formName, u"BtnQueryClick"_s, options_.logMenu);
    }
}

void OrderAnalysisForm::clearResults() {
    for (core::ListModel* model : models_)
        model->close();
    StatusPaneNum->setText(u"合计："_s);
    for (const auto& [pane, text] : panes_)
        pane->setText(text);
}

void OrderAnalysisForm::BtnClearClick() {
    core::QueryListForm::BtnClearClick();
    // The frame clears the filters first; resetting the index then fires groupingChanged if the
    // grouping actually changed.
    if (!options_.groupings.isEmpty())
        CBBoxType->setCurrentIndex(0);
}

void OrderAnalysisForm::TbSearchClick() {
    core::DataGrid* grid = tabGrid(currentTab());
    // currentTab stays within the tabs, since grids_ has one grid per tab, so the grid is never
    // null here.
    core::ShowQuickLocate(grid, grid->currentColumn());
}

void OrderAnalysisForm::TbExportClick() {
    const int tab = currentTab();
    core::ListModel* model = tabModel(tab);
    // Nothing is exported when the current tab holds no rows.
    if (!model->isOpen() || model->rowCount() == 0)
        return;
    core::ExportGridToExcel(model, tabGrid(tab), exportTitle(tab), QString());
}

QString OrderAnalysisForm::exportTitle(int tab) const {
    // A tab without its own title uses the first title; with no titles at all the title is empty.
    return options_.exportTitles.value(tab, options_.exportTitles.value(0));
}

// The label column ("hj", else the first) of every tab is titled after the grouping.
void OrderAnalysisForm::groupingChanged() {
    // Every tab's caption comes from the grouping combo, even when a combo added by
    // addComboAfterGrouping triggers the change.
    const QString caption = CBBoxType->currentText().trimmed();
    for (int tab = 0; tab < tabCount(); ++tab) {
        auto& columns = models_[tab]->columns();
        if (columns.isEmpty())
            continue;
        // A column is matched as "hj" case-insensitively, and the column is edited in place;
        // columnsChanged then redraws the grid's headers.
        auto it = std::find_if(columns.begin(), columns.end(),
                               [](const core::GridColumn& c) { return c.fieldName.compare(u"hj"_s, Qt::CaseInsensitive) == 0; });
        (it != columns.end() ? *it : columns.front()).caption = caption;
        grids_[tab]->columnsChanged();
    }
}

QComboBox* OrderAnalysisForm::addComboAfterGrouping(const QString& name, const QString& labelText,
                                                   const QStringList& items) {
    QWidget* body = CBBoxType->parentWidget();
    auto* combo = new QComboBox(body);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setMinimumWidth(110);
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    auto* label = new QLabel(labelText, body);
    label->setObjectName(u"Label"_s + name);
    QGridLayout* grid = nullptr;
    // The last grid layout that holds the grouping combo decides where the new combo goes.
    const auto grids = body->findChildren<QGridLayout*>();
    for (QGridLayout* candidate : grids)
        if (candidate->indexOf(CBBoxType) >= 0)
            grid = candidate;
    if (grid) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(CBBoxType), &row, &column, &rowSpan, &columnSpan);
        // Four label/control pairs a row.
        const int slot = row * 4 + column / 2 + 1;
        grid->addWidget(label, slot / 4, (slot % 4) * 2, Qt::AlignRight);
        grid->addWidget(combo, slot / 4, (slot % 4) * 2 + 1);
        // The panel's height only ever grows here.
        RzPanelShow->setFixedHeight(std::max(RzPanelShow->height(), RzPanelShow->sizeHint().height()));
    }
    // A change in this combo also retitles the label column.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { groupingChanged(); });
    return combo;
}

QLabel* OrderAnalysisForm::addStatusPane(const QString& name, const QString& text, int width) {
    auto* label = new QLabel(text, StatusBar1);
    label->setObjectName(name);
    label->setMinimumWidth(width);
    StatusBar1->addWidget(label);
    // The pane's first text is kept so that clearResults can put it back.
    panes_.push_back({label, text});
    return label;
}

} // namespace documents
