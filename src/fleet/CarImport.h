#pragma once

#include "core/admin/UntExcelInsertList.h"

class QWidget;

namespace db {
class Connection;
}

// Importing cars from a workbook through the core's Excel import, with the column map of
// CarListInfo that the fleet seeds.
namespace fleet {

// Writes one worksheet row into the register. 新增 adds a car whose plate is not registered
// yet; 修改 changes the mapped fields of the registered car with that plate. Type and fuel are
// dictionary names (or their numbers), the store a department name (or its id). Every row must
// pass the record editor's checks; otherwise it is refused with the reason.
void WriteImportedCar(db::Connection& conn, const core::excelimport::ImportRow& row,
                      const core::excelimport::Options& options);

// Registers the writer of CarListInfo with the Excel import.
void RegisterCarImport();

// 导入 of the register list: the import dialog for CarListInfo, for operators who may change
// base data.
void ImportCars(QWidget* parent);

} // namespace fleet
