#include "documents/DocumentActions.h"

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentGate.h"
#include "documents/server/DocumentDelete.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/StageCall.h"

#include <optional>

namespace rental {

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

// Sets or clears bits of the document while its bits are still `loaded`; false otherwise.
bool changeFlags(db::Connection& conn, qint64 fixNum, int loaded, int set, int clear) {
    return conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = (DanjuFlags | ?) & ? WHERE FixNum = ? "
                                    "AND DanjuFlags = ?"),
                     {set, ~clear, fixNum, loaded})
           > 0;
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

} // namespace

QString ApplyDocumentAction(qint64 fixNum, DocumentAction action) {
    return ApplyDocumentAction(fixNum, action, std::nullopt);
}

QString ApplyDocumentAction(qint64 fixNum, DocumentAction action, std::optional<int> loadedFlags) {
    auto& conn = core::DM_data->conn();
    const QString operatorId = core::DM_data->LoginUserID;
    const QString gone = QStringLiteral("单据不存在，可能已被删除！");
    try {
        // The gate and the statement see the same row: it stays locked until the action commits.
        db::Transaction tx(conn);
        if (fixNum < 1 || !server::LockDocument(conn, fixNum))
            return gone;
        db::Query doc(conn, QStringLiteral("SELECT COALESCE(FixType, 0), CarCode, DanjuFlags FROM CarRepInfo "
                                           "WHERE FixNum = ?"));
        doc.bind(fixNum).exec();
        if (!doc.next())
            return gone;
        const auto kind = kindActions(int(doc.integer(0)));
        if (!kind)
            return QStringLiteral("单据类型不符！");
        const int kindId = int(doc.integer(0));
        const QString number = doc.text(1).trimmed();
        const int flags = int(doc.integer(2));
        // The state the action is decided on; the statement applies only while it still holds.
        const int loaded = loadedFlags.value_or(flags);
        if (loaded != flags)
            return DocumentChangedElsewhereText();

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
        if (const QString refusal = DocumentGateRefusal(fixNum, right, need); !refusal.isEmpty())
            return refusal;
        if (kindId == KindReservation && (action == DocumentAction::Void || action == DocumentAction::Delete)
            && (flags & FlagSealed)) {
            // A reservation a rental order took up stays, whoever asks.
            return action == DocumentAction::Void ? QStringLiteral("已经租赁不能取消！")
                                                  : QStringLiteral("已经租赁不能删除！");
        }
        if (const GuardedBit guarded = guardedBit(action);
            guarded.bit && ((flags & guarded.bit) != 0) == guarded.sets)
            return DocumentChangedElsewhereText();

        bool done = true;
        switch (action) {
        case DocumentAction::Audit:
            done = conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ?, CheckMan = ?, CheckDate = ? "
                                            "WHERE FixNum = ? AND DanjuFlags = ?"),
                             {int(FlagAudited), operatorId, conn.serverNow(), fixNum, loaded})
                   > 0;
            break;
        case DocumentAction::Unaudit:
            done = conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ?, CheckMan = NULL, "
                                            "CheckDate = NULL WHERE FixNum = ? AND DanjuFlags = ?"),
                             {~int(FlagAudited), fixNum, loaded})
                   > 0;
            break;
        case DocumentAction::Seal:
            done = changeFlags(conn, fixNum, loaded, FlagSealed, 0);
            break;
        case DocumentAction::Unseal:
            done = changeFlags(conn, fixNum, loaded, 0, FlagSealed);
            break;
        case DocumentAction::Void:
            // A reservation cancelled from a list names its canceller and the reason; it gets no
            // cancellation date, which only the cancellation with its settlement writes.
            done = kindId == KindReservation
                       ? conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ?, BaotingMan = ?, "
                                                  "BaotingNote = ? WHERE FixNum = ? AND DanjuFlags = ?"),
                                   {int(FlagVoid), operatorId, QStringLiteral("批量取消"), fixNum, loaded})
                             > 0
                       : changeFlags(conn, fixNum, loaded, FlagVoid, 0);
            break;
        case DocumentAction::Unvoid:
            done = kindId == KindReservation
                       ? conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ?, BaotingMan = NULL, "
                                                  "BaotingNote = NULL WHERE FixNum = ? AND DanjuFlags = ?"),
                                   {~int(FlagVoid), fixNum, loaded})
                             > 0
                       : changeFlags(conn, fixNum, loaded, 0, FlagVoid);
            break;
        case DocumentAction::Delete:
            // The procedure writes its own log row, inside its transaction.
            server::P_RepZulinInfoDel(conn, fixNum, operatorId);
            tx.commit();
            return {};
        }
        if (!done)
            return conn.scalar(QStringLiteral("SELECT 1 FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).isValid()
                       ? DocumentChangedElsewhereText()
                       : gone;
        if (action == DocumentAction::Void || action == DocumentAction::Unvoid)
            server::ApplyVoidChange(conn, verb(action, kindId) + kind->caption, fixNum, action == DocumentAction::Void);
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

} // namespace rental
