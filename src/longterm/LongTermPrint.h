#pragma once

#include <QtGlobal>

namespace longterm {

// The printed layouts of the long-term order (PrintFixDanju kinds), each in the template named
// after it.
inline constexpr int kPrintContract = 23;      // 长租合同
inline constexpr int kPrintSettlement = 24;    // 长租结算单
inline constexpr int kPrintRescue = 25;        // 长租救援单
inline constexpr int kPrintDepositRefund = 26; // 长租退押金单
inline constexpr int kPrintCost = 27;          // 长租成本单

// The affiliation contract's layouts.
inline constexpr int kPrintGuakaoContract = 28;   // 挂靠合同
inline constexpr int kPrintGuakaoSettlement = 29; // 挂靠结算单
inline constexpr int kPrintGuakaoStop = 30;       // 挂靠终止单

// Registers the five layouts with the print bookkeeping, fed with the order's columns and names
// (documents::RentalPrintData).
void RegisterChangzuPrintLayouts();

// "打印合同" / "打印结算" of the order window: the gate with QxChangzuPrint, then the print; the
// settlement only once the order is settled ("未结算，不能打印！"). True when printed.
bool PrintChangzuContract(qint64 fixNum);
bool PrintChangzuSettlement(qint64 fixNum);

} // namespace longterm
