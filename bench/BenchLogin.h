#pragma once

#include "core/base/UntDM_data.h"

namespace bench {

// The benchmarks' operator: the administrator, every right, every store, not only his own
// documents.
inline void logInAsAdministrator(core::TDM_data& dm) {
    dm.LoginUserID = QStringLiteral("admin");
    dm.LoginUserName = QStringLiteral("管理员");
    dm.DepartFilter = QStringLiteral("DepartID <> 0");
    dm.RightFlags.fill(true);
    dm.RightFlags[core::QxOwnOnly] = false;
}

} // namespace bench
