// The ledger's day totals that 营业总表, 利润总表 and 账务统计 read: every write of a ledger row moves them as
// a fresh sum of the ledger would, on both engines.

#include "support/DbTest.h"

#include "db/DateTimeText.h"
#include "db/Query.h"
#include "finance/server/LedgerDays.h"
#include "reports/server/SummaryReports.h"

#include <functional>
#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Compares the day totals kept in FinSyInfoDay with a sum of FinSyInfo computed afresh, using one
// common form (Totals) for both.
class LedgerDaysDbTest : public DbTest {
protected:
    // "day/store/kind/direction/summary" -> "rows/SumMoneys/CashMoney/...": every total kept that
    // counts a row or an amount.
    using Totals = std::map<QString, QString>;

    // Expects the columns in this order: the day, then store, kind, direction and summary, then
    // the row count, then one column for each entry of LedgerDayAmounts. Each amount is written
    // with two decimals, and NULL is read as zero.
    Totals fromStatement(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        Totals out;
        const int amounts = static_cast<int>(finance::server::LedgerDayAmounts().size());
        while (q.next()) {
            QStringList figures{QString::number(q.integer(5))};
            bool any = q.integer(5) != 0;
            for (int c = 6; c < 6 + amounts; ++c) {
                const Money m = q.money(c).value_or(Money());
                figures << m.toText2();
                any = any || !m.isZero();
            }
            // A key kept as none reads empty (PostgreSQL gives a NULL number the text "0").
            const auto key = [&q](int c) { return q.isNull(c) ? QString() : q.text(c); };
            // Groups whose count and amounts are all zero are left out. A day row that the kept
            // table still holds at zero after its ledger rows were deleted then compares equal to
            // a fresh sum, which has no such group.
            if (any)
                out[u"%1/%2/%3/%4/%5"_s.arg(db::dateTimeFromDb(q.value(0)).toString(db::kDateTimeFormat), key(1), key(2),
                                            key(3), key(4))] = figures.join(u'/');
        }
        return out;
    }

    QString amountList(const QString& prefix) const {
        QStringList out;
        for (const QString& a : finance::server::LedgerDayAmounts())
            out << prefix + a;
        return out.join(u", "_s);
    }

    // Reads the kept totals straight from FinSyInfoDay, with the same amount columns in the same
    // order as LedgerDayAmounts.
    Totals kept() {
        return fromStatement(u"SELECT SyDate, DepartID, SyType, SyInout, ComeNote, RowsBooked, %1 FROM FinSyInfoDay"_s.arg(
            amountList({})));
    }

    // What the ledger holds, summed afresh per day.
    Totals summed() {
        // COALESCE makes a NULL amount add nothing, matching "NULL as nothing" in the first test.
        QStringList sums;
        for (const QString& a : finance::server::LedgerDayAmounts())
            sums << u"SUM(COALESCE(%1, 0))"_s.arg(a);
        // On PostgreSQL the day is taken with date_trunc. Otherwise the stored text is cut to its
        // first ten characters and " 00:00:00" is appended, so "2026-11-03 23:59:59" becomes
        // "2026-11-03 00:00:00".
        const QString day = isPostgres() ? u"date_trunc('day', SyDate)"_s : u"substr(SyDate, 1, 10) || ' 00:00:00'"_s;
        // A NULL summary is grouped together with '', so no summary and an empty one form a single
        // total, as the kept table does.
        return fromStatement(u"SELECT %1, DepartID, SyType, SyInout, COALESCE(ComeNote, ''), COUNT(*), %2 FROM FinSyInfo "
                             "GROUP BY %1, DepartID, SyType, SyInout, COALESCE(ComeNote, '')"_s.arg(day, sums.join(u", "_s)));
    }

    // A store of 0 is written as NULL; the new SyRecnum is returned for later updates and deletes.
    qint64 insertRow(const QVariant& date, int store, int type, int inout, const QVariant& note, const QVariant& sum,
                     const QVariant& cash = {}) {
        return scalar(u"INSERT INTO FinSyInfo (SyDate, DepartID, SyType, SyInout, ComeNote, SumMoneys, CashMoney) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING SyRecnum"_s,
                      {date, store == 0 ? QVariant() : QVariant(store), type, inout, note, sum, cash})
            .toLongLong();
    }
};

// The last second of 3 November and the first second of 4 November: one on each side of a day
// boundary.
const QString kEvening = u"2026-11-03 23:59:59"_s;
const QString kMorning = u"2026-11-04 00:00:00"_s;
const QString kNov3 = u"2026-11-03 00:00:00"_s;
const QString kNov4 = u"2026-11-04 00:00:00"_s;

// Each kind of write moves the totals of the days, stores, kinds and summaries it touches, and
// only those. A total reads "rows/SumMoneys/CashMoney/BankMoney/BankMoney2/BankMoney3/HYMoney/
// DJQMoney/OnthMoney".
TEST_F(LedgerDaysDbTest, EveryWriteOfTheLedgerKeepsTheDayTotals) {
    // Builds one expected map entry. The key is the day followed by
    // "store/kind/direction/summary".
    const auto total = [](const QString& day, const char* key, const char* figures) {
        return std::pair{day + u"/"_s + QString::fromUtf8(key), QString::fromUtf8(figures)};
    };
    const struct {
        const char* what;
        std::function<void()> write;
        Totals expected;
    } cases[] = {
        {"two receipts of one day, store, kind and summary, one at the day's last second",
         [&] {
             // The two receipts sum to 150.25 over 2 rows. Only the first carries cash, so
             // CashMoney is 100.25.
             insertRow(u"2026-11-03 08:00:00"_s, 1, 0, 0, u"租赁收押金"_s, u"100.25"_s, u"100.25"_s);
             insertRow(kEvening, 1, 0, 0, u"租赁收押金"_s, u"50"_s);
         },
         {total(kNov3, "1/0/0/租赁收押金", "2/150.25/100.25/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"the next day's first second is the next day",
         [&] { insertRow(kMorning, 1, 0, 0, u"租赁收押金"_s, u"7"_s); },
         {total(kNov4, "1/0/0/租赁收押金", "1/7.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"no summary is an empty one; a payment and a transfer are totals of their own",
         [&] {
             // The NULL summary and the empty summary add up to one total: 30 + 5 = 35 over 2
             // rows. Kind 200 stays apart.
             insertRow(kEvening, 2, 2, 1, QVariant(), u"30"_s);
             insertRow(kEvening, 2, 2, 1, u""_s, u"5"_s);
             insertRow(kEvening, 2, 200, 0, u"转账"_s, u"9"_s);
         },
         {total(kNov3, "2/2/1/", "2/35.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"),
          total(kNov3, "2/200/0/转账", "1/9.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"rows without a store or a ledger date are kept under none, two of each as one",
         [&] {
             // Store 0 becomes NULL. This gives three totals: 10 + 1 = 11 on 3 November with no
             // store, 20 + 2 = 22 for store 1 with no date, and 30 with neither.
             insertRow(kEvening, 0, 0, 0, u"租赁收款"_s, u"10"_s);
             insertRow(kNov3, 0, 0, 0, u"租赁收款"_s, u"1"_s);
             insertRow(QVariant(), 1, 0, 0, u"租赁收款"_s, u"20"_s);
             insertRow(QVariant(), 1, 0, 0, u"租赁收款"_s, u"2"_s);
             insertRow(QVariant(), 0, 0, 0, u"租赁收款"_s, u"30"_s);
         },
         {total(kNov3, "/0/0/租赁收款", "2/11.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"),
          total({}, "1/0/0/租赁收款", "2/22.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"),
          total({}, "/0/0/租赁收款", "1/30.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"every amount of a row, NULL as nothing",
         [&] {
             // The second row's amounts are all NULL. It still raises the count to 2 but adds
             // nothing to any amount.
             exec(u"INSERT INTO FinSyInfo (SyDate, DepartID, SyType, SyInout, ComeNote, SumMoneys, CashMoney, BankMoney, "
                  "BankMoney2, BankMoney3, HYMoney, DJQMoney, OnthMoney) VALUES (?, 1, 0, 0, 'x', 36, 1, 2, 3, 4, 5, 6, "
                  "15), (?, 1, 0, 0, 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s,
                  {kEvening, kEvening});
         },
         {total(kNov3, "1/0/0/x", "2/36.00/1.00/2.00/3.00/4.00/5.00/6.00/15.00")}},
        {"an amount changed",
         [&] {
             // Changing the amount from 100 to 80 must replace the old figure in the total, not
             // add to it.
             exec(u"UPDATE FinSyInfo SET SumMoneys = 80, CashMoney = 80 WHERE SyRecnum = ?"_s,
                  {insertRow(kEvening, 1, 0, 0, u"a"_s, u"100"_s, u"100"_s)});
         },
         {total(kNov3, "1/0/0/a", "1/80.00/80.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"a row moved to the next day, another store, kind, direction and summary",
         [&] {
             // Moving the 100 row leaves 1 under the old key on 3 November. The 100 appears under
             // store 2, kind -1, direction 1, with an empty summary, on 4 November.
             const qint64 id = insertRow(kEvening, 1, 0, 0, u"a"_s, u"100"_s);
             insertRow(kEvening, 1, 0, 0, u"a"_s, u"1"_s);
             exec(u"UPDATE FinSyInfo SET SyDate = ?, DepartID = 2, SyType = -1, SyInout = 1, ComeNote = NULL "
                  "WHERE SyRecnum = ?"_s,
                  {kMorning, id});
         },
         {total(kNov3, "1/0/0/a", "1/1.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"),
          total(kNov4, "2/-1/1/", "1/100.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"a row given a store and a date it lacked, then one losing its store",
         [&] {
             // One row gains a store and a date it lacked; the other loses its store and moves to
             // the no-store key.
             exec(u"UPDATE FinSyInfo SET DepartID = 1, SyDate = ? WHERE SyRecnum = ?"_s,
                  {kEvening, insertRow(QVariant(), 0, 0, 0, u"b"_s, u"4"_s)});
             exec(u"UPDATE FinSyInfo SET DepartID = NULL WHERE SyRecnum = ?"_s, {insertRow(kEvening, 1, 0, 0, u"b"_s, u"6"_s)});
         },
         {total(kNov3, "1/0/0/b", "1/4.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"),
          total(kNov3, "/0/0/b", "1/6.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
        {"a row deleted",
         [&] {
             // Deleting the 40 row leaves only the 3 row in that total.
             insertRow(kEvening, 1, 0, 0, u"c"_s, u"3"_s);
             exec(u"DELETE FROM FinSyInfo WHERE SyRecnum = ?"_s, {insertRow(kEvening, 1, 0, 0, u"c"_s, u"40"_s)});
         },
         {total(kNov3, "1/0/0/c", "1/3.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00")}},
    };
    // Each case starts from an empty ledger, and the empty ledger must leave no nonzero total. The
    // case's writes must then produce exactly its expected totals and nothing more.
    for (const auto& c : cases) {
        exec(u"DELETE FROM FinSyInfo"_s);
        EXPECT_EQ(kept(), Totals{}) << c.what << ": after the ledger was emptied";
        c.write();
        EXPECT_EQ(kept(), c.expected) << c.what;
    }
}

// After many writes of every kind the totals are what a fresh sum of the ledger gives; filled anew
// from the ledger (a bulk load's end, the upgrade) they are the same.
TEST_F(LedgerDaysDbTest, TheTotalsAgreeWithAFreshSumAfterAMixOfWritesAndAfterAFill) {
    // The fixed seed makes the mix of writes the same on every run.
    std::mt19937 rng(11);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString notes[] = {u"租赁收押金"_s, u"租赁退押金"_s, u"租赁收款"_s, QString()};
    // Now and then without a date or a store (store 0).
    const auto someDate = [&] {
        // About one date in eight is NULL. The others fall on 1 to 3 November, at hour 00 or 23,
        // close to the day boundaries.
        if (pick(8) == 0)
            return QVariant();
        return QVariant(
            u"2026-11-%1 %2:00:00"_s.arg(1 + pick(3), 2, 10, QLatin1Char('0')).arg(pick(2) ? 0 : 23, 2, 10, QLatin1Char('0')));
    };
    const auto someStore = [&] { return pick(3); };
    const auto someNote = [&] { const QString n = notes[pick(4)]; return n.isNull() ? QVariant() : QVariant(n); };
    // The whole part runs from -300 to 699, so negative amounts occur, and the cents always have
    // two digits.
    const auto someAmount = [&] { return u"%1.%2"_s.arg(pick(1000) - 300).arg(pick(100), 2, 10, QLatin1Char('0')); };
    std::vector<qint64> rows;
    for (int i = 0; i < 300; ++i) {
        // While no rows exist the write is always an insert. After that, inserts take two choices
        // in five, and amount updates, key updates and deletes take one each.
        switch (rows.empty() ? 0 : pick(5)) {
        case 0:
        case 1:
            rows.push_back(insertRow(someDate(), someStore(), pick(3) - 1, pick(2), someNote(), someAmount(), someAmount()));
            break;
        case 2:
            exec(u"UPDATE FinSyInfo SET SumMoneys = ?, BankMoney = ? WHERE SyRecnum = ?"_s,
                 {someAmount(), someAmount(), rows[pick(int(rows.size()))]});
            break;
        case 3:
            // Changes every key except the kind. The store becomes NULL one time in three, and
            // otherwise 1 or 2.
            exec(u"UPDATE FinSyInfo SET SyDate = ?, DepartID = ?, ComeNote = ?, SyInout = ? WHERE SyRecnum = ?"_s,
                 {someDate(), someStore() == 0 ? QVariant() : QVariant(1 + pick(2)), someNote(), pick(2),
                  rows[pick(int(rows.size()))]});
            break;
        default: {
            const int at = pick(int(rows.size()));
            exec(u"DELETE FROM FinSyInfo WHERE SyRecnum = ?"_s, {rows[at]});
            // The deleted id is removed from the list, so later updates and deletes only pick rows
            // that still exist.
            rows.erase(rows.begin() + at);
        }
        }
    }
    const Totals fresh = summed();
    // More than ten groups shows the random writes spread over many keys, so the comparison covers
    // more than a handful of totals.
    ASSERT_GT(fresh.size(), 10u);
    EXPECT_EQ(kept(), fresh);
    // Refills the day totals from the ledger; the refill must give the same totals as the ones
    // kept write by write.
    finance::server::createLedgerDays(conn());
    EXPECT_EQ(kept(), fresh);
}

// The rows the day totals keep without a store or a ledger date change no figure of 营业总表 or
// 利润总表, by day, month, year or store, for every store or one.
TEST_F(LedgerDaysDbTest, RowsWithoutAStoreOrADateChangeNoSummaryReport) {
    // Two rows in store 1 on consecutive days give the reports figures to compare; the check at
    // 660 confirms the results are not empty.
    insertRow(u"2026-11-03 10:00:00"_s, 1, 0, 0, u"租赁收押金"_s, u"100"_s, u"100"_s);
    insertRow(u"2026-11-04 10:00:00"_s, 1, 2, 1, u"其他费用付款"_s, u"30"_s, u"30"_s);
    using Report = reports::ReportTable (*)(db::Connection&, reports::server::SummaryPeriod, const QDate&, const QDate&,
                                            int, const QString&);
    const std::pair<const char*, Report> reportsOf[] = {{"营业总表", &reports::server::YingyeSum},
                                                        {"利润总表", &reports::server::LirunSum}};
    // Flattens every cell of a report into one list of texts, so any changed figure, added row or
    // missing row shows up as a difference.
    const auto cells = [&](Report report, reports::server::SummaryPeriod period, int store) {
        const reports::ReportTable t = report(conn(), period, QDate(2026, 11, 1), QDate(2026, 12, 31), store, u"admin"_s);
        QStringList out;
        for (const auto& row : t.rows)
            for (const QVariant& v : row)
                out << v.toString();
        return out;
    };
    using reports::server::SummaryPeriod;
    // The results are keyed by report name, period and store, where -1 stands for every store and
    // 1 for a single one.
    std::map<std::string, QStringList> before;
    for (const auto& [name, report] : reportsOf)
        for (const SummaryPeriod period : {SummaryPeriod::Day, SummaryPeriod::Month, SummaryPeriod::Year, SummaryPeriod::Store})
            for (const int store : {-1, 1})
                before[u"%1/%2/%3"_s.arg(QString::fromUtf8(name)).arg(int(period)).arg(store).toStdString()] =
                    cells(report, period, store);
    insertRow(u"2026-11-03 11:00:00"_s, 0, 0, 0, u"租赁收押金"_s, u"1000"_s, u"1000"_s);
    insertRow(u"2026-11-04 11:00:00"_s, 0, 2, 1, u"其他费用付款"_s, u"300"_s, u"300"_s);
    insertRow(QVariant(), 1, 0, 0, u"租赁收押金"_s, u"5000"_s, u"5000"_s);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfoDay WHERE DepartID IS NULL OR SyDate IS NULL"_s).toInt(), 3);
    for (const auto& [name, report] : reportsOf)
        for (const SummaryPeriod period : {SummaryPeriod::Day, SummaryPeriod::Month, SummaryPeriod::Year, SummaryPeriod::Store})
            for (const int store : {-1, 1}) {
                const std::string what = u"%1/%2/%3"_s.arg(QString::fromUtf8(name)).arg(int(period)).arg(store).toStdString();
                // A non-empty result before the extra rows keeps the comparison below from passing
                // only because both sides are empty.
                EXPECT_FALSE(before[what].isEmpty()) << what;
                EXPECT_EQ(cells(report, period, store), before[what]) << what;
            }
}

} // namespace
