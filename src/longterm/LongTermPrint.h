#pragma once

namespace longterm {

// The printed layouts of the long-term order (PrintFixDanju kinds), each in the template named
// after it.
inline constexpr int kPrintContract = 23;      // 长租合同
inline constexpr int kPrintSettlement = 24;    // 长租结算单
inline constexpr int kPrintRescue = 25;        // 长租救援单
inline constexpr int kPrintDepositRefund = 26; // 长租退押金单
inline constexpr int kPrintCost = 27;          // 长租成本单

} // namespace longterm
