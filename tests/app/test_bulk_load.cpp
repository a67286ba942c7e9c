// A bulk load leaves the kept totals as a running server would hold them: the totals equal a fresh
// sum, and on PostgreSQL a second load leaves no dead version of each totals row behind (the next
// receipt's upsert would step over it) and the tables carry statistics of what they hold.

#include "support/DbTest.h"

#include "app/BulkLoad.h"
#include "db/Connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BulkLoadDbTest : public DbTest {
protected:
    // Loads `documents` orders, one a day over twenty stores (a totals row for each store and
    // month: many pages of them), as the benchmark loads its company.
    void load(int documents) {
        db::Transaction tx(conn());
        conn().sanctionGuardedWrites();
        app::BulkLoad bulk(conn());
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, SumMoneys) "
             "SELECT 'BL-' || g, 0, TIMESTAMP '2020-01-01 10:00' + g * INTERVAL '1 day', 1 + g % 20, 100 "
             "FROM generate_series(1, ?) g"_s,
             {documents});
        bulk.finish();
        tx.commit();
    }

    qint64 pagesOf(const QString& table) {
        return scalar(u"SELECT pg_relation_size(CAST(? AS regclass))"_s, {table.toLower()}).toLongLong();
    }
    int documentsCounted() {
        return scalar(u"SELECT COALESCE(SUM(Docs), 0) FROM CarRepInfoMonth WHERE FixType = 0"_s).toInt();
    }
};

TEST_F(BulkLoadDbTest, ASecondLoadLeavesTheKeptTotalsAsFreshlyFilled) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no versions of a row";
    load(2000);
    ASSERT_EQ(documentsCounted(), 2000);
    const qint64 once = pagesOf(u"CarRepInfoMonth"_s);
    load(0);
    EXPECT_EQ(pagesOf(u"CarRepInfoMonth"_s), once) << "the refill left the rows it replaced behind";
    EXPECT_EQ(documentsCounted(), 2000);
    EXPECT_GT(scalar(u"SELECT reltuples FROM pg_class WHERE relname = 'carrepinfomonth'"_s).toDouble(), 0)
        << "the refilled table was not analysed";
}

} // namespace
