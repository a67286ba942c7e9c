#pragma once

#include "platform/report/ReportRenderer.h"

#include <QString>

namespace db {
class Connection;
}

namespace rental {

// The printed layouts of the rental order: the contract (print kind 0, "租赁合同.rmf") and the
// settlement (print kind 1, "租赁结算单.rmf").
inline constexpr int kPrintContract = 0;
inline constexpr int kPrintSettlement = 1;
// The stage dialogs' layouts.
inline constexpr int kPrintPickup = 2;
inline constexpr int kPrintExtension = 3;
inline constexpr int kPrintSuspension = 4;
inline constexpr int kPrintRescue = 5;
inline constexpr int kPrintDepositRefund = 6;
inline constexpr int kPrintCost = 7;

// What the two layouts are fed with: every column of the document as the operator reads it
// (dates "yyyy-MM-dd hh:mm", amounts with two decimals, texts trimmed, empty for NULL), and the
// names of its store (DepartName) and staff (YewuManName, YewuManName2, JSManName, DaijiaManName,
// DaijiaManName2, InputManName, JiesuanManName, CheckManName). Empty data when there is no such
// document.
platform::report::ReportData RentalPrintData(db::Connection& conn, qint64 fixNum);

// Registers the two layouts with the print bookkeeping (at start-up, with the order window).
void RegisterRentalPrintLayouts();

// "打印合同" / "打印结算" of the order window: the gate with QxZulinPrint, then the print of the
// layout; the settlement only once the order is settled ("未结算，不能打印！"). True when printed.
bool PrintRentalContract(qint64 fixNum);
bool PrintRentalSettlement(qint64 fixNum);

} // namespace rental
