#include "RentalList.h"

#include "rental/UntZulinChaXun.h"

std::unique_ptr<core::QueryListForm> newBenchRentalList() {
    return std::make_unique<rental::TFrmZulinChaXun>();
}
