#pragma once

#include "core/lists/ListDefinition.h"

// The benchmark's list: the rental documents of CarRepInfo with the staff and store names, the
// computed state columns, eleven summed money columns, row colours and the usual filters.
core::ListDefinition benchRentalList();
