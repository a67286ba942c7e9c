#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace longterm::server {

// The affiliation contract's save procedure, called by position (1 FixNum in/out, 2 number
// in/out, 3 kind, 4 unused, 5 contract date, 6 operator, 7 store, 8 ... 36 the contract's fields,
// 35 the computer's name, 37 in/out the RowVersion the window read, the stored one afterwards). A
// saved contract changed since its window read it is refused (db::ChangedElsewhere).
inline const QString kGuakaoSave = QStringLiteral("P_RepGuakaoInfoSave");

// The numbering series of the contracts ("GK…").
inline constexpr int kGuakaoSeries = 22;

// CarListInfo.GuakaoFlag, the car's affiliation block.
enum CarGuakaoFlag : int {
    CarAffiliated = 1,  // 挂靠中
    CarFixedPrice = 2,  // the owner is paid a fixed price per rental day
    CarAffiliationEnded = 4,
};

// CarRepInfo.GuakaoFlag as a contract uses it.
enum ContractGuakaoFlag : int {
    ContractTerminated = 4,
    // The owner has no mobile number and the operator was told so once; the owner messages of the
    // car's rentals are then skipped silently until the contract is saved again.
    ContractOwnerNoPhone = 128,
};

// The number of another contract of the car `plate` that is still running (neither terminated
// nor void), other than `ownId`; empty when there is none.
QString RunningGuakaoOf(db::Connection& conn, const QString& plate, qint64 ownId);

// Makes the car's affiliation block follow the contract `fixNum` (flag, number, term, share,
// over-mileage price, fixed price); a car the contract no longer names loses the block that names
// the contract. Runs in the caller's transaction.
void MirrorGuakaoOnCar(db::Connection& conn, qint64 fixNum);

} // namespace longterm::server
