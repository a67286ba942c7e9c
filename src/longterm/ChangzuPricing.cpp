/*
 * Reads one car's register entry by its normalized plate and prices it for a long-term billing
 * mode. The type and fuel names come from their dictionary lists, the deposit from the monthly or
 * yearly column, and the rent from documents::GetCarRent with the customer's discount.
 */
#include "longterm/ChangzuPricing.h"

#include "db/Query.h"
#include "documents/CarRent.h"
#include "fleet/PlateText.h"

namespace longterm {

namespace {
// Dictionary lists of the car's type and fuel.
constexpr int kDictCarType = 4;
// These are the SBItemValue ItemIDs; each name is matched on ValueOrder against the car's stored
// code.
constexpr int kDictFuel = 6;
} // namespace

std::optional<ChangzuCarPrice> ReadChangzuCarPrice(db::Connection& conn, const QString& plateText, const QString& mode,
                                                   const QString& discountCustomer) {
    const QString plate = fleet::NormalizePlate(plateText);
    // A plate that normalizes to empty is never looked up.
    if (plate.isEmpty())
        return std::nullopt;
    db::Query car(conn, QStringLiteral("SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = %1 AND "
                                       "x.ValueOrder = a.CarType) AS CarTypeName, (SELECT x.SBValues FROM SBItemValue x "
                                       "WHERE x.ItemID = %2 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
                                       "a.CarName, a.CarYanse, a.FadongCode, a.ChejiaCode, a.BaoMonthYajin, "
                                       "a.BaoYearYajin FROM CarListInfo a WHERE a.CarCPH = ?")
                            .arg(kDictCarType)
                            .arg(kDictFuel));
    car.bind(plate).exec();
    if (!car.next())
        return std::nullopt;
    // Only text equal to 包年 after trimming selects the yearly prices. For example, " 包年 " reads
    // column 7 (BaoYearYajin) and the yearly rent, while 包月 or any other text reads column 6 and
    // the monthly rent.
    const bool yearly = mode.trimmed() == kModeYear;
    ChangzuCarPrice p;
    p.CarPmtype = car.text(0).trimmed();
    p.RanyouType = car.text(1).trimmed();
    p.CarName = car.text(2).trimmed();
    p.CarYanse = car.text(3).trimmed();
    p.FadongCode = car.text(4).trimmed();
    p.ChejiaCode = car.text(5).trimmed();
    p.deposit = car.money(yearly ? 7 : 6);
    p.rent = documents::GetCarRent(conn, discountCustomer, plate, yearly ? kModeYear : kModeMonth);
    return p;
}

} // namespace longterm
