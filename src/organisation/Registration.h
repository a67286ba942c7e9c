#pragma once

namespace organisation {

// Tells core what it must know of the organisation's tables: the columns that name staff,
// departments, partners and dictionary values, the print kinds and the reminder counts.
// Called once at start-up.
void registerWithCore();

} // namespace organisation
