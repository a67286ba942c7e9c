/*
 * Holds one row per record kind, which other code reads by kind, for example for its caption.
 */
#include "fleetrecords/CarRecords.h"

#include <iterator>

namespace fleet {

namespace {

const CarRecordKindInfo kKinds[] = {
    {CarRecordInternalUse, u"内部用车", 400900, 0, 0},
    {CarRecordInspection, u"车辆年检", 400300, 5, 0},
    {CarRecordInsurance, u"车辆保险", 400400, 2, 15},
    {CarRecordMaintenance, u"维修保养", 400500, 3, 14},
    {CarRecordRefuel, u"加油充电记录", 400600, 4, 6},
    {CarRecordViolation, u"违章登记", 400800, 0, 0},
    {CarRecordAccident, u"事故记录", 400700, 3, 0},
};

} // namespace

const CarRecordKindInfo& carRecordKind(int kind) {
    // Indexes the table directly, so its rows must follow the kind values. A kind out of range
    // falls back to the first row.
    return kind >= 0 && kind < int(std::size(kKinds)) ? kKinds[kind] : kKinds[0];
}

} // namespace fleet
