#pragma once

#include <QString>

namespace core {

class TDM_data;
class SysIni;

enum class PasswordCheck { Accepted, Rejected };

// The account a password check accepted.
struct LoginAccount {
    QString userId;               // the account's id as stored, whatever letters were typed
    bool initialPassword = false; // its own password matched and is the initial password
};

// Checks an operator's password: the account is fetched by its bound id (letter case ignored,
// as operators have always typed it; an account spelled exactly as typed is tried first) and
// the typed password verified against the stored hash in C++. The operator ADMIN (any letter
// case) also accepts the master password, whose hash is kept in the shared database's settings
// row (core::server::masterPasswordHash). `ini` gives the initial password ([Security]
// DefaultPassword) that `account->initialPassword` is told against.
// Database errors propagate as db::Error.
PasswordCheck CheckLoginPassword(TDM_data& dm, const SysIni& ini, const QString& chosenId, const QString& password,
                                 LoginAccount* account = nullptr);

// The id of the operator account `id` names, as stored: the account spelled exactly so, else
// the one spelled in other letters; `id` (trimmed) when there is none.
QString StoredOperatorId(TDM_data& dm, const QString& id);

// Loads the operator's login state into the data module in the fixed order: identity, permitted
// computer, rights, staff record, server-time probe, the rights' display flags, store filter.
// Switches and the rights of actions are not kept: they are read when used.
// Everything is loaded for the account's stored id (StoredOperatorId), which becomes LoginUserID,
// so an id remembered or typed in other letters gets that account's rights, staff record and
// stores. Returns LoginOK (false when this computer is refused). Database errors propagate.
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
