#include "rental/Features.h"

namespace rental {

void registerFeatures() {
    registerQueryFeatures();
    registerOrderFeatures();
    registerStatusFeatures();
}

} // namespace rental
