#include "customers/server/CustomersServer.h"

#include "customers/server/BlacklistKey.h"
#include "customers/server/CustomerBalances.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/WriteGuard.h"

#include <QPair>
#include <QVector>

namespace customers::server {

namespace {

// Version 3: the blacklist is looked up by the comparison key of the number, kept in a column
// of its own with an index, so the look-up stays one index probe however long the list is; the
// phone indexes answer leading matches.
// The step may meet a database that has the column already (another module's step of the same
// version failed after it), so it adds only what is missing.
void upgradeToVersion3(db::Connection& conn) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(QStringLiteral("zhengjiankey")).contains(QStringLiteral("custominfo_hmd")))
        conn.execScript(db::translateTypeTokens(QStringLiteral("ALTER TABLE CustomInfo_Hmd ADD COLUMN ZhengjianKey {text}"),
                                                conn.dialect()));
    conn.forgetColumnTypes();
    QVector<QPair<qint64, QString>> rows;
    {
        db::Query q(conn, QStringLiteral("SELECT CustomID, ZhengjianCode FROM CustomInfo_Hmd WHERE ZhengjianCode IS NOT NULL"));
        q.exec();
        while (q.next())
            rows.append({q.integer(0), q.text(1)});
    }
    for (const auto& [id, number] : rows)
        conn.exec(QStringLiteral("UPDATE CustomInfo_Hmd SET ZhengjianKey = ? WHERE CustomID = ?"), {BlacklistKey(number), id});
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CustomInfo_Hmd_ZhengjianKey ON CustomInfo_Hmd (ZhengjianKey)"));
    // Phones are searched by their beginning, which these indexes answer on both engines.
    for (const QString column : {QStringLiteral("CustomTel"), QStringLiteral("CustomByTel")}) {
        conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CustomInfo_%1").arg(column));
        conn.execScript(db::translateTypeTokens(
            QStringLiteral("CREATE INDEX ix_CustomInfo_%1 ON CustomInfo (%1 {leading_match})").arg(column), conn.dialect()));
    }
}

// Version 13: the movements the customer record wrote before it marked them (Flags bit 1) are
// marked now. The record wrote them with its own notes, its operator as the handler and the
// server's time as their date; a recharge takes the date typed in its dialog.
void upgradeToVersion13(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE CustomInfo_Xf SET Flags = Flags | 1 WHERE XFtype = 1 AND Notes IN (?, ?, ?) "
                             "AND XFDate = Inputdate AND COALESCE(JsrMan, '') = COALESCE(InputMan, '')"),
              {QStringLiteral("初始金额"), QStringLiteral("初始积分"), QStringLiteral("客户档案调整")});
}

} // namespace

void createBirthdayIndex(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CustomInfo_BirthMonthDay ON CustomInfo (MonthDay(BirthDate))"));
    // PostgreSQL keeps statistics of an index's expression: the windows' rows are estimated from them.
    if (conn.dialect() == db::Dialect::Postgres)
        conn.execScript(QStringLiteral("ANALYZE CustomInfo"));
}

void createPostgresStatistics(db::Connection& conn) {
    db::setStatisticsTarget(conn, QStringLiteral("CustomInfo"), {QStringLiteral("CustomName"), QStringLiteral("CustomTel")});
}

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{3, &upgradeToVersion3},
            {13, &upgradeToVersion13},
            {db::kWriteGuardVersion, &createCustomerBalanceTriggers},
            {db::kSearchedStatisticsVersion, [](db::Connection& conn) {
                 if (conn.dialect() != db::Dialect::Postgres)
                     return;
                 createPostgresStatistics(conn);
                 conn.execScript(QStringLiteral("ANALYZE CustomInfo"));
             }},
            {kBirthdayIndexVersion, &createBirthdayIndex}};
}

void registerProcedures(db::ProcRegistry& /*registry*/) {
}

} // namespace customers::server
