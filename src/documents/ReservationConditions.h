#pragma once

#include "documents/OrderConditions.h"

#include <QString>
#include <QStringList>

// The condition sets of the reservation analyses (预约分析, 预约排行榜). Every choice is declared
// once, in OrderConditions, with the reservation lists' own; these name the ones the analyses
// offer, in their order.
namespace documents {

// Reservations are never cancelled in the forms that leave cancelled ones out, unless the operator
// asks for the cancelled ones (the status item "已取消" lifts this condition). Cancellation is
// bit 4, the bit that voids an order, so the condition is the orders' kNotVoidCondition.
QString NotCancelledCondition();

namespace conditions {
// 预约日期, 打印日期, 确认日期, 取消日期, 预退定金日期, 退定金日期.
QStringList ReservationDates();
// 制单员, 经手人, 业务员, 确认员, 取消员, 退定金员, 打印员.
QStringList ReservationPersons();
// 未租赁 ... 已确认, 已取消 (11).
QStringList ReservationStates();
// 单 据 号 ... 备    注, in the order the conditions apply; without the fuel combo
// (燃油充电) when `withFuel` is false.
QStringList ReservationAnalysisTexts(bool withFuel = true);
// 证件号码 ... 担保公司, 取消原因, 退定金说明, 特殊要求, (燃油类型,) 取车地址, 还车地址.
QStringList ReservationAnalysisOtherFields(bool withFuelType = false);
} // namespace conditions

} // namespace documents
