// The return settlement: billing modes, overdue and overtime, extensions, excess mileage,
// discount and relief, totals and the net receipt, and the cascade of field changes.

#include "rental/stages/SettlementCalculation.h"

#include <gtest/gtest.h>

#include <QSet>
#include <ostream>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using rental::SettlementCalculation;
using F = rental::SettlementField;

namespace {

using Texts = std::vector<std::pair<F, QString>>;

// Contract start of every timed case; afterDays and afterMinutes both count from it.
const QString kSettlementCalculationBegin = u"2026-12-01 10:00"_s;
// Days later at the same 10:00, within December: afterDays(3) gives day 1 + 3, "2026-12-04 10:00",
// zero-padded to two digits. Past 30 days the day would run beyond the month's end.
QString afterDays(int days) {
    return u"2026-12-%1 10:00"_s.arg(1 + days, 2, 10, QLatin1Char('0'));
}
// Minutes later on the first day: 121 gives hour 10 + 2 and minute 1, "2026-12-01 12:01". At 840
// or more the hour would pass 23, so every case stays below that.
QString afterMinutes(int minutes) {
    return u"2026-12-01 %1:%2"_s.arg(10 + minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The three day modes, then the hour, minute and use modes, as the texts QixianType holds.
const QString kShort = u"按天短租"_s;
const QString kMiddle = u"按天中租"_s;
const QString kLong = u"按天长租"_s;
const QString kHour = u"按时"_s;
const QString kMinute = u"按分"_s;
const QString kUse = u"按次"_s;

// Loads stored texts between beginLoad and finishLoad, so stored charges are kept and only the
// counts and totals are computed at the end. The list of fields finishLoad changed is not used
// here.
void loadOrder(SettlementCalculation& calc, const Texts& stored) {
    calc.beginLoad();
    for (const auto& [field, text] : stored)
        calc.load(field, text);
    calc.finishLoad();
}

// Field name and text together, so a failed expectation says which field showed what.
std::string show(F field, const QString& text) {
    return (rental::settlementFieldName(field) + u" = \""_s + text + u"\""_s).toStdString();
}

// An order as loaded, the operator's edits in order, and what the fields then show.
struct SettlementCase {
    const char* name;
    Texts stored;
    // The operator's edits, applied one at a time after loading.
    Texts edits;
    // Only these fields are compared; an empty text means the field must show empty.
    Texts expected;
};

// Lets gtest print a parameter by its case name instead of its raw bytes.
void PrintTo(const SettlementCase& c, std::ostream* os) {
    *os << c.name;
}

class SettlementCases : public testing::TestWithParam<SettlementCase> {};

// Each edit goes through edit, so it runs its own cascade before the next edit. Only the listed
// fields are then compared.
TEST_P(SettlementCases, FieldsShowTheSettlement) {
    const SettlementCase& c = GetParam();
    SettlementCalculation calc;
    loadOrder(calc, c.stored);
    for (const auto& [field, text] : c.edits)
        calc.edit(field, text);
    for (const auto& [field, text] : c.expected)
        EXPECT_EQ(show(field, calc.text(field)), show(field, text));
}

// A day-mode order: 3 contract days from kSettlementCalculationBegin at 200.00, contract rent 600.00.
Texts dayOrder(const QString& mode, Texts more = {}) {
    // The mode is the only variable part; extra texts are appended after the defaults, so they are
    // loaded after them.
    Texts t{{F::QixianType, mode},           {F::CarBeginDate, kSettlementCalculationBegin},    {F::CarEndDate, afterDays(3)},
            {F::CarDayPrice, u"200.00"_s},   {F::ZujinMoneys, u"600.00"_s}};
    t.insert(t.end(), more.begin(), more.end());
    return t;
}

// The mileage figures of the excess-mileage cases: limit 200, 1.50 per unit, 750 driven.
const Texts kMileage{{F::DayMaxLichen, u"200"_s}, {F::LichenPrice, u"1.50"_s}, {F::FacheLichen, u"1000"_s}};

// Joins two lists of stored texts; the second list is loaded after the first.
Texts with(Texts a, const Texts& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Worked totals: in the first case 6 days cost 600 contract + 360 extension + 1 later day at 180 =
// 1140; overdue is 1140 − 960 = 180, and owed is 1140 − 960 collected = 180. With no extension
// price the extra days go at 200, so 5 × 200 = 1000. Excess mileage is distance driven minus limit
// × days: 750 − 600 = 150, at 1.50 = 225. In the hour and use modes the limit counts once, 550 ×
// 1.50 = 825. The amount 0.625 shows as 0.62, and a result of zero, such as 600 driven within 600,
// shows empty.
const SettlementCase kCases[] = {
    {"DayExtensionChargesExtensionDaysAtTheirPrice",
     dayOrder(kShort, {{F::XuzuEndDate, afterDays(5)}, {F::CarDayXZPrice, u"180.00"_s},
                       {F::ZujinXZMoneys, u"360.00"_s}, {F::SumShoukMoney, u"960.00"_s}}),
     {{F::HuanCarDate, afterDays(6)}},
     {{F::Sumday, u"6"_s}, {F::sumHour, {}}, {F::ZujinSJMoneys, u"1140.00"_s}, {F::ChaoqiMoney, u"180.00"_s},
      {F::SumMoneys, u"1140.00"_s}, {F::SumQKMoney, u"180.00"_s}}},
    {"DayEarlyReturnLowersTheRent",
     dayOrder(kMiddle),
     {{F::HuanCarDate, afterDays(2)}},
     {{F::Sumday, u"2"_s}, {F::ZujinSJMoneys, u"400.00"_s}, {F::ChaoqiMoney, u"-200.00"_s}, {F::SumMoneys, u"400.00"_s}}},
    // An extension without its own price: the days beyond the contract at the unit price.
    {"DayExtensionWithoutPriceChargesUnitPrice",
     dayOrder(kLong, {{F::XuzuEndDate, afterDays(5)}, {F::DaijiaPrice, u"50.00"_s}, {F::DaijiaMoney, u"150.00"_s}}),
     {{F::HuanCarDate, afterDays(5)}},
     {{F::ZujinSJMoneys, u"1000.00"_s}, {F::ChaoqiMoney, u"400.00"_s}, {F::DaijiaSJMoney, u"250.00"_s},
      {F::DaijiaCqMoney, u"100.00"_s}, {F::SumMoneys, u"1250.00"_s}}},
    {"DayExtensionReturnedWithinContractDays",
     dayOrder(kShort, {{F::XuzuEndDate, afterDays(5)}, {F::CarDayXZPrice, u"180.00"_s}, {F::ZujinXZMoneys, u"360.00"_s}}),
     {{F::HuanCarDate, afterDays(2)}},
     {{F::ZujinSJMoneys, u"400.00"_s}, {F::ChaoqiMoney, u"-560.00"_s}}},
    {"DayDriverFeeFollowsItsExtensionPrice",
     dayOrder(kShort, {{F::XuzuEndDate, afterDays(4)}, {F::DaijiaPrice, u"50.00"_s}, {F::DaijiaXZPrice, u"40.00"_s},
                       {F::DaijiaMoney, u"150.00"_s}, {F::DaijiaXZMoney, u"40.00"_s}}),
     {{F::HuanCarDate, afterDays(5)}},
     {{F::DaijiaSJMoney, u"230.00"_s}, {F::DaijiaCqMoney, u"40.00"_s}, {F::SumMoneys, u"1230.00"_s}}},
    {"DayExcessMileageMultipliesTheLimit",
     with(dayOrder(kShort, {{F::HuanCarDate, afterDays(3)}}), kMileage),
     {{F::HuanCarLichen, u"1750"_s}},
     {{F::SumLichen, u"750"_s}, {F::ChaojiaMoney, u"225.00"_s}, {F::SumMoneys, u"225.00"_s}}},
    {"DayMileageWithinTheLimitEmptiesTheCharge",
     with(dayOrder(kShort, {{F::HuanCarDate, afterDays(3)}, {F::ChaojiaMoney, u"80.00"_s}}), kMileage),
     {{F::HuanCarLichen, u"1600"_s}},
     {{F::SumLichen, u"600"_s}, {F::ChaojiaMoney, {}}, {F::SumMoneys, {}}}},
    {"DayExcessChargeRoundsHalfToEvenAndTheTotalAddsTheShownAmount",
     {{F::QixianType, kShort}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::HuanCarDate, afterDays(1)}, {F::DayMaxLichen, u"100"_s},
      {F::LichenPrice, u"1.25"_s}, {F::FacheLichen, u"1000"_s}, {F::CheshunMoney, u"10.00"_s}},
     {{F::HuanCarLichen, u"1100.5"_s}},
     {{F::SumLichen, u"100.5"_s}, {F::ChaojiaMoney, u"0.62"_s}, {F::SumMoneys, u"10.62"_s}}},
    {"HourExcessMileageTakesTheLimitOnce",
     with({{F::QixianType, kHour}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::HuanCarDate, afterMinutes(180)}, {F::Sumday, u"9"_s}},
          kMileage),
     {{F::HuanCarLichen, u"1750"_s}},
     {{F::sumHour, u"3"_s}, {F::Sumday, {}}, {F::ChaojiaMoney, u"825.00"_s}}},
    {"UseModeExcessMileageNeedsNoReturnTime",
     with({{F::QixianType, kUse}}, kMileage),
     {{F::HuanCarLichen, u"1750"_s}},
     {{F::ChaojiaMoney, u"825.00"_s}}},
    {"ChargeLevelUsedIsPickupMinusReturn",
     {{F::QixianType, kShort}, {F::DqYouliang, u"80"_s}},
     {{F::HuanCarYoubiao, u"80"_s}, {F::FacheLichen, u"5"_s}},
     {{F::SumYouliang, u"0"_s}, {F::SumLichen, {}}}},
    // One included hour when none is given: 3 hours used, 2 of them overtime at 20.00.
    {"HourWithoutIncludedHoursIncludesOne",
     {{F::QixianType, kHour}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::CarDayPrice, u"30.00"_s}, {F::ZujinMoneys, u"30.00"_s},
      {F::UsHourCaoPrice, u"20.00"_s}, {F::DaijiaPrice, u"15.00"_s}},
     {{F::HuanCarDate, afterMinutes(121)}},
     {{F::sumHour, u"3"_s}, {F::ChaoqiMoney, u"40.00"_s}, {F::ZujinSJMoneys, u"70.00"_s},
      {F::DaijiaSJMoney, u"15.00"_s}, {F::SumMoneys, u"85.00"_s}}},
    {"HourWithinIncludedHoursKeepsTheOvertime",
     {{F::QixianType, kHour}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::CarDayPrice, u"30.00"_s}, {F::UsHourBegin, u"4"_s},
      {F::UsHourCaoPrice, u"20.00"_s}, {F::ChaoqiMoney, u"15.00"_s}},
     {{F::HuanCarDate, afterMinutes(180)}},
     {{F::sumHour, u"3"_s}, {F::ChaoqiMoney, u"15.00"_s}, {F::ZujinSJMoneys, u"30.00"_s}, {F::SumMoneys, u"30.00"_s}}},
    {"HourOvertimeWithoutPriceEmptiesTheOvertime",
     {{F::QixianType, kHour}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::CarDayPrice, u"30.00"_s}, {F::ZujinMoneys, u"30.00"_s},
      {F::ChaoqiMoney, u"15.00"_s}},
     {{F::HuanCarDate, afterMinutes(180)}},
     {{F::ChaoqiMoney, {}}, {F::ZujinSJMoneys, u"30.00"_s}}},
    {"MinuteOvertimeBeyondIncludedMinutes",
     {{F::QixianType, kMinute}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::CarDayPrice, u"10.00"_s}, {F::ZujinMoneys, u"10.00"_s},
      {F::UsMinBegin, u"30"_s}, {F::UsMinCaoPrice, u"0.50"_s}, {F::Sumday, u"1"_s}, {F::sumHour, u"1"_s}},
     {{F::HuanCarDate, afterMinutes(45)}},
     {{F::sumMin, u"45"_s}, {F::Sumday, {}}, {F::sumHour, {}}, {F::ChaoqiMoney, u"7.50"_s},
      {F::ZujinSJMoneys, u"17.50"_s}, {F::SumMoneys, u"17.50"_s}}},
    // The use mode charges every use of the order; the overdue fields stay empty.
    {"UseModeChargesAllUses",
     {{F::QixianType, kUse}, {F::CarDayPrice, u"50.00"_s}, {F::DaijiaPrice, u"20.00"_s}, {F::UsCarNumber, u"3"_s},
      {F::ZujinMoneys, u"150.00"_s}, {F::ChaoqiMoney, u"10.00"_s}},
     {{F::HuanCarDate, afterDays(1)}},
     {{F::ZujinSJMoneys, u"150.00"_s}, {F::DaijiaSJMoney, u"60.00"_s}, {F::ChaoqiMoney, {}}, {F::Sumday, {}},
      {F::sumHour, {}}, {F::sumMin, {}}, {F::SumMoneys, u"210.00"_s}}},
    {"UseModeWithoutUseCountChargesOneUse",
     {{F::QixianType, kUse}, {F::CarDayPrice, u"50.00"_s}, {F::DaijiaPrice, u"20.00"_s}, {F::UsCarNumber, u"0"_s}},
     {{F::HuanCarDate, afterDays(1)}},
     {{F::ZujinSJMoneys, u"50.00"_s}, {F::DaijiaSJMoney, u"20.00"_s}, {F::SumMoneys, u"70.00"_s}}},
    {"UseModeDriverOverdueAddsToDriverFee",
     {{F::QixianType, kUse}, {F::DaijiaMoney, u"20.00"_s}},
     {{F::DaijiaCqMoney, u"5"_s}},
     {{F::DaijiaSJMoney, u"25.00"_s}, {F::SumMoneys, u"25.00"_s}}},
    {"ReturnTimeEmptiedChangesNothing",
     dayOrder(kShort, {{F::HuanCarDate, afterDays(6)}, {F::ZujinSJMoneys, u"999.00"_s}}),
     {{F::HuanCarDate, {}}},
     {{F::Sumday, u"6"_s}, {F::ZujinSJMoneys, u"999.00"_s}, {F::ChaoqiMoney, {}}, {F::SumMoneys, u"999.00"_s}}},
    {"ReturnBeforeTheBeginChangesNothing",
     {{F::QixianType, kHour}, {F::CarBeginDate, kSettlementCalculationBegin}, {F::CarDayPrice, u"30.00"_s}, {F::ZujinSJMoneys, u"45.00"_s}},
     {{F::HuanCarDate, u"2026-11-30 10:00"_s}},
     {{F::sumHour, u"0"_s}, {F::ZujinSJMoneys, u"45.00"_s}}},
    {"OverdueOfZeroEmptiesTheOverdue",
     dayOrder(kShort, {{F::ChaoqiMoney, u"50.00"_s}, {F::ZujinSJMoneys, u"650.00"_s}}),
     {{F::HuanCarDate, afterDays(3)}},
     {{F::ChaoqiMoney, {}}, {F::ZujinSJMoneys, u"600.00"_s}, {F::SumMoneys, u"600.00"_s}}},
    {"OverdueEmptiedSetsRentToContractAndExtension",
     dayOrder(kShort, {{F::ZujinXZMoneys, u"360.00"_s}, {F::ZujinSJMoneys, u"1140.00"_s}, {F::ChaoqiMoney, u"180.00"_s}}),
     {{F::ChaoqiMoney, {}}},
     {{F::ZujinSJMoneys, u"960.00"_s}, {F::SumMoneys, u"960.00"_s}}},
    {"DriverOverdueEditedSetsDriverFee",
     dayOrder(kShort, {{F::DaijiaMoney, u"150.00"_s}, {F::DaijiaXZMoney, u"50.00"_s}}),
     {{F::DaijiaCqMoney, u"30"_s}},
     {{F::DaijiaSJMoney, u"230.00"_s}, {F::SumMoneys, u"230.00"_s}}},
    {"DiscountAndReliefLowerTheTotal",
     {{F::ZujinSJMoneys, u"600.00"_s}, {F::DaijiaSJMoney, u"100.00"_s}, {F::JiuyuanMoneys, u"50.00"_s},
      {F::BaotingJMMoneys, u"20.00"_s}, {F::SumShoukMoney, u"200.00"_s}},
     {{F::ZhekouMoney, u"100"_s}, {F::GoLuMoney, u"12.5"_s}},
     {{F::SumMoneys, u"642.50"_s}, {F::SumQKMoney, u"442.50"_s}}},
    {"TotalEqualToCollectedEmptiesTheAmountOwed",
     {{F::CheshunMoney, u"100.00"_s}, {F::SumShoukMoney, u"120.00"_s}},
     {{F::WeizhangMoney, u"20"_s}},
     {{F::SumMoneys, u"120.00"_s}, {F::SumQKMoney, {}}}},
    {"UnparsableItemsAreSkipped",
     {{F::CheshunMoney, u"100.00"_s}},
     {{F::WeizhangMoney, u"abc"_s}, {F::ShiguMoney, u" 5 "_s}},
     {{F::SumMoneys, u"105.00"_s}}},
    {"NetRefundOfThisTime",
     {},
     {{F::BenciSkMoney, u"300"_s}, {F::BenciTuiyajin, u"500"_s}},
     {{F::BenciShishou, u"-200.00"_s}}},
    {"NetReceiptOfZeroShowsEmpty",
     {{F::BenciSkMoney, u"300"_s}},
     {{F::BenciTuiyajin, u"300.00"_s}},
     {{F::BenciShishou, {}}}},
};

// Each case runs as its own test named by its name field, so the names must be unique and usable
// as gtest names.
INSTANTIATE_TEST_SUITE_P(SettlementCalculation, SettlementCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SettlementCase>& info) { return std::string(info.param.name); });

// The same order priced in each day mode gives the same rent.
TEST(SettlementCalculation, EveryDayModeChargesByDays) {
    // The short, middle and long day modes must all price the first case's return alike: 6 days
    // come to 1140.
    for (const QString& mode : {kShort, kMiddle, kLong}) {
        SettlementCalculation calc;
        loadOrder(calc, dayOrder(mode, {{F::XuzuEndDate, afterDays(5)}, {F::CarDayXZPrice, u"180.00"_s}}));
        // The return time arrives as an edit, after loading, so the rent is computed.
        calc.edit(F::HuanCarDate, afterDays(6));
        // The mode text is printed on failure to show which day mode differed.
        EXPECT_EQ(calc.text(F::ZujinSJMoneys), u"1140.00"_s) << mode.toStdString();
    }
}

// Loading shows the stored charges as they are and computes only the counts, differences,
// deposit remaining and totals.
TEST(SettlementCalculation, LoadingKeepsStoredChargesButRecomputesTotals) {
    SettlementCalculation calc;
    // Between beginLoad and finishLoad isLoaded is false, and loading does not recompute the
    // charges.
    calc.beginLoad();
    EXPECT_FALSE(calc.isLoaded());
    // Stored texts include a return time and mileage, whose charges finishLoad leaves exactly as
    // stored.
    const Texts stored = with(dayOrder(kShort, {{F::HuanCarLichen, u"1750"_s}, {F::HuanCarDate, afterDays(6)},
                                                {F::ZujinSJMoneys, u"500.00"_s}, {F::ChaojiaMoney, u"80.00"_s},
                                                {F::ChaoqiMoney, u"20.00"_s}, {F::SumMoneys, u"1.00"_s},
                                                {F::SumShoukMoney, u"100.00"_s}, {F::YajinMoneys, u"1000.00"_s},
                                                {F::YTYajinMoney, u"300.00"_s}, {F::BenciSkMoney, u"50"_s}}),
                              kMileage);
    for (const auto& [field, text] : stored)
        calc.load(field, text);
    // During loading the stored total stays as given, while the net receipt already shows 50 − 0.
    EXPECT_EQ(calc.text(F::SumMoneys), u"1.00"_s); // the total follows at the end of loading
    EXPECT_EQ(calc.text(F::BenciShishou), u"50.00"_s);
    // finishLoad computes the derived fields and returns those whose text changed. Mileage is 1750
    // − 1000 = 750, days 6, and deposit remaining 1000 − 300 = 700. The total is 500 rent + 80
    // excess = 580, with the overdue 20 not added, and owed is 580 − 100 = 480.
    const auto changed = calc.finishLoad();
    EXPECT_TRUE(calc.isLoaded());
    // Stored charges are not recomputed: the rent stays 500 although 6 days would cost more, and
    // the excess stays 80.
    EXPECT_EQ(calc.text(F::ZujinSJMoneys), u"500.00"_s);
    EXPECT_EQ(calc.text(F::ChaojiaMoney), u"80.00"_s);
    EXPECT_EQ(calc.text(F::ChaoqiMoney), u"20.00"_s);
    EXPECT_EQ(calc.text(F::SumLichen), u"750"_s);
    EXPECT_EQ(calc.text(F::Sumday), u"6"_s);
    EXPECT_EQ(calc.text(F::SyYajinMoney), u"700.00"_s);
    EXPECT_EQ(calc.text(F::SumMoneys), u"580.00"_s);
    EXPECT_EQ(calc.text(F::SumQKMoney), u"480.00"_s);
    // Exactly these five fields changed; the net receipt, already shown during loading, is not
    // among them.
    EXPECT_EQ(QSet<F>(changed.begin(), changed.end()), (QSet<F>{F::SumLichen, F::Sumday, F::SyYajinMoney, F::SumMoneys, F::SumQKMoney}));

    // Loaded: the operator's mileage charges the excess, 1500 - 200 × 6 at 1.50.
    calc.edit(F::HuanCarLichen, u"2500"_s);
    EXPECT_EQ(calc.text(F::ChaojiaMoney), u"450.00"_s);
    // 500 stored rent + the new 450 excess.
    EXPECT_EQ(calc.text(F::SumMoneys), u"950.00"_s);
}

// An edit reports every field whose text changed, once, and a write that changes nothing runs
// nothing.
TEST(SettlementCalculation, EditReportsTheFieldsItChanged) {
    SettlementCalculation calc;
    loadOrder(calc, dayOrder(kShort, {{F::XuzuEndDate, afterDays(5)}, {F::CarDayXZPrice, u"180.00"_s},
                                      {F::ZujinXZMoneys, u"360.00"_s}}));
    // The edited field is reported along with every field its cascade changed.
    const auto changed = calc.edit(F::HuanCarDate, afterDays(6));
    // No field appears twice in the list.
    EXPECT_EQ(changed.size(), QSet<F>(changed.begin(), changed.end()).size());
    EXPECT_EQ(QSet<F>(changed.begin(), changed.end()),
              (QSet<F>{F::HuanCarDate, F::Sumday, F::ZujinSJMoneys, F::ChaoqiMoney, F::SumMoneys, F::SumQKMoney}));

    // The same text again changes nothing, so nothing runs and nothing is reported.
    EXPECT_TRUE(calc.edit(F::HuanCarDate, afterDays(6)).isEmpty());
    // A stored total that no longer matches is not recomputed by a write that changes nothing.
    calc.edit(F::SumMoneys, u"1.00"_s);
    // CheshunMoney is already empty, so emptying it again does not run the total, and the
    // mismatched 1.00 stays.
    EXPECT_TRUE(calc.edit(F::CheshunMoney, QString()).isEmpty());
    EXPECT_EQ(calc.text(F::SumMoneys), u"1.00"_s);
    // SumJiesuan recomputes the total on demand and reports it: the rent of 1140 replaces the
    // stored 1.00.
    EXPECT_EQ(calc.SumJiesuan(), (QList<F>{F::SumMoneys}));
    EXPECT_EQ(calc.text(F::SumMoneys), u"1140.00"_s);
}

// The read-only rescue charges count in the total but do not run it.
TEST(SettlementCalculation, RescueChargesDoNotRunTheTotal) {
    SettlementCalculation calc;
    loadOrder(calc, {});
    // Editing a rescue charge reports only itself, so the total is not recomputed yet.
    EXPECT_EQ(calc.edit(F::JiuyuanMoneys, u"50"_s), (QList<F>{F::JiuyuanMoneys}));
    calc.edit(F::QingjieMoney, u"10"_s);
    // The cleaning fee's edit runs the total, which then also counts the rescue charge: 50 + 10.
    EXPECT_EQ(calc.text(F::SumMoneys), u"60.00"_s);
}

// The dialog maps its edits by objectName to the fields.
TEST(SettlementCalculation, FieldNamesAreTheColumnNames) {
    QSet<QString> names;
    // Every field's name must lead back to the same field, and no two fields may share a name,
    // because the dialog finds fields by objectName.
    for (F field : rental::settlementFields()) {
        const QString name = rental::settlementFieldName(field);
        names << name;
        EXPECT_EQ(rental::settlementFieldByName(name), field) << name.toStdString();
    }
    EXPECT_EQ(names.size(), rental::kSettlementFieldCount);
    EXPECT_EQ(rental::settlementFieldName(F::ZujinSJMoneys), u"ZujinSJMoneys"_s);
    EXPECT_EQ(rental::settlementFieldName(F::sumHour), u"sumHour"_s);
    // Lookup is case-sensitive: a lower-case name finds no field.
    EXPECT_FALSE(rental::settlementFieldByName(u"zujinsjmoneys"));
    // Thirteen items count as chargeable and 35 amounts are stored; the deposit remaining is among
    // the stored amounts, and this time's receipt is not.
    EXPECT_EQ(rental::settlementChargeableItems().size(), 13);
    EXPECT_EQ(rental::settlementStoredAmounts().size(), 35);
    EXPECT_TRUE(rental::settlementStoredAmounts().contains(F::SyYajinMoney));
    EXPECT_FALSE(rental::settlementStoredAmounts().contains(F::BenciSkMoney));
}

} // namespace
