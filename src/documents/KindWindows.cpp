#include "documents/KindWindows.h"

namespace rental {

KindWindows& kindWindows() {
    static KindWindows windows;
    return windows;
}

} // namespace rental
