#include "platform/ComputerName.h"

#include <QSysInfo>

namespace platform {

namespace detail {
// Set only by the tests' support library (tests/support/ComputerNameForTests.cpp), which plays
// another computer; nothing in the program sets it, and nothing outside the program reaches it.
QString g_computerNameForTests;
} // namespace detail

QString computerName() {
    if (!detail::g_computerNameForTests.isEmpty())
        return detail::g_computerNameForTests;
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Windows") : name.left(255);
}

} // namespace platform
