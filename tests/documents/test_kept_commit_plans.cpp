// What the commit runs for a kept table whose first and last dates a removed row may have held:
// it finds those totals rows along their key, not by reading the whole table (a store's customer
// months run to hundreds of thousands of rows, read at every receipt's commit).

#include "support/DbTest.h"

#include "db/Connection.h"
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class KeptCommitPlanDbTest : public DbTest {};

TEST_F(KeptCommitPlanDbTest, TheRowsWhoseDatesWentAreFoundAlongTheirKey) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps the totals as each row is written";
    // Two hundred thousand customers' months; their years follow at the commit.
    {
        db::Transaction tx(conn());
        testsupport::seedExec(conn(),
                              u"INSERT INTO CarRepInfoCustomMonth (Kind, CarYear, CarMonth, CustomCode, UserName, "
                              "MobilePhone, DepartID, UserType) SELECT 0, 2020 + g % 5, (2020 + g % 5) * 100 + 1 + g % 12, "
                              "'K' || g, '', '', 1 + g % 7, '' FROM generate_series(1, 200000) g"_s);
        tx.commit();
    }
    for (const QString& table : {u"CarRepInfoCustomMonth"_s, u"CarRepInfoCustomYear"_s}) {
        SCOPED_TRACE(table.toStdString());
        // As the server's vacuum leaves them after the load: the totals counted, the table of
        // waiting changes empty again.
        conn().execScript(u"ANALYZE "_s + table);
        conn().execScript(u"VACUUM kept_pending."_s + table);
        const QString statements =
            scalar(u"SELECT Statements FROM kept_pending.kept_totals WHERE lower(TotalsTable) = lower(?)"_s, {table})
                .toString();
        const qsizetype from = statements.indexOf(u"; UPDATE "_s) + 2;
        const qsizetype to = statements.indexOf(u"; DELETE"_s, from);
        ASSERT_GE(from, 2) << statements.toStdString();
        ASSERT_GT(to, from);
        QStringList plan;
        // EXPLAIN cannot be prepared: sent as it is.
        QSqlQuery q(conn().database());
        ASSERT_TRUE(q.exec(u"EXPLAIN "_s + statements.mid(from, to - from))) << q.lastError().text().toStdString();
        while (q.next())
            plan << q.value(0).toString();
        const QString shown = plan.join(u'\n');
        EXPECT_TRUE(shown.contains(u"Index Scan using "_s + table.toLower() + u"_pkey"_s)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(u"Seq Scan on "_s + table.toLower() + u"  "_s)) << shown.toStdString();
    }
}

} // namespace
