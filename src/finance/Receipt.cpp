#include "finance/Receipt.h"

namespace finance {

Money Receipt::tenderSum() const {
    Money sum;
    for (const AccountTender* t : {&cash, &bank, &bank2, &bank3})
        if (t->amount)
            sum += *t->amount;
    for (const std::optional<Money>* m : {&hyMoney, &couponMoney, &otherMoney})
        if (*m)
            sum += **m;
    return sum;
}

bool TendersBalance(const Receipt& receipt) {
    return receipt.sumMoneys && !(receipt.tenderSum() - *receipt.sumMoneys).magnitudeAtLeast(2);
}

} // namespace finance
