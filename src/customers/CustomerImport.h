#pragma once

#include "core/admin/UntExcelInsertList.h"

namespace db {
class Connection;
}

// Importing customers from a workbook through the core's Excel import, with the column map of
// CustomInfo that the customers seed.
namespace customers {

// Writes one worksheet row into the customer records. 新增 adds a customer whose code is not
// taken yet; 修改 changes the mapped fields of the customer with that code. The type is a
// customer type's name (or its number), the store a department name (or its id). Every row must
// pass the customer editor's checks. An opening balance or points become the customer's first
// ledger movement; 修改 never writes the current points or balance.
void WriteImportedCustomer(db::Connection& conn, const core::excelimport::ImportRow& row,
                           const core::excelimport::Options& options);

// The column map of CustomInfo in ExcelInsertList, added when the table has none yet (a
// database made before the customer import existed).
void SeedCustomerImportMap(db::Connection& conn);

// Registers the writer of CustomInfo with the Excel import.
void RegisterCustomerImport();

// 导入 of the customer list: the import dialog for CustomInfo.
void ImportCustomers(const core::ActionRight& right);

} // namespace customers
