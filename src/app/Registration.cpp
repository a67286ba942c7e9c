/*
 * Runs every subsystem's registration with core at most once per process, even when called again
 * or from several threads, through std::call_once.
 */
#include "app/Registration.h"

#include "fleet/Registration.h"
#include "organisation/Registration.h"

#include <mutex>

namespace app {

void registerSubsystems() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerRental();
        registerFinance();
        registerCustomers();
        fleet::registerWithCore();
        organisation::registerWithCore();
    });
}

} // namespace app
