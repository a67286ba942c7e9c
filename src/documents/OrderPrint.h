#pragma once

#include "core/base/Rights.h"
#include "platform/report/ReportRenderer.h"

#include <QString>
#include <initializer_list>

namespace db {
class Connection;
}

namespace documents {

// The printed layouts of the rental order: the contract (print kind 0, "租赁合同.rmf"), the
// settlement (print kind 1, "租赁结算单.rmf") and the sheets of its stages, each in the template
// named after it (kinds 2 to 7: 验车取车单, 续租单, 报停单, 救援单, 租赁退押金单, 租赁成本单).
inline constexpr int kPrintContract = 0;
inline constexpr int kPrintSettlement = 1;
// The stage dialogs' layouts.
inline constexpr int kPrintPickup = 2;
inline constexpr int kPrintExtension = 3;
inline constexpr int kPrintSuspension = 4;
inline constexpr int kPrintRescue = 5;
inline constexpr int kPrintDepositRefund = 6;
inline constexpr int kPrintCost = 7;

// What the layouts are fed with: every column of the document as the operator reads it
// (dates "yyyy-MM-dd hh:mm", YYTuiyajinDate "yyyy-MM-dd", amounts with two decimals, texts
// trimmed, empty for NULL), and the names of its store (DepartName) and staff (YewuManName,
// YewuManName2, JSManName, DaijiaManName, DaijiaManName2, InputManName, JiesuanManName,
// CheckManName, and of the stages YancheManName, XuzuManName, BaotingManName, JiuyuanManName,
// TuiyaManName, CBManName). Empty data when there is no such document.
platform::report::ReportData RentalPrintData(db::Connection& conn, qint64 fixNum);

// A printed layout of an order: its print kind and name, the template "<name>.rmf" and the
// module text of the print.
struct OrderPrintLayout {
    int kind;
    const char16_t* name;
};
// Registers layouts of a rental or long-term order with the print bookkeeping, each fed with
// RentalPrintData.
void RegisterOrderPrintLayouts(std::initializer_list<OrderPrintLayout> layouts);

// Registers the layouts with the print bookkeeping (at start-up, with the order window).
void RegisterRentalPrintLayouts();

// An order's print from its window: the gate with the kind's print right, then the print of the
// layout `kind`; the settlement only once the order is settled ("未结算，不能打印！"). True
// when printed.
bool PrintOrderLayout(qint64 fixNum, core::RightFlag right, int kind);
bool PrintOrderSettlement(qint64 fixNum, core::RightFlag right, int kind);

// "打印合同" / "打印结算" of the order window: the gate with QxZulinPrint, then the print of the
// layout; the settlement only once the order is settled ("未结算，不能打印！"). True when printed.
bool PrintRentalContract(qint64 fixNum);
bool PrintRentalSettlement(qint64 fixNum);

} // namespace documents
