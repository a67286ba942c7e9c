// The count and sums of the documents per kind, store, void or not and month (CarRepInfoMonth), and
// the figures per day (CarRepInfoDayDocs), kept by triggers: after any writes they are what a fresh
// sum of the documents gives.

#include "support/AppTest.h"
#include "support/TwoWorkstations.h"

#include "db/Query.h"
#include "documents/totals/DocumentDays.h"
#include "documents/totals/DocumentTotals.h"

#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

class DocumentTotalsDbTest : public AppDbTest {
protected:
    // "kind/store/void/month" -> "count amounts..." of the totals with documents.
    using Totals = std::map<QString, QString>;

    // Every kept sum: the amounts the lists read, then the figures the store ranking reads.
    static QStringList keptSums() {
        return documents::totals::DocumentTotalColumns() + documents::totals::DocumentTotalFigures();
    }

    Totals fromStatement(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        Totals out;
        const int sums = int(keptSums().size());
        while (q.next()) {
            if (q.integer(4) == 0)
                continue;
            QStringList values{QString::number(q.integer(4))};
            for (int i = 0; i < sums; ++i)
                values << q.money(5 + i).value_or(Money()).toText2();
            out[u"%1/%2/%3/%4"_s.arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2)).arg(q.integer(3))] = values.join(u' ');
        }
        return out;
    }

    // "day/store/kind/void" -> "count members taken-up affiliated deposits-kept" of the day figures,
    // kept and summed afresh from the documents with a date and a store.
    Totals dayFigures(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        Totals out;
        while (q.next()) {
            if (q.integer(4) == 0)
                continue;
            out[u"%1/%2/%3/%4"_s.arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2)).arg(q.integer(3))] =
                u"%1 %2 %3 %4 %5"_s.arg(q.integer(4)).arg(q.integer(5)).arg(q.integer(6)).arg(q.integer(7))
                    .arg(q.money(8).value_or(Money()).toText2());
        }
        return out;
    }
    Totals keptDays() {
        return dayFigures(u"SELECT CarDay, DepartID, FixType, Voided, Docs, MemberDocs, SealedDocs, AffiliatedDocs, "
                          "SyYajinMoney FROM CarRepInfoDayDocs"_s);
    }
    Totals summedDays() {
        return dayFigures(
            u"SELECT YearMonth(CarDate) * 100 + DayOfMonth(CarDate) AS d, DepartID, FixType, "
            "CASE WHEN (DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END AS v, COUNT(*), "
            "SUM(CASE WHEN TRIM(COALESCE(CustomCode, '')) <> '' THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN (DanjuFlags & 64) <> 0 THEN 1 ELSE 0 END), SUM(CASE WHEN (GuakaoFlag & 1) <> 0 THEN 1 ELSE 0 END), "
            "SUM(COALESCE(SyYajinMoney, 0)) FROM CarRepInfo WHERE DepartID IS NOT NULL AND CarDate IS NOT NULL "
            "GROUP BY YearMonth(CarDate) * 100 + DayOfMonth(CarDate), DepartID, FixType, "
            "CASE WHEN (DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END"_s);
    }

    Totals kept() {
        return fromStatement(u"SELECT FixType, DepartID, Voided, CarMonth, Docs, "_s + keptSums().join(u", "_s)
                             + u" FROM CarRepInfoMonth"_s);
    }

    // What the documents hold, summed afresh.
    Totals summed() {
        QStringList sums;
        // The deposit once taken; what an order is due: its total once settled or not zero, else its
        // rent and driver fee with their extensions. The documents of a member (a customer code that
        // is not blank), settled ones, reservations taken up, rentals of an affiliated car.
        const std::map<QString, QString> rules{
            {u"YajinHeld"_s, u"SUM(CASE WHEN (DanjuFlags & 8) <> 0 THEN YajinMoneys END)"_s},
            {u"OrderDue"_s, u"SUM(CASE WHEN JiesuanDate IS NOT NULL OR COALESCE(SumMoneys, 0) <> 0 THEN SumMoneys ELSE "
                            "COALESCE(ZujinMoneys, 0) + COALESCE(DaijiaMoney, 0) + COALESCE(ZujinXZMoneys, 0) + "
                            "COALESCE(DaijiaXZMoney, 0) END)"_s},
            {u"MemberDocs"_s, u"SUM(CASE WHEN TRIM(COALESCE(CustomCode, '')) <> '' THEN 1 ELSE 0 END)"_s},
            {u"SettledDocs"_s, u"SUM(CASE WHEN JiesuanDate IS NOT NULL THEN 1 ELSE 0 END)"_s},
            {u"SealedDocs"_s, u"SUM(CASE WHEN (DanjuFlags & 64) <> 0 THEN 1 ELSE 0 END)"_s},
            {u"AffiliatedDocs"_s, u"SUM(CASE WHEN (GuakaoFlag & 1) <> 0 THEN 1 ELSE 0 END)"_s},
            // The calendar days from the beginning to the return, or before it to the end (the
            // extended end once extended), both counted; the documents that have both ends, a
            // receivable, a cost.
            {u"UseDays"_s, u"SUM(DaysBetween(CarBeginDate, COALESCE(HuanCarDate, CASE WHEN XuzuDate IS NULL THEN "
                           "CarEndDate ELSE XuzuEndDate END)) + 1)"_s},
            {u"UseDayDocs"_s, u"SUM(CASE WHEN CarBeginDate IS NULL THEN 0 WHEN HuanCarDate IS NOT NULL THEN 1 "
                              "WHEN XuzuDate IS NULL THEN (CASE WHEN CarEndDate IS NULL THEN 0 ELSE 1 END) "
                              "ELSE (CASE WHEN XuzuEndDate IS NULL THEN 0 ELSE 1 END) END)"_s},
            {u"ReceivableDocs"_s, u"SUM(CASE WHEN SumMoneys IS NULL THEN 0 ELSE 1 END)"_s},
            {u"CostDocs"_s, u"SUM(CASE WHEN CBSumMoney IS NULL THEN 0 ELSE 1 END)"_s}};
        for (const QString& c : keptSums())
            sums << (rules.count(c) ? rules.at(c) : u"SUM(%1)"_s.arg(c));
        return fromStatement(u"SELECT FixType, DepartID, CASE WHEN (DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END AS v, "
                             "COALESCE(YearMonth(CarDate), 0) AS m, COUNT(*), "_s
                             + sums.join(u", "_s)
                             + u" FROM CarRepInfo WHERE DepartID IS NOT NULL GROUP BY FixType, DepartID, "
                               "CASE WHEN (DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END, COALESCE(YearMonth(CarDate), 0)"_s);
    }
};

// After many writes of every kind (new documents, voids, deposits taken, reservations taken up, stores
// and dates changed, amounts, days and customers written, settlements, affiliation flags, documents
// without a store or a date, deletes) the totals are what a fresh sum gives.
TEST_F(DocumentTotalsDbTest, TheTotalsAgreeWithAFreshSumAfterAMixOfWrites) {
    std::mt19937 rng(26);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto someDate = [&]() -> QVariant {
        if (pick(10) == 0)
            return QVariant(QMetaType(QMetaType::QString));
        return u"2026-%1-%2 10:00:00"_s.arg(1 + pick(12), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10, QLatin1Char('0'));
    };
    const auto someStore = [&]() -> QVariant { return pick(8) == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + pick(3)); };
    const auto someAmount = [&]() -> QVariant {
        return pick(6) == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(u"%1.%2"_s.arg(pick(1000)).arg(pick(100), 2, 10, QLatin1Char('0')));
    };
    QStringList amounts = documents::totals::DocumentTotalColumns();
    amounts.removeAll(u"YajinHeld"_s);
    amounts.removeAll(u"OrderDue"_s);
    amounts << u"CBSumMoney"_s;
    const auto someCount = [&]() -> QVariant { return pick(6) == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(pick(40)); };
    const QVariant customers[] = {QVariant(QMetaType(QMetaType::QString)), u""_s, u"  "_s, u"C1"_s, u" C2 "_s};
    std::vector<qint64> docs;
    for (int i = 0; i < 400; ++i) {
        switch (docs.empty() ? 0 : pick(10)) {
        case 0:
        case 1:
            docs.push_back(scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, YajinMoneys, "
                                  "ZujinMoneys, SumMoneys, CustomCode, JiesuanDate, UsCarDay, CBSumMoney, GuakaoFlag) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING FixNum"_s,
                                  {u"D%1"_s.arg(i), pick(4), someDate(), someStore(), pick(128), someAmount(), someAmount(),
                                   someAmount(), customers[pick(5)], someDate(), someCount(), someAmount(), pick(16)})
                               .toLongLong());
            break;
        case 2:
            exec(u"UPDATE CarRepInfo SET %1 = ? WHERE FixNum = ?"_s.arg(amounts[pick(int(amounts.size()))]),
                 {someAmount(), docs[pick(int(docs.size()))]});
            break;
        case 3:
            // Flags of every bit: a print or an audit moves nothing, a void or a deposit does; of the
            // affiliation's bits only the affiliated car does.
            exec(u"UPDATE CarRepInfo SET %1 = ? WHERE FixNum = ?"_s.arg(pick(2) ? u"DanjuFlags"_s : u"GuakaoFlag"_s),
                 {pick(128), docs[pick(int(docs.size()))]});
            break;
        case 4:
            exec(u"UPDATE CarRepInfo SET CarDate = ?, DepartID = ?, FixType = ? WHERE FixNum = ?"_s,
                 {someDate(), someStore(), pick(4), docs[pick(int(docs.size()))]});
            break;
        case 5:
            // Settled or not: what an order is due turns on it.
            exec(u"UPDATE CarRepInfo SET JiesuanDate = ? WHERE FixNum = ?"_s, {someDate(), docs[pick(int(docs.size()))]});
            break;
        case 6:
            // A member's or not: a blank code is none.
            exec(u"UPDATE CarRepInfo SET CustomCode = ? WHERE FixNum = ?"_s, {customers[pick(5)], docs[pick(int(docs.size()))]});
            break;
        case 7:
            exec(u"UPDATE CarRepInfo SET UsCarDay = ?, UsCarHour = ?, UsCarMinute = ?, UsCarNumber = ? WHERE FixNum = ?"_s,
                 {someCount(), someCount(), someCount(), someCount(), docs[pick(int(docs.size()))]});
            break;
        case 8:
            // The rental period, its extension and the return: the days of use turn on them.
            exec(u"UPDATE CarRepInfo SET CarBeginDate = ?, CarEndDate = ?, XuzuDate = ?, XuzuEndDate = ?, HuanCarDate = ? "
                 "WHERE FixNum = ?"_s,
                 {someDate(), someDate(), pick(2) ? someDate() : QVariant(QMetaType(QMetaType::QString)), someDate(),
                  pick(2) ? someDate() : QVariant(QMetaType(QMetaType::QString)), docs[pick(int(docs.size()))]});
            break;
        default: {
            const int at = pick(int(docs.size()));
            exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {docs[at]});
            docs.erase(docs.begin() + at);
        }
        }
    }
    ASSERT_GT(summed().size(), 20u);
    EXPECT_EQ(kept(), summed());
    ASSERT_GT(summedDays().size(), 20u);
    EXPECT_EQ(keptDays(), summedDays());
    // Filled anew from the documents, as the step of an older database or a bulk load does.
    documents::totals::createDocumentTotals(conn());
    documents::totals::createDocumentDays(conn());
    EXPECT_EQ(kept(), summed());
    EXPECT_EQ(keptDays(), summedDays());
}

// Two workstations save documents of one kind, store and month at the same moment: both count, and
// neither waits for the other's total while it goes on to lock what the other holds (taken at the
// commit, after every lock of the lock order).
TEST_F(DocumentTotalsDbTest, TwoWorkstationsWritingDocumentsOfOneKindStoreAndMonth) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite lets one writer in at a time";
    const QString insert = u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys) "
                           "VALUES (?, 0, '2026-11-03 10:00:00', 1, ?)"_s;
    const qint64 lock = scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, DepartID) VALUES ('L', 1, 2) RETURNING FixNum"_s).toLongLong();
    const auto refusals = testsupport::crossingWriters(
        conn(), u"SELECT 1 FROM CarRepInfo WHERE FixNum = ? FOR UPDATE"_s, lock,
        [&](db::Connection& first) { testsupport::seedExec(first, insert, {u"A"_s, 100}); },
        [&](db::Connection& second) { testsupport::seedExec(second, insert, {u"B"_s, 30}); });
    EXPECT_EQ(refusals.first, QString());
    EXPECT_EQ(refusals.second, QString());
    EXPECT_EQ(scalar(u"SELECT Docs FROM CarRepInfoMonth WHERE FixType = 0 AND DepartID = 1 AND Voided = 0 AND CarMonth = 202611"_s)
                  .toInt(),
              2);
    EXPECT_EQ(kept(), summed());
}

} // namespace
