#pragma once

#include "core/admin/UntExcelInsertList.h"

namespace db {
class Connection;
}

// Importing blacklist entries from a workbook through the core's Excel import, with the column
// map of CustomInfo_Hmd that the core seeds.
namespace customers {

// Writes one worksheet row into the blacklist. 新增 adds an entry whose name and number are
// not listed yet; 修改 changes the mapped fields of the entry with that name and number. Name
// and number are required, as in the entry dialog.
void WriteImportedBlacklistEntry(db::Connection& conn, const core::excelimport::ImportRow& row,
                                 const core::excelimport::Options& options);

// Registers the writer of CustomInfo_Hmd with the Excel import.
void RegisterBlacklistImport();

} // namespace customers
