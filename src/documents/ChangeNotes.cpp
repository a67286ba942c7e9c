/*
 * Builds the query for one document's change rows and adds, changes and deletes its tracking notes
 * in CarRepInfo_Change. Every write is limited to the document's FixNum and the tracking-note
 * SFlag, so change-log rows are never changed or removed here. ChangeRowsStatement only returns
 * SQL and fills its parameters, while the writers run on the caller's connection and open no
 * transaction of their own. UpdateTrackingNote depends on db::updateLoadedRow's RowVersion check.
 */
#include "documents/ChangeNotes.h"

#include "core/lists/ListModel.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RowVersion.h"

namespace documents {

QString ChangeRowsStatement(qint64 fixNum, ChangeRowKind kind, QVariantList& params) {
    // Overwrites `params` rather than appending to it; the order matches the two placeholders,
    // FixNum then SFlag (0 for the change log, 1 for tracking notes).
    params = {fixNum, int(kind)};
    // The author is named as the lists name him: the staff member, else the operator account.
    return QStringLiteral("SELECT a.CjRecnum, a.FixNum, a.ZDman, a.ZDdate, a.Notes, a.PcName, a.SFlag, a.GenTite, "
                          "a.EndEditDate, a.RowVersion, ")
           + core::StaffNameSql(QStringLiteral("a.ZDman"))
           + QStringLiteral(" AS ZdManName FROM CarRepInfo_Change a WHERE a.FixNum = ? AND a.SFlag = ? "
                            "ORDER BY a.CjRecnum");
}

qint64 AddTrackingNote(db::Connection& conn, qint64 fixNum, const TrackingNoteText& note, const QString& operatorId,
                       const QString& pcName, const QDateTime& now) {
    // RETURNING CjRecnum hands back the generated key as a result row, which is read after exec.
    db::Query q(conn, QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag, "
                                     "GenTite, EndEditDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING CjRecnum"));
    // The bind order must follow the column list; `now` is bound twice, so a new note's ZDdate and
    // EndEditDate start equal.
    q.bind(fixNum)
        .bind(operatorId)
        .bind(now)
        .bind(note.Notes)
        .bind(pcName)
        .bind(int(TrackingNoteRows))
        .bind(note.GenTite)
        .bind(now)
        .exec();
    // No returned row means the key is unknown, so this is treated as a failed insert.
    if (!q.next())
        throw db::Error(QStringLiteral("AddTrackingNote"), QStringLiteral("the note was not stored"));
    return q.integer(0);
}

void UpdateTrackingNote(db::Connection& conn, qint64 fixNum, qint64 cjRecnum, qint64 loadedVersion,
                        const TrackingNoteText& note, const QString& pcName, const QDateTime& now) {
    // The same text is used for the scope check and for any RowGone thrown by the update.
    const QString gone = QStringLiteral("该跟踪信息已被删除，不能保存！");
    try {
        // Only a tracking note of this document: any other row is as good as gone.
        db::updateLoadedRow(conn, {QStringLiteral("CarRepInfo_Change"), QStringLiteral("CjRecnum"), cjRecnum, loadedVersion},
                            QStringLiteral("GenTite = ?, Notes = ?, PcName = ?, EndEditDate = ?"),
                            {note.GenTite, note.Notes, pcName, db::dateTimeToDb(now)},
                            {QStringLiteral("FixNum = ? AND SFlag = ?"), {fixNum, int(TrackingNoteRows)}, gone});
    } catch (const db::RowGone& e) {
        // Rethrown with this note's message but the original operation name; ChangedElsewhere
        // passes through untouched.
        throw db::RowGone(e.operation(), gone);
    }
}

bool DeleteTrackingNote(db::Connection& conn, qint64 fixNum, qint64 cjRecnum) {
    // The SFlag condition stops a change-log row from being deleted even when it is given the same
    // FixNum and key.
    db::Query q(conn, QStringLiteral("DELETE FROM CarRepInfo_Change WHERE FixNum = ? AND CjRecnum = ? AND SFlag = ?"));
    q.bind(fixNum).bind(cjRecnum).bind(int(TrackingNoteRows)).exec();
    // Zero rows gives false, for example when another workstation already deleted the note.
    return q.rowsAffected() > 0;
}

} // namespace documents
