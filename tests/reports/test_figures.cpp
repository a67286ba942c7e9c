// Rates and averages of the reports round as Money does, so a figure reads alike in every window.

#include "reports/server/ReportFigures.h"

#include <gtest/gtest.h>

namespace {

// Percent is part/whole × 100 to two decimals, and Average divides raw units; both round halves to
// the even neighbour and give nullopt when the whole or the count is zero.
TEST(ReportFigures, RatesAndAveragesRoundHalvesToEven) {
    namespace f = reports::figures;
    struct RateCase {
        Money part, whole;
        double expected;
    };
    const RateCase rates[] = {
        {Money::fromUnits(1), Money::fromUnits(8), 12.5},
        {Money::fromUnits(1), Money::fromUnits(3), 33.33},
        {Money::fromUnits(1), Money::fromUnits(160), 0.62}, // 0.625: the even neighbour
        {Money::fromUnits(3), Money::fromUnits(160), 1.88}, // 1.875
        {Money::fromUnits(-1), Money::fromUnits(160), -0.62},
    };
    for (const auto& c : rates) {
        SCOPED_TRACE(c.part.toPlainText().toStdString() + "/" + c.whole.toPlainText().toStdString());
        EXPECT_EQ(f::Percent(c.part, c.whole), c.expected);
        // The double overload must round the same amounts alike, so units are rebuilt from raw() /
        // Scale.
        EXPECT_EQ(f::Percent(c.part.raw() / double(Money::Scale), c.whole.raw() / double(Money::Scale)), c.expected);
    }
    EXPECT_EQ(f::Percent(Money::fromUnits(1), Money()), std::nullopt);
    // 0.5 / 160 × 100 = 0.3125, below a half, so 0.31.
    EXPECT_EQ(f::Percent(0.5, 160.0), 0.31); // a half share: 0.3125

    // Raw 5 / 2 = 2.5 goes to the even 2, 7 / 2 = 3.5 to 4, −2.5 to −2; 10 / 3 = 3.33 to 3.
    EXPECT_EQ(f::Average(Money::fromRaw(5), 2), Money::fromRaw(2));
    EXPECT_EQ(f::Average(Money::fromRaw(7), 2), Money::fromRaw(4));
    EXPECT_EQ(f::Average(Money::fromRaw(-5), 2), Money::fromRaw(-2));
    EXPECT_EQ(f::Average(Money::fromRaw(10), 3), Money::fromRaw(3));
    EXPECT_EQ(f::Average(Money::fromUnits(1), 0), std::nullopt);
}

} // namespace
