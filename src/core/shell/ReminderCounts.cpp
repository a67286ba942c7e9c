/*
 * Counts the desktop reminders with one SQL statement built from criteria that other subsystems
 * register, one per count. RegisterReminder fills a fixed slot per ReminderCount.
 * ReminderCondition wraps a slot's condition with the own-documents test. ReminderCountsStatement
 * joins one COUNT subquery per registered slot into a single SELECT and records which count each
 * column holds; ReminderCountsOfRow uses that record to map the returned row back. CountReminders
 * runs the statement on the given connection, while ReminderCountReader runs it on a background
 * reader when the connection can be shared.
 */
#include "core/shell/ReminderCounts.h"

#include "core/base/BirthdayWindow.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/BackgroundReader.h"
#include "db/Query.h"

#include <optional>
#include <vector>

namespace core {

namespace {

// The array is a function-local static, so the slots exist on first use even when registration
// runs during another file's static initialisation.
std::array<std::optional<ReminderCriterion>, ReminderCountSize>& criteria() {
    static std::array<std::optional<ReminderCriterion>, ReminderCountSize> registered;
    return registered;
}

} // namespace

void RegisterReminder(ReminderCriterion criterion) {
    const int i = criterion.count;
    // A count outside 0 to ReminderCountSize - 1 is ignored.
    if (i >= 0 && i < ReminderCountSize)
        criteria()[static_cast<std::size_t>(i)] = std::move(criterion);
}

QString ReminderCondition(ReminderCount count, const ReminderOptions& o, QVariantList& params) {
    if (count < 0 || count >= ReminderCountSize)
        return QStringLiteral("(1 = 0)");
    const auto& c = criteria()[static_cast<std::size_t>(count)];
    if (!c)
        return QStringLiteral("(1 = 0)");
    QString condition = QStringLiteral("(") + c->condition(o, params) + QLatin1Char(')');
    // The InputMan value is appended after the condition's own values, matching the placeholder
    // order in ((cond) AND a.InputMan = ?).
    if (c->ownDocuments && !o.ownOnlyUserId.isEmpty()) {
        condition = QStringLiteral("(") + condition + QStringLiteral(" AND a.InputMan = ?)");
        params << o.ownOnlyUserId;
    }
    return condition;
}

ReminderStatement ReminderCountsStatement(const ReminderOptions& o) {
    // The store filter is plain text that adds no values to params; it is appended after the
    // condition in every subquery.
    const QString store = o.departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + o.departFilter;
    ReminderStatement st;
    QStringList parts;
    for (const auto& c : criteria()) {
        if (!c)
            continue;
        parts << QStringLiteral("(SELECT COUNT(1) FROM %1 a WHERE %2%3)")
                     .arg(c->table, ReminderCondition(c->count, o, st.params), store);
        // Column i of the result holds count counted[i]. For example, with only slots 0 and 6
        // registered, counted is {0, 6} and the second column fills TishiBaoyang.
        st.counted.push_back(c->count);
    }
    if (!parts.isEmpty())
        st.sql = QStringLiteral("SELECT ") + parts.join(QStringLiteral(", "));
    return st;
}

ReminderCounts ReminderCountsOfRow(const ReminderStatement& st, const QVariantList& row) {
    ReminderCounts counts{};
    // The loop stops at the shorter of counted and row, so an empty row, as when the query returns
    // none, leaves every count at 0.
    for (std::size_t i = 0; i < st.counted.size() && static_cast<qsizetype>(i) < row.size(); ++i)
        counts[static_cast<std::size_t>(st.counted[i])] = row[static_cast<qsizetype>(i)].toLongLong();
    return counts;
}

ReminderCounts CountReminders(db::Connection& conn, const ReminderOptions& o) {
    const ReminderStatement st = ReminderCountsStatement(o);
    if (st.sql.isEmpty())
        return {};
    db::Query q(conn, st.sql);
    q.bindAll(st.params).exec();
    QVariantList row;
    if (q.next())
        for (std::size_t i = 0; i < st.counted.size(); ++i)
            row << q.value(static_cast<int>(i));
    return ReminderCountsOfRow(st, row);
}

ReminderCountReader::ReminderCountReader() = default;

ReminderCountReader::~ReminderCountReader() = default;

void ReminderCountReader::start(db::Connection& conn, const ReminderOptions& options, Done done, Failed failed) {
    // A connection the background reader cannot share, or one inside a transaction, is counted
    // synchronously. Any pending background reading is cancelled first.
    if (!db::BackgroundReader::canShare(conn.settings()) || conn.transactionDepth() > 0) {
        if (reader_)
            reader_->cancel();
        done(CountReminders(conn, options));
        return;
    }
    const ReminderStatement st = ReminderCountsStatement(options);
    if (st.sql.isEmpty()) {
        done({});
        return;
    }
    // The reader is kept while the connection settings stay equal and is rebuilt when they change.
    if (!reader_ || !(reader_->settings() == conn.settings()))
        reader_ = std::make_unique<db::BackgroundReader>(conn.settings());
    // st is captured by copy, so its column map is still there when the result arrives.
    reader_->run(st.sql, st.params,
                 [st, done = std::move(done), failed = std::move(failed)](const db::BackgroundReader::Result& r) {
                     if (!r.error.isEmpty())
                         failed(r.error);
                     else
                         done(ReminderCountsOfRow(st, r.row));
                 });
}

bool ReminderCountReader::isBusy() const {
    return reader_ && reader_->isBusy();
}

void ReminderCountReader::wait() {
    if (reader_)
        reader_->wait();
}

ReminderOptions CurrentReminderOptions() {
    const TDM_data& dm = *DM_data;
    ReminderOptions o;
    o.now = GetServerDateTime();
    o.departFilter = dm.DepartFilter;
    if (dm.RightFlags[QxOwnOnly])
        o.ownOnlyUserId = dm.LoginUserID;
    o.birthdayDays = GetSysbaseValue(12);
    o.carDueDays = GetSysbaseValue(13);
    o.visitSettledOnly = GetSysbaseValue(23) == 1;
    o.reservationDays = GetSysbaseValue(25);
    o.collectionDays = GetSysbaseValue(26);
    o.licenceDays = GetSysbaseValue(29);
    return o;
}

} // namespace core
