/*
 * Sets the platform's test computer name on construction and clears it on destruction, without
 * restoring any earlier value.
 */
#include "support/ComputerNameForTests.h"

namespace platform::detail {
extern QString g_computerNameForTests;
}

namespace testsupport {

ComputerNameForTests::ComputerNameForTests(const QString& name) {
    platform::detail::g_computerNameForTests = name;
}

ComputerNameForTests::~ComputerNameForTests() {
    platform::detail::g_computerNameForTests.clear();
}

} // namespace testsupport
