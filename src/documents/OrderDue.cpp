#include "documents/OrderDue.h"

namespace rental {

Money OrderDue::besidesDeposit() const {
    return total ? *total : rent + driverFee + extensions;
}

} // namespace rental
