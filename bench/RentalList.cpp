/*
 * Makes the rental query form, handed back as its QueryListForm base.
 */
#include "RentalList.h"

#include "rental/lists/UntZulinChaXun.h"

std::unique_ptr<core::QueryListForm> newBenchRentalList() {
    return std::make_unique<rental::TFrmZulinChaXun>();
}
