#pragma once

#include <QString>

namespace customers {

// The blacklist warning of the order windows, run when their identity-number field is left.
// With switch 20 off or an empty (trimmed) number it returns false without asking the database.
// Otherwise, when the number is blacklisted (compared trimmed and without letter case), it shows
// "请注意，本客户为黑名单.." and returns true. The warning never blocks the order; database
// errors propagate.
bool CheckHeimingdan(const QString& number);

} // namespace customers
