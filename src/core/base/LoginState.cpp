/*
 * Verifies an operator's password and loads the logged-in operator's identity, rights, staff
 * record and store filter into the data module. It also checks this computer's permission and
 * builds the vehicle tracking address. The password check and the login load both resolve the
 * account through accountsNamed, which matches ids regardless of letter case and puts the exact
 * spelling first. GetDepartFilter and CheckZhongduanQx read the global DM_data, and LoadLoginState
 * sets LoginUserID before it calls them.
 */
#include "core/base/LoginState.h"

#include "core/base/Rights.h"
#include "core/base/Scrambler.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/server/CoreServer.h"
#include "core/server/PasswordHash.h"
#include "db/Query.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <vector>

namespace core {

namespace {

struct Account {
    QString id;
    QString hash;
};

// The accounts an id names without regard to letter case; the one spelled exactly so first.
std::vector<Account> accountsNamed(TDM_data& dm, const QString& id) {
    std::vector<Account> out;
    db::Query q(dm.conn(), QStringLiteral("SELECT C_userid, pwd FROM Z_sys_user WHERE UPPER(C_userid) = UPPER(?) "
                                          "ORDER BY C_userid"));
    q.bind(id).exec();
    while (q.next())
        out.push_back({q.text(0).trimmed(), q.text(1)});
    // stable_partition keeps the ORDER BY order within each group: with "Bob" typed and accounts
    // "BOB", "Bob" and "bob", the list becomes "Bob", "BOB", "bob".
    std::stable_partition(out.begin(), out.end(), [&](const Account& a) { return a.id == id; });
    return out;
}

bool isAdminId(const QString& id) {
    return id.toUpper() == QStringLiteral("ADMIN");
}

} // namespace

PasswordCheck CheckLoginPassword(TDM_data& dm, const SysIni& ini, const QString& chosenId, const QString& password,
                                 LoginAccount* account) {
    const QString id = chosenId.trimmed();
    const QString typed = password.trimmed();
    const std::vector<Account> accounts = accountsNamed(dm, id);
    if (accounts.empty())
        return PasswordCheck::Rejected;
    const auto accept = [&](const QString& userId, bool initial) {
        if (account)
            *account = {userId, initial};
        return PasswordCheck::Accepted;
    };
    // Each hash costs a tenth of a second on purpose: the operator's own first, since he types it
    // every day; ADMIN's master password only when his own does not match.
    const bool admin = isAdminId(id);
    // A lambda, so the master hash is only read and verified when needed; a non-ADMIN id never
    // reads it.
    const auto isMaster = [&] { return admin && server::verifyPassword(server::masterPasswordHash(dm.conn()), typed); };
    for (const auto& a : accounts) {
        if (!server::verifyPassword(a.hash, typed))
            continue;
        // The initial password that is also the master password is the master password's login.
        const bool initial = typed == ini.defaultPassword().trimmed();
        // An account matched. It is marked initial only when the typed text equals the configured
        // initial password and that text is not also the master password.
        return accept(a.id, initial && !isMaster());
    }
    // No account hash matched: ADMIN's master password logs into the first account, which is the
    // exact spelling when one exists.
    if (isMaster())
        return accept(accounts.front().id, false);
    return PasswordCheck::Rejected;
}

QString StoredOperatorId(TDM_data& dm, const QString& id) {
    const QString wanted = id.trimmed();
    const std::vector<Account> accounts = accountsNamed(dm, wanted);
    return accounts.empty() ? wanted : accounts.front().id;
}

bool LoadLoginState(TDM_data& dm, const QString& chosenId, const QString& chosenName) {
    dm.LoginUserID = StoredOperatorId(dm, chosenId);
    dm.LoginUserName = chosenName.trimmed();
    // LoginOK is set true before the computer check so that a refused computer can turn it back to
    // false.
    dm.LoginOK = true;

    const bool admin = dm.LoginUserID.toUpper() == QStringLiteral("ADMIN");
    QSet<qint64> rights;
    if (!admin) {
        // ADMIN skips both the computer check and the rights query; every flag is set for him
        // below.
        if (!CheckZhongduanQx(dm.LoginUserID)) {
            dm.LoginOK = false;
            return false;
        }
        db::Query q(dm.conn(), QStringLiteral("SELECT PowerID FROM UserPower WHERE UserID = ?"));
        q.bind(dm.LoginUserID).exec();
        while (q.next())
            rights.insert(q.integer(0));
    }

    {
        db::Query q(dm.conn(), QStringLiteral(
            "SELECT a.DepartID, d.DepartName, d.DepartFlag, a.UserClass FROM DepartPeson a "
            "LEFT JOIN Department d ON d.DepartID = a.DepartID WHERE a.C_code = ? LIMIT 1"));
        q.bind(dm.LoginUserID).exec();
        // LIMIT 1 takes one staff row. Without one, the department id and flag get -1 and the
        // class gets 0.
        if (q.next()) {
            dm.LoginDepartID = static_cast<int>(q.integer(0));
            dm.LoginDepartName = q.text(1).trimmed();
            dm.LoginDepartFlag = static_cast<int>(q.integer(2));
            dm.LoginUserClass = static_cast<int>(q.integer(3));
        } else {
            dm.LoginDepartID = -1;
            dm.LoginDepartName.clear();
            dm.LoginDepartFlag = -1;
            dm.LoginUserClass = 0;
        }
    }

    GetServerDateTime();

    for (int f = 0; f < RightFlagCount; ++f)
        dm.RightFlags[f] = admin || rights.contains(rightFlagId(static_cast<RightFlag>(f)));
    // "Only own documents" restricts rather than grants: ADMIN, who holds every right, is not
    // restricted by it.
    if (admin)
        dm.RightFlags[QxOwnOnly] = false;

    dm.DepartFilter = GetDepartFilter();
    // The connection's login takes the stored hash of the exact stored id, read again here.
    dm.conn().setLogin({dm.LoginUserID, dm.conn()
                                            .scalar(QStringLiteral("SELECT pwd FROM Z_sys_user WHERE C_userid = ?"),
                                                    {dm.LoginUserID})
                                            .toString()});
    return true;
}

QString GetDepartFilter() {
    const TDM_data& dm = *DM_data;
    // Only the exact spelling "admin" skips the jurisdiction rows; an ADMIN account stored in
    // other letters reads them.
    if (dm.LoginUserID == QStringLiteral("admin"))
        return QStringLiteral("DepartID <> 0");
    db::Query q(DM_data->conn(), QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"));
    q.bind(dm.LoginUserID).exec();
    QStringList ids;
    while (q.next())
        ids << QString::number(q.integer(0));
    // No jurisdiction rows means no restriction beyond DepartID <> 0.
    if (ids.isEmpty())
        return QStringLiteral("DepartID <> 0");
    return QStringLiteral("DepartID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool CheckZhongduanQx(const QString& operatorId) {
    // With switch 2 off, every computer is allowed.
    if (GetSysbaseValue(2) == 0)
        return true;
    // Computer names compare without regard to case or trailing blanks, as they always have.
    db::Query q(DM_data->conn(), QStringLiteral(
        "SELECT UserList FROM UserSysOk WHERE UPPER(TRIM(Zhongduan)) = UPPER(?) ORDER BY SyRecnum LIMIT 1"));
    q.bind(GetPcName().trimmed()).exec();
    if (!q.next()) {
        ShowInfo(QStringLiteral("此电脑未开通使用权限，请联系管理员!"));
        return false;
    }
    const QString allowed = q.text(0).trimmed();
    // An empty UserList lets any operator log in on this computer; otherwise the id must equal it
    // exactly.
    if (allowed.isEmpty() || allowed == operatorId)
        return true;
    ShowInfo(QStringLiteral("本操作员无权限在此电脑上登录，请联系管理员!"));
    return false;
}

QString BuildGpsUrl(const QString& gpsCode, int gpsType, const QString& userName, const QString& scrambledPassword,
                    const QString& serviceAddress) {
    // A configured tracking code is returned as the address itself.
    if (!gpsCode.trimmed().isEmpty())
        return gpsCode.trimmed();
    // Only type 0 with both a user name and a password builds an address; anything else gives an
    // empty string.
    if (gpsType != 0 || userName.trimmed().isEmpty() || scrambledPassword.trimmed().isEmpty())
        return {};
    QUrl url(serviceAddress + QStringLiteral("/gps"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userName"), QString::fromUtf8(QUrl::toPercentEncoding(userName.trimmed())));
    query.addQueryItem(QStringLiteral("password"),
                       QString::fromUtf8(QUrl::toPercentEncoding(ScrambleText(scrambledPassword.trimmed(), 1))));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace core
