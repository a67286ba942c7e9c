/*
 * A popup car picker attached to a line edit. It lists the cars matching a filter text, lets the
 * operator pick one by click or Enter, writes the plate into the edit and emits chosen. Typing in
 * the filter restarts a single-shot timer, and the list reopens when the timer fires, or at once
 * when Down moves focus to the grid. TFixPmxhSelect lists only usable cars, with extra columns and
 * title sorting; TFixCarAddSelect lists all cars in a narrower layout. The Install functions add a
 * trailing button and a double-click filter to an edit, and each activation builds a new picker
 * that deletes itself on close.
 */
#include "fleet/FixPmxhSelect.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "fleet/CarQueries.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace fleet {

namespace {

constexpr int kDesignHeight = 226;

// Both variants share the first seven columns in this order, so the plate is column 2 and the name
// column 3 in either. The usable-only list is wider and adds three columns.
QVector<core::GridColumn> pickerColumns(bool usableOnly) {
    QVector<core::GridColumn> cols = {
        {QStringLiteral("DepartName"), QStringLiteral("部门"), usableOnly ? 70 : 60},
        {QStringLiteral("CarTypeName"), QStringLiteral("车辆类型"), usableOnly ? 62 : 52},
        {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 70},
        {QStringLiteral("CarName"), QStringLiteral("车辆名称"), usableOnly ? 86 : 80},
        {QStringLiteral("CarYanse"), QStringLiteral("颜色"), 40},
        {QStringLiteral("CarPailiang"), QStringLiteral("排量"), 40},
        {QStringLiteral("RanyouTypeName"), QStringLiteral("燃油"), 40},
    };
    if (usableOnly) {
        cols.push_back({QStringLiteral("ZuoweiNumber"), QStringLiteral("座位"), 36});
        cols.push_back({QStringLiteral("FadongCode"), QStringLiteral("发动机号"), 60});
        cols.push_back({QStringLiteral("ChejiaCode"), QStringLiteral("车架号"), 60});
    }
    return cols;
}

// The filter object is parented to the edit, so it lives as long as the edit, and it consumes the
// double click it answers.
void attachButton(QLineEdit* edit, const std::function<void()>& open) {
    QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName(edit->objectName() + QStringLiteral("Button"));
    QObject::connect(button, &QAction::triggered, edit, open);
    // A double click in the edit opens the picker too.
    struct DoubleClick : QObject {
        std::function<void()> open;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonDblClick) {
                open();
                return true;
            }
            return false;
        }
    };
    auto* filter = new DoubleClick;
    filter->setParent(edit);
    filter->open = open;
    edit->installEventFilter(filter);
}

} // namespace

// Qt::Popup makes the picker a top-level popup although it has a parent. With WA_DeleteOnClose,
// every close, whether a car was chosen or not, frees it.
TCarPicker::TCarPicker(QLineEdit* edit, bool usableOnly, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), edit_(edit), usableOnly_(usableOnly),
      designWidth_(usableOnly ? 568 : 390), designFilterWidth_(usableOnly ? 194 : 86) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(designWidth_, kDesignHeight);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("过滤"), this));
    EdtFilter = new QLineEdit(this);
    EdtFilter->setObjectName(QStringLiteral("EdtFilter"));
    EdtFilter->setFixedWidth(designFilterWidth_);
    top->addWidget(EdtFilter);
    LabHint = new QLabel(QStringLiteral("说明：支持车牌号、名称、颜色、排量过滤"), this);
    LabHint->setObjectName(QStringLiteral("LabHint"));
    top->addWidget(LabHint, 1);

    CarList = new core::ListModel(this);
    CarList->setObjectName(QStringLiteral("CarList"));
    // Recnum keys the rows, and CarCPH is the code that ChooseCurrent reads back as the picked
    // plate.
    CarList->setKeyField(QStringLiteral("Recnum"));
    CarList->setCodeField(QStringLiteral("CarCPH"));
    CarList->setDefaultOrder(carPickerOrder(usableOnly_));
    CarList->setColumns(pickerColumns(usableOnly_));

    DBGrid1 = new core::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setListModel(CarList);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->horizontalHeader()->setSectionsMovable(false);

    LabCount = new QLabel(this);
    LabCount->setObjectName(QStringLiteral("LabCount"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LabCount);

    SearchTimer = new QTimer(this);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    SearchTimer->setSingleShot(true);
    SearchTimer->setInterval(kSearchDelayMs);
    // Each timer fire searches with the filter text as it is then.
    connect(SearchTimer, &QTimer::timeout, this, [this] { OpenList(EdtFilter->text()); });
    connect(EdtFilter, &QLineEdit::textEdited, this, [this] { EdtFilterKeyUp(); });
    EdtFilter->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // A single click picks at once and closes the picker.
    connect(DBGrid1, &core::DataGrid::cellClicked, this, [this](int, int) { ChooseCurrent(); });
    // Title sorting is connected only for the usable-only list.
    if (usableOnly_)
        connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortColumnByTitle(DBGrid1, column); });

    core::SetFormStyle(this);
}

TCarPicker::~TCarPicker() = default;

// Index of the name column in pickerColumns, the column that takes up a width change.
int TCarPicker::nameColumn() const {
    return 3;
}

// A negative width means the edit's own width, and the difference from the design width goes to
// the filter edit and the name column. A usable-only picker (568, filter 194, name 86) on a
// 600-wide edit gets extra 32, so filter 226 and name 118. A 390-wide picker on a 300-wide edit
// gets extra -90, so filter max(20, -4) = 20 and name max(10, -10) = 10.
void TCarPicker::Popup(int width) {
    if (!edit_)
        return;
    const int w = width < 0 ? edit_->width() : width;
    const int extra = w - designWidth_;
    EdtFilter->setFixedWidth(std::max(20, designFilterWidth_ + extra));
    auto& cols = CarList->columns();
    cols[nameColumn()].width = std::max(10, cols[nameColumn()].width + extra);
    DBGrid1->applyLayout();
    setFixedWidth(w);
    resize(w, kDesignHeight);
    // Placed directly under the edit, in screen coordinates, since the picker is a top-level
    // window.
    move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    // The first list is filtered by the edit's current text; EdtFilter itself is not filled with
    // it.
    OpenList(edit_->text());
    show();
    showLeftEdge();
    activateWindow();
    EdtFilter->setFocus();
}

// The query is rebuilt each time from the usable-only flag, the global department filter and the
// text. A database error is logged, and the count and selection are then taken from whatever the
// model holds.
void TCarPicker::OpenList(const QString& text) {
    const CarQuery q = carPickerQuery(usableOnly_, core::DM_data->DepartFilter, text);
    CarList->setStatement(q.sql, q.params);
    try {
        CarList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QString::fromLatin1(metaObject()->className()), QStringLiteral("OpenList"), text);
    }
    LabCount->setText(QStringLiteral("合计：%1条").arg(CarList->totalRows()));
    // The first row's plate cell becomes current, so Down followed by Enter picks the top car.
    if (CarList->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 2);
    showLeftEdge();
}

void TCarPicker::showLeftEdge() {
    // The grid scrolls to its current cell; a picker narrower than its columns would open with
    // the plate and the first columns out of sight.
    DBGrid1->horizontalScrollBar()->setValue(0);
}

void TCarPicker::EdtFilterKeyUp() {
    // Typing restarts the pause; the list is searched once the operator stops.
    SearchTimer->start();
}

void TCarPicker::ChooseCurrent() {
    // The choice is the row shown, even when a search is still waiting for its pause.
    SearchTimer->stop();
    QString plate;
    // Without a highlighted row nothing is picked.
    const int row = DBGrid1->currentRow();
    // The row must be in range and not marked gone in the model; otherwise the edit keeps its text
    // and nothing is emitted.
    if (edit_ && CarList->isOpen() && row >= 0 && row < CarList->rowCount() && !CarList->isGone(row)) {
        plate = CarList->code(row).trimmed();
        edit_->setText(plate);
    }
    // With WA_DeleteOnClose, close() only schedules the deletion, so emitting afterwards still
    // reaches the connected slots.
    close();
    if (!plate.isEmpty())
        emit chosen(plate);
}

bool TCarPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down runs a pending search first, so the grid shows the current filter before it takes
        // focus.
        if (watched == EdtFilter && key == Qt::Key_Down) {
            if (SearchTimer->isActive()) {
                SearchTimer->stop();
                OpenList(EdtFilter->text());
            }
            DBGrid1->setFocus();
            return true;
        }
        if (watched == DBGrid1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ChooseCurrent();
            return true;
        }
        // Escape closes without writing to the edit or emitting chosen.
        if (watched == DBGrid1 && key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCarPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another window took the activation: the picker closes without a choice.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && windowType() != Qt::Popup)
        close();
}

// The usable-cars variant, with the wider layout.
TFixPmxhSelect::TFixPmxhSelect(QLineEdit* edit, QWidget* parent) : TCarPicker(edit, true, parent) {
    setObjectName(QStringLiteral("TFixPmxhSelect"));
}

// The all-cars variant, with the narrower layout.
TFixCarAddSelect::TFixCarAddSelect(QLineEdit* edit, QWidget* parent) : TCarPicker(edit, false, parent) {
    setObjectName(QStringLiteral("TFixCarAddSelect"));
}

TFixPmxhSelect* ShowFixPmxhSelect(QLineEdit* edit, int width) {
    if (!edit)
        return nullptr;
    // The edit is both the target and the parent, so a picker still open is destroyed together
    // with its edit.
    auto* picker = new TFixPmxhSelect(edit, edit);
    picker->Popup(width);
    return picker;
}

TFixCarAddSelect* ShowCarAddSelect(QLineEdit* edit, int width) {
    if (!edit)
        return nullptr;
    auto* picker = new TFixCarAddSelect(edit, edit);
    picker->Popup(width);
    return picker;
}

void InstallFixPmxhSelect(QLineEdit* edit, int width, std::function<void(const QString&)> onChosen) {
    attachButton(edit, [edit, width, onChosen] {
        // A read-only or disabled edit ignores both the button and the double click.
        if (edit->isReadOnly() || !edit->isEnabled())
            return;
        TCarPicker* picker = ShowFixPmxhSelect(edit, width);
        // The edit is the connection's context, so onChosen is dropped once the edit is destroyed.
        if (picker && onChosen)
            QObject::connect(picker, &TCarPicker::chosen, edit, onChosen);
    });
}

void InstallCarAddSelect(QLineEdit* edit, int width, std::function<void(const QString&)> onChosen) {
    // Same as InstallFixPmxhSelect, but opens the all-cars picker.
    attachButton(edit, [edit, width, onChosen] {
        if (edit->isReadOnly() || !edit->isEnabled())
            return;
        TCarPicker* picker = ShowCarAddSelect(edit, width);
        if (picker && onChosen)
            QObject::connect(picker, &TCarPicker::chosen, edit, onChosen);
    });
}

} // namespace fleet
