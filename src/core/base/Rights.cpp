#include "core/base/Rights.h"

#include "core/base/ActionRight.h"
#include "core/base/UntDM_data.h"
#include "core/server/OperatorRights.h"
#include "db/Query.h"


namespace core {

namespace {
constexpr int kRightIds[RightFlagCount] = {
    200102, 200103, 200104, 200105, 200106, 200107, 200108, 200109, 200110, 200111, 200112, 200113, 200200,
    200400, 200500, 200600, 200800, 200900, 201800,
    202102, 202103, 202105, 202112, 202107, 202106, 202109, 202111, 202108, 202110, 202104,
    800102, 800103, 800104, 800105, 800106, 800107, 800108, 800110, 800111, 800112, 800113, 800109,
    800114, 800116, 800115,
    800402, 800403, 800404, 800405, 800406, 800407, 800408, 800409, 800410, 800500, 800600,
    104020, 104040, 104050, 104060, 104070,
    600100, 600200, 600300, 600400, 600500, 600600, 600700, 600800, 600900, 601000,
    104010, 104030, 200101, 200300, 202101, 800101, 800401,
};
} // namespace

int rightFlagId(RightFlag flag) {
    return kRightIds[flag];
}

bool HasRight(int powerId) {
    if (powerId == 0)
        return true;
    // Read when asked, so a right granted or revoked meanwhile holds at once on every workstation,
    // and only while the operator's account still exists with the password he logged in with: a
    // deleted account's session, or one whose password was changed at another desk, acts no more.
    return server::operatorHoldsRight(DM_data->conn(), DM_data->LoginUserID, powerId);
}

bool CheckRightFlag(bool flag) {
    if (flag)
        return true;
    ShowRefusal(viewRight(0));
    return false;
}

bool HasRight(RightFlag flag) {
    return HasRight(rightFlagId(flag));
}

bool CheckRightFlag(RightFlag flag) {
    return CheckRightFlag(HasRight(flag));
}

bool MayEditBaseData() {
    return MayRun(kEditBaseData);
}

bool MayDeleteBaseData() {
    return MayRun(kDeleteBaseData);
}

int GetSysbaseValue(int switchNumber) {
    // Read when asked, so a switch changed meanwhile holds at once on every workstation.
    db::Query q(*DM_data->ADOConnection1, QStringLiteral("SELECT ValueInt FROM Sysbase WHERE SysID = ?"));
    q.bind(switchNumber).exec();
    if (!q.next())
        return 0;
    return static_cast<int>(q.integer(0));
}

} // namespace core
