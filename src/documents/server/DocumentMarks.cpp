/*
 * Sets marks on a document outside its window. Each function opens a transaction, passes the write
 * gate of its own path (print, return visit or owner message) with the operator, writes one UPDATE
 * through the gate and commits. Flag bits are only OR-ed in, so a repeated call leaves a bit set.
 */
#include "documents/server/DocumentMarks.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/WriteGate.h"

#include "db/Connection.h"

namespace documents::server {

namespace {
// DanjuFlags bits these marks set, the same values as FlagPrinted and FlagVisited.
constexpr int kPrinted = 1;
constexpr int kVisited = 32;
} // namespace

void RecordDocumentPrint(db::Connection& conn, qint64 fixNum, const QString& operatorId, const QDateTime& now) {
    db::Transaction tx(conn);
    WriteGate gate(conn, {WritePath::Print, fixNum, operatorId, {}, {}, std::nullopt});
    // COALESCE counts a NULL PrintNum as 0, so a first print stores 1. It also keeps the first
    // PrintMan and PrintDate over every later print.
    gate.updateSet(QStringLiteral("PrintNum = COALESCE(PrintNum, 0) + 1, PrintMan = COALESCE(PrintMan, ?), "
                                  "PrintDate = COALESCE(PrintDate, ?), DanjuFlags = DanjuFlags | ?"),
                   {operatorId, now, kPrinted});
    tx.commit();
}

void MarkOrderVisited(db::Connection& conn, qint64 fixNum, const QVariant& result, const QVariant& salesmanResult,
                      const QDateTime& now, const QString& operatorId) {
    db::Transaction tx(conn);
    WriteGate gate(conn, {WritePath::ReturnVisit, fixNum, operatorId, {}, {}, std::nullopt});
    gate.updateSet(QStringLiteral("HuifangEnd = ?, YewuHuifangResult = ?, EndHuifangDate = ?, DanjuFlags = DanjuFlags | ?, "
                                  "EndHuifangMan = ?"),
                   {result, salesmanResult, now, kVisited, operatorId});
    tx.commit();
}

void MarkOwnerMessage(db::Connection& conn, qint64 fixNum, const QString& operatorId, int bit) {
    db::Transaction tx(conn);
    WriteGate gate(conn, {WritePath::OwnerMessage, fixNum, operatorId, {}, {}, std::nullopt});
    gate.updateSet(QStringLiteral("GuakaoFlag = GuakaoFlag | ?"), {bit});
    tx.commit();
}

} // namespace documents::server
