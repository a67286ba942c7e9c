#pragma once

#include "core/admin/UntExcelInsertList.h"

namespace db {
class Connection;
}

// Queuing manual messages from a workbook through the core's Excel import: one column with the
// phone number, one with the text.
namespace customers {

// Queues one worksheet row as a manual message, numbered like a message added by hand. Only
// 新增 is offered; a row without a valid mobile number or without a text is refused.
void WriteImportedSms(db::Connection& conn, const core::excelimport::ImportRow& row,
                      const core::excelimport::Options& options);

// The column map of dx in ExcelInsertList (phone in A, text in B), added when the table has
// none yet.
void SeedSmsImportMap(db::Connection& conn);

// Registers the writer of dx with the Excel import.
void RegisterSmsImport();

// 导入 of the queue list: the import dialog for dx.
void ImportSms(const core::ActionRight& right);

} // namespace customers
