#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace longterm {

// The billing modes of a long-term order, in the order of its mode list.
inline const QString kModeMonth = QStringLiteral("包月");
inline const QString kModeYear = QStringLiteral("包年");

// What the vehicle register gives a long-term order for one car and mode: the car's data and the
// mode's deposit and rent (the rent with the customer's discount, documents::GetCarRent).
struct ChangzuCarPrice {
    QString CarPmtype, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode;
    std::optional<Money> deposit; // BaoMonthYajin / BaoYearYajin
    Money rent;                   // BaoMonthZujin / BaoYearZujin × discount
};

// The car of this plate priced for `mode` ("包年" the yearly prices, anything else the monthly
// ones); `discountCustomer`: the customer whose discount applies (empty: none). Nothing when the
// register has no such car. Database errors propagate.
std::optional<ChangzuCarPrice> ReadChangzuCarPrice(db::Connection& conn, const QString& plate, const QString& mode,
                                                   const QString& discountCustomer);

} // namespace longterm
