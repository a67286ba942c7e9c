#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace documents {

// The rows of CarRepInfo_Change of one document: the change log the program writes (prints, a
// rent collection after an earlier one) and the tracking notes the operators keep.
enum ChangeRowKind { ChangeLogRows = 0, TrackingNoteRows = 1 };

// The rights of the tracking notes beyond opening them: changing and deleting a note.
inline constexpr int kRightEditTrackingNote = 200125;
inline constexpr int kRightDeleteTrackingNote = 200126;

// The statement of the rows of one kind of one document, with the name of the staff member who
// wrote each (ZdManName) and the row's RowVersion, in the order they were written; `params`
// receives its values.
QString ChangeRowsStatement(qint64 fixNum, ChangeRowKind kind, QVariantList& params);

// What an operator writes into a tracking note.
struct TrackingNoteText {
    QString GenTite; // the tracking type (dictionary list 27)
    QString Notes;   // the content
};

// Adds a tracking note to a document: written by `operatorId` on computer `pcName` at `now`
// (its ZDdate and its EndEditDate). Returns the note's key (CjRecnum).
qint64 AddTrackingNote(db::Connection& conn, qint64 fixNum, const TrackingNoteText& note, const QString& operatorId,
                       const QString& pcName, const QDateTime& now);

// Changes the type and content of a tracking note of the document, as loaded with its RowVersion
// `loadedVersion` (db::updateLoadedRow); the note keeps its author and the time it was written,
// and records the computer and the time of this change. A note the document no longer has
// (deleted meanwhile) is refused with db::RowGone ("该跟踪信息已被删除，不能保存！"), one changed
// meanwhile with db::ChangedElsewhere: nothing written.
void UpdateTrackingNote(db::Connection& conn, qint64 fixNum, qint64 cjRecnum, qint64 loadedVersion,
                        const TrackingNoteText& note, const QString& pcName, const QDateTime& now);

// Deletes a tracking note of the document (never a change-log row). False when there was none.
bool DeleteTrackingNote(db::Connection& conn, qint64 fixNum, qint64 cjRecnum);

} // namespace documents
