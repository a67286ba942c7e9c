#pragma once

#include <QString>

namespace platform {

// This computer's name as the operating system reports it, or "Windows" when it cannot be read
// (the name documents and change rows have always carried in that case).
QString computerName();

} // namespace platform
