#pragma once

namespace fleet {

// Tells core what it must know of the fleet's tables: the columns that name staff,
// departments, partners, cars and dictionary values, the print kinds and the reminder counts.
// Called once at start-up.
void registerWithCore();

} // namespace fleet
