#pragma once

#include "rental/server/DocumentRecord.h"

namespace rental::server {

// What a save leaves for the window: the document's key and number.
struct SavedDocument {
    qint64 fixNum = 0;
    QString carCode;
};

// The rental order save: creates the order (FixNum < 1) with the next number of series 1 and the
// operator as its maker, or updates the order's opening columns, in one transaction (a savepoint
// inside the caller's). Besides the row it
// - marks the reservation the order takes up (YdCarCode, a reservation neither cancelled nor
//   taken up) with bit 64, and releases a reservation the order no longer names;
// - marks an order on an affiliated car (the register's affiliation in force): GuakaoFlag bit 1,
//   bit 2 for a fixed-price contract, GuakaoCode, the contract's GuakaoBl and GuakaoCxPrice, and
//   its daily mileage allowance when the contract has one; an order whose car is no longer
//   affiliated loses those marks. Bit 128 (owner told) is kept.
// An update reads the stored order under its row lock and keeps what the window locks, whatever
// is sent: a settled order's car, period, billing, prices and amounts; a deposit once taken (bit
// 8), with the opening total counting the kept deposit. The record then holds what was stored.
// The record's FixNum and CarCode are set. Refuses (db::Refused) a document of another kind, one
// that no longer exists, a sealed one unless `maySaveSealed` (the operator holds the right to
// change sealed orders), and one changed since the record was read (db::ChangedElsewhere: its
// RowVersion is no longer the record's). Afterwards the record carries the stored RowVersion.
SavedDocument P_RepZulinInfoSave(db::Connection& conn, DocumentRecord& order, const QString& operatorId,
                                 bool maySaveSealed = false);

// The affiliation in force of the car `plate`, copied onto the saved order `fixNum` as the rental
// save does it (GuakaoFlag bits 1 and 2, GuakaoCode, GuakaoBl, GuakaoCxPrice, the contract's daily
// allowance), or cleared when the car is no longer affiliated (nothing to clear on a new order).
// The long-term order save marks its orders the same way. Runs in the caller's transaction.
void markAffiliation(db::Connection& conn, qint64 fixNum, const QString& plate, bool isNew);

} // namespace rental::server
