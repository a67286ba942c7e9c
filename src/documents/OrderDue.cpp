/*
 * Works out what an order is due apart from its deposit.
 */
#include "documents/OrderDue.h"

namespace documents {

Money OrderDue::besidesDeposit() const {
    return total ? *total : rent + driverFee + extensions;
}

} // namespace documents
