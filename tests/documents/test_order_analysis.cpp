// The order rows the rental analyses and rankings aggregate: groups, blank groups left out,
// the salesman's and driver's exact shares, and months in calendar order.

#include "support/DbTest.h"

#include "db/Query.h"
#include "documents/OrderAnalysis.h"
#include "documents/server/DocumentFlags.h"

#include <map>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

class OrderAnalysisDbTest : public DbTest {
protected:
    void addOrder(const QString& code, const QString& date, const QString& salesman, const QString& salesman2,
                  const QString& amount, int kind = 0, int flags = 0) {
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, YewuMan, YewuMan2, SumMoneys, DanjuFlags, Yongtu) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {kind, code, date, salesman.isNull() ? QVariant() : QVariant(salesman),
              salesman2.isNull() ? QVariant() : QVariant(salesman2), amount, flags,
              code.endsWith(u'1') ? QVariant(u"商务"_s) : QVariant(u"  "_s)});
    }

    // Per group key: the count share, twice the amount share (exact), the label.
    struct Group {
        QString count;
        QString twiceAmount;
        QString label;
    };
    std::map<QString, Group> groups(OrderGrouping grouping, const documents::SqlPart& conditions = {}) {
        const documents::SqlPart rows = documents::GroupedOrderRows(grouping, {u"a.SumMoneys AS SumMoneys"_s}, conditions);
        db::Query q(conn(), u"SELECT t.gk, SUM(t.w2), SUM(COALESCE(t.SumMoneys, 0) * t.w2), "_s
                                + documents::GroupLabel(grouping, u"t.gk"_s) + u" AS hj FROM ("_s + rows.sql
                                + u") t GROUP BY t.gk ORDER BY "_s
                                + documents::GroupOrder(grouping, u"t.gk"_s, documents::GroupLabel(grouping, u"t.gk"_s)));
        q.bindAll(rows.params).exec();
        std::map<QString, Group> out;
        order.clear();
        while (q.next()) {
            const QString key = q.text(0);
            order << key;
            // Twice the shares, halved here: exact halves.
            const double twiceCount = q.value(1).toDouble();
            out[key] = {QString::number(twiceCount / 2.0), q.money(2).value_or(Money()).toText2(), q.text(3)};
        }
        return out;
    }
    QStringList order;
};

TEST_F(OrderAnalysisDbTest, SalesmenShareOrdersExactly) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四')"_s);
    // Two different salesmen: one half each. The same salesman in both slots: whole.
    addOrder(u"ZL-01"_s, u"2026-03-01 10:00:00"_s, u"S1"_s, u"S2"_s, u"100.01"_s);
    addOrder(u"ZL-02"_s, u"2026-03-02 10:00:00"_s, u"S1"_s, u"S1"_s, u"50"_s);
    // Only the second slot named: whole to him; blank first slot counts as empty.
    addOrder(u"ZL-03"_s, u"2026-03-03 10:00:00"_s, u" "_s, u"S2"_s, u"30"_s);
    // Two orders alike in date and amount both count.
    addOrder(u"ZL-04"_s, u"2026-03-04 10:00:00"_s, u"S2"_s, QString(), u"20"_s);
    addOrder(u"ZL-05"_s, u"2026-03-04 10:00:00"_s, u"S2"_s, QString(), u"20"_s);
    // Nobody named: left out. Reservations and affiliation contracts are not analysed.
    addOrder(u"ZL-06"_s, u"2026-03-05 10:00:00"_s, QString(), u""_s, u"999"_s);
    addOrder(u"YY-07"_s, u"2026-03-05 10:00:00"_s, u"S1"_s, QString(), u"999"_s, 1);
    addOrder(u"GK-08"_s, u"2026-03-05 10:00:00"_s, u"S1"_s, QString(), u"999"_s, 3);
    // A long-term order counts like a rental.
    addOrder(u"CZ-09"_s, u"2026-03-06 10:00:00"_s, u"S1"_s, QString(), u"1"_s, 2);

    const auto g = groups(OrderGrouping::Salesman);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g.at(u"S1"_s).count, u"2.5"_s);
    EXPECT_EQ(g.at(u"S1"_s).twiceAmount, u"202.01"_s); // 50.005 + 50 + 1, doubled
    EXPECT_EQ(g.at(u"S1"_s).label, u"张三"_s);
    EXPECT_EQ(g.at(u"S2"_s).count, u"3.5"_s);
    EXPECT_EQ(g.at(u"S2"_s).twiceAmount, u"240.01"_s); // 50.005 + 30 + 20 + 20, doubled
    EXPECT_EQ(g.at(u"S2"_s).label, u"李四"_s);

    // The conditions limit both slots' rows alike.
    const auto limited = groups(OrderGrouping::Salesman, {u" and a.CarCode <> ?"_s, {u"ZL-01"_s}});
    EXPECT_EQ(limited.at(u"S1"_s).count, u"2"_s);
    EXPECT_EQ(limited.at(u"S2"_s).count, u"3"_s);
}

TEST_F(OrderAnalysisDbTest, MonthsComeNewestFirstInCalendarOrderAndBlankTextsAreLeftOut) {
    addOrder(u"ZL-1"_s, u"2026-09-10 10:00:00"_s, QString(), QString(), u"1"_s);
    addOrder(u"ZL-2"_s, u"2026-12-10 10:00:00"_s, QString(), QString(), u"2"_s);
    addOrder(u"ZL-3"_s, u"2026-02-10 10:00:00"_s, QString(), QString(), u"3"_s);
    addOrder(u"ZL-4"_s, u"2025-11-10 10:00:00"_s, QString(), QString(), u"4"_s);
    const auto months = groups(OrderGrouping::YearMonth);
    ASSERT_EQ(months.size(), 4u);
    EXPECT_EQ(order, (QStringList{u"202612"_s, u"202609"_s, u"202602"_s, u"202511"_s}));
    EXPECT_EQ(months.at(u"202609"_s).label, u"2026年9月"_s);
    EXPECT_EQ(months.at(u"202612"_s).twiceAmount, u"4.00"_s);

    // Purposes: only ZL-1 names one ("商务"); blank ones are left out.
    const auto purposes = groups(OrderGrouping::Purpose);
    ASSERT_EQ(purposes.size(), 1u);
    EXPECT_EQ(purposes.begin()->second.label, u"商务"_s);
}

// The sums per pair of slots (GroupedOrderSums) give each person and day what the order rows
// (GroupedOrderRows) give, over awkward slots: padded, blank, null, the same person twice in two
// spellings; voided orders, other kinds and orders on the period's edges.
TEST_F(OrderAnalysisDbTest, SumsPerStoredPairGiveWhatTheOrderRowsGive) {
    addOrder(u"A-01"_s, u"2026-03-01 00:00:00"_s, u" S1 "_s, u"S1"_s, u"10.5"_s);
    addOrder(u"A-02"_s, u"2026-03-01 08:00:00"_s, u"S1"_s, u" S1"_s, u"7"_s);
    addOrder(u"A-03"_s, u"2026-03-01 09:00:00"_s, u"S1 "_s, u"S2"_s, u"0.01"_s);
    addOrder(u"A-04"_s, u"2026-03-02 09:00:00"_s, u"  "_s, u" S2 "_s, u"3"_s);
    addOrder(u"A-05"_s, u"2026-03-02 09:00:00"_s, QString(), u"S3"_s, QString());
    addOrder(u"A-06"_s, u"2026-03-02 10:00:00"_s, u""_s, QString(), u"99"_s);
    addOrder(u"A-07"_s, u"2026-03-31 23:59:59"_s, u"S2"_s, u"S1"_s, u"1.2345"_s, 2);
    addOrder(u"A-08"_s, u"2026-04-01 00:00:00"_s, u"S1"_s, QString(), u"1000"_s);
    addOrder(u"A-09"_s, u"2026-02-28 23:59:59"_s, u"S1"_s, QString(), u"1000"_s);
    addOrder(u"A-10"_s, u"2026-03-15 12:00:00"_s, u"S1"_s, u"S2"_s, u"500"_s, 0, documents::server::FlagVoid);
    addOrder(u"A-11"_s, u"2026-03-15 12:00:00"_s, u"S1"_s, QString(), u"500"_s, 1);
    addOrder(u"A-12"_s, u"2026-03-15 12:00:00"_s, u"S2"_s, QString(), u"500"_s, 3);
    addOrder(u"A-13"_s, u"2026-03-15 12:00:00"_s, u"S3 "_s, u"S2 "_s, u"-20.25"_s);

    const documents::SqlPart period{u" AND a.CarDate >= ? AND a.CarDate < ? AND (a.DanjuFlags & ?) = 0"_s,
                                 {u"2026-03-01"_s, u"2026-04-01"_s, documents::server::FlagVoid}};
    const QString dd = u"DayOfMonth(a.CarDate) AS dd"_s;
    // Per person and day: twice the count share and twice the amount share.
    const auto read = [&](const QString& sql, const QVariantList& params) {
        std::map<std::pair<QString, int>, std::pair<qint64, QString>> out;
        db::Query q(conn(), sql);
        q.bindAll(params).exec();
        while (q.next())
            out[{q.text(0), q.value(1).toInt()}] = {q.value(2).toLongLong(), q.money(3).value_or(Money()).toText(4)};
        return out;
    };
    const documents::SqlPart rows = documents::GroupedOrderRows(OrderGrouping::Salesman, {dd, u"a.SumMoneys AS m"_s}, period);
    const auto fromRows = read(u"SELECT t.gk, t.dd, SUM(t.w2), SUM(COALESCE(t.m, 0) * t.w2) FROM ("_s + rows.sql
                                   + u") t GROUP BY t.gk, t.dd"_s,
                               rows.params);
    const documents::SqlPart sums = documents::GroupedOrderSums(OrderGrouping::Salesman, {dd},
                                                          {{u"m"_s, u"COALESCE(a.SumMoneys, 0)"_s}}, period);
    const auto fromSums = read(u"SELECT t.gk, t.dd, SUM(t.n * t.w2), SUM(t.m * t.w2) FROM ("_s + sums.sql
                                   + u") t GROUP BY t.gk, t.dd"_s,
                               sums.params);
    EXPECT_EQ(fromSums, fromRows);
    // S1 on the 1st: whole, A-03 half.
    EXPECT_EQ(fromSums.at({u"S1"_s, 1}), (std::pair<qint64, QString>{5, u"35.0100"_s}));
    EXPECT_EQ(fromSums.count({u"S1"_s, 15}), 0u);
    EXPECT_EQ(fromSums.size(), 8u);
}

} // namespace
