// The SQL forms of Money's products give Money's results on both engines: exact, halves to even.

#include "support/DbTest.h"

#include "db/Money.h"
#include "db/MoneySql.h"

using namespace Qt::StringLiterals;

namespace {

// The fixture adds nothing of its own; it gives the test DbTest's connection and its exec and
// scalar helpers.
class MoneySqlDbTest : public DbTest {};

TEST_F(MoneySqlDbTest, ProductsRoundAsMoneyDoes) {
    namespace sql = db::moneysql;
    // PostgreSQL gets NUMERIC(19,4) and the other engine a plain NUMERIC, so the same amounts are
    // stored on both engines.
    conn().execScript(u"CREATE TABLE MoneySqlCase (a {money}, b {money})"_s.replace(
        u"{money}"_s, isPostgres() ? u"NUMERIC(19,4)"_s : u"NUMERIC"_s));
    struct Case {
        const char* a;
        const char* b;
    };
    // The cases cover halves on both signs, zero and negative factors, and the largest amount.
    const Case cases[] = {
        {"0.0001", "0.5"},        // 0.00005: the even neighbour 0
        {"0.0003", "0.5"},        // 0.00015: up to 0.0002
        {"-0.0003", "0.5"},       // and down to -0.0002
        {"1234.5678", "33.3333"}, {"333.3333", "33.3333"}, {"100", "12.5"}, {"0.125", "0.5"},
        {"-1234.5678", "7.75"},   {"99999999999.9999", "0.0001"}, {"12345678901.2345", "100"},
        {"1.2345", "-0.0002"},    {"0", "55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " x " + c.b);
        const Money a = *Money::parse(QString::fromLatin1(c.a));
        const Money b = *Money::parse(QString::fromLatin1(c.b));
        // The table is emptied each round, so each scalar query reads only this case's single row.
        exec(u"DELETE FROM MoneySqlCase"_s);
        exec(u"INSERT INTO MoneySqlCase (a, b) VALUES (?, ?)"_s, {a.toDb(), b.toDb()});
        const QString ra = sql::raw(u"a"_s);
        const QString rb = sql::raw(u"b"_s);
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT "_s + sql::amount(sql::product(ra, rb, 4)) + u" FROM MoneySqlCase"_s)),
                  a * b);
        // The scale 6 form is checked against Money::percent, the share at a rate in percent: 100
        // x 12.5 gives 12.5.
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT "_s + sql::amount(sql::product(ra, rb, 6)) + u" FROM MoneySqlCase"_s)),
                  a.percent(b));
    }
}

} // namespace
