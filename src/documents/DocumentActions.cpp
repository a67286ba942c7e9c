#include "documents/DocumentActions.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentGate.h"
#include "documents/server/DocumentDelete.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/WriteGate.h"

#include <optional>

namespace documents {

using server::FlagAudited;
using server::FlagSealed;
using server::FlagVoid;
using server::KindAffiliation;
using server::KindLongTerm;
using server::KindRental;
using server::KindReservation;

namespace {

// The rights of one document kind's actions and the caption its log rows name it by.
struct KindActions {
    QString caption;
    core::RightFlag check;
    std::optional<core::RightFlag> seal; // none: the kind has no seal of its own
    core::RightFlag voidDoc;             // void and its reversal
    core::RightFlag del;
    core::RightFlag print;
    std::optional<core::RightFlag> images; // none: the kind keeps no pictures
};

std::optional<KindActions> kindActions(int kind) {
    switch (kind) {
    case KindRental:
        return KindActions{QStringLiteral("租赁单"), core::QxZulinCheck, core::QxZulinFendan, core::QxZulinDel,
                           core::QxZulinDel, core::QxZulinPrint, core::QxZulinImage};
    case KindReservation:
        return KindActions{QStringLiteral("预约单"), core::QxYuyueCheck, std::nullopt,
                           core::QxYuyueQuxiao, core::QxYuyueDel, core::QxYuyuePrint, std::nullopt};
    case KindLongTerm:
        return KindActions{QStringLiteral("长租单"), core::QxChangzuCheck, core::QxChangzuFendan,
                           core::QxChangzuDel, core::QxChangzuDel, core::QxChangzuPrint, core::QxChangzuImage};
    case KindAffiliation:
        return KindActions{QStringLiteral("挂靠单"), core::QxGuakaoCheck, core::QxGuakaoFendan,
                           core::QxGuakaoDel, core::QxGuakaoDel, core::QxGuakaoPrint, core::QxGuakaoImage};
    default:
        return std::nullopt;
    }
}

// The verb of the operation-log row ("审核租赁单号：…"). A reservation is confirmed and cancelled
// where the other kinds are audited and voided.
QString verb(DocumentAction action, int kind) {
    if (kind == KindReservation) {
        switch (action) {
        case DocumentAction::Audit:
            return QStringLiteral("确认");
        case DocumentAction::Unaudit:
            return QStringLiteral("反确认");
        case DocumentAction::Void:
            return QStringLiteral("取消");
        case DocumentAction::Unvoid:
            return QStringLiteral("反取消");
        default:
            break;
        }
    }
    switch (action) {
    case DocumentAction::Audit:
        return QStringLiteral("审核");
    case DocumentAction::Unaudit:
        return QStringLiteral("反审核");
    case DocumentAction::Seal:
        return QStringLiteral("封单");
    case DocumentAction::Unseal:
        return QStringLiteral("反封单");
    case DocumentAction::Void:
        return QStringLiteral("作废");
    case DocumentAction::Unvoid:
        return QStringLiteral("反作废");
    case DocumentAction::Delete:
        return QStringLiteral("彻底删除");
    }
    return {};
}

// The write path of an action, whose policy the gate applies.
server::WritePath pathOf(DocumentAction action) {
    switch (action) {
    case DocumentAction::Audit:
        return server::WritePath::Audit;
    case DocumentAction::Unaudit:
        return server::WritePath::Unaudit;
    case DocumentAction::Seal:
        return server::WritePath::Seal;
    case DocumentAction::Unseal:
        return server::WritePath::Unseal;
    case DocumentAction::Void:
        return server::WritePath::Void;
    case DocumentAction::Unvoid:
        return server::WritePath::Unvoid;
    case DocumentAction::Delete:
        break;
    }
    return server::WritePath::Delete;
}

// The bit an action writes together with its handler's columns (the auditor, a reservation's
// canceller), and whether the action sets it: the action applies only while the document is
// still on the other side, so a second window or workstation never overwrites the first one's
// audit or cancellation. 0 for the actions that change a bit alone.
struct GuardedBit {
    int bit = 0;
    bool sets = false;
};

GuardedBit guardedBit(DocumentAction action) {
    switch (action) {
    case DocumentAction::Audit:
        return {FlagAudited, true};
    case DocumentAction::Unaudit:
        return {FlagAudited, false};
    case DocumentAction::Void:
        return {FlagVoid, true};
    case DocumentAction::Unvoid:
        return {FlagVoid, false};
    default:
        return {};
    }
}

// A document already in the state the action brings it to: "单据已审核", "单据未作废" (a
// reservation: "单据已确认", "单据未取消").
QString alreadyText(DocumentAction action, int kind) {
    const bool undoes = action == DocumentAction::Unaudit || action == DocumentAction::Unvoid;
    const DocumentAction setting = action == DocumentAction::Unaudit ? DocumentAction::Audit
                                 : action == DocumentAction::Unvoid  ? DocumentAction::Void
                                                                     : action;
    return (undoes ? QStringLiteral("单据未") : QStringLiteral("单据已")) + verb(setting, kind);
}

// The statement of an action: the columns it sets besides its bit.
void writeAction(server::WriteGate& gate, DocumentAction action, const QString& operatorId) {
    const int kind = gate.state().kind;
    auto& conn = gate.conn();
    switch (action) {
    case DocumentAction::Audit:
        gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?, CheckMan = ?, CheckDate = ?"),
                       {int(FlagAudited), operatorId, conn.serverNow()});
        return;
    case DocumentAction::Unaudit:
        gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags & ?, CheckMan = NULL, CheckDate = NULL"),
                       {~int(FlagAudited)});
        return;
    case DocumentAction::Seal:
        gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?"), {int(FlagSealed)});
        return;
    case DocumentAction::Unseal:
        gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags & ?"), {~int(FlagSealed)});
        return;
    case DocumentAction::Void:
        // A reservation cancelled from a list names its canceller and the reason; it gets no
        // cancellation date, which only the cancellation with its settlement writes.
        if (kind == KindReservation)
            gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?, BaotingMan = ?, BaotingNote = ?"),
                           {int(FlagVoid), operatorId, QStringLiteral("批量取消")});
        else
            gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?"), {int(FlagVoid)});
        return;
    case DocumentAction::Unvoid:
        if (kind == KindReservation)
            gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags & ?, BaotingMan = NULL, BaotingNote = NULL"),
                           {~int(FlagVoid)});
        else
            gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags & ?"), {~int(FlagVoid)});
        return;
    case DocumentAction::Delete:
        return;
    }
}

} // namespace

QString ApplyDocumentAction(qint64 fixNum, DocumentAction action) {
    return ApplyDocumentAction(fixNum, action, std::nullopt);
}

QString ApplyDocumentAction(qint64 fixNum, DocumentAction action, std::optional<int> loadedFlags,
                            AlreadyInState already) {
    auto& conn = core::DM_data->conn();
    const QString operatorId = core::DM_data->LoginUserID;
    try {
        // The gate locks the row and applies the action's policy; the statement then sees the
        // same row: it stays locked until the action commits.
        db::Transaction tx(conn);
        const QVariant storedKind =
            conn.scalar(QStringLiteral("SELECT COALESCE(FixType, 0) FROM CarRepInfo WHERE FixNum = ?"), {fixNum});
        if (!storedKind.isValid())
            return QStringLiteral("单据不存在，可能已被删除！");
        const int kindId = storedKind.toInt();
        const auto kind = kindActions(kindId);
        if (!kind)
            return QStringLiteral("单据类型不符！");

        core::RightFlag right = kind->del;
        GateNeed need = GateNeed::AnyState;
        switch (action) {
        case DocumentAction::Audit:
        case DocumentAction::Unaudit:
            right = kind->check;
            need = GateNeed::NotVoid;
            break;
        case DocumentAction::Seal:
        case DocumentAction::Unseal:
            if (!kind->seal)
                return QStringLiteral("单据类型不符！");
            right = *kind->seal;
            break;
        case DocumentAction::Void:
        case DocumentAction::Unvoid:
            // A reservation is cancelled under the right of its cancellation, as its window does.
            right = kind->voidDoc;
            break;
        case DocumentAction::Delete:
            break;
        }
        // The operator's right for the action first, then the write gate's policy under the lock.
        if (const QString refusal = DocumentGateRefusal(fixNum, right, need); !refusal.isEmpty())
            return refusal;
        const server::WriteGate probe(conn, {pathOf(action), fixNum, operatorId, {}, {}, loadedFlags});
        const QString number = probe.state().number;
        const int flags = probe.state().flags;
        if (const GuardedBit guarded = guardedBit(action);
            guarded.bit && ((flags & guarded.bit) != 0) == guarded.sets)
            return already == AlreadyInState::Named ? alreadyText(action, kindId) : DocumentChangedElsewhereText();

        if (action == DocumentAction::Delete) {
            // The procedure writes its own log row, inside its transaction.
            server::P_RepZulinInfoDel(conn, fixNum, operatorId, flags);
            tx.commit();
            return {};
        }
        server::WriteGate gate(conn, {pathOf(action), fixNum, operatorId, {}, {}, flags});
        writeAction(gate, action, operatorId);
        if (action == DocumentAction::Void || action == DocumentAction::Unvoid)
            server::ApplyVoidChange(conn, verb(action, kindId) + kind->caption, operatorId, fixNum,
                                    action == DocumentAction::Void);
        tx.commit();
        core::write_sys_log(operatorId, kind->caption,
                            verb(action, kindId) + kind->caption + QStringLiteral("号：") + number);
        return {};
    } catch (const db::Refused& e) {
        return e.message();
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("DocumentActions"), verb(action, KindRental), QString::number(fixNum));
        return QStringLiteral("数据库操作错误：") + e.message();
    }
}

void WriteActionChangeRow(qint64 fixNum, const QString& note) {
    core::ExecSQLQuiet(QStringLiteral("INSERT INTO FixRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                      "VALUES (?, ?, ?, ?, ?, 0)"),
                       {fixNum, core::DM_data->LoginUserID, db::dateTimeToDb(core::GetServerDateTime()), note,
                        core::GetPcName()});
}

QString DocumentBatchRefusal(qint64 fixNum, BatchGate gate) {
    try {
        const QVariant kindId = core::DM_data->conn().scalar(
            QStringLiteral("SELECT COALESCE(FixType, 0) FROM CarRepInfo WHERE FixNum = ?"), {fixNum});
        if (!kindId.isValid())
            return QStringLiteral("单据不存在，可能已被删除！");
        const auto kind = kindActions(kindId.toInt());
        if (!kind || (gate == BatchGate::Images && !kind->images))
            return QStringLiteral("单据类型不符！");
        return DocumentGateRefusal(fixNum, gate == BatchGate::Print ? kind->print : *kind->images, GateNeed::AnyState);
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("DocumentActions"), QStringLiteral("DocumentBatchRefusal"),
                             QString::number(fixNum));
        return QStringLiteral("数据库操作错误：") + e.message();
    }
}

QString DocumentChangedElsewhereText() {
    return db::ChangedElsewhere::text();
}

QString DocumentActionDoneText(DocumentAction action, int kind) {
    return action == DocumentAction::Delete ? QStringLiteral("删除成功！") : verb(action, kind) + QStringLiteral("成功！");
}

} // namespace documents
