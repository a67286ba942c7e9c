#pragma once

#include "core/lists/ListModel.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>

namespace core {

// The data grid of every list: a read-only table over a ListModel whose columns (field, caption,
// visibility, width, by position) the grid routines keep in SYS.INI. Columns moved by the
// operator change their position at once; widths are read back from the grid when needed.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setListModel(ListModel* model);
    ListModel* listModel() const { return model_; }
    QVector<GridColumn>& columns() { return model_->columns(); }
    const QVector<GridColumn>& columns() const { return model_->columns(); }

    // Reads the widths of the shown columns back from the grid.
    void syncFromView();
    // Shows the columns as columns() describes them (fields, captions, visibility, widths). A shown
    // column is never narrower than its title, nor than the longest date, amount or number its
    // field commonly holds, in the grid's own fonts.
    void applyLayout();
    // The least width that shows column `column`'s title and common values whole.
    int wholeTextWidth(int column) const;
    // After changing fields, captions, visibility or widths in columns(), which the grid then
    // shows as they are. To keep widths the operator dragged meanwhile, syncFromView() first.
    void columnsChanged();

    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // No row highlighted: an action on the current row then has none.
    void clearCurrentRow();

    // A background drawn under the cells of one field (editable columns).
    void setFieldBackground(const QString& field, const QColor& color);
    QColor fieldBackground(const QString& field) const { return backgrounds_.value(field.toLower()); }

signals:
    void titleClicked(int column);
    // A cell clicked with the mouse (after the current cell moved there).
    void cellClicked(int row, int column);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    // Widens the shown columns to whole texts again, keeping the widths the operator chose.
    void refitColumns();
    void refitColumnsSoon();

    // The widths of texts in one font, each measured once while the font stays: a grid fits its
    // columns to the same titles and sample values after every query.
    class TextWidths {
    public:
        int of(const QWidget& widget, const QString& text);

    private:
        QFont font_;
        QHash<QString, int> widths_;
    };

    ListModel* model_ = nullptr;
    QHash<QString, QColor> backgrounds_;
    mutable TextWidths cellWidths_;
    mutable TextWidths titleWidths_;
    bool applying_ = false;
    bool refitPending_ = false;
};

// The cell painter of every grid: even rows shaded, the selected cell white on the highlight,
// the row colour of the list, the selection column on light yellow with its tick.
void DrawGridCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const DataGrid* grid);

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    DataGrid* grid_;
};

// Paints the grid's cells as every grid does, but a number cell holding zero as its background
// alone, so zeros look empty (report grids of sums).
void PaintZerosBlank(DataGrid* grid);

// "DBGrid1" showing the list, read-only.
DataGrid* NewListGrid(QWidget* parent, ListModel* list,
                      QAbstractItemView::SelectionBehavior selection = QAbstractItemView::SelectItems);

} // namespace core
