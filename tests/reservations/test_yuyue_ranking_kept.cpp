// The reservation ranking over the kept totals: the whole months of a period added up from the
// persons' totals (业务员, 代驾员), the documents' month totals (年月, 门店), the totals per car (车辆)
// and per text (租赁用途, 信息来源, 介绍人), the part months at either end from the reservations.
// After each kind of change of a reservation the ranking by person has the figures a plain sum of
// the reservations gives, and every grouping the rows, order and figures of the statement over the
// reservations.

#include "rental/KeptPanelTestSupport.h"

#include "db/Query.h"
#include "documents/RankingQuery.h"
#include "reservations/UntYuyuePaiming.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

// The figures of one person's row, as text: label, valid, cancelled, days, deposit, refunded,
// remaining, rental amount.
QString rowText(const QString& label, double valid, double cancelled, double days, const Money& deposit,
                const Money& refunded, const Money& remaining, const Money& rentalAmount) {
    return QStringList{label,
                       QString::number(valid, 'f', 1),
                       QString::number(cancelled, 'f', 1),
                       QString::number(days, 'f', 1),
                       deposit.toText2(),
                       refunded.toText2(),
                       remaining.toText2(),
                       rentalAmount.toText2()}
        .join(u'|');
}

QStringList rowsOf(const documents::ReservationRanking& ranking) {
    QStringList out;
    for (const documents::ReservationRankingRow& r : ranking.rows)
        out << rowText(r.label, r.valid, r.cancelled, r.days, r.deposit, r.depositRefunded, r.depositRemaining,
                       r.rentalAmount);
    return out;
}

// Every figure the list shows, in its order, and the status bar's.
QStringList shownOf(const documents::ReservationRanking& ranking) {
    QStringList out;
    for (const documents::ReservationRankingRow& r : ranking.rows)
        out << QStringList{QString::number(r.rank), r.label, r.validText, r.cancelledText, r.daysText, r.hoursText,
                           r.minutesText, r.usesText, r.deposit.toText4(), r.depositRefunded.toText4(),
                           r.depositRemaining.toText4(), r.receivable.toText4(), r.received.toText4(),
                           r.owed.toText4(), r.rentalAmount.toText4()}
                   .join(u'|');
    out << ranking.totals.depositText() + ranking.totals.otherText();
    return out;
}

class YuyueRankingKeptDbTest : public testsupport::KeptPanelDbTest {
protected:
    void SetUp() override {
        KeptPanelDbTest::SetUp();
        addStaff();
        // April and May whole, March and June in part (the period of showPeriod).
        // Cars, purposes, sources and introducers as the rental ranking's (test_ranking_kept.cpp): a
        // car under two names, a padded one, a blank plate, none; texts padded, blank or missing.
        shared_ = reserve(QDate(2026, 4, 5), store1_,
                          {{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"DaijiaMan"_s, u"D1"_s},
                           {u"UsCarDay"_s, 3}, {u"YajinMoneys"_s, 500}, {u"SyYajinMoney"_s, 500},
                           {u"ZujinMoneys"_s, u"300.5"_s}, Car(u"京A001"_s), Named(u"秦"_s), Purpose(u"商务"_s),
                           Source(u"网络"_s), Introducer(u"老陈"_s)});
        alone_ = reserve(QDate(2026, 5, 10), store2_,
                         {{u"YewuMan"_s, u" S1 "_s}, {u"UsCarDay"_s, 2}, {u"YajinMoneys"_s, 200},
                          {u"SyYajinMoney"_s, 200}, {u"ZujinMoneys"_s, 120}, Car(u"京A002 "_s), Named(u" 汉 "_s),
                          Purpose(u" 商务 "_s), Source(u" "_s), Introducer(u"老陈"_s)});
        reserve(QDate(2026, 4, 20), store2_,
                {{u"YewuMan"_s, u"S2"_s}, {u"DanjuFlags"_s, 4}, {u"YajinMoneys"_s, 100}, {u"YTYajinMoney"_s, 100},
                 Car(u"京A001"_s), Named(u"秦EV"_s), Purpose(u"旅游"_s), Source(u"网络"_s)});
        reserve(QDate(2026, 3, 20), store1_,
                {{u"YewuMan"_s, u"S2"_s}, {u"UsCarDay"_s, 1}, {u"ZujinMoneys"_s, 80}, Car(u""_s), Purpose(u"商务"_s)});
        reserve(QDate(2026, 6, 5), store1_, {{u"YewuMan"_s, u"S1"_s}, {u"DaijiaMan"_s, u"D2"_s}, {u"UsCarDay"_s, 4},
                                             Car(u"京A001"_s), Named(u"秦"_s), Introducer(u"小王"_s)});
        // Not the panel's: another store, outside the period, a rental order.
        reserve(QDate(2026, 4, 9), store3_, {{u"YewuMan"_s, u"S1"_s}, {u"YajinMoneys"_s, 900}, Car(u"京A001"_s),
                                             Named(u"秦"_s), Purpose(u"商务"_s), Introducer(u"老陈"_s)});
        reserve(QDate(2026, 6, 11), store1_, {{u"YewuMan"_s, u"S1"_s}, {u"YajinMoneys"_s, 900}, Car(u"京A001"_s),
                                              Named(u"秦"_s), Purpose(u"商务"_s), Introducer(u"老陈"_s)});
        add(QDate(2026, 4, 9), store1_, {{u"YewuMan"_s, u"S1"_s}, {u"YajinMoneys"_s, 900}, {u"ZujinMoneys"_s, 900},
                                         Car(u"京A001"_s), Named(u"秦"_s), Purpose(u"商务"_s), Introducer(u"老陈"_s)});
    }

    int reserve(const QDate& day, int store, QVariantMap fields) {
        fields.insert(u"FixType"_s, 1);
        return add(day, store, fields);
    }

    // The ranking as a plain sum of the reservations the panel holds (the operator's two stores,
    // 15 March to 10 June): each person named in the pair of slots `first`/`second` (trimmed; one
    // named twice counts once) takes an equal share of each reservation, its days and uses only
    // when it is not cancelled; sorted by label.
    QStringList freshSum(const QString& first, const QString& second) {
        struct Sums {
            double valid = 0, cancelled = 0, days = 0;
            Money deposit, refunded, remaining, rentalAmount;
        };
        std::map<QString, Sums> byPerson;
        db::Query q(conn(), u"SELECT TRIM(COALESCE(%1, '')) AS p1, TRIM(COALESCE(%2, '')) AS p2, DanjuFlags, UsCarDay, "
                            "YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys FROM CarRepInfo WHERE FixType = 1 "
                            "AND DepartID IN (?, ?) AND CarDate >= ? AND CarDate < ?"_s.arg(first, second));
        q.bind(store1_).bind(store2_).bind(QDateTime(QDate(2026, 3, 15), QTime(0, 0))).bind(QDateTime(QDate(2026, 6, 11), QTime(0, 0)));
        q.exec();
        while (q.next()) {
            QStringList persons;
            for (const QString& p : {q.text(u"p1"_s), q.text(u"p2"_s)})
                if (!p.isEmpty() && !persons.contains(p))
                    persons << p;
            const bool cancelled = (q.value(u"DanjuFlags"_s).toInt() & 4) != 0;
            for (const QString& p : persons) {
                const double share = 1.0 / double(persons.size());
                // Whole, or one of two equal halves.
                const auto part = [&](const QString& column) {
                    return Money::fromRaw(q.money(column).value_or(Money()).raw() / std::int64_t(persons.size()));
                };
                Sums& s = byPerson[p];
                (cancelled ? s.cancelled : s.valid) += share;
                if (!cancelled)
                    s.days += q.value(u"UsCarDay"_s).toDouble() * share;
                s.deposit += part(u"YajinMoneys"_s);
                s.refunded += part(u"YTYajinMoney"_s);
                s.remaining += part(u"SyYajinMoney"_s);
                s.rentalAmount += part(u"ZujinMoneys"_s);
            }
        }
        QStringList out;
        for (const auto& [person, s] : byPerson) {
            const QString name = scalar(u"SELECT C_name FROM DepartPeson WHERE C_code = ?"_s, {person}).toString();
            out << rowText(name, s.valid, s.cancelled, s.days, s.deposit, s.refunded, s.remaining, s.rentalAmount);
        }
        out.sort();
        return out;
    }

    // Under both person groupings: the kept ranking is answered by the kept totals, has the plain
    // sum's figures, and the statement's rows, order and figures under every measure; under every
    // grouping of the form it is answered by the kept totals with the statement's rows.
    void expectRankingsAsSummed(const char* after) {
        reservations::TFrmYuyuePaiming form;
        showPeriod(form);
        const core::ListFilterValues values = form.filterValues();
        const auto panel = documents::KeptRankingPanelOf(form.definition(), values, form.login());
        ASSERT_TRUE(panel) << after;
        const documents::SqlPart conditions = conditionsOf(form, values);
        const struct {
            OrderGrouping grouping;
            const char16_t* first;
            const char16_t* second;
        } groupings[] = {{OrderGrouping::Salesman, u"YewuMan", u"YewuMan2"},
                         {OrderGrouping::Driver, u"DaijiaMan", u"DaijiaMan2"}};
        const int measures = int(documents::ReservationRankingMeasures(true).size());
        for (const auto& g : groupings) {
            const std::string where = std::string(after) + " " + documents::GroupingCaption(g.grouping).toStdString();
            ASSERT_TRUE(documents::KeptReservationRankingStatement(g.grouping, 0, *panel, conn().isSqlite())) << where;
            QStringList kept = rowsOf(documents::LoadReservationRanking(conn(), g.grouping, 0, conditions, panel));
            kept.sort();
            EXPECT_EQ(kept.join(u'\n').toStdString(),
                      freshSum(QString::fromUtf16(g.first), QString::fromUtf16(g.second)).join(u'\n').toStdString())
                << where;
            for (int measure = 0; measure < measures; ++measure)
                EXPECT_EQ(shownOf(documents::LoadReservationRanking(conn(), g.grouping, measure, conditions, panel))
                              .join(u'\n')
                              .toStdString(),
                          shownOf(documents::LoadReservationRanking(conn(), g.grouping, measure, conditions))
                              .join(u'\n')
                              .toStdString())
                    << where << " measure " << measure;
        }
        for (const OrderGrouping grouping : form.options().groupings) {
            const std::string where = std::string(after) + " " + documents::GroupingCaption(grouping).toStdString();
            // Every grouping is answered by the kept totals.
            ASSERT_TRUE(documents::ReservationRankingKeepsGrouping(grouping)) << where;
            ASSERT_TRUE(documents::KeptReservationRankingStatement(grouping, 0, *panel, conn().isSqlite())) << where;
            EXPECT_EQ(shownOf(documents::LoadReservationRanking(conn(), grouping, 0, conditions, panel)).join(u'\n').toStdString(),
                      shownOf(documents::LoadReservationRanking(conn(), grouping, 0, conditions)).join(u'\n').toStdString())
                << where;
        }
    }

    int shared_ = 0, alone_ = 0;
};

// Each change a reservation goes through, one after another, and the rankings after each.
TEST_F(YuyueRankingKeptDbTest, EveryChangeOfAReservationMovesTheKeptRankingAsASumOfTheReservations) {
    expectRankingsAsSummed("as filled");
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"new", [&] {
             reserve(QDate(2026, 5, 20), store2_, {{u"YewuMan"_s, u"S2"_s}, {u"YewuMan2"_s, u"S1"_s},
                                                   {u"DaijiaMan2"_s, u"D2"_s}, {u"UsCarDay"_s, 5},
                                                   {u"YajinMoneys"_s, 60}, {u"SyYajinMoney"_s, 60}, {u"ZujinMoneys"_s, 33}});
         }},
        {"salesman moved", [&] { exec(u"UPDATE CarRepInfo SET YewuMan = 'S2', DaijiaMan = 'D2' WHERE FixNum = ?"_s, {alone_}); }},
        {"second salesman named", [&] { exec(u"UPDATE CarRepInfo SET YewuMan2 = 'S1' WHERE FixNum = ?"_s, {alone_}); }},
        {"store moved", [&] { exec(u"UPDATE CarRepInfo SET DepartID = ? WHERE FixNum = ?"_s, {store2_, shared_}); }},
        {"store moved out of sight", [&] { exec(u"UPDATE CarRepInfo SET DepartID = ? WHERE FixNum = ?"_s, {store3_, alone_}); }},
        {"store moved back", [&] { exec(u"UPDATE CarRepInfo SET DepartID = ? WHERE FixNum = ?"_s, {store1_, alone_}); }},
        {"date moved into a part month",
         [&] { exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {QDateTime(QDate(2026, 6, 2), QTime(9, 0)), shared_}); }},
        {"date moved into a whole month",
         [&] { exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {QDateTime(QDate(2026, 4, 30), QTime(9, 0)), shared_}); }},
        {"rental amount changed", [&] { exec(u"UPDATE CarRepInfo SET ZujinMoneys = 99 WHERE FixNum = ?"_s, {shared_}); }},
        {"car, purpose, source and introducer changed",
         [&] {
             exec(u"UPDATE CarRepInfo SET CarCPH = '京A001', CarName = '秦', Yongtu = '旅游', InfoCome = '电话', "
                  "JieshaoPenson = NULL WHERE FixNum = ?"_s,
                  {alone_});
         }},
        {"cancelled", [&] { exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {shared_}); }},
        {"deposit received",
         [&] { exec(u"UPDATE CarRepInfo SET YajinMoneys = 450, SyYajinMoney = 450 WHERE FixNum = ?"_s, {alone_}); }},
        {"deposit refunded",
         [&] { exec(u"UPDATE CarRepInfo SET YTYajinMoney = 150, SyYajinMoney = 300 WHERE FixNum = ?"_s, {alone_}); }},
        {"cancellation taken back", [&] { exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE FixNum = ?"_s, {shared_}); }},
        {"deleted", [&] { exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {alone_}); }},
    };
    for (const auto& c : changes) {
        c.change();
        expectRankingsAsSummed(c.name);
    }
}

// The panel of the cancelled reservations and that of one store are answered by the kept totals as
// by the statement; a state the totals do not hold keeps the statement.
TEST_F(YuyueRankingKeptDbTest, CancelledOrOneStoreRankAsTheStatement) {
    reservations::TFrmYuyuePaiming form;
    showPeriod(form);
    const core::ListFilterValues values = form.filterValues();
    core::ListFilterValues cancelled = values;
    cancelled.statusItem = statusItem(form, u"已取消"_s);
    core::ListFilterValues oneStore = values;
    oneStore.storeId = store2_;
    core::ListFilterValues confirmed = values;
    confirmed.statusItem = statusItem(form, u"已确认"_s);
    EXPECT_FALSE(documents::KeptRankingPanelOf(form.definition(), confirmed, form.login()));
    for (const NamedPanel& p : {NamedPanel{"cancelled", cancelled}, NamedPanel{"store", oneStore}}) {
        const auto panel = documents::KeptRankingPanelOf(form.definition(), p.values, form.login());
        ASSERT_TRUE(panel) << p.name;
        const documents::SqlPart conditions = conditionsOf(form, p.values);
        for (const OrderGrouping grouping : form.options().groupings) {
            const std::string where = std::string(p.name) + " " + documents::GroupingCaption(grouping).toStdString();
            const auto kept = documents::LoadReservationRanking(conn(), grouping, 1, conditions, panel);
            EXPECT_EQ(shownOf(kept).join(u'\n').toStdString(),
                      shownOf(documents::LoadReservationRanking(conn(), grouping, 1, conditions)).join(u'\n').toStdString())
                << where;
            if (grouping == OrderGrouping::Salesman)
                EXPECT_FALSE(kept.rows.isEmpty()) << where;
        }
    }
}

} // namespace
