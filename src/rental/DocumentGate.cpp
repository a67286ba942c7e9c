/*
 * Decides whether an operator may act on a stored document, reading its kind and flags from
 * CarRepInfo and the operator's rights. DocumentGateRefusal returns the refusal text, empty when
 * the action is allowed; CheckDocumentAction shows that text in a message box.
 */
#include "rental/DocumentGate.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"
#include "rental/DocumentFlags.h"

namespace rental {

namespace {

// The right that lets an operator change a sealed document of the kind. A reservation's bit 64
// means "taken up", which its own window guards; it is no seal here.
std::optional<core::RightFlag> sealEditRight(int kind) {
    switch (kind) {
    case KindRental:
        return core::QxZulinFendanEdit;
    case KindLongTerm:
        return core::QxChangzuFendanEdit;
    case KindAffiliation:
        return core::QxGuakaoFendanEdit;
    default:
        return std::nullopt;
    }
}

} // namespace

// Checks run in a fixed order: existence, the action's right, voided, then sealed, so only the
// first refusal is reported. A seal is ignored for kinds without a seal right, including a missing
// FixType read as 0.
QString DocumentGateRefusal(qint64 fixNum, std::optional<core::RightFlag> right, GateNeed need) {
    if (fixNum < 1)
        return QStringLiteral("单据不存在，可能已被删除！");
    db::Query q(core::DM_data->conn(),
                QStringLiteral("SELECT COALESCE(FixType, 0), DanjuFlags FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return QStringLiteral("单据不存在，可能已被删除！");
    const int kind = int(q.integer(0));
    const int flags = int(q.integer(1));
    const auto& rights = core::DM_data->RightFlags;
    if (right && !rights[*right])
        return QStringLiteral("你没有权限操作此功能！");
    if (need == GateNeed::NotVoid && (flags & FlagVoid))
        return QStringLiteral("单据已作废，不能操作！");
    const auto sealEdit = sealEditRight(kind);
    if (sealEdit && (flags & FlagSealed) && !rights[*sealEdit])
        return QStringLiteral("已经封单不能在修改！");
    return {};
}

bool CheckDocumentAction(qint64 fixNum, core::RightFlag right, GateNeed need) {
    // A number below 1 is refused silently, with no message box.
    if (fixNum < 1)
        return false;
    const QString refusal = DocumentGateRefusal(fixNum, right, need);
    if (refusal.isEmpty())
        return true;
    core::ShowBox(QStringLiteral("系统提示"), refusal, ui::Icon::Information);
    return false;
}

} // namespace rental
