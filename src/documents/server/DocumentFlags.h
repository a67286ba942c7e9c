#pragma once

// The kinds and bits of the rental-family documents: every document is one CarRepInfo row.
namespace documents::server {

// CarRepInfo.FixType. A NULL kind counts as a rental order.
enum CarRepKind : int {
    KindRental = 0,      // 租赁单: time-share rental order
    KindReservation = 1, // 预约单
    KindLongTerm = 2,    // long-term rental order
    KindAffiliation = 3, // affiliation contract
};

// CarRepInfo.DanjuFlags. Bits are only ever OR-ed in or AND-ed out, never written whole.
enum CarRepFlag : int {
    FlagPrinted = 1,
    FlagAudited = 2,      // 审核 (确认 on a reservation), with CheckMan and CheckDate
    FlagVoid = 4,         // 作废 (取消 on a reservation)
    FlagDepositTaken = 8,
    FlagVisited = 32,     // return visit done
    FlagSealed = 64,      // 封单 (on a reservation: taken up by a rental order)
};

// CarRepInfo.GuakaoFlag as a rental order uses it.
enum CarRepGuakaoFlag : int {
    GuakaoAffiliatedCar = 1, // the car is affiliated (left by the order save)
    GuakaoOwnerMessaged = 128,
};

} // namespace documents::server
