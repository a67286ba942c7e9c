#include "documents/DocumentGate.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"

namespace documents {

using server::FlagSealed;
using server::FlagVoid;
using server::KindAffiliation;
using server::KindLongTerm;
using server::KindRental;
using server::KindReservation;

namespace {

// What bit 64 locks on a kind: the right that lets an operator act on it all the same, and the
// refusal of the others. On a reservation it means "taken up by a rental order".
struct Lock {
    core::RightFlag editRight;
    QString refusal;
};

std::optional<Lock> lockOf(int kind) {
    const QString sealed = QStringLiteral("已经封单不能在修改！");
    switch (kind) {
    case KindRental:
        return Lock{core::QxZulinFendanEdit, sealed};
    case KindLongTerm:
        return Lock{core::QxChangzuFendanEdit, sealed};
    case KindAffiliation:
        return Lock{core::QxGuakaoFendanEdit, sealed};
    case KindReservation:
        return Lock{core::QxYuyueUsedEdit, QStringLiteral("已经租赁使用不能在修改！")};
    default:
        return std::nullopt;
    }
}

} // namespace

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
    // The rights as they are now, not as the login found them.
    if (right && !core::HasRight(*right))
        return QStringLiteral("你没有权限操作此功能！");
    // A cancelled reservation is not void: its deposit may still be refunded.
    if (need == GateNeed::NotVoid && (flags & FlagVoid) && kind != KindReservation)
        return QStringLiteral("单据已作废，不能操作！");
    const auto lock = lockOf(kind);
    const bool lockApplies = !(kind == KindReservation && need == GateNeed::TakenUp);
    if (lock && lockApplies && (flags & FlagSealed) && !core::HasRight(lock->editRight))
        return lock->refusal;
    return {};
}

bool CheckDocumentAction(qint64 fixNum, core::RightFlag right, GateNeed need) {
    if (fixNum < 1)
        return false;
    const QString refusal = DocumentGateRefusal(fixNum, right, need);
    if (refusal.isEmpty())
        return true;
    core::ShowBox(QStringLiteral("系统提示"), refusal, ui::Icon::Information);
    return false;
}

} // namespace documents
