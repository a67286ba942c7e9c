#pragma once

#include "db/Money.h"
#include "documents/totals/DocumentTotals.h"

#include <QString>

#include <optional>

namespace documents {

// What an order is due: one rule for the order window's 合计应收 and its money line's 其他应收.
// Before its settlement an order is due its rent and driver fee with their extensions; once it
// carries its total (SumMoneys: a rental order once settled, a long-term order from the start),
// that total, which the settlement worked out from the time really used. 合计应收 adds the
// deposit; the money line names the deposit apart.
struct OrderDue {
    Money rent, driverFee;      // ZujinMoneys, DaijiaMoney
    Money extensions;           // ZujinXZMoneys + DaijiaXZMoney
    std::optional<Money> total; // SumMoneys, once the order carries it

    Money besidesDeposit() const;
    Money withDeposit(Money deposit) const { return besidesDeposit() + deposit; }
};

// The same rule over the CarRepInfo row `a` in SQL (besides the deposit): an order carries its
// total once it is settled or its total is not zero.
using totals::OrderDueSql;

} // namespace documents
