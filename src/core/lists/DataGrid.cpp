#include "core/lists/DataGrid.h"

#include "core/widgets/FieldKinds.h"
#include "db/Money.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTimer>

namespace core {

namespace {
const QColor kEvenRow(0xE4, 0xE4, 0xE4);     // $00E4E4E4
const QColor kTickColumn(255, 255, 230);
} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GridCellDelegate(this));
    verticalHeader()->setDefaultSectionSize(20);
    // Widths come from the form and SYS.INI; the style's minimum (font-dependent) must not widen them.
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setWordWrap(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit titleClicked(section); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit cellClicked(i.row(), i.column());
    });
}

void DataGrid::setListModel(ListModel* model) {
    model_ = model;
    setModel(model);
    // A new query resets the model, and with it the header: keep the columns as they were.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!applying_)
            syncFromView();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyLayout(); });
    // New kinds or formats can need wider columns.
    connect(model, &QAbstractItemModel::headerDataChanged, this, &DataGrid::refitColumnsSoon);
    applyLayout();
}

void DataGrid::refitColumns() {
    if (applying_ || !model_)
        return;
    syncFromView();
    applyLayout();
}

void DataGrid::refitColumnsSoon() {
    // A form declares kinds and formats one field at a time: fit once they are all known.
    if (refitPending_)
        return;
    refitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refitPending_ = false;
        refitColumns();
    });
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Another font needs other widths for the same texts.
    if (event->type() == QEvent::FontChange)
        refitColumnsSoon();
}

void DataGrid::syncFromView() {
    if (!model_)
        return;
    auto& cols = model_->columns();
    for (int c = 0; c < cols.size() && c < horizontalHeader()->count(); ++c) {
        cols[c].visible = !isColumnHidden(c);
        if (cols[c].visible)
            cols[c].width = columnWidth(c);
    }
}

void DataGrid::applyLayout() {
    if (!model_)
        return;
    applying_ = true;
    const auto& cols = model_->columns();
    for (int c = 0; c < cols.size() && c < horizontalHeader()->count(); ++c) {
        setColumnHidden(c, !cols[c].visible);
        // A zero width hides a column as well; any other width shows whole dates, amounts and titles.
        setColumnWidth(c, cols[c].visible && cols[c].width > 0 ? std::max(cols[c].width, wholeTextWidth(c)) : cols[c].width);
    }
    applying_ = false;
}

int DataGrid::wholeTextWidth(int column) const {
    if (!model_)
        return 0;
    // The cell painter keeps 2 pixels free on either side; the grid line and a little air more.
    const QString value = model_->typicalLongestText(column);
    const int cell = value.isEmpty() ? 0 : cellWidths_.of(*this, value) + 8;
    // The header paints its title inside a margin on either side (its own size hint counts one).
    const QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int title = titleWidths_.of(*header, ColumnTitle(model_->columns()[column])) + 2 * margin + 2;
    return std::max(cell, title);
}

int DataGrid::TextWidths::of(const QWidget& widget, const QString& text) {
    if (!(widget.font() == font_)) {
        font_ = widget.font();
        widths_.clear();
    }
    auto it = widths_.constFind(text);
    if (it == widths_.constEnd())
        it = widths_.insert(text, widget.fontMetrics().horizontalAdvance(text));
    return *it;
}

void DataGrid::columnsChanged() {
    const int row = currentRow();
    const int col = currentColumn();
    // The caller's columns() are what the grid shows now: the model's reset must not read the
    // view's old visibility and widths back over them.
    applying_ = true;
    model_->columnsChanged();
    applying_ = false;
    applyLayout();
    if (row >= 0 && col >= 0)
        setCurrentCell(row, col);
}

void DataGrid::onSectionMoved(int, int oldVisual, int newVisual) {
    if (applying_ || !model_)
        return;
    // Keep the visual order equal to the column positions: undo the header's move and move the
    // column itself.
    {
        QSignalBlocker block(horizontalHeader());
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    syncFromView();
    const int row = currentRow();
    model_->moveColumn(oldVisual, newVisual);
    applyLayout();
    if (row >= 0)
        setCurrentCell(row, newVisual);
}

int DataGrid::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int DataGrid::currentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DataGrid::setCurrentCell(int row, int column) {
    if (!model_ || row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount())
        return;
    const QModelIndex i = model_->index(row, column);
    setCurrentIndex(i);
    scrollTo(i);
}

void DataGrid::clearCurrentRow() {
    clearSelection();
    if (selectionModel())
        selectionModel()->clearCurrentIndex();
}

void DataGrid::setFieldBackground(const QString& field, const QColor& color) {
    backgrounds_.insert(field.toLower(), color);
    viewport()->update();
}

void DrawGridCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const DataGrid* grid) {
    const ListModel* model = grid ? grid->listModel() : nullptr;
    const GridColumn* column = model && index.column() < model->columns().size() ? &model->columns()[index.column()]
                                                                                  : nullptr;
    const bool selected = option.state & QStyle::State_Selected;
    // The record number counts from 1: the 2nd, 4th ... rows are shaded.
    QColor background = index.row() % 2 == 1 ? kEvenRow : option.palette.color(QPalette::Base);
    if (column && !column->fieldName.isEmpty()) {
        const QColor own = grid->fieldBackground(column->fieldName);
        if (own.isValid())
            background = own;
    }
    QColor text = option.palette.color(QPalette::WindowText);
    if (selected) {
        background = option.palette.color(QPalette::Active, QPalette::Highlight);
        text = Qt::white;
    }
    const QVariant rowColor = index.data(Qt::ForegroundRole);
    if (rowColor.canConvert<QColor>() && rowColor.value<QColor>().isValid())
        text = rowColor.value<QColor>();

    const bool tickColumn = model && model->isTickable() && column && column->fieldName.isEmpty();
    if (tickColumn && model->rowCount() > 0)
        background = kTickColumn;
    painter->save();
    painter->fillRect(option.rect, background);
    if (tickColumn) {
        if (index.data(ListModel::TickRole).toBool()) {
            // The tick, 8 pixels from the cell's left edge, at its top.
            const QRectF box(option.rect.left() + 8, option.rect.top() + 2, 12, 12);
            QPainterPath path;
            path.moveTo(box.left() + 1, box.top() + box.height() * 0.55);
            path.lineTo(box.left() + box.width() * 0.4, box.bottom() - 1);
            path.lineTo(box.right() - 1, box.top() + 1);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(0, 128, 0), 2));
            painter->drawPath(path);
        }
    } else {
        const QVariant align = index.data(Qt::TextAlignmentRole);
        const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        const QRect r = option.rect.adjusted(2, 0, -2, 0);
        painter->setPen(text);
        painter->setFont(option.font);
        const QString shown = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width());
        painter->drawText(r, flags | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    DrawGridCell(painter, option, index, grid_);
}

DataGrid* NewListGrid(QWidget* parent, ListModel* list, QAbstractItemView::SelectionBehavior selection) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(selection);
    grid->setListModel(list);
    return grid;
}

namespace {

// A number cell whose value is zero.
bool isZeroNumber(const DataGrid* grid, const QModelIndex& index) {
    const ListModel* model = grid->listModel();
    if (!model || !model->isOpen() || index.column() >= model->columns().size())
        return false;
    const QString& field = model->columns()[index.column()].fieldName;
    if (field.isEmpty())
        return false;
    const FieldKind kind = model->fieldKind(field);
    if (!isNumericKind(kind) && kind != FieldKind::Unknown)
        return false;
    const auto value = Money::fromDb(model->value(index.row(), field));
    return value && value->isZero();
}

// Paints every cell as the grids do, but a zero number as its background alone.
class ZeroBlankDelegate : public GridCellDelegate {
public:
    explicit ZeroBlankDelegate(DataGrid* grid) : GridCellDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!isZeroNumber(grid_, index)) {
            GridCellDelegate::paint(painter, option, index);
            return;
        }
        QColor background = index.row() % 2 == 1 ? kEvenRow : option.palette.color(QPalette::Base);
        const QColor own = grid_->fieldBackground(grid_->listModel()->columns()[index.column()].fieldName);
        if (own.isValid())
            background = own;
        if (option.state & QStyle::State_Selected)
            background = option.palette.color(QPalette::Active, QPalette::Highlight);
        painter->fillRect(option.rect, background);
    }

private:
    DataGrid* grid_;
};

} // namespace

void PaintZerosBlank(DataGrid* grid) {
    if (grid)
        grid->setItemDelegate(new ZeroBlankDelegate(grid));
}

} // namespace core
