/*
 * Returns true only after the warning has been shown; a zero value for setting kBlacklistSwitch or
 * a blank number returns false before BlacklistData::contains is called.
 */
#include "customers/BlacklistCheck.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "customers/BlacklistData.h"

namespace customers {

namespace {
constexpr int kBlacklistSwitch = 20;
}

bool CheckHeimingdan(const QString& number) {
    if (core::GetSysbaseValue(kBlacklistSwitch) == 0 || number.trimmed().isEmpty())
        return false;
    if (!BlacklistData::contains(core::DM_data->conn(), number))
        return false;
    core::ShowInfo(QStringLiteral("请注意，本客户为黑名单.."));
    return true;
}

} // namespace customers
