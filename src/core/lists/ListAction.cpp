#include "core/lists/ListAction.h"

#include "core/base/Ucommon.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowVersion.h"

#include <algorithm>

namespace core {

namespace {

enum class Found { Shown, Changed, Gone };

// Locks the row and compares it with what the operator saw; `code` receives its stored number.
Found checkShown(db::Connection& conn, const ListRowsTable& table, const ListRow& row, QString& code) {
    const QString codeColumn = table.codeColumn.isEmpty() ? table.keyColumn : table.codeColumn;
    const auto stored = db::lockAndReadRow(conn, table.table, table.keyColumn, row.key,
                                           {table.versioned ? QStringLiteral("RowVersion") : QStringLiteral("0"),
                                            codeColumn});
    if (!stored)
        return Found::Gone;
    code = stored->value(1).toString().trimmed();
    if (table.versioned && row.version != db::KeySnapshot::kNoVersion && stored->value(0).toLongLong() != row.version)
        return Found::Changed;
    return Found::Shown;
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
    // One row: check, act, commit, each in its own transaction unless all or none.
    const auto actOn = [&](const ListRow& row) -> bool {
        QString code;
        std::optional<QString> refusal;
        try {
            db::Transaction tx(conn);
            const Found found = checkShown(conn, spec.rows, row, code);
            if (found != Found::Shown) {
                report.notDone.push_back({numberOf(row, code), found == Found::Gone ? ListActionReport::goneText()
                                                                                    : ListActionReport::changedText()});
                return false;
            }
            // The action gets the row's number as stored, also for a row never painted.
            ListRow stored = row;
            stored.code = numberOf(row, code);
            if (!spec.asksWhileActing)
                refusal = spec.act(stored);
            if (!refusal)
                tx.commit();
            if (!refusal && spec.asksWhileActing)
                refusal = spec.act(stored);
        } catch (const db::Error& e) {
            refusal = e.message();
        }
        if (!refusal) {
            report.done << numberOf(row, code);
            return true;
        }
        report.notDone.push_back({numberOf(row, code), *refusal});
        return false;
    };
    if (!spec.allOrNone) {
        for (const ListRow& row : rows)
            actOn(row);
        return report;
    }
    try {
        db::Transaction all(conn);
        bool every = true;
        for (const ListRow& row : rows)
            every = actOn(row) && every;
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
