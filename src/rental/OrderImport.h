#pragma once

#include "core/admin/UntExcelInsertList.h"

namespace db {
class Connection;
}

// Importing earlier rental orders from a workbook through the core's Excel import ("数据导入" of
// the main menu), with the column map of the rental orders that the core seeds.
namespace rental {

// Writes one worksheet row as a rental order, by the checks the order window makes
// (OrderOpeningProblem: store, customer name, mobile phone, a car, the billing mode's hours or
// minutes, a period whose end is after its begin, amounts not negative); the plate is spelt as
// the register keeps it; a customer code must name a customer, whose record fills the customer
// fields the row leaves empty (without a code, the customer of that name and phone is taken when
// there is one); the register fills the car's data the row leaves empty. The store is the one
// the row names (by name or id), else the operator's, else the car's. The opening total is rent,
// driver fee and deposit.
//
// 新增 adds an order. It keeps the workbook's number; an empty one, or one already used (in any
// letter case) when 按新单号导入 is chosen, is drawn from the rental series by the order's date,
// and one already used otherwise is refused. An order still out (not returned) must pass the
// car's schedule check. What the row tells of later stages is written with it: the pickup
// mileage, the return's time and mileage (the order then counts as picked up at its begin), the
// settlement date (not before the return) with the chargeable time of the rental, and the totals
// due and collected (neither negative, no more collected than due) with what is still owed.
// 修改 changes the opening columns of the rental order with that number (of the operator's stores)
// to the cells that hold a value, through the order's save; later stages are not changed this way.
void WriteImportedOrder(db::Connection& conn, const core::excelimport::ImportRow& row,
                        const core::excelimport::Options& options);

// Registers the writer of rental orders with the Excel import.
void RegisterOrderImport();

} // namespace rental
