#include "db/Money.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ParseCase { const char* text; bool ok; std::int64_t raw; };

TEST(Money, ParsesTheFormsTheFormsType) {
    const ParseCase cases[] = {
        {"12", true, 120000},       {"-12.5", true, -125000},    {"12.3456", true, 123456},
        {"+.5", true, 5000},        {"1e3", true, 10000000},     {"-2E-2", true, -200},
        {"0.00005", true, 0},       {"0.00015", true, 2},        {"0.000151", true, 2},
        {" 7 ", true, 70000},       {"", false, 0},              {"   ", false, 0},
        {"1,5", false, 0},          {"abc", false, 0},           {"1.2.3", false, 0},
        {"99999999999.9999", true, 999999999999999},             {"-99999999999.9999", true, -999999999999999},
        {"100000000000", false, 0}, {"99999999999.99995", false, 0}, {"922337203685477.5807", false, 0},
        {"1e", false, 0},           {".", false, 0},             {"-", false, 0},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(m.has_value(), c.ok) << c.text;
        if (m && c.ok) {
            EXPECT_EQ(m->raw(), c.raw) << c.text;
        }
    }
}

TEST(Money, FormatsWithHalvesToEven) {
    struct Case { std::int64_t raw; const char* two; const char* four; const char* plain; };
    const Case cases[] = {
        {123450, "12.34", "12.3450", "12.345"},   {123550, "12.36", "12.3550", "12.355"},
        {-123450, "-12.34", "-12.3450", "-12.345"}, {50, "0.00", "0.0050", "0.005"},
        {-50, "0.00", "-0.0050", "-0.005"},        {0, "0.00", "0.0000", "0"},
        {10000, "1.00", "1.0000", "1"},            {123451, "12.35", "12.3451", "12.3451"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromRaw(c.raw);
        EXPECT_EQ(m.toText2().toStdString(), c.two) << c.raw;
        EXPECT_EQ(m.toText4().toStdString(), c.four) << c.raw;
        EXPECT_EQ(m.toPlainText().toStdString(), c.plain) << c.raw;
    }
}

TEST(Money, ArithmeticIsExactAndProductsRoundHalfToEven) {
    EXPECT_EQ((Money::parse(u"0.1")->operator+(*Money::parse(u"0.2"))).toPlainText(), QStringLiteral("0.3"));
    EXPECT_EQ((*Money::parse(u"19.99") * 3).toPlainText(), QStringLiteral("59.97"));
    // 1.0001 * 0.00005 = 0.000050005 -> 0.0001 (above the half); 0.0005 * 0.1 = 0.00005 -> 0 (half, even)
    EXPECT_EQ((*Money::parse(u"1.0001") * *Money::parse(u"0.00005")).raw(), 0); // 0.00005 parses to 0
    EXPECT_EQ((*Money::parse(u"0.0005") * *Money::parse(u"0.1")).raw(), 0);
    EXPECT_EQ((*Money::parse(u"0.0015") * *Money::parse(u"0.1")).raw(), 2);
    EXPECT_EQ((*Money::parse(u"200") * *Money::parse(u"0.85")).toPlainText(), QStringLiteral("170"));
    // A share at a rate in percent rounds once: 333.3333 x 33.3333% = 111.1109888889 -> 111.1110;
    // 0.0001 x 50% = 0.00005 -> 0 (half, even); 0.0003 x 50% -> 0.0002.
    EXPECT_EQ(Money::parse(u"333.3333")->percent(*Money::parse(u"33.3333")).toPlainText(), QStringLiteral("111.111"));
    EXPECT_EQ(Money::fromRaw(1).percent(Money::fromUnits(50)).raw(), 0);
    EXPECT_EQ(Money::fromRaw(3).percent(Money::fromUnits(50)).raw(), 2);
    // A shown amount re-enters calculations at two decimals.
    EXPECT_EQ(Money::fromRaw(123450).roundedTo2().raw(), 123400);
    EXPECT_EQ(Money::fromRaw(123550).roundedTo2().raw(), 123600);
}

TEST(Money, ReadsDatabaseValuesOfEitherEngine) {
    EXPECT_FALSE(Money::fromDb(QVariant()).has_value());
    EXPECT_FALSE(Money::fromDb(QVariant(QMetaType(QMetaType::QString))).has_value());
    EXPECT_EQ(Money::fromDb(QVariant(12.3456))->raw(), 123456);
    EXPECT_EQ(Money::fromDb(QVariant(0.1 + 0.2))->raw(), 3000);
    EXPECT_EQ(Money::fromDb(QVariant(qint64(7)))->raw(), 70000);
    EXPECT_EQ(Money::fromDb(QVariant(QStringLiteral("12.3400")))->raw(), 123400);
    // The engines hand large amounts over as doubles: the shortest decimal of the double is the
    // stored amount, to the last of the 15 digits an amount has; halves are to even there too.
    EXPECT_EQ(Money::fromDb(QVariant(99999999999.9999)), Money::max());
    EXPECT_EQ(Money::fromDb(QVariant(-99999999999.9999)), Money::min());
    EXPECT_EQ(Money::fromDb(QVariant(1.015))->raw(), 10150);
    EXPECT_EQ(Money::fromDb(QVariant(0.00015))->raw(), 2);
    EXPECT_EQ(Money::fromDb(QVariant(0.00025))->raw(), 2);
    // Computed values (sums of many rows) may lie beyond the range of one amount.
    EXPECT_EQ(Money::fromDb(QVariant(1e14))->raw(), std::int64_t(1e18));
    EXPECT_FALSE(Money::fromDb(QVariant(1e15)).has_value());
    EXPECT_FALSE(Money::fromDb(QVariant(qint64(1) << 62)).has_value());
    EXPECT_EQ(Money::fromDb(QVariant::fromValue(Money::fromRaw(5))), Money::fromRaw(5));
    EXPECT_TRUE(moneyToDb(std::nullopt).isNull());
    EXPECT_EQ(moneyToDb(Money::fromRaw(5)).toString(), QStringLiteral("0.0005"));
}

// The rate as a number is the rate as its text reads, to the last bit: halves to even, signs,
// zero, and rates far beyond a hundred percent.
TEST(Money, PercentValueIsThePercentTextRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "3"},          {"-1", "3"},         {"1", "-3"},           {"0", "7"},
        {"-0.0001", "7"},    {"1", "8"},          {"3", "8"},            {"12.3456", "0.0001"},
        {"99999999999.9999", "0.0001"},           {"-45.6789", "123.4567"}, {"0.0005", "1"},
    };
    for (const auto& [part, whole] : cases) {
        const Money p = *Money::parse(QString::fromLatin1(part));
        const Money w = *Money::parse(QString::fromLatin1(whole));
        const double value = percentValue(p, w);
        const double read = percentText(p, w).toDouble();
        EXPECT_EQ(std::memcmp(&value, &read, sizeof value), 0) << part << " / " << whole << ": " << value;
    }
}

} // namespace
