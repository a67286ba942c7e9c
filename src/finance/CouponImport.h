#pragma once

#include "core/admin/UntExcelInsertList.h"

namespace finance {

// The coupon import of the coupon list: one coupon per worksheet row, by the column settings of
// CashCouponInfo. Adding refuses a number that exists; modifying changes an unused coupon and
// keeps its scope.
void WriteImportedCoupon(db::Connection& conn, const core::excelimport::ImportRow& row,
                         const core::excelimport::Options& options);
void RegisterCouponImport();

} // namespace finance
