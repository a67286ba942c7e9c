#pragma once

#include <QString>

class QWidget;

namespace core {

class DataGrid;
class ListModel;

// Export of a list to an Excel workbook: the operator names the file (the title by default),
// the workbook gets the title in A1, the subtitle in A2, the captions of the shown columns
// (visible, of non-zero width, bound to a field) in row 3 and one row per list row from row 4,
// numbers as numbers and dates as dates, all in blue; then the desktop opens it and the operator
// is told where it was written (and when no program here opens it).
// "Excel 文件保存失败!" when it cannot be written. Returns whether a workbook was written.
// A grid on a form whose export needs the export right (MarkExportGuarded) exports only while the
// operator holds it now, whatever the button showed.
bool ExportGridToExcel(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle);
// Marks a form whose 导出 needs the export right: every export of a grid on it asks for the right
// when it runs (a right revoked at another desk since the form opened holds at once).
void MarkExportGuarded(QWidget* form, bool guarded = true);
// 导出 of a docked list: only with the export right and an open list with rows; no subtitle.
bool ExportListIfAllowed(ListModel* model, DataGrid* grid, const QString& title);

// The saving variant of the log viewer: the file is named in a save dialog ("操作日志表" by
// default), row 3 holds the captions of every grid column and each row the list's fields after
// the first (the key), as text; "Excel 文件保存成功：" and the file afterwards.
bool WriteDatasetToExcel(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle);

// Excel's column letters of a column number 1 ... 702 (1 A, 27 AA, 702 ZZ).
void ExcelColName(int column, QString& out);
QString ExcelColName(int column);

// The file a save dialog returns for an export ("" when cancelled); the dialog runs through
// ui::execDialog, so tests choose the file.
QString AskSaveFileName(const QString& defaultName, const QString& filter);

} // namespace core
