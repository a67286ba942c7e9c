/*
 * Runs a query list window built entirely from a ListDefinition. The constructor creates the
 * model, tool bar, filter panel, grid and status panes. FormShow runs once, on first show: it
 * fills the drop-downs, loads the grid settings and applies picker-mode presets. A query first
 * checks that typed drop-down texts are listed entries, then reads the panel into
 * ListFilterValues, builds the statement with BuildListQuery and opens the model; the totals reach
 * the status panes when the model reports them. Batch and current-row actions go through
 * ActOnRows, log their note and requery while keeping the highlighted row by its key. ShowAsPicker
 * hosts the form in a modal dialog and returns the picked row's key and code.
 */
#include "core/lists/QueryListForm.h"

#include "core/lists/ListAction.h"
#include "core/base/Refusal.h"

#include "core/widgets/ComboFillers.h"
#include "core/widgets/DockForm.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"

#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QStyle>
#include <QComboBox>
#include <QDateEdit>
#include "core/widgets/DateEdit.h"
#include "db/Clock.h"
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Each panel row holds four label/control pairs of two grid columns each; slot 5 lands in row 1,
// columns 2 and 3.
constexpr int kPairsPerRow = 4;

QToolButton* addToolButton(QToolBar* bar, const QString& name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

QPushButton* panelButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QComboBox* newCombo(QWidget* parent, const QString& name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setMinimumWidth(110);
    return c;
}

// The staff code of the chosen (or typed) person; empty when none.
QString personCode(const QComboBox* combo) {
    const int index = ShownComboIndex(combo);
    return index >= 0 ? combo->itemData(index, kComboCodeRole).toString() : QString();
}

// The id of the chosen (or typed) item; 0 when the text names no item.
int chosenId(const QComboBox* combo) {
    // GetComboID's negative results (nothing matched) become 0, the value pickedIds uses for no
    // choice.
    return std::max(0, GetComboID(combo));
}

// Whether a drop-down list's entries carry what a list reads of them (an id or a staff code).
bool entriesCarryValues(const QComboBox* combo) {
    // True as soon as one entry carries either an id or a staff code.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, kComboIdRole).isValid() || combo->itemData(i, kComboCodeRole).isValid())
            return true;
    return false;
}

// Whether the list reads the entry a drop-down filter shows (its id, staff code, condition or
// caption) rather than searching its text in columns.
bool readsTheEntry(const TextFilter& f, const QComboBox* combo) {
    // Staff filters and filters with an id condition or their own conditions read the entry;
    // otherwise searched columns mean a text search.
    if (f.control == FilterControl::Staff || !f.idCondition.isEmpty() || !f.conditions.isEmpty())
        return true;
    if (!f.columns.isEmpty())
        return false;
    // Read by the list's own code: by what its entries carry, or by the caption of a fixed entry.
    return !f.items.isEmpty() || entriesCarryValues(combo);
}

// Runs a picker filter's pick when its edit is double-clicked.
class PickOnDoubleClick : public QObject {
public:
    PickOnDoubleClick(QLineEdit* edit, std::function<void(QLineEdit*)> pick)
        : QObject(edit), edit_(edit), pick_(std::move(pick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::MouseButtonDblClick) {
            pick_(edit_);
            // Returning true consumes the double-click, so the edit runs the pick instead of its
            // own double-click handling.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* edit_;
    std::function<void(QLineEdit*)> pick_;
};

// An edit with a button that opens the filter's picker (the button and a double-click). The
// picked id lives in the edit's tag until the edit is emptied.
QLineEdit* newPickerEdit(QWidget* parent, const TextFilter& f) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(f.name);
    // Tag 0 means no picked id, the same value filterValues passes on in pickedIds.
    setTag(e, 0);
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) {
        // Emptying the text drops the picked id, so a cleared edit never filters by an id it no
        // longer shows.
        if (text.isEmpty())
            setTag(e, 0);
    });
    if (f.pick) {
        QAction* button = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QLineEdit::TrailingPosition);
        button->setObjectName(f.name + QStringLiteral("Button"));
        const auto pick = f.pick;
        QObject::connect(button, &QAction::triggered, e, [e, pick] { pick(e); });
        // The filter object is parented to the edit and goes with it.
        e->installEventFilter(new PickOnDoubleClick(e, pick));
    }
    return e;
}

} // namespace

// The tool bar must be built before the panel, which puts it into its own layout. The batch menu
// must exist before the grid's context menu policy is chosen.
QueryListForm::QueryListForm(ListDefinition definition, QWidget* parent) : QWidget(parent), def_(std::move(definition)) {
    setObjectName(def_.formName);
    setWindowTitle(def_.title);
    resize(1100, 680);
    // 导出 shows only with the export right, and asks for it again when it runs.
    MarkExportGuarded(this);

    GoodsInfo = new ListModel(this);
    GoodsInfo->setObjectName(QStringLiteral("GoodsInfo"));
    GoodsInfo->setKeyField(def_.keyField);
    GoodsInfo->setCodeField(def_.codeField);
    GoodsInfo->setDefaultOrder(def_.order);
    GoodsInfo->setTickable(def_.hasTicks());
    GoodsInfo->setBackgroundTotals(true);
    connect(GoodsInfo, &ListModel::totalsReady, this, &QueryListForm::updateStatus);
    QStringList sumFields;
    // The sum fields are flattened pane by pane; updateStatus walks the model's sums in this same
    // order.
    for (const auto& pane : def_.totals)
        sumFields << pane.fields;
    GoodsInfo->setSumFields(sumFields);
    QVector<GridColumn> columns;
    for (const auto& c : def_.columns) {
        // A column with neither field nor caption is the tick column; it is captioned "选择", and
        // onCellClicked toggles ticks only in field-less columns.
        columns.push_back({c.field, c.field.isEmpty() && c.caption.isEmpty() ? QStringLiteral("选择") : c.caption, c.width,
                           c.visible, c.titleFontSize, c.alignment});
        if (!c.field.isEmpty() && c.kind != FieldKind::Unknown)
            GoodsInfo->setFieldKind(c.field, c.kind);
    }
    GoodsInfo->setColumns(columns);
    if (!def_.rowColors.isEmpty()) {
        const auto rules = def_.rowColors;
        // The first rule whose test passes gives the colour; an invalid QColor means the row keeps
        // the default.
        GoodsInfo->setRowColorRule([rules](const RowRecord& r) {
            for (const auto& rule : rules)
                if (rule.applies && rule.applies(r))
                    return rule.color;
            return QColor();
        });
    }

    buildToolBar();
    buildPanel();

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setListModel(GoodsInfo);
    // The grid offers a context menu only when the definition has batch items.
    DBGrid1->setContextMenuPolicy(PopupBatch ? Qt::CustomContextMenu : Qt::NoContextMenu);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortColumnByTitle(DBGrid1, column); });
    connect(DBGrid1, &DataGrid::cellClicked, this, &QueryListForm::onCellClicked);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QueryListForm::onDoubleClicked);
    if (PopupBatch)
        connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupBatch->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPaneNum = new QLabel(QStringLiteral("合计:"), StatusBar1);
    StatusPaneNum->setObjectName(QStringLiteral("StatusPaneNum"));
    StatusPaneNum->setMinimumWidth(100);
    StatusBar1->addWidget(StatusPaneNum);
    // Panes are named StatusPane1, StatusPane2 and so on, one per totals entry, after the
    // row-count pane.
    for (int i = 0; i < def_.totals.size(); ++i) {
        auto* pane = new QLabel(def_.totals[i].label, StatusBar1);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i + 1));
        pane->setMinimumWidth(120);
        StatusBar1->addWidget(pane);
        totalPanes << pane;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzPanelShow);
    // Only the grid stretches; the panel keeps its fixed height and the status bar its own.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    SetFormStyle(this);
}

QueryListForm::~QueryListForm() = default;

void QueryListForm::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const bool due = def_.kind == ListKind::Due;
    const bool ticks = def_.hasTicks();
    if (ticks) {
        TbSelect = addToolButton(ToolBar1, QStringLiteral("TbSelect"), QStringLiteral("选择"));
        auto* menu = new QMenu(TbSelect);
        actSelectAll = menu->addAction(QStringLiteral("全选 "), this, &QueryListForm::SelectAllClick);
        actUnselectAll = menu->addAction(QStringLiteral("全反选"), this, &QueryListForm::UnselectAllClick);
        TbSelect->setMenu(menu);
        TbSelect->setPopupMode(QToolButton::InstantPopup);
    }
    TbSearch = addToolButton(ToolBar1, QStringLiteral("TbSearch"), QStringLiteral("搜索"));
    connect(TbSearch, &QToolButton::clicked, this, &QueryListForm::TbSearchClick);
    // On Due lists the fold button sits after 搜索 as "隐藏查询"; on the others it comes near the end as
    // "全屏". TbFullClick reads these captions to tell the state.
    if (due) {
        TbFull = addToolButton(ToolBar1, QStringLiteral("TbFull"), QStringLiteral("隐藏查询"));
        TbFull->setFixedWidth(75);
        connect(TbFull, &QToolButton::clicked, this, &QueryListForm::TbFullClick);
    }
    TbColumns = addToolButton(ToolBar1, QStringLiteral("TbColumns"), QStringLiteral("列设置"));
    {
        auto* menu = new QMenu(TbColumns);
        actSetColumns = menu->addAction(QStringLiteral("设置显示列"), this, &QueryListForm::SetColumnsClick);
        actResetColumns = menu->addAction(QStringLiteral("恢复默认列"), this, &QueryListForm::ResetColumnsClick);
        TbColumns->setMenu(menu);
        TbColumns->setPopupMode(QToolButton::InstantPopup);
    }
    TbExport = addToolButton(ToolBar1, QStringLiteral("TbExport"), QStringLiteral("导出"));
    connect(TbExport, &QToolButton::clicked, this, &QueryListForm::TbExportClick);
    if (!def_.batch.isEmpty()) {
        TbBatch = addToolButton(ToolBar1, QStringLiteral("TbBatch"), QStringLiteral("批量"));
        PopupBatch = new QMenu(TbBatch);
        PopupBatch->setObjectName(QStringLiteral("PopupBatch"));
        for (const auto& item : def_.batch) {
            QAction* a = PopupBatch->addAction(item.caption);
            a->setObjectName(QStringLiteral("Batch%1").arg(item.mode));
            // The pointer addresses an element of def_.batch, so that list must keep its elements
            // in place while the form lives.
            const BatchItem* p = &item;
            connect(a, &QAction::triggered, this, [this, p] { runBatchItem(*p); });
            batchActions_.append({p, a});
        }
        TbBatch->setMenu(PopupBatch);
        TbBatch->setPopupMode(QToolButton::InstantPopup);
    }
    if (!due) {
        TbFull = addToolButton(ToolBar1, QStringLiteral("TbFull"), QStringLiteral("全屏"));
        connect(TbFull, &QToolButton::clicked, this, &QueryListForm::TbFullClick);
    }
    TbExit = addToolButton(ToolBar1, QStringLiteral("TbExit"), QStringLiteral("退出"));
    connect(TbExit, &QToolButton::clicked, this, &QueryListForm::exitClick);
    if (!def_.legend.isEmpty()) {
        ToolBar1->addSeparator();
        QString html = QStringLiteral("  字体颜色说明(");
        for (const auto& l : def_.legend)
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(l.color.name(), l.text.toHtmlEscaped());
        html += QLatin1Char(')');
        auto* legend = new QLabel(html, ToolBar1);
        legend->setObjectName(QStringLiteral("LabelLegend"));
        legend->setTextFormat(Qt::RichText);
        ToolBar1->addWidget(legend);
    }
}

void QueryListForm::buildPanel() {
    RzPanelShow = new QFrame(this);
    RzPanelShow->setObjectName(QStringLiteral("RzPanelShow"));
    auto* outer = new QVBoxLayout(RzPanelShow);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    outer->addWidget(ToolBar1);

    auto* body = new QWidget(RzPanelShow);
    body->setObjectName(QStringLiteral("PanelQuery"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(6, 2, 6, 2);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    bodyLayout->addLayout(grid, 1);
    outer->addWidget(body, 1);

    int slot = 0;
    // A null label, as for check boxes, leaves the label column of the pair empty.
    auto place = [&](QWidget* label, QWidget* control) {
        const int row = slot / kPairsPerRow;
        const int col = (slot % kPairsPerRow) * 2;
        if (label)
            grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(control, row, col + 1);
        ++slot;
    };
    auto label = [&](const QString& text) { return new QLabel(text, body); };

    if (!def_.dateKinds.isEmpty()) {
        CBZhidan = new QCheckBox(def_.dateCheckCaption, body);
        CBZhidan->setObjectName(QStringLiteral("CBZhidan"));
        CBZhidan->setChecked(def_.dateChecked);
        CBDate = newCombo(body, QStringLiteral("CBDate"), false);
        for (const auto& k : def_.dateKinds)
            CBDate->addItem(k.caption);
        combos_ << CBDate;
        auto* dates = new QWidget(body);
        auto* dl = new QHBoxLayout(dates);
        dl->setContentsMargins(0, 0, 0, 0);
        DTPBegin = new core::TDateFilterEdit(dates);
        DTPBegin->setObjectName(QStringLiteral("DTPBegin"));
        DTPEnd = new core::TDateFilterEdit(dates);
        DTPEnd->setObjectName(QStringLiteral("DTPEnd"));
        for (auto* d : {DTPBegin, DTPEnd}) {
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
        }
        dl->addWidget(CBDate);
        dl->addWidget(DTPBegin);
        dl->addWidget(new QLabel(QStringLiteral("至"), dates));
        dl->addWidget(DTPEnd);
        // The date range comes first, at slot 0. The check box takes column 0 and the range spans
        // columns 1 to 3, so it uses two slots.
        const int row = slot / kPairsPerRow;
        grid->addWidget(CBZhidan, row, 0, Qt::AlignRight);
        grid->addWidget(dates, row, 1, 1, 3);
        slot += 2;
    }
    if (!def_.personKinds.isEmpty()) {
        CBPenson = newCombo(body, QStringLiteral("CBPenson"), false);
        for (const auto& k : def_.personKinds)
            CBPenson->addItem(k.caption);
        ZDMan = newCombo(body, QStringLiteral("ZDMan"), true);
        combos_ << CBPenson << ZDMan;
        place(CBPenson, ZDMan);
    }
    if (!def_.statusItems.isEmpty()) {
        COMcheck = newCombo(body, QStringLiteral("COMcheck"), false);
        for (const auto& s : def_.statusItems)
            COMcheck->addItem(s.caption);
        // No status is chosen at first; filterValues reads an empty text as statusItem -1.
        COMcheck->setCurrentIndex(-1);
        combos_ << COMcheck;
        place(label(def_.statusLabel), COMcheck);
    }
    if (def_.storeCombo) {
        CBDepart = newCombo(body, QStringLiteral("CBDepart"), true);
        combos_ << CBDepart;
        place(label(def_.storeLabel), CBDepart);
    }
    for (const auto& f : def_.textFilters) {
        QWidget* control = nullptr;
        if (f.control == FilterControl::Edit) {
            auto* e = new QLineEdit(body);
            e->setObjectName(f.name);
            edits_ << e;
            control = e;
        } else if (f.control == FilterControl::Picker) {
            auto* e = newPickerEdit(body, f);
            edits_ << e;
            control = e;
        } else {
            auto* c = newCombo(body, f.name, true);
            if (f.control == FilterControl::FixedList) {
                c->addItems(f.items);
                // A fixed list starts with no entry chosen, so it filters nothing until the
                // operator picks one.
                c->setCurrentIndex(-1);
            }
            combos_ << c;
            control = c;
        }
        // FormShow, filterValues and ChoicesAreListed find each text filter's control by the
        // filter's name.
        filterControls_.insert(f.name, control);
        place(label(f.label), control);
    }
    if (!def_.otherFields.isEmpty()) {
        OntherList = newCombo(body, QStringLiteral("OntherList"), false);
        for (const auto& o : def_.otherFields)
            OntherList->addItem(o.caption);
        EditOnther = new QLineEdit(body);
        EditOnther->setObjectName(QStringLiteral("EditOnther"));
        combos_ << OntherList;
        edits_ << EditOnther;
        place(OntherList, EditOnther);
    }
    for (const auto& cf : def_.checkFilters) {
        auto* box = new QCheckBox(cf.caption, body);
        box->setObjectName(cf.name);
        box->setChecked(cf.checked);
        checkBoxes_.insert(cf.name, box);
        place(nullptr, box);
    }

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    BtnQuery = panelButton(body, QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnClear = panelButton(body, QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    BtnDetail = panelButton(body, QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnSelect = panelButton(body, QStringLiteral("BtnSelect"), QStringLiteral("选中返回"));
    BtnClose = panelButton(body, QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    for (auto* b : {BtnQuery, BtnClear, BtnDetail, BtnSelect, BtnClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    bodyLayout->addLayout(buttons);
    // Only ShowAsPicker shows the select button.
    BtnSelect->setVisible(false);
    // Receipt lists open a row's document on a double-click only; they have no detail button.
    BtnDetail->setVisible(static_cast<bool>(def_.openDetail) && def_.kind != ListKind::Receipt);
    // The query goes through SetQueryAction, so the listed-choice check runs before every query.
    SetQueryAction([this] { BtnQueryClick(); });
    connect(BtnClear, &QPushButton::clicked, this, &QueryListForm::BtnClearClick);
    connect(BtnDetail, &QPushButton::clicked, this, &QueryListForm::BtnDetailClick);
    connect(BtnSelect, &QPushButton::clicked, this, &QueryListForm::BtnSelectClick);
    connect(BtnClose, &QPushButton::clicked, this, &QueryListForm::exitClick);

    // The panel is at least the definition's expanded height; TbFullClick restores this height
    // when it unfolds the panel.
    RzPanelShow->setFixedHeight(std::max(def_.expandedHeight, RzPanelShow->sizeHint().height()));
}

void QueryListForm::showEvent(QShowEvent* event) {
    // Qt sends a show event each time the window is shown; FormShow's shown_ flag makes the setup
    // run once.
    QWidget::showEvent(event);
    FormShow();
}

void QueryListForm::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    // The original captions are saved so that clearStatus can restore them after a failed open or
    // failed totals.
    for (QLabel* label : StatusBar1->findChildren<QLabel*>())
        statusCaptions_.append({label, label->text()});
    // Every ListModel child is connected, the list's own model included.
    for (ListModel* model : findChildren<ListModel*>()) {
        connect(model, &ListModel::openFailed, this, &QueryListForm::clearStatus);
        connect(model, &ListModel::totalsFailed, this, &QueryListForm::showTotalsFailed);
    }
    BaseSql = def_.baseSql;
    if (!def_.gridSection.isEmpty())
        LoadGridSettings(DBGrid1, def_.gridSection);
    if (def_.afterLayout)
        def_.afterLayout(*this);
    write_sys_log(DM_data->LoginUserID, def_.title, QStringLiteral("进入") + def_.title);

    if (ZDMan)
        FillPensonCombo(ZDMan, -1);
    if (CBDepart)
        FillClientDepartCombo(CBDepart, 2, QStringLiteral(" and DepartFlag = 0"));
    for (const auto& f : def_.textFilters) {
        auto* combo = qobject_cast<QComboBox*>(filterControls_.value(f.name));
        if (!combo)
            continue;
        // The fill follows the first match in this order: dictionary, staff, the filter's own
        // fill, customer type. Whichever fill is used, the combo is then left with nothing chosen.
        if (f.control == FilterControl::Dictionary)
            FillSBCombo(combo, f.dictionaryId, f.idCondition.isEmpty());
        else if (f.control == FilterControl::Staff)
            FillPensonCombo(combo, -1);
        else if (f.fill)
            f.fill(combo);
        else if (f.control == FilterControl::CustomerType)
            FillCustomTypeCombo(combo);
        combo->setCurrentIndex(-1);
    }
    if (DTPBegin) {
        // Both ends of the date range start at today.
        DTPBegin->setDate(db::localToday());
        DTPEnd->setDate(db::localToday());
    }
    TbExport->setEnabled(DM_data->RightFlags[QxExport]);
    for (const auto& [item, action] : batchActions_)
        action->setVisible(item->rightId == 0 || HasRight(item->rightId));
    if (SelectFlag && COMcheck) {
        for (const auto& m : def_.pickerModes)
            if (m.mode == ListMode && !m.statusItem.isEmpty())
                COMcheck->setCurrentIndex(COMcheck->findText(m.statusItem));
        // With pickerLocksStatus the operator cannot change the preset status; BtnClearClick
        // leaves it as well.
        COMcheck->setEnabled(!def_.pickerLocksStatus);
    }
    if (SelectFlag)
        for (const auto& m : def_.pickerModes)
            if (m.mode == ListMode)
                for (const QString& name : m.ticked)
                    if (QCheckBox* box = checkBoxes_.value(name))
                        box->setChecked(true);
    // Due lists query as soon as they first show, then fold the panel.
    if (def_.kind == ListKind::Due) {
        BtnQueryClick();
        TbFullClick();
    }
}

ListFilterValues QueryListForm::filterValues() const {
    ListFilterValues v;
    // pickerMode is the dialog's mode only while the form serves as a picker.
    v.pickerMode = SelectFlag ? ListMode : -1;
    for (auto it = checkBoxes_.constBegin(); it != checkBoxes_.constEnd(); ++it)
        v.checks.insert(it.key(), it.value()->isChecked());
    if (CBZhidan) {
        v.dateChecked = CBZhidan->isChecked();
        v.dateKind = CBDate->currentIndex();
        v.dateFrom = DTPBegin->date();
        v.dateTo = DTPEnd->date();
    }
    if (ZDMan) {
        v.personKind = CBPenson->currentIndex();
        v.personCode = personCode(ZDMan);
    }
    if (COMcheck)
        v.statusItem = COMcheck->currentText().isEmpty() ? -1 : COMcheck->currentIndex();
    if (CBDepart)
        v.storeId = GetComboID(CBDepart);
    for (const auto& f : def_.textFilters) {
        QWidget* w = filterControls_.value(f.name);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            v.texts.insert(f.name, e->text());
            if (f.control == FilterControl::Picker)
                v.pickedIds.insert(f.name, tagOf(e));
        }
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Staff combos give the chosen person's code as text. Dictionary and fixed lists with
            // an id condition give the chosen id (0 when none). Every other combo gives its shown
            // text.
            if (f.control == FilterControl::Staff)
                v.texts.insert(f.name, personCode(c));
            else if ((f.control == FilterControl::Dictionary || f.control == FilterControl::FixedList)
                     && !f.idCondition.isEmpty())
                v.pickedIds.insert(f.name, chosenId(c));
            else
                v.texts.insert(f.name, c->currentText());
        }
    }
    if (OntherList) {
        v.otherField = OntherList->currentIndex();
        v.otherText = EditOnther->text();
    }
    return v;
}

bool QueryListForm::ChoicesAreListed() {
    QVector<QPair<QComboBox*, QString>> choices;
    if (CBDepart)
        choices.append({CBDepart, def_.storeLabel});
    if (ZDMan)
        choices.append({ZDMan, CBPenson->currentText()});
    for (const auto& f : def_.textFilters)
        if (auto* combo = qobject_cast<QComboBox*>(filterControls_.value(f.name)); combo && readsTheEntry(f, combo))
            choices.append({combo, f.label});
    for (const auto& [combo, label] : choices) {
        const QString shown = combo->currentText().trimmed();
        // An empty text or one matching a listed entry passes. The first combo that fails gets a
        // warning and the focus, and the check stops there.
        if (shown.isEmpty() || ShownComboIndex(combo) >= 0)
            continue;
        // The label loses its spaces before it names the field in the message.
        const QString field = label.simplified().remove(QLatin1Char(' '));
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("%1“%2”不在列表中，请从列表中选择！").arg(field, shown),
                ui::Icon::Warning);
        combo->setFocus();
        return false;
    }
    return true;
}

void QueryListForm::SetQueryAction(std::function<void()> query) {
    // The earlier handler is dropped first, so a click runs only the newest query.
    disconnect(BtnQuery, nullptr, this, nullptr);
    connect(BtnQuery, &QPushButton::clicked, this, [this, query = std::move(query)] {
        if (ChoicesAreListed())
            query();
    });
}

void QueryListForm::BtnQueryClick() {
    // The store filter, operator and own-records right come from the session data at each query.
    const ListLogin login{DM_data->DepartFilter, DM_data->LoginUserID, DM_data->RightFlags[QxOwnOnly]};
    try {
        // Building the statement may read settings (switches) from the database too.
        ListFilterValues values = filterValues();
        // The matching values must be looked up before the build, which searches for them in place
        // of the typed text.
        LookUpMatchingValues(DM_data->conn(), def_, values);
        lastQuery_ = BuildListQuery(def_, values, login);
        GoodsInfo->setLookups(def_.lookups);
        // keptTotals compares against lastQuery_, so it must run after the assignment above.
        GoodsInfo->setKeptTotals(keptTotals(values, login));
        if (def_.templateStyle || def_.keyField.isEmpty())
            GoodsInfo->setWholeStatement(lastQuery_.sql, lastQuery_.sqlParams);
        else
            GoodsInfo->setStatement(lastQuery_.sql, lastQuery_.sqlParams);
        GoodsInfo->open();
    } catch (const db::Error& e) {
        clearStatus();
        WriteErrorLog(e, def_.formName, QStringLiteral("BtnQueryClick"), def_.title);
        return;
    }
    afterOpen();
}

// The list's kept totals while the panel filters nothing but what they are kept by: the query's
// conditions those of an empty panel with the same check boxes (the store filter, the fixed
// conditions and the check boxes), for an operator who sees every maker's records. The totals
// keep no row without a store, which the store filter leaves out.
std::optional<KeptListTotals> QueryListForm::keptTotals(const ListFilterValues& values, const ListLogin& login) const {
    // Kept totals need the definition's keptTotals, a store filter that is applied and not empty,
    // and a filter that still keeps some rows.
    if (!def_.keptTotals || login.departFilter.isEmpty() || !def_.applyStoreFilter || def_.storeFilterKeepsNone)
        return std::nullopt;
    ListFilterValues empty;
    // Only the check boxes carry over: every other panel value must be empty for the query to
    // match.
    empty.checks = values.checks;
    if (!FiltersOnlyAs(def_, lastQuery_, empty, login))
        return std::nullopt;
    return def_.keptTotals(def_, values, login, GoodsInfo->sumFields());
}

void QueryListForm::clearStatus() {
    for (const auto& [label, caption] : statusCaptions_)
        if (label)
            label->setText(caption);
}

void QueryListForm::showTotalsFailed() {
    clearStatus();
    StatusPaneNum->setText(QStringLiteral("合计:统计失败"));
}

void QueryListForm::afterOpen() {
    SetFieldFormats(GoodsInfo, def_.dateOnly);
    updateStatus();
    if (GoodsInfo->rowCount() > 0) {
        int first = 0;
        while (first < GoodsInfo->columnCount() && DBGrid1->isColumnHidden(first))
            ++first;
        DBGrid1->setCurrentCell(0, first < GoodsInfo->columnCount() ? first : 0);
    }
}

// While the totals are read in the background the panes show their labels only.
void QueryListForm::updateStatus() {
    const bool pending = GoodsInfo->totalsPending();
    // While totals are pending the panes show their captions alone, with no numbers.
    StatusPaneNum->setText(QStringLiteral("合计:") + (pending ? QString() : QString::number(GoodsInfo->totalRows())));
    const auto& sums = GoodsInfo->sums();
    int at = 0;
    for (int i = 0; i < def_.totals.size(); ++i) {
        QStringList parts;
        Money together;
        for (int f = 0; f < def_.totals[i].fields.size(); ++f, ++at) {
            // `at` walks the flat sums across panes: with panes {a,b} and {c}, pane 0 reads sums 0
            // and 1 and pane 1 reads sum 2. A missing sum shows as zero.
            const Money sum = at < sums.size() ? sums[at] : Money();
            together += sum;
            parts << sum.toText2();
        }
        if (def_.totals[i].summed)
            parts = QStringList{together.toText2()};
        totalPanes[i]->setText(def_.totals[i].label + (pending ? QString() : parts.join(QLatin1Char('/'))));
    }
}

void QueryListForm::BtnClearClick() {
    for (auto* e : edits_)
        e->clear();
    for (auto* c : combos_) {
        // A status preset and locked by picker mode survives the clear.
        if (c == COMcheck && SelectFlag && def_.pickerLocksStatus)
            continue;
        if (c->isEditable())
            c->clearEditText();
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->clearEditText();
    }
    // Kind choosers go back to their first entry rather than to no choice; on Due lists the status
    // does as well.
    if (CBDate)
        CBDate->setCurrentIndex(0);
    if (CBPenson)
        CBPenson->setCurrentIndex(0);
    if (OntherList)
        OntherList->setCurrentIndex(0);
    if (def_.kind == ListKind::Due && COMcheck)
        COMcheck->setCurrentIndex(0);
}

int QueryListForm::currentRow() const {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return -1;
    // No highlighted row (cleared after a refresh lost it): no row, never the first one.
    return DBGrid1->currentRow();
}

QVariant QueryListForm::currentKey() const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->key(row) : QVariant();
}

void QueryListForm::BtnDetailClick() {
    if (!def_.openDetail || !GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    // The highlighted row by its key; none (or one gone since the query) opens nothing.
    if (const auto row = CurrentListRow(*GoodsInfo, currentRow()))
        def_.openDetail(*this, row->key);
}

void QueryListForm::BtnSelectClick() {
    // Picking requires the list to have been queried at least once.
    if (!GoodsInfo->wasEverOpened()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请选择一张单！"), ui::Icon::Warning);
        return;
    }
    const int row = currentRow();
    // With no highlighted row the result is an empty PickedRow.
    picked_ = row >= 0 ? PickedRow{GoodsInfo->key(row), GoodsInfo->code(row)} : PickedRow{};
    // Inside the picker dialog the pick accepts it; a docked form closes.
    if (pickerDialog_)
        pickerDialog_->accept();
    else
        close();
}

void QueryListForm::onDoubleClicked() {
    // A double-click picks in picker mode and otherwise opens the row's document.
    if (BtnSelect->isVisible() || pickerDialog_)
        BtnSelectClick();
    else
        BtnDetailClick();
}

void QueryListForm::onCellClicked(int row, int column) {
    if (!GoodsInfo->isTickable() || !GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    // Only a column without a field, the tick column, toggles the row's tick.
    if (column < 0 || column >= GoodsInfo->columns().size() || !GoodsInfo->columns()[column].fieldName.isEmpty())
        return;
    GoodsInfo->toggleTick(row);
}

void QueryListForm::SelectAllClick() {
    GoodsInfo->setAllTicked(true);
}

void QueryListForm::UnselectAllClick() {
    GoodsInfo->setAllTicked(false);
}

void QueryListForm::TbSearchClick() {
    ShowQuickLocate(DBGrid1, DBGrid1->currentColumn());
}

void QueryListForm::TbExportClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    ExportGridToExcel(GoodsInfo, DBGrid1, def_.exportTitle, QString());
}

void QueryListForm::TbFullClick() {
    const bool due = def_.kind == ListKind::Due;
    // The button's caption holds the fold state: the expanded caption means this click folds the
    // panel.
    const bool fold = TbFull->text() == (due ? u"隐藏查询" : u"全屏");
    // Folded, the panel keeps only its tool bar: the conditions leave it rather than being
    // squeezed under the tool bar.
    if (auto* conditions = RzPanelShow->findChild<QWidget*>(QStringLiteral("PanelQuery")))
        conditions->setVisible(!fold);
    if (fold) {
        TbFull->setText(QStringLiteral("查询"));
        if (due)
            TbFull->setFixedWidth(53);
        // Folded, the panel is only as tall as the tool bar, plus two pixels.
        RzPanelShow->setFixedHeight(ToolBar1->sizeHint().height() + 2);
    } else {
        TbFull->setText(due ? QStringLiteral("隐藏查询") : QStringLiteral("全屏"));
        if (due)
            TbFull->setFixedWidth(75);
        RzPanelShow->setFixedHeight(std::max(def_.expandedHeight, RzPanelShow->layout()->sizeHint().height()));
    }
    panelExpanded_ = !fold;
}

void QueryListForm::SetColumnsClick() {
    ChooseGridColumns(DBGrid1, def_.gridSection);
}

void QueryListForm::ResetColumnsClick() {
    ResetGridLayout(def_.gridSection);
}

bool QueryListForm::HasTickedRows() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return false;
    // The operator is told to tick rows only when the list has rows; an empty or closed list fails
    // silently.
    if (!GoodsInfo->hasTickedRows()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请选择单据后批量操作！"), ui::Icon::Information);
        return false;
    }
    return true;
}

QAction* QueryListForm::batchAction(int mode) const {
    // The first non-custom item with the mode is returned, or null when none matches.
    for (const auto& [item, action] : batchActions_)
        if (item->mode == mode && !item->custom)
            return action;
    return nullptr;
}

void QueryListForm::runBatchItem(const BatchItem& item) {
    // Custom items run themselves once rows are ticked; the others go through RunBatch, logged
    // under their note or, without one, their caption.
    if (item.custom) {
        if (HasTickedRows())
            item.custom(*this);
        return;
    }
    RunBatch(item.mode, item.note.isEmpty() ? item.caption : item.note);
}

void QueryListForm::RunBatch(int mode, const QString& note) {
    const BatchItem* item = nullptr;
    // The loop keeps going, so when two non-custom items share a mode, the last one runs.
    for (const auto& b : def_.batch)
        if (b.mode == mode && !b.custom)
            item = &b;
    if (!item || !HasTickedRows())
        return;
    std::vector<ListRow> rows = GoodsInfo->tickedRows();
    // prepare may change the rows or cancel the whole batch by returning false.
    if (item->prepare && !item->prepare(rows))
        return;
    ListActionSpec spec;
    spec.rows = def_.rowsTable;
    spec.asksWhileActing = item->asksWhileActing;
    spec.act = [item](const ListRow& row) -> std::optional<QString> {
        // An empty string marks the row not done with no reason given; nullopt marks it done.
        if (!item->action || !item->action(row))
            return QString();
        if (item->afterRow) {
            // An afterRow failure is swallowed, so the row still counts as done.
            try {
                item->afterRow(row);
            } catch (const std::exception&) {
            }
        }
        return std::nullopt;
    };
    const ListActionReport report = RunListAction(rows, spec, note);
    if (item->untickAfter)
        GoodsInfo->setAllTicked(false);
    // A warning icon appears when any row was left undone.
    ShowBox(QStringLiteral("系统提示"), report.message(), report.allDone() ? ui::Icon::Information : ui::Icon::Warning);
}

ListActionReport QueryListForm::RunListAction(const std::vector<ListRow>& rows, const ListActionSpec& spec,
                                              const QString& note) {
    // Repainting stops while the rows are worked through and resumes when ActOnRows returns.
    DBGrid1->setUpdatesEnabled(false);
    ListActionReport report = ActOnRows(GoodsInfo->connection(), rows, spec);
    DBGrid1->setUpdatesEnabled(true);
    write_sys_log(DM_data->LoginUserID, def_.title, note);
    // The log entry and the requery follow every run, whether or not any row was done.
    refreshAfterAction();
    return report;
}

bool ActOnCurrentListRow(ListModel& model, int currentRow, const ListRowsTable& table,
                         const std::function<std::optional<QString>(const ListRow&)>& act) {
    const auto row = CurrentListRow(model, currentRow);
    if (!row)
        return false;
    ListActionSpec spec;
    spec.rows = table;
    spec.act = act;
    // The row goes through ActOnRows as a one-row batch, so it is checked against the table in the
    // same way as a batch row.
    const ListActionReport report = ActOnRows(model.connection(), {*row}, spec);
    if (report.allDone())
        return true;
    // Changed or gone since it was shown, or refused with a reason: said here; a refusal without
    // one is the caller's to explain.
    if (!report.notDone.isEmpty() && !report.notDone.front().why.isEmpty())
        ShowBox(QStringLiteral("系统提示"), report.notDone.front().number + QStringLiteral("：") + report.notDone.front().why,
                ui::Icon::Warning);
    return false;
}

bool ChangeCurrentListRow(ListModel& model, int currentRow, const ListRowsTable& table,
                          const std::function<void(const ListRow&)>& change, const QString& unit,
                          const QString& procedure, const QString& remark) {
    std::exception_ptr failure;
    // Exceptions are caught inside the action, so ActOnRows sees a refusal without a reason. The
    // exception is then rethrown through ChangeUnlessRefused, which receives the unit, procedure
    // and remark.
    const bool done = ActOnCurrentListRow(model, currentRow, table, [&](const ListRow& row) -> std::optional<QString> {
        try {
            change(row);
        } catch (const std::exception&) {
            failure = std::current_exception();
            return QString();
        }
        return std::nullopt;
    });
    if (failure)
        ChangeUnlessRefused([&] { std::rethrow_exception(failure); }, unit, procedure, remark);
    return done;
}

void KeepCurrentListRow(ListModel& model, DataGrid* grid, const QVariant& key, int column) {
    model.waitForTotals();
    // An invalid key, or a key no longer listed, clears the highlight instead of moving it to
    // another row.
    const int row = key.isValid() ? model.rowOfKey(key) : -1;
    if (row >= 0)
        grid->setCurrentCell(row, std::max(0, column));
    else
        grid->clearCurrentRow();
}

bool QueryListForm::ActOnCurrentRow(const std::function<std::optional<QString>(const ListRow&)>& act) {
    return ActOnCurrentListRow(*GoodsInfo, currentRow(), def_.rowsTable, act);
}

bool QueryListForm::ChangeCurrentRow(const std::function<void(const ListRow&)>& change, const QString& unit,
                                     const QString& procedure, const QString& remark) {
    return ChangeCurrentListRow(*GoodsInfo, currentRow(), def_.rowsTable, change, unit, procedure, remark);
}

std::optional<ListRow> QueryListForm::CurrentRowAsShown() {
    std::optional<ListRow> shown;
    // The action only keeps the row as read back for it and reports it done; a missing, changed or
    // gone row gives nullopt.
    if (!ActOnCurrentRow([&shown](const ListRow& row) -> std::optional<QString> {
            shown = row;
            return std::nullopt;
        }))
        return std::nullopt;
    return shown;
}

void QueryListForm::refreshAfterAction() {
    if (!GoodsInfo->isOpen())
        return;
    // Key and column are taken before the requery, which can lose the highlight.
    const QVariant key = currentKey();
    const int column = DBGrid1->currentColumn();
    try {
        GoodsInfo->requery();
        afterOpen();
    } catch (const db::Error& e) {
        WriteErrorLog(e, def_.formName, QStringLiteral("refreshAfterAction"), def_.title);
        return;
    }
    // The highlight is restored only after a successful requery.
    keepCurrentRow(key, column);
}

void QueryListForm::RefreshClick() {
    const QVariant key = currentKey();
    const int column = DBGrid1->currentColumn();
    // The query is rebuilt from the panel's current values, unlike refreshAfterAction, which
    // requeries the same statement.
    BtnQueryClick();
    if (GoodsInfo->isOpen())
        keepCurrentRow(key, column);
}

// The highlight stays on the row of `key`; a row no longer listed leaves none highlighted.
void QueryListForm::keepCurrentRow(const QVariant& key, int column) {
    KeepCurrentListRow(*GoodsInfo, DBGrid1, key, column);
}

void QueryListForm::exitClick() {
    if (pickerDialog_)
        pickerDialog_->reject();
    else
        close();
}

void QueryListForm::logExit() {
    // The exit is logged once: closeEvent and ShowAsPicker both call this.
    if (exitLogged_)
        return;
    exitLogged_ = true;
    write_sys_log(DM_data->LoginUserID, def_.title, QStringLiteral("退出") + def_.title);
}

void QueryListForm::closeEvent(QCloseEvent* event) {
    logExit();
    event->accept();
    // Only a docked form, not a picker, is released from its dock on close.
    if (!SelectFlag)
        CloseDockedForm(this);
}

QueryListForm::PickedRow QueryListForm::ShowAsPicker(std::unique_ptr<QueryListForm> owned, int mode) {
    QDialog dialog;
    // Declared after the dialog, so the form goes first and the dialog never frees it.
    const std::unique_ptr<QueryListForm> form = std::move(owned);
    dialog.setObjectName(form->objectName());
    dialog.setWindowTitle(form->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form is reparented into the dialog's layout. FormShow runs here, after SelectFlag and
    // ListMode are set, so the picker presets apply; the later show event finds shown_ already
    // set.
    form->setParent(&dialog);
    layout->addWidget(form.get());
    form->pickerDialog_ = &dialog;
    form->SelectFlag = true;
    form->ListMode = mode;
    form->BtnSelect->setVisible(true);
    form->BtnClose->setVisible(false);
    dialog.resize(1100, 680);
    form->FormShow();
    ui::execDialog(dialog);
    // picked_ stays empty when the dialog was left through exit rather than a pick.
    form->logExit();
    return form->picked_;
}

} // namespace core
