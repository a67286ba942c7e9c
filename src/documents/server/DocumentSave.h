#pragma once

#include "documents/server/DocumentRecord.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/WriteGate.h"

namespace documents::server {

// What a save leaves for the window: the document's key and number.
struct SavedDocument {
    qint64 fixNum = 0;
    QString carCode;
};

// The rental order save: creates the order (FixNum < 1) with the next number of series 1 and the
// operator as its maker, or updates the order's opening columns, in one transaction (a savepoint
// inside the caller's). Besides the row it
// - runs the schedule check (RefuseScheduleClash, the car locked) for a new order and for an order
//   still holding its car whose car or period changes; `clashAccepted` is the operator's answer
//   to the window's question under switch 21 = 1;
// - takes up the reservation the order names (TakeUpReservation, refused when another order holds
//   it), and releases a reservation the order no longer names;
// - marks an order on an affiliated car (the register's affiliation in force): GuakaoFlag bit 1,
//   bit 2 for a fixed-price contract, GuakaoCode, the contract's GuakaoBl and GuakaoCxPrice (the
//   order keeps the daily mileage allowance it was signed with); an order whose car is no longer
//   affiliated loses those marks. Bit 128 (owner told) is kept. Once the car is picked up
//   (QucheDate) or the order settled, the stored marks stay: the owner's share was fixed then.
// An update reads the stored order under its row lock and keeps what the window locks, whatever
// is sent: a settled order's car, period, billing, prices and amounts; a deposit once taken (bit
// 8), with the opening total counting the kept deposit. The record then holds what was stored.
// The record's FixNum and CarCode are set. An update passes the write gate (WritePath::RentalSave):
// refused (db::Refused) for a document of another kind, one that no longer exists, a void one, a
// sealed one unless the operator holds the right to change sealed orders (looked up on the
// server). `loaded` is the order as the window loaded it: the edit is merged with what other
// writers stored since, and only a column both changed refuses (db::ChangedElsewhere); without
// it, an order whose RowVersion is no longer the record's is refused. Afterwards the record holds
// what was stored, with the stored RowVersion.
SavedDocument P_RepZulinInfoSave(db::Connection& conn, DocumentRecord& order, const QString& operatorId,
                                 bool clashAccepted = false, const DocumentRecord* loaded = nullptr);

// An order names an existing customer or none: a customer code (trimmed) that is no customer's
// is refused (db::Refused of `operation`, "客户编号 … 不存在！"). A code the stored document
// already names (`storedCode`) is not looked up again. Runs in the caller's transaction.
void RefuseUnknownCustomer(db::Connection& conn, const QString& operation, const QString& code,
                           const QString& storedCode = QString());

// A document's store is one of the operator's (core::server::mayUseStore), or the one it holds
// already: as stored (`stored`) or as the window loaded it (`loaded`, which a merged save leaves as
// stored). Otherwise refused (db::Refused of `operation`, "“服务门店”不在操作员的门店权限内：<store>").
void RefuseStoreOutside(db::Connection& conn, const QString& operation, const QString& operatorId,
                        const DocumentRecord& document, const DocumentRecord* stored = nullptr,
                        const DocumentRecord* loaded = nullptr);

// The booking a document's save writes, for RefuseScheduleClash: its car and CarBeginDate to
// CarEndDate, and for a rental order the reservation it names.
CarBooking BookingOf(const DocumentRecord& document, int scheduleKind);

// Whether an update books the car anew: its car or period changes while the document holds its
// car (`released` when it is void, cancelled, taken up or returned). An unchanged booking was
// checked when it was written.
bool BooksCarAnew(const DocumentRecord& document, const DocumentRecord& stored, bool released);

// Takes the reservation `number` up for the rental order `fixNum` under the reservation's row lock:
// only a reservation neither cancelled nor taken up by another live (not void) rental order;
// otherwise refused (db::Refused of `operation`) with "预约单 … 不存在、已取消或已被使用！".
// Nothing for an empty number. Runs in the caller's transaction.
void TakeUpReservation(db::Connection& conn, const QString& operation, const QString& operatorId,
                       const QString& number, qint64 fixNum);

// Clears the taken-up bit of the reservation `number` unless a live rental order still names it.
void ReleaseReservation(db::Connection& conn, const QString& operatorId, const QString& number);

// The reservation deposit moved into the rental order's rent (定金转租金): counted in the order's
// collected total (SumShoukMoney) but received as the reservation's deposit. The reservation's
// transferred amount (CBSumMoney, once CBDate is set) when this order took it: the first order
// carrying the reservation that is not void, as the transfer credits it. Nothing when no deposit
// was moved into this order.
std::optional<Money> MovedReservationDeposit(db::Connection& conn, qint64 fixNum);

// The affiliation in force of the car `plate`, copied onto the saved order `fixNum` as the rental
// save does it (GuakaoFlag bits 1 and 2, GuakaoCode, GuakaoBl, GuakaoCxPrice, the contract's daily
// allowance), or cleared when the car is no longer affiliated (nothing to clear on a new order).
// The long-term order save marks its orders the same way. Runs in the caller's transaction.
// The order's marks are written through the gate of `path` (the order save of its kind).
void markAffiliation(db::Connection& conn, WritePath path, const QString& operatorId, qint64 fixNum,
                     const QString& plate, bool isNew);

} // namespace documents::server
