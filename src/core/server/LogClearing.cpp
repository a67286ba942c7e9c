/*
 * Removes chosen operation-log rows and records the removal as a new log row in one transaction.
 * Operators without kClearLogRight, as judged by operatorHoldsRight, are refused. On PostgreSQL,
 * clearLog calls the server function that createLogClearing installs, passing the ids as one
 * comma-separated text built by idList. On other databases clearLog deletes in chunks and writes
 * the summary row itself. Both paths leave the clearing operator's own rows in place and build the
 * same remark text.
 */
#include "core/server/LogClearing.h"
#include "core/server/OperatorRights.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QStringList>

namespace core::server {

namespace {

const QString kModule = QStringLiteral("系统日志管理");
const QString kOperation = QStringLiteral("clearLog");

// Joins the ids with commas, so {7, 12, 30} gives "7,12,30"; an empty list gives an empty text,
// which the server function turns into no ids.
QString idList(const QList<qint64>& ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

QString clearedLogRemark(int count, const QString& first, const QString& last) {
    return QStringLiteral("清除日志信息：%1 至 %2，共 %3 条").arg(first, last).arg(count);
}

int clearLog(db::Connection& conn, const QString& operatorId, const QList<qint64>& ids) {
    const QString op = operatorId.trimmed();
    // Read once, so the summary row carries the same time on either path.
    const QVariant at = db::dateTimeToDb(conn.serverNow());
    db::Transaction tx(conn);
    // Checked inside the transaction; a refusal throws before any row is touched, and the
    // transaction is never committed.
    if (!operatorHoldsRight(conn, op, kClearLogRight))
        throw db::Refused(kOperation, QStringLiteral("你没有权限操作此功能！"));
    int count = 0;
    if (conn.dialect() == db::Dialect::Postgres) {
        count = conn.scalar(QStringLiteral("SELECT dorvane_clear_log(?, ?, CAST(? AS timestamp(0)))"), {op, idList(ids), at})
                    .toInt();
    } else {
        // The period's bounds across all chunks. They stay invalid when no row is removed, and the
        // remark then shows empty bounds with a count of 0.
        QDateTime first, last;
        // Bounded statements: SQLite takes a limited number of bound values.
        constexpr int kChunk = 500;
        // 1200 ids run as chunks of 500, 500 and 200. Each chunk binds its ids plus the operator,
        // so no statement has more than 501 values.
        for (int start = 0; start < ids.size(); start += kChunk) {
            const QList<qint64> chunk = ids.mid(start, kChunk);
            QStringList marks;
            QVariantList values;
            for (qint64 id : chunk) {
                marks << QStringLiteral("?");
                values << id;
            }
            values << op;
            // The SELECT and the DELETE share this clause and these values, so the period is
            // measured over exactly the rows the chunk then deletes. A row with no operator
            // compares as empty text and is removed.
            const QString where = QStringLiteral(" FROM z_sys_log WHERE i_id IN (") + marks.join(QLatin1Char(','))
                + QStringLiteral(") AND UPPER(COALESCE(c_userid, '')) <> UPPER(?)");
            db::Query q(conn, QStringLiteral("SELECT MIN(dt_date), MAX(dt_date)") + where);
            q.bindAll(values).exec();
            if (q.next()) {
                const QDateTime f = db::dateTimeFromDb(q.value(0));
                const QDateTime l = db::dateTimeFromDb(q.value(1));
                // An invalid value from a chunk with no matching row leaves the bounds as they
                // were.
                if (f.isValid() && (!first.isValid() || f < first))
                    first = f;
                if (l.isValid() && (!last.isValid() || l > last))
                    last = l;
            }
            count += conn.exec(QStringLiteral("DELETE") + where, values);
        }
        // Written even when nothing was removed, so every clearing leaves a row of its own.
        conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, '')"),
                  {at, op, kModule,
                   clearedLogRemark(count, first.isValid() ? first.toString(db::kDateTimeFormat) : QString(),
                                    last.isValid() ? last.toString(db::kDateTimeFormat) : QString())});
    }
    tx.commit();
    return count;
}

// The function is created or replaced, so running this again brings it to this body. Inside the
// function, an empty id text becomes NULL and matches nothing. The bounds of an empty removal
// print as empty text, and the summary row is inserted whatever the count.
void createLogClearing(db::Connection& conn) {
    if (conn.dialect() != db::Dialect::Postgres)
        return;
    // Runs with its owner's rights: the workstations' login may not delete log rows itself.
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorvane_clear_log(p_operator text, p_ids text, p_at timestamp(0)) "
        "RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = public AS $$ "
        "DECLARE n integer; f timestamp(0); l timestamp(0); "
        "BEGIN "
        "WITH d AS (DELETE FROM z_sys_log WHERE i_id = ANY (string_to_array(NULLIF(p_ids, ''), ',')::bigint[]) "
        "AND UPPER(COALESCE(c_userid, '')) <> UPPER(p_operator) RETURNING dt_date) "
        "SELECT COUNT(*), MIN(dt_date), MAX(dt_date) INTO n, f, l FROM d; "
        "INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (p_at, p_operator, "
        "'系统日志管理', '清除日志信息：' || COALESCE(to_char(f, 'YYYY-MM-DD HH24:MI:SS'), '') || ' 至 ' "
        "|| COALESCE(to_char(l, 'YYYY-MM-DD HH24:MI:SS'), '') || '，共 ' || n || ' 条', ''); "
        "RETURN n; "
        "END $$"));
}

} // namespace core::server
