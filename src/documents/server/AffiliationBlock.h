#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace documents::server {

// The car's affiliation block (CarListInfo.GuakaoFlag and the Guakao columns) is written here and
// by the register's 挂靠转自有 alone, its sanctioned writers (db/WriteGuard.h); each marks the
// caller's transaction.

// CarListInfo.GuakaoFlag, the car's affiliation block.
enum CarGuakaoFlag : int {
    CarAffiliated = 1,  // 挂靠中
    CarFixedPrice = 2,  // the owner is paid a fixed price per rental day
    CarAffiliationEnded = 4,
};

// CarRepInfo.GuakaoFlag of an affiliation contract: terminated.
inline constexpr int kContractTerminated = 4;

// The number of another contract of the car `plate` that is still running (neither terminated
// nor void), other than `ownId`; empty when there is none.
QString RunningGuakaoOf(db::Connection& conn, const QString& plate, qint64 ownId);

// Makes the car's affiliation block follow the contract `fixNum` (flag, number, term, share,
// over-mileage price, fixed price); a car the contract no longer names loses the block that names
// the contract, and so does its own car while the contract is void. A terminated contract updates
// only a car whose block still names it (none after 挂靠转自有). Runs in the caller's transaction.
void MirrorGuakaoOnCar(db::Connection& conn, qint64 fixNum);

// Clears the affiliation block of the cars that name the contract `number` (but `keptPlate`).
void ClearGuakaoOnCars(db::Connection& conn, const QString& number, const QString& keptPlate = {});

// Marks the car's affiliation as ended while its block still names the contract `number` (a later
// contract keeps its car).
void MarkGuakaoEndedOnCar(db::Connection& conn, const QString& plate, const QString& number);

} // namespace documents::server
