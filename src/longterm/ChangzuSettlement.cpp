/*
 * Holds a settlement's typed amounts, counting every absent value as zero Money, and derives the
 * total, owed and net amounts from them.
 */
#include "longterm/ChangzuSettlement.h"

#include "longterm/server/OrderSave.h"

namespace longterm {

const QStringList& ChangzuSettlement::chargeColumns() {
    return server::ChangzuChargeColumns();
}

void ChangzuSettlement::setCharge(const QString& column, const std::optional<Money>& amount) {
    // A column outside the server's charge list is dropped and never reaches the total.
    if (chargeColumns().contains(column))
        charges_.insert(column, amount.value_or(Money()));
}

void ChangzuSettlement::setThisTime(const std::optional<Money>& collection, const std::optional<Money>& refund) {
    collection_ = collection.value_or(Money());
    refund_ = refund.value_or(Money());
}

Money ChangzuSettlement::total() const {
    Money sum;
    for (const Money& charge : charges_)
        sum += charge;
    // For example, charges of 500 and 120 with a discount of 20 give a total of 600.
    return sum - discount_;
}

} // namespace longterm
