#include "fleetrecords/CarRecords.h"

#include <gtest/gtest.h>

// The kinds' rights are not in the order of their values (violations 4008xx, accidents 4007xx),
// and each kind's numbering series and print kind are the kind + 3.
TEST(CarRecordKinds, NameTheirRightsSeriesAndPrints) {
    struct Case { int kind; int approveRight; int series; };
    const Case cases[] = {{0, 400905, 3}, {1, 400305, 4}, {5, 400805, 8}, {6, 400705, 9}};
    for (const auto& c : cases) {
        const auto& info = fleet::carRecordKind(c.kind);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.right(fleet::kRecordApprove), c.approveRight) << c.kind;
        EXPECT_EQ(info.series(), c.series) << c.kind;
        EXPECT_EQ(info.printKind(), c.series) << c.kind;
    }
}
