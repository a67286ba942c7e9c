#pragma once

#include "documents/server/AffiliationBlock.h"

#include <QString>

namespace longterm::server {

// The affiliation contract's save procedure, called by position (1 FixNum in/out, 2 number
// in/out, 3 kind, 4 unused, 5 contract date, 6 operator, 7 store, 8 ... 36 the contract's fields,
// 35 the computer's name, 37 in/out the RowVersion the window read, the stored one afterwards;
// 38 set to 1 when positions 39 ... 75 repeat positions 1 ... 37 as the window loaded the contract).
// A saved contract is written as a merge of the window's edit with what other writers stored
// since the window loaded it: a field the window left as loaded keeps the stored value, and only
// a field both the window and another writer changed, to different values, refuses
// (db::ChangedElsewhere). Without the loaded positions a contract whose RowVersion is no longer
// the one at 37 is refused.
inline const QString kGuakaoSave = QStringLiteral("P_RepGuakaoInfoSave");
// Position 38 (1: the loaded positions are given), and the offset from a field's position to the
// position of its value as loaded.
inline constexpr int kGuakaoLoadedGiven = 38;
inline constexpr int kGuakaoLoadedOffset = 38;

// The numbering series of the contracts ("GK…").
inline constexpr int kGuakaoSeries = 22;

// CarListInfo.GuakaoFlag, the car's affiliation block.
using documents::server::CarAffiliated;
using documents::server::CarAffiliationEnded;
using documents::server::CarFixedPrice;
using documents::server::CarGuakaoFlag;

// CarRepInfo.GuakaoFlag as a contract uses it.
enum ContractGuakaoFlag : int {
    ContractTerminated = documents::server::kContractTerminated,
    // The owner has no mobile number and the operator was told so once; the owner messages of the
    // car's rentals are then skipped silently until the contract is saved again.
    ContractOwnerNoPhone = 128,
};

// The car's affiliation block, kept by the contracts' saves, stop, void and delete.
using documents::server::MirrorGuakaoOnCar;
using documents::server::RunningGuakaoOf;

} // namespace longterm::server
