#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class BackgroundReader;
class Connection;
}

// The ten reminder counts of the desktop's first page.
namespace core {

enum ReminderCount {
    TishiZulinChaoqi,  // rental and long-term orders past their end, not returned
    TishiYuyueDaoqi,   // reservations due (switch 25)
    TishiWeiHuifang,   // orders without a final return visit (settled ones only with switch 23)
    TishiCustomBrth,   // customer birthdays within switch 12 days
    TishiBaoxian,      // insurance due within switch 13 days (either policy)
    TishiYearCheck,    // annual inspection due within switch 13 days
    TishiBaoyang,      // maintenance due within switch 13 days
    TishiPensonBrth,   // staff birthdays within switch 12 days
    TishiYuedingSK,    // long-term collections due within switch 26 days
    TishiPensonJsz,    // driving licences due within switch 29 days
    ReminderCountSize
};

struct ReminderOptions {
    QDateTime now;              // the server's time
    QString departFilter;       // the operator's store filter (DM_data->DepartFilter)
    QString ownOnlyUserId;      // with QxOwnOnly: the four document counts only count this operator's
    int birthdayDays = 0;       // switch 12
    int carDueDays = 0;         // switch 13
    bool visitSettledOnly = false; // switch 23 = 1
    int reservationDays = 0;    // switch 25
    int collectionDays = 0;     // switch 26
    int licenceDays = 0;        // switch 29
};

using ReminderCounts = std::array<qint64, ReminderCountSize>;

// What one count counts, registered by the subsystem that owns the table: the rows of `table`
// (aliased a) where the condition holds. The condition is text with "?" placeholders; it
// appends its values to `params`. The operator's store filter applies to every count; with
// QxOwnOnly, counts of the operator's own documents also require a.InputMan = the operator.
struct ReminderCriterion {
    ReminderCount count;
    QString table;
    bool ownDocuments = false;
    std::function<QString(const ReminderOptions& options, QVariantList& params)> condition;
};
// A count registered again replaces its earlier criterion; a count nobody registers is 0.
void RegisterReminder(ReminderCriterion criterion);

// The one statement that counts every registered reminder: a single row, one column per count in
// `counted`, with the store filter on each.
struct ReminderStatement {
    QString sql;                // empty when nothing is registered
    QVariantList params;
    std::vector<int> counted;   // the ReminderCount of each column
};
ReminderStatement ReminderCountsStatement(const ReminderOptions& options);
// The counts of the statement's row (a count not in it is 0).
ReminderCounts ReminderCountsOfRow(const ReminderStatement& statement, const QVariantList& row);

// Counts all the registered ones in one statement. Database errors propagate (db::Error).
ReminderCounts CountReminders(db::Connection& conn, const ReminderOptions& options);

// Reads the counts on a second connection to the same database, on a thread of its own (as a
// list's totals are read), so that the main window is not held up by ten counts over a large
// database after login and at each 刷新. A database only this connection sees (SQLite in memory,
// or inside a transaction) is counted at once. Only the newest reading is delivered.
class ReminderCountReader {
public:
    using Done = std::function<void(const ReminderCounts&)>;
    // Receives the engine's text when the counting failed.
    using Failed = std::function<void(const QString& message)>;

    ReminderCountReader();
    ~ReminderCountReader();
    ReminderCountReader(const ReminderCountReader&) = delete;
    ReminderCountReader& operator=(const ReminderCountReader&) = delete;

    // Starts counting; `done` or `failed` runs on the calling thread, through its event loop (at
    // once when counted at once). Database errors of counting at once propagate (db::Error).
    void start(db::Connection& conn, const ReminderOptions& options, Done done, Failed failed);
    // Counts still being read.
    bool isBusy() const;
    // Waits for the counts being read and delivers them at once.
    void wait();

private:
    std::unique_ptr<db::BackgroundReader> reader_;
};

// What one count selects of its table (aliased a), apart from the store filter: the registered
// condition and, with QxOwnOnly, the own-documents test, in parentheses; its values are appended
// to `params`. A count nobody registered selects nothing. CountReminders counts exactly these
// rows, and the reminder lists show them, so a count and its list always agree.
QString ReminderCondition(ReminderCount count, const ReminderOptions& options, QVariantList& params);

// The options of the operator logged in: switches, store filter, QxOwnOnly, the server's time.
ReminderOptions CurrentReminderOptions();

} // namespace core
