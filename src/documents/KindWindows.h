#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace documents {

// The windows of the document kinds that the shared pieces open: the pickers and the finder a
// stage dialog uses when its kind brings none of its own, and the order window of a list's row.
// The kinds sit above the shared pieces, so they hand these in when the program starts.
struct KindWindows {
    std::function<QString(int mode)> pickRental;       // the rental orders' picker
    std::function<qint64(const QString&)> findRental;   // a rental order by its number, -1: none
    std::function<QString(int mode)> pickReservation;  // the reservations' picker
    std::function<void(qint64 fixNum)> openRental;      // the rental order window
    std::function<void(qint64 fixNum)> openReservation; // the reservation window
};
KindWindows& kindWindows();

// Picker modes of the rental query.
enum ZulinPickerMode : int {
    ZulinPickAny = 2,           // suspension, rescue, cost
    ZulinPickNotSettled = 3,    // return settlement: "未结算" chosen
    ZulinPickDepositOpen = 4,   // deposit refund: "押金未退完" chosen
    ZulinPickByDay = 22,        // extension: orders billed by the day only
};

} // namespace documents
