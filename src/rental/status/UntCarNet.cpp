/*
 * Shows the vehicle status chart. loadCarStatus fills rows_, and rows_ feeds two views: one icon
 * list per day (tabs 0 to kDays-1) and a last grid tab that holds every car with all its days. The
 * lists are filled lazily. Each reload or state-filter change marks them all stale and fills only
 * the visible one, and each of the others is filled when its tab is shown. Right-clicking a list
 * item or grid cell records the car's plate and Recnum and enables the menu items for that day's
 * state. The chosen item runs through runCommand, which may reload the chart. FormShow fills the
 * filters and starts the refresh timer once, and closeEvent stops it.
 */
#include "rental/status/UntCarNet.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DesktopArt.h"
#include "core/widgets/DockForm.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"
#include "db/Query.h"
#include "fleet/UntCarListEdit.h"
#include "rental/UntFixMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace rental {

namespace {

// Used for the window title, the enter and leave log entries, and every error log of this form.
const QString kCaption = QStringLiteral("车辆状态");
// Item data roles of the day lists. Double-click and PrepareListMenu read the car's Recnum and
// that day's state back from them.
constexpr int kRecnumRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
// The grid's fields before the day columns, with their captions and widths.
struct FixedColumn {
    const char* field;
    const char16_t* caption;
    int width;
};
// fillGrid builds each row's values in a hard-coded order, so reordering this table also needs
// that row vector reordered to match.
const FixedColumn kFixedColumns[] = {
    {"DepartName", u"门店", 80}, {"CarTypeName", u"车辆类型", 64}, {"CarCPH", u"车牌号", 76},
    {"CarName", u"车辆名称", 90}, {"CarYanse", u"颜色", 44},       {"RanyouTypeName", u"燃油", 50},
    {"CarPailiang", u"排量", 44}, {"ZuoweiNumber", u"座位", 36},
};
// Offset of the first day column in the grid. Day d is column kFixedCount + d.
constexpr int kFixedCount = static_cast<int>(std::size(kFixedColumns));

// The menus' items in their order: caption, right, the registered window that opens it (empty:
// built here) and whether the chart is read again afterwards.
struct CommandItem {
    TFrmCarNet::Command command;
    const char16_t* caption;
    int right;
    const char* carAction;
    bool requery;
};
// The menus show the items in this order. Actions are stored by the enum's integer value, so each
// Command value must index its own slot in the actions array.
const CommandItem kCommands[] = {
    {TFrmCarNet::Command::Rent, u"租车开单", 200100, "", true},
    {TFrmCarNet::Command::Reserve, u"预约开单", 202101, "ShowYuyueDan", true},
    {TFrmCarNet::Command::InternalUse, u"内部用车", 400900, "ShowSelfCarInfoEdit", true},
    {TFrmCarNet::Command::Maintenance, u"维修保养", 400500, "ShowCarBaoYangEdit", true},
    {TFrmCarNet::Command::Fuel, u"加油处理", 400600, "ShowAddYouEdit", false},
    {TFrmCarNet::Command::Violation, u"违章处理", 400800, "ShowCarWeizhangEdit", false},
    {TFrmCarNet::Command::Accident, u"事故处理", 400700, "ShowCarShiguEdit", false},
    {TFrmCarNet::Command::YearCheck, u"年检处理", 400300, "ShowCarYearCheckEdit", false},
    {TFrmCarNet::Command::Insurance, u"保险处理", 400400, "ShowCarBaoxianEdit", false},
    {TFrmCarNet::Command::CarInfo, u"车辆信息", 400100, "", false},
};

// Linear search over the table. A command missing from it falls back to the first entry, Rent.
const CommandItem& commandItem(TFrmCarNet::Command c) {
    for (const auto& item : kCommands)
        if (item.command == c)
            return item;
    return kCommands[0];
}

// An item with an empty carAction is handled inside this form and always counts as available. Any
// other item is available only when the registry knows its car action.
bool registered(const CommandItem& item) {
    return *item.carAction == '\0'
        || core::FeatureRegistry::instance().hasCarAction(QString::fromLatin1(item.carAction));
}

// Maps a zero-based day to the one-based field name: day 0 gives "Day1", day 2 gives "Day3".
QString dayField(int day) {
    return QStringLiteral("Day%1").arg(day + 1);
}

// Day columns show their state's picture 19 pixels from the cell's left edge.
class StatusCellDelegate : public core::GridCellDelegate {
public:
    // Keeps the form so that painting uses its picture cache instead of building a tile on every
    // paint.
    StatusCellDelegate(core::DataGrid* grid, const TFrmCarNet* form) : core::GridCellDelegate(grid), grid_(grid), form_(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& columns = grid_->columns();
        // A column counts as a day column by the "Day" prefix of its field name. All other columns
        // keep the grid's usual painting.
        const bool dayColumn = index.column() < columns.size()
                            && columns[index.column()].fieldName.startsWith(QStringLiteral("Day"));
        if (!dayColumn) {
            core::GridCellDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        // Odd rows get a light grey background and even rows the palette base colour. Selection
        // overrides both.
        QColor background = index.row() % 2 == 1 ? QColor(0xE4, 0xE4, 0xE4) : option.palette.color(QPalette::Base);
        if (selected)
            background = option.palette.color(QPalette::Active, QPalette::Highlight);
        painter->fillRect(option.rect, background);
        // The picture is at most 16 pixels and shrinks to the row height minus 2 so it fits.
        const int size = std::min(16, option.rect.height() - 2);
        // fillGrid stores each day as the integer of its CarDayState, and that integer is read
        // back here.
        const auto state = static_cast<CarDayState>(grid_->listModel()->value(index.row(), columns[index.column()].fieldName).toInt());
        // Centred vertically: for a 20-pixel row and size 16 the top offset is (20-16)/2 = 2.
        painter->drawPixmap(option.rect.left() + 19, option.rect.top() + (option.rect.height() - size) / 2,
                            form_->picture(state, size));
    }

private:
    core::DataGrid* grid_;
    const TFrmCarNet* form_;
};

} // namespace

// Free, and any value not listed, falls through to the "可用" caption.
QString TFrmCarNet::stateName(CarDayState state) {
    switch (state) {
    case CarDayState::Rented:
        return QStringLiteral("已租");
    case CarDayState::Reserved:
        return QStringLiteral("预约");
    case CarDayState::InternalUse:
        return QStringLiteral("内用");
    case CarDayState::Repair:
        return QStringLiteral("维修中");
    case CarDayState::Free:
        break;
    }
    return QStringLiteral("可用");
}

const QPixmap& TFrmCarNet::picture(CarDayState state, int size) const {
    // Packs the state into the high 32 bits and the size into the low 32 bits, so each (state,
    // size) pair is drawn once. For example, state s at size 16 gives (s << 32) | 16.
    const quint64 key = (static_cast<quint64>(state) << 32) | static_cast<quint32>(size);
    auto it = pictures_.find(key);
    if (it == pictures_.end())
        it = pictures_.insert(key, statePicture(state, size));
    return *it;
}

// Draws a new tile on every call. Painting goes through picture() to reuse tiles; the legend and
// the menu icons call this directly.
QPixmap TFrmCarNet::statePicture(CarDayState state, int size) {
    QColor colour;
    switch (state) {
    case CarDayState::Free:
        colour = QColor(0x2E, 0x9E, 0x44);
        break;
    case CarDayState::Rented:
        colour = QColor(0xD9, 0x3A, 0x30);
        break;
    case CarDayState::Reserved:
        colour = QColor(0xF0, 0x8C, 0x00);
        break;
    case CarDayState::InternalUse:
        colour = QColor(0x2F, 0x6F, 0xD0);
        break;
    case CarDayState::Repair:
        colour = QColor(0x80, 0x80, 0x80);
        break;
    }
    return core::art::tile(QStringLiteral("@car"), colour, size, core::art::Look::Normal, stateName(state));
}

// Builds the filter bar, then one list tab per day, and the grid tab last at index kDays. Data is
// loaded only when FormShow runs on first show.
TFrmCarNet::TFrmCarNet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrmCarNet"));
    setWindowTitle(kCaption);
    resize(1000, 640);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelFilter"));
    buildFilterBar(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each day list shows large icons in a fixed grid. Its context menu first makes the clicked
    // item current, so PrepareListMenu sees that car.
    for (int d = 0; d < kDays; ++d) {
        auto* list = new QListWidget(PageControl1);
        list->setObjectName(QStringLiteral("ListView%1").arg(d + 1));
        list->setViewMode(QListView::IconMode);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setIconSize(QSize(40, 40));
        list->setGridSize(QSize(130, 82));
        list->setWordWrap(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, d, list](const QPoint& at) {
            QListWidgetItem* item = list->itemAt(at);
            if (!item)
                return;
            list->setCurrentItem(item);
            if (PrepareListMenu(d, item))
                PopupList->popup(list->viewport()->mapToGlobal(at));
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            if (item)
                fleet::ShowCarViewer(item->data(kRecnumRole).toLongLong());
        });
        ListView[d] = list;
        // Only today and tomorrow get fixed captions here. The later tabs depend on the server
        // date and are named by setDayCaptions.
        PageControl1->addTab(list, d == 0 ? QStringLiteral("今天") : d == 1 ? QStringLiteral("明天") : QString());
    }

    CarStatus = new core::ListModel(this);
    CarStatus->setObjectName(QStringLiteral("CarStatus"));
    // Recnum identifies rows in the model and CarCPH serves as its code field.
    CarStatus->setKeyField(QStringLiteral("Recnum"));
    CarStatus->setCodeField(QStringLiteral("CarCPH"));
    QVector<core::GridColumn> columns;
    for (const auto& c : kFixedColumns)
        columns.push_back({QString::fromLatin1(c.field), QString::fromUtf16(c.caption), c.width});
    for (int d = 0; d < kDays; ++d)
        columns.push_back({dayField(d), d == 0 ? QStringLiteral("今天") : d == 1 ? QStringLiteral("明天") : QString(), 56});
    CarStatus->setColumns(columns);
    DBGrid1 = core::NewListGrid(PageControl1, CarStatus);
    DBGrid1->setItemDelegate(new StatusCellDelegate(DBGrid1, this));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortColumnByTitle(DBGrid1, column); });
    // Moves the current cell to the clicked one first, so PrepareGridMenu reads that row and day.
    // A click below the rows keeps the previous current cell.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = DBGrid1->indexAt(at);
        if (index.isValid())
            DBGrid1->setCurrentCell(index.row(), index.column());
        if (PrepareGridMenu())
            PopupGrid->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    PageControl1->addTab(DBGrid1, QStringLiteral("全部"));
    // Only day tabs are refilled, and only when marked stale. The grid tab at index kDays is
    // excluded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page >= 0 && page < kDays && dayViewStale_[page])
            FillDayView(page);
    });

    // Both menus carry the same items. The list menu dispatches to RunListCommand and the grid
    // menu to RunGridCommand.
    buildMenu(listMenu_, false);
    PopupList = listMenu_.menu;
    PopupList->setObjectName(QStringLiteral("PopupList"));
    buildMenu(gridMenu_, true);
    PopupGrid = gridMenu_.menu;
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer starts in FormShow after the first load and stops in closeEvent. Each tick reruns
    // the whole query with the current filters.
    Timer1->setInterval(kRefreshMs);
    connect(Timer1, &QTimer::timeout, this, &TFrmCarNet::QueryCarStatus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(buildLegend());
    layout->addWidget(PageControl1, 1);

    core::SetFormStyle(this);
}

TFrmCarNet::~TFrmCarNet() = default;

void TFrmCarNet::buildFilterBar(QWidget* bar) {
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(6, 4, 6, 2);
    // Builds a filter combo with a shared minimum width.
    auto combo = [bar](const char* name) {
        auto* c = new QComboBox(bar);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(110);
        return c;
    };
    CBDepart = combo("CBDepart");
    CBCarType = combo("CBCarType");
    CBColor = combo("CBColor");
    CBState = combo("CBState");
    // Index 0 means every state. FillDayView keeps a car when the index equals its day's
    // CarDayState value plus one, so these captions must follow that enum's order.
    CBState->addItems({QStringLiteral("状态"), QStringLiteral("可用"), QStringLiteral("已租"), QStringLiteral("预定"),
                       QStringLiteral("内用"), QStringLiteral("维修中")});
    // The state filter only refills the day lists.
    connect(CBState, &QComboBox::currentIndexChanged, this, [this] { refillDayViews(); });
    // Picture buttons of the kinds View and Cancel, named by their action.
    BtnView = new QPushButton(QStringLiteral("查询"), bar);
    BtnView->setObjectName(QStringLiteral("BtnView"));
    BtnView->setToolTip(QStringLiteral("查询数据"));
    BtnCancel = new QPushButton(QStringLiteral("关闭"), bar);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setToolTip(QStringLiteral("关闭"));
    for (QWidget* w : {static_cast<QWidget*>(CBDepart), static_cast<QWidget*>(CBCarType), static_cast<QWidget*>(CBColor),
                       static_cast<QWidget*>(CBState), static_cast<QWidget*>(BtnView), static_cast<QWidget*>(BtnCancel)})
        h->addWidget(w);
    h->addStretch(1);
    // View reloads with the current filters. Cancel closes the form, which goes through
    // closeEvent.
    connect(BtnView, &QPushButton::clicked, this, &TFrmCarNet::QueryCarStatus);
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Adds one 20-pixel picture and its caption per state, using the same names as the list tooltips.
QWidget* TFrmCarNet::buildLegend() {
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("PanelLegend"));
    auto* h = new QHBoxLayout(legend);
    h->setContentsMargins(8, 0, 8, 0);
    for (const CarDayState s : {CarDayState::Free, CarDayState::Rented, CarDayState::Reserved, CarDayState::InternalUse,
                                CarDayState::Repair}) {
        auto* mark = new QLabel(legend);
        mark->setPixmap(statePicture(s, 20));
        h->addWidget(mark);
        h->addWidget(new QLabel(stateName(s), legend));
        h->addSpacing(12);
    }
    h->addStretch(1);
    return legend;
}

// Stores each action by command value so that FormShow and enableByState can reach it. Only the
// grid menu adds the export and locate items, and it assigns actExport and actLocate.
void TFrmCarNet::buildMenu(CommandMenu& m, bool grid) {
    m.menu = new QMenu(this);
    for (const auto& item : kCommands) {
        QAction* a = m.menu->addAction(QString::fromUtf16(item.caption));
        a->setObjectName(QStringLiteral("act%1").arg(static_cast<int>(item.command)));
        const Command c = item.command;
        if (grid)
            connect(a, &QAction::triggered, this, [this, c] { RunGridCommand(c); });
        else
            connect(a, &QAction::triggered, this, [this, c] { RunListCommand(c); });
        m.actions[static_cast<int>(item.command)] = a;
    }
    // The icons of the items that start a document of the car's state.
    m.actions[static_cast<int>(Command::Rent)]->setIcon(statePicture(CarDayState::Rented, 16));
    m.actions[static_cast<int>(Command::Reserve)]->setIcon(statePicture(CarDayState::Reserved, 16));
    m.actions[static_cast<int>(Command::InternalUse)]->setIcon(statePicture(CarDayState::InternalUse, 16));
    m.actions[static_cast<int>(Command::Maintenance)]->setIcon(statePicture(CarDayState::Repair, 16));
    if (grid) {
        m.menu->addSeparator();
        actExport = m.menu->addAction(QStringLiteral("导出EXCEL"), this, &TFrmCarNet::ExportClick);
        actExport->setObjectName(QStringLiteral("actExport"));
        actLocate = m.menu->addAction(QStringLiteral("快速定位"), this, &TFrmCarNet::QuickLocateClick);
        actLocate->setObjectName(QStringLiteral("actLocate"));
    }
}

// Runs on every show, but FormShow returns early after the first one.
void TFrmCarNet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Runs once per form. The combos are filled and set to their placeholder index 0 before
// QueryCarStatus, because filter() reads them. Menu items are shown by right and enabled by
// registration, and the timer starts only after the first load.
void TFrmCarNet::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    core::LogFormEntered(kCaption);
    setDayCaptions();
    core::FillSBCombo(CBCarType, 4, false, QStringLiteral("车型"));
    core::FillSBCombo(CBColor, 5, true, QStringLiteral("颜色"));
    core::FillClientDepartCombo(CBDepart, 2, QStringLiteral(" and DepartFlag = 0"), {}, QStringLiteral("门店"));
    for (QComboBox* c : {CBDepart, CBCarType, CBColor, CBState})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    // When system value 5 is 1, both menus lose their icons. The legend and the day lists keep
    // their pictures.
    const bool noIcons = core::GetSysbaseValue(5) == 1;
    for (CommandMenu* m : {&listMenu_, &gridMenu_})
        for (const auto& item : kCommands) {
            QAction* a = m->actions[static_cast<int>(item.command)];
            a->setVisible(core::HasRight(item.right));
            a->setEnabled(registered(item));
            if (noIcons)
                a->setIcon(QIcon());
        }
    QueryCarStatus();
    Timer1->start();
    CBState->setFocus();
}

// Stops the timer before anything else so no reload runs after closing. exitLogged_ keeps a
// repeated close from logging the exit twice.
void TFrmCarNet::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    if (!exitLogged_) {
        exitLogged_ = true;
        core::LogFormLeft(kCaption);
    }
    event->accept();
    core::CloseDockedForm(this);
}

// Days three to fifteen by the server's date: "03-06周五" with switch 15, else "3月6日".
void TFrmCarNet::setDayCaptions() {
    // Computed from the server's date when FormShow runs.
    const QDate today = core::GetServerDateTime().date();
    const bool weekdays = core::GetSysbaseValue(15) == 1;
    for (int d = 2; d < kDays; ++d) {
        const QDate date = today.addDays(d);
        QString caption;
        if (weekdays) {
            QString weekday;
            core::WeekdayName(date.dayOfWeek(), weekday);
            caption = date.toString(QStringLiteral("MM-dd")) + QStringLiteral("周") + weekday;
        } else {
            caption = QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
        }
        PageControl1->setTabText(d, caption);
        // Renames the grid column of the same day as well, then tells the grid to redraw its
        // headers.
        CarStatus->columns()[kFixedCount + d].caption = caption;
    }
    DBGrid1->columnsChanged();
}

// The placeholder entry at index 0 and ids below 0 leave a field unset. The colour is also ignored
// when its text equals the placeholder "颜色".
CarStatusFilter TFrmCarNet::filter() const {
    CarStatusFilter f;
    if (CBDepart->currentIndex() > 0) {
        const int id = core::GetComboID(CBDepart);
        if (id >= 0)
            f.departId = id;
    }
    if (CBCarType->currentIndex() > 0) {
        const int id = core::GetComboID(CBCarType);
        if (id >= 0)
            f.carType = id;
    }
    const QString colour = CBColor->currentText().trimmed();
    if (CBColor->currentIndex() > 0 && colour != u"颜色")
        f.colour = colour;
    return f;
}

// Loads with the operator's store filter and the server time. On a database error it logs and
// empties the rows, so the views show nothing rather than old states; both views are then rebuilt.
void TFrmCarNet::QueryCarStatus() {
    try {
        rows_ = loadCarStatus(core::DM_data->conn(), filter(), core::DM_data->DepartFilter, core::GetServerDateTime());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarNet"), QStringLiteral("QueryCarStatus"), kCaption);
        rows_.clear();
    }
    refillDayViews();
    fillGrid();
}

// Marks every day stale but fills only the visible one and clears the others until their tab is
// shown. With the grid tab current, all lists are cleared.
void TFrmCarNet::refillDayViews() {
    const int shown = PageControl1->currentIndex();
    for (int d = 0; d < kDays; ++d) {
        dayViewStale_[d] = true;
        if (d == shown)
            FillDayView(d);
        else
            ListView[d]->clear();
    }
}

// The field list runs fixed columns, then Day1 onward, then Recnum. Each row vector must follow
// the same order.
void TFrmCarNet::fillGrid() {
    QStringList fields;
    for (const auto& c : kFixedColumns)
        fields << QString::fromLatin1(c.field);
    for (int d = 0; d < kDays; ++d)
        fields << dayField(d);
    fields << QStringLiteral("Recnum");
    QVector<QVector<QVariant>> table;
    table.reserve(rows_.size());
    for (const auto& r : rows_) {
        // Matches the order of kFixedColumns; Recnum goes last as the model's key and has no
        // column.
        QVector<QVariant> row{r.DepartName, r.CarTypeName, r.CarCPH, r.CarName, r.CarYanse, r.RanyouTypeName, r.CarPailiang,
                              r.ZuoweiNumber};
        for (const CarDayState s : r.days)
            row << static_cast<int>(s);
        row << r.Recnum;
        table.push_back(std::move(row));
    }
    // Replaces the model's whole contents.
    CarStatus->openRows(fields, std::move(table));
    // Without rows the grid has no menu.
    DBGrid1->setContextMenuPolicy(rows_.isEmpty() ? Qt::NoContextMenu : Qt::CustomContextMenu);
}

// Out-of-range days are ignored.
void TFrmCarNet::FillDayView(int day) {
    if (day < 0 || day >= kDays)
        return;
    QListWidget* list = ListView[day];
    dayViewStale_[day] = false;
    list->clear();
    const int state = CBState->currentIndex();
    for (const auto& r : rows_) {
        const auto value = r.days[day];
        // With the state filter at index 2, only cars whose day value is 1 are kept.
        if (state > 0 && state != static_cast<int>(value) + 1)
            continue;
        // One 40-pixel icon per state, matching the list icon size, is kept for every fill.
        auto icon = icons_.find(static_cast<int>(value));
        if (icon == icons_.end())
            icon = icons_.insert(static_cast<int>(value), QIcon(picture(value, 40)));
        // The item text is name(colour) on the first line and the plate on the second.
        auto* item = new QListWidgetItem(*icon,
                                         r.CarName + QLatin1Char('(') + r.CarYanse + QStringLiteral(")\n") + r.CarCPH, list);
        item->setData(kRecnumRole, r.Recnum);
        item->setData(kStateRole, static_cast<int>(value));
    }
}

// Starts from registration. Rent, Reserve and InternalUse also need the day free, and Maintenance
// needs the car not already in repair. Visibility by right is left as FormShow set it.
void TFrmCarNet::enableByState(CommandMenu& m, CarDayState state) {
    for (const auto& item : kCommands) {
        bool on = registered(item);
        switch (item.command) {
        case Command::Rent:
        case Command::Reserve:
        case Command::InternalUse:
            on = on && state == CarDayState::Free;
            break;
        case Command::Maintenance:
            on = on && state != CarDayState::Repair;
            break;
        default:
            break;
        }
        m.actions[static_cast<int>(item.command)]->setEnabled(on);
    }
}

// Takes the item's Recnum and reads the plate fresh from CarListInfo. If the read fails, it logs
// the error, the plate stays empty, and the menu still opens.
bool TFrmCarNet::PrepareListMenu(int day, QListWidgetItem* item) {
    if (!item || day < 0 || day >= kDays)
        return false;
    chosenRecnum_ = item->data(kRecnumRole).toLongLong();
    chosenPlate_.clear();
    try {
        db::Query q(core::DM_data->conn(), QStringLiteral("SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"));
        q.bind(chosenRecnum_).exec();
        if (q.next())
            chosenPlate_ = q.text(0).trimmed();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarNet"), QStringLiteral("PopupList"), kCaption);
    }
    // Enables items by the state of the clicked day's list item.
    enableByState(listMenu_, static_cast<CarDayState>(item->data(kStateRole).toInt()));
    return true;
}

// Returns false, so no menu pops up, when the model is closed or the current row is out of range.
bool TFrmCarNet::PrepareGridMenu() {
    const int row = DBGrid1->currentRow();
    if (!CarStatus->isOpen() || row < 0 || row >= CarStatus->rowCount())
        return false;
    // The car is taken now: a refresh while the menu is open (the timer's) reads the rows anew.
    chosenPlate_ = CarStatus->value(row, QStringLiteral("CarCPH")).toString();
    chosenRecnum_ = CarStatus->value(row, QStringLiteral("Recnum")).toLongLong();
    const int column = DBGrid1->currentColumn();
    const auto& columns = CarStatus->columns();
    // Only a day column adjusts the items by state. On the fixed columns the enabled flags stay as
    // last set.
    if (column >= 0 && column < columns.size() && columns[column].fieldName.startsWith(QStringLiteral("Day")))
        enableByState(gridMenu_, static_cast<CarDayState>(CarStatus->value(row, columns[column].fieldName).toInt()));
    return true;
}

// Does nothing when no car was chosen, that is with Recnum 0 and an empty plate.
void TFrmCarNet::RunListCommand(Command command) {
    if (chosenRecnum_ == 0 && chosenPlate_.isEmpty())
        return;
    runCommand(command, chosenPlate_, chosenRecnum_);
}

// Shares the list path, since PrepareGridMenu fills the same chosen plate and Recnum.
void TFrmCarNet::RunGridCommand(Command command) {
    RunListCommand(command);
}

// Rent opens a new order for the plate and CarInfo opens the car viewer by Recnum. Every other
// item goes to the registry's car action, and when that does not open, the chart is not reloaded.
// Reloads follow only items flagged requery in kCommands.
void TFrmCarNet::runCommand(Command command, const QString& plate, qint64 recnum) {
    const CommandItem& item = commandItem(command);
    if (command == Command::Rent)
        OpenFixInfo(-1, nullptr, QString(), 0, plate);
    else if (command == Command::CarInfo)
        fleet::ShowCarViewer(recnum);
    else if (!core::FeatureRegistry::instance().openCarAction(QString::fromLatin1(item.carAction), plate))
        return;
    if (item.requery)
        QueryCarStatus();
}

// Exports nothing when the grid is empty.
void TFrmCarNet::ExportClick() {
    if (!CarStatus->isOpen() || CarStatus->rowCount() == 0)
        return;
    core::ExportGridToExcel(CarStatus, DBGrid1, QStringLiteral("租赁状态表"), QString());
}

// Starts the quick search on the grid's current column. Nothing happens without rows.
void TFrmCarNet::QuickLocateClick() {
    if (!CarStatus->isOpen() || CarStatus->rowCount() == 0)
        return;
    core::ShowQuickLocate(DBGrid1, DBGrid1->currentColumn());
}

} // namespace rental
