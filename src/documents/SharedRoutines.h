#pragma once

// The business routines the document windows share (rental, reservation, long-term order,
// affiliation contract, internal-use record): the schedule check of a car, the blacklist
// warning, the rent of a car for a charging kind and the owner messages of an affiliated car.
// The windows include this header and call the routines through namespace documents.

#include "customers/BlacklistCheck.h"
#include "documents/CarRent.h"
#include "documents/OwnerMessages.h"
#include "documents/ScheduleCheck.h"

namespace documents {

// The blacklist warning of the identity-number field (switch 20); kept with the customers.
using customers::CheckHeimingdan;

} // namespace documents
