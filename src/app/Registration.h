#pragma once

namespace app {

// Each subsystem tells core what it must know of its tables (references, dictionary columns,
// print kinds, reminder counts). Called once at start-up, before the database is used.
void registerSubsystems();

// The subsystems whose client code does not exist yet register from here; each moves into its
// own folder with its library.
void registerRental();
void registerFinance();
void registerCustomers();

} // namespace app
