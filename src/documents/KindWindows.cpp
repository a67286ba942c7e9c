/*
 * Gives every caller the same KindWindows, created on first use.
 */
#include "documents/KindWindows.h"

namespace documents {

KindWindows& kindWindows() {
    static KindWindows windows;
    return windows;
}

} // namespace documents
