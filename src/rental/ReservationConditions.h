#pragma once

#include "rental/OrderConditions.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The condition choices of the reservation forms (预约单, CarRepInfo rows of FixType 1), declared
// once. Choices a reservation shares with the rental orders (打印日期, 经手人, 业务员, most text
// filters and other fields) come from OrderConditions; this file adds the ones worded or meant
// for reservations. ApplyReservationConditions fills a list's definition from a table of captions
// and names as ApplyOrderConditions does.
namespace rental {

// Reservations are never cancelled in the forms that leave cancelled ones out, unless the operator
// asks for the cancelled ones (the status item "已取消" lifts this condition). Cancellation is
// bit 4, the bit that voids an order, so the condition is the orders' kNotVoidCondition.
QString NotCancelledCondition();

void ApplyReservationConditions(core::ListDefinition& d, const OrderConditionTable& table);

QVector<core::DateKind> ReservationDateKinds(const QStringList& captions);
QVector<core::PersonKind> ReservationPersonKinds(const QStringList& captions);
QVector<core::StatusItem> ReservationStatusItems(const QStringList& captions);
QVector<core::TextFilter> ReservationTextFilters(const QStringList& names);
QVector<core::OtherField> ReservationOtherFields(const QStringList& captions);

namespace conditions {
// 预约日期, 打印日期, 确认日期, 取消日期, 预退定金日期, 退定金日期.
QStringList ReservationDates();
// 制单员, 经手人, 业务员, 确认员, 取消员, 退定金员, 打印员.
QStringList ReservationPersons();
// 未租赁 ... 已确认, 已取消 (11).
QStringList ReservationStates();
// 单 据 号 ... 备    注, in the order the conditions apply; without the fuel combo
// (燃油充电) when `withFuel` is false.
QStringList ReservationTexts(bool withFuel = true);
// 证件号码 ... 担保公司, 取消原因, 退定金说明, 特殊要求, (燃油类型,) 取车地址, 还车地址.
QStringList ReservationOtherFields(bool withFuelType = false);
} // namespace conditions

} // namespace rental
