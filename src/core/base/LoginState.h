#pragma once

#include <QString>

namespace core {

class TDM_data;
class SysIni;

enum class PasswordCheck { Accepted, Rejected };

// Checks an operator's password: the account is fetched by its bound id (letter case ignored,
// as operators have always typed it) and the typed password verified against the stored hash
// in C++. The operator ADMIN (any letter case) also accepts the master password.
// Database errors propagate as db::Error.
PasswordCheck CheckLoginPassword(TDM_data& dm, const SysIni& ini, const QString& chosenId, const QString& password);

// Loads the operator's login state into the data module in the fixed order: identity, switches,
// permitted computer, rights, staff record, server-time probe, rights cache, store filter.
// Returns LoginOK (false when this computer is refused). Database errors propagate.
bool LoadLoginState(TDM_data& dm, const QString& chosenId, const QString& chosenName);

// The operator's store filter: "DepartID IN (ids)" from the jurisdiction rows, or
// "DepartID <> 0" for the id spelled exactly "admin" and for an operator without rows.
QString GetDepartFilter();

// Whether the operator may log in on this computer (switch 2 and UserSysOk); shows its own
// messages.
bool CheckZhongduanQx(const QString& operatorId);

// The vehicle tracking page's address from the settings row.
QString BuildGpsUrl(const QString& gpsCode, int gpsType, const QString& userName, const QString& scrambledPassword,
                    const QString& serviceAddress);

} // namespace core
