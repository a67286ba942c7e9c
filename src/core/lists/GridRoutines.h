#pragma once

#include "core/lists/ListModel.h"

#include <QString>
#include <QVector>
#include <initializer_list>

namespace core {

class DataGrid;

// The shared grid routines. Layout sections live in SYS.INI: the layout section (named by the
// caller) holds "FieldName" + n = "n,1,width," (position, visible 1 or hidden 0, width), the field
// section (layout section + "_sx") holds "FieldName" + n = "field,caption,". At most 151 positions.
inline constexpr int kMaxGridPositions = 151;

// A title click: sorts the open list by the column's field, ascending unless the current sort is
// ascending. Returns whether the list was sorted; failures are swallowed.
bool SortColumnByTitle(DataGrid* grid, int column);
bool SortGridByTitle(DataGrid* grid, int column);

// Display formats of an open list: floating and money fields whose upper-cased name contains
// neither "AMOUNT" nor "NUM" show "#0.00"; dates "yyyy-MM-dd" with the flag, else "yyyy-MM-dd hh:nn".
void SetFieldFormats(ListModel* model, bool dateOnly);

void LoadGridLayout(DataGrid* grid, const QString& section);
void LoadGridFields(DataGrid* grid, const QString& fieldSection);
void SaveGridLayout(DataGrid* grid, const QString& section);
void SaveGridFields(DataGrid* grid, const QString& fieldSection);
// Asks, then deletes both sections; the open grid stays as it is.
void ResetGridLayout(const QString& section);
// Deletes both sections without asking.
void DeleteGridLayout(const QString& section);

// Layout and fields of a grid from the section and its "_sx" section.
void LoadGridSettings(DataGrid* grid, const QString& section);
// 设置显示列: the column chooser, then layout and fields saved to the section and its "_sx".
void ChooseGridColumns(DataGrid* grid, const QString& section);

// A grid column by field, caption and width.
struct ColumnSpec {
    const char* field;
    const char16_t* caption;
    int width;
};
// Left-aligned visible columns of the given fields.
QVector<GridColumn> TextColumns(std::initializer_list<ColumnSpec> specs);

// The column chooser "自定义列设置"; the caller saves layout and fields afterwards.
void ShowCheckCol(DataGrid* grid, const QString& section);
// The quick-locate dialog "快速定位查询" with the given column preselected.
void ShowQuickLocate(DataGrid* grid, int column);

// Report grids that show sums: a numeric cell holding 0 is painted in the cell's background
// colour alone, so zeros look empty.
void PaintZerosBlank(DataGrid* grid);

// The text before the (n+1)-th comma of a stored value; empty when it has fewer commas.
QString GridIniPart(const QString& value, int n);

} // namespace core
