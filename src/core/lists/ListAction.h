#pragma once

#include "core/lists/ListModel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace core {

// What an action does to each row of the list it is given.
struct ListActionSpec {
    ListRowsTable rows;
    // Acts on one row, inside the transaction that has locked it and found it as the operator saw
    // it: nothing when done, else why it was not (empty: it only failed), and the row is left as
    // it was. May throw db::Error, which counts as a refusal with the error's text.
    std::function<std::optional<QString>(const ListRow&)> act;
    // Every row or none: one transaction over all of them, nothing written when one is changed,
    // gone or refused.
    bool allOrNone = false;
    // The action asks the operator or prints (a dialog): the row is checked and locked only while
    // it is checked, and the action runs after that transaction.
    bool asksWhileActing = false;
    // `act` does nothing outside the database transaction (no message, no note kept in memory; a
    // database error's line in the error file may be written once per try), so a group of rows
    // may be acted on again after its transaction was rolled back: a
    // group is first acted on without a savepoint per row, and only when a row is refused or fails
    // is it rolled back and acted on again row by row, each in a savepoint of its own. The outcome
    // is the same; a batch whose rows are all done pays no savepoint per row.
    bool redoable = false;
};

// What an action did to the rows it was given.
struct ListActionReport {
    struct NotDone {
        QString number;
        QString why;            // empty: the action only said it failed
    };
    qsizetype shown = 0;        // rows handed over: the ones the operator saw and chose
    QStringList done;           // numbers of the rows acted on
    QVector<NotDone> notDone;   // changed or gone since they were shown, or refused, in list order
    bool rolledBack = false;    // all or none, and not all could be done

    static QString changedText() { return QStringLiteral("已被其他用户修改，请重新查询后再处理"); }
    static QString goneText() { return QStringLiteral("已被删除或已不符合查询条件"); }
    bool allDone() const { return qsizetype(done.size()) == shown && !rolledBack; }
    // "批量处理成功！" when every row shown was done; otherwise how many were shown and which were
    // not done, and why.
    QString message() const;
};

// The one piece every action on a list's rows passes: for each row the operator saw (ticked, all
// of them, or the current one), in one transaction, locks it, checks that it still exists and
// carries the version shown, and only then acts on it. A row changed or gone since it was shown
// is named, never acted on. Rows the list does not hold are never touched, whatever the query's
// conditions would find now.
ListActionReport ActOnRows(db::Connection& conn, const std::vector<ListRow>& rows, const ListActionSpec& spec);

// The current row of a list as an action takes it: nothing, with "请先选择一条记录！" shown, when the
// list has no current row.
std::optional<ListRow> CurrentListRow(const ListModel& model, int currentRow);

} // namespace core
