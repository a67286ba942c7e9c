#include "fleetrecords/CarRecords.h"

#include <gtest/gtest.h>

// The kinds' numbers are stored in CarFuzhuInfo.DanjuType and name the numbering series and print
// kinds (kind + 3); they must never move.
TEST(CarRecordKinds, KeepTheirStoredValues) {
    EXPECT_EQ(fleet::CarRecordInternalUse, 0);
    EXPECT_EQ(fleet::CarRecordInspection, 1);
    EXPECT_EQ(fleet::CarRecordInsurance, 2);
    EXPECT_EQ(fleet::CarRecordMaintenance, 3);
    EXPECT_EQ(fleet::CarRecordRefuel, 4);
    EXPECT_EQ(fleet::CarRecordViolation, 5);
    EXPECT_EQ(fleet::CarRecordAccident, 6);
}
