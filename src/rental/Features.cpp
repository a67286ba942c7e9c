#include "rental/Features.h"

namespace rental {

void registerFeatures() {
    registerQueryFeatures();
    registerOrderFeatures();
}

} // namespace rental
