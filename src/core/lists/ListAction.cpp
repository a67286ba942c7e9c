#include "core/lists/ListAction.h"

#include "core/base/Ucommon.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowVersion.h"

#include <algorithm>

namespace core {

namespace {

// Rows are checked and acted on in groups: one statement locks and reads a group, one
// transaction holds it (each row's action in a savepoint of its own, unless the action is
// redoable), so a batch over thousands of rows pays a round trip per group, not three per row.
constexpr qsizetype kGroupRows = 256;

enum class Found { Shown, Changed, Gone };

// A row of a group acted on whole was refused: the group is acted on again row by row.
struct Redo {};

// What the operator saw of the row compared with what is stored now: its version as shown, or
// where the list read none, whether it was written since the list's snapshot (`since`, the third
// column when the group was read with one); `code` receives its stored number.
Found compareShown(const ListRowsTable& table, const ListRow& row, const QHash<QString, QVariantList>& stored,
                   const QString& since, QString& code) {
    const auto it = stored.constFind(row.key.toString());
    if (it == stored.constEnd())
        return Found::Gone;
    code = it->value(1).toString().trimmed();
    if (!table.versioned)
        return Found::Shown;
    if (row.version != db::KeySnapshot::kNoVersion)
        return it->value(0).toLongLong() == row.version ? Found::Shown : Found::Changed;
    if (!row.since.isEmpty() && row.since == since && it->value(2).toInt() != 0)
        return Found::Changed;
    return Found::Shown;
}

// The list snapshot the rows of [from, to) without a version were read in (one list's rows share
// it); empty when none is needed.
QString snapshotOf(const std::vector<ListRow>& rows, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (rows[i].version == db::KeySnapshot::kNoVersion && !rows[i].since.isEmpty())
            return rows[i].since;
    return {};
}

QString numberOf(const ListRow& row, const QString& stored) {
    if (!stored.isEmpty())
        return stored;
    return row.code.isEmpty() ? row.key.toString() : row.code;
}

} // namespace

QString ListActionReport::message() const {
    if (allDone())
        return QStringLiteral("批量处理成功！");
    const qsizetype missing = rolledBack ? shown : shown - done.size();
    const bool reasons = std::any_of(notDone.begin(), notDone.end(), [](const NotDone& n) { return !n.why.isEmpty(); });
    QStringList lines;
    for (const NotDone& n : notDone)
        lines << (reasons ? n.number + QStringLiteral("：") + (n.why.isEmpty() ? QStringLiteral("处理失败") : n.why) : n.number);
    if (!reasons)
        return QStringLiteral("批量处理完成，共 %1 张单据，其中 %2 张处理失败：%3")
            .arg(shown)
            .arg(missing)
            .arg(lines.join(QStringLiteral("、")));
    QString text = QStringLiteral("批量处理完成，共 %1 张单据，其中 %2 张未处理：\n%3").arg(shown).arg(missing).arg(lines.join(QLatin1Char('\n')));
    if (rolledBack)
        text += QStringLiteral("\n须全部处理，已全部撤销。");
    return text;
}

ListActionReport ActOnRows(db::Connection& conn, const std::vector<ListRow>& rows, const ListActionSpec& spec) {
    ListActionReport report;
    report.shown = qsizetype(rows.size());
    if (!spec.rows.isSet() || !spec.act) {
        for (const ListRow& row : rows)
            report.notDone.push_back({numberOf(row, {}), QStringLiteral("不能批量处理")});
        return report;
    }
    const QString codeColumn = spec.rows.codeColumn.isEmpty() ? spec.rows.keyColumn : spec.rows.codeColumn;
    const QStringList columns{spec.rows.versioned ? QStringLiteral("RowVersion") : QStringLiteral("0"), codeColumn};
    const auto run = [&](const ListRow& row, const QString& code) {
        // The action gets the row's number as stored, also for a row never painted.
        ListRow stored = row;
        stored.code = numberOf(row, code);
        std::optional<QString> refusal;
        try {
            if (spec.asksWhileActing) {
                // Never inside a transaction: the action waits for the operator.
                refusal = spec.act(stored);
            } else {
                db::Transaction own(conn); // a savepoint of the group's transaction
                refusal = spec.act(stored);
                if (!refusal)
                    own.commit();
            }
        } catch (const db::Error& e) {
            refusal = e.message();
        }
        if (refusal)
            report.notDone.push_back({stored.code, *refusal});
        else
            report.done << stored.code;
        return !refusal;
    };
    // The group's rows locked and read in one statement, in the group's transaction.
    const auto lockGroup = [&](std::size_t from, std::size_t to, QString& since) {
        QVariantList keys;
        for (std::size_t i = from; i < to; ++i)
            keys << rows[i].key;
        since = spec.rows.versioned && !conn.isSqlite() ? snapshotOf(rows, from, to) : QString();
        return since.isEmpty() ? db::lockAndReadRows(conn, spec.rows.table, spec.rows.keyColumn, keys, columns)
                               : db::lockAndReadRows(conn, spec.rows.table, spec.rows.keyColumn, keys,
                                                     columns + QStringList{db::WrittenSinceColumn()}, {since});
    };
    // Whether the row is stored as it was shown; if not, it is named with why.
    const auto foundAsShown = [&](const ListRow& row, const QHash<QString, QVariantList>& stored, const QString& since,
                                  QString& code) {
        const Found found = compareShown(spec.rows, row, stored, since, code);
        if (found != Found::Shown)
            report.notDone.push_back({numberOf(row, code), found == Found::Gone ? ListActionReport::goneText()
                                                                               : ListActionReport::changedText()});
        return found == Found::Shown;
    };
    // A redoable action's group without a savepoint per row: true when every row found as shown
    // was done and the group committed; otherwise nothing of it stays, in the database or in the
    // report, and the group is acted on again row by row.
    const auto actOnWholeGroup = [&](std::size_t from, std::size_t to) {
        const qsizetype doneBefore = report.done.size();
        const qsizetype notDoneBefore = report.notDone.size();
        try {
            db::Transaction group(conn);
            QString since;
            const auto stored = lockGroup(from, to, since);
            for (std::size_t i = from; i < to; ++i) {
                QString code;
                if (!foundAsShown(rows[i], stored, since, code))
                    continue;
                ListRow row = rows[i];
                row.code = numberOf(rows[i], code);
                if (spec.act(row))
                    throw Redo();
                report.done << row.code;
            }
            group.commit();
            return true;
        } catch (const Redo&) {
        } catch (const db::Error&) {
        }
        report.done.erase(report.done.begin() + doneBefore, report.done.end());
        report.notDone.resize(notDoneBefore);
        return false;
    };
    // One group: locked and compared in one statement, acted on row by row in its transaction
    // (a dialog's action after it). False when a row was not done.
    const auto actOnGroup = [&](std::size_t from, std::size_t to) {
        if (spec.redoable && !spec.asksWhileActing) {
            const qsizetype notDoneBefore = report.notDone.size();
            if (actOnWholeGroup(from, to))
                return report.notDone.size() == notDoneBefore;
        }
        bool every = true;
        std::vector<std::pair<const ListRow*, QString>> afterwards;
        const qsizetype doneBefore = report.done.size();
        try {
            db::Transaction group(conn);
            QString since;
            const auto stored = lockGroup(from, to, since);
            for (std::size_t i = from; i < to; ++i) {
                QString code;
                if (!foundAsShown(rows[i], stored, since, code)) {
                    every = false;
                } else if (spec.asksWhileActing) {
                    afterwards.emplace_back(&rows[i], code);
                } else {
                    every = run(rows[i], code) && every;
                }
            }
            group.commit();
        } catch (const db::Error& e) {
            // The group could not be read or committed: none of its rows counts as done.
            const bool undone = report.done.size() > doneBefore;
            while (report.done.size() > doneBefore)
                report.notDone.push_back({report.done.takeLast(), e.message()});
            if (!undone)
                report.notDone.push_back({QString(), e.message()});
            return false;
        }
        for (const auto& [row, code] : afterwards)
            every = run(*row, code) && every;
        return every;
    };
    if (!spec.allOrNone) {
        for (std::size_t from = 0; from < rows.size(); from += kGroupRows)
            actOnGroup(from, std::min(rows.size(), from + std::size_t(kGroupRows)));
        return report;
    }
    try {
        db::Transaction all(conn);
        bool every = true;
        for (std::size_t from = 0; from < rows.size(); from += kGroupRows)
            every = actOnGroup(from, std::min(rows.size(), from + std::size_t(kGroupRows))) && every;
        if (every) {
            all.commit();
            return report;
        }
    } catch (const db::Error& e) {
        report.notDone.push_back({QString(), e.message()});
    }
    report.rolledBack = true;
    return report;
}

std::optional<ListRow> CurrentListRow(const ListModel& model, int currentRow) {
    auto row = currentRow >= 0 ? model.rowAt(currentRow) : std::nullopt;
    if (!row || model.isGone(currentRow)) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请先选择一条记录！"), ui::Icon::Information);
        return std::nullopt;
    }
    return row;
}

} // namespace core
