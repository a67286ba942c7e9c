#include "reports/server/SummaryReports.h"
#include "db/Clock.h"
#include "reports/server/ProcArgs.h"
#include "documents/server/CarReportsIndex.h"
#include "documents/totals/CarTotals.h"
#include "documents/totals/DayTotals.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/Schema.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "reports/server/ReportFigures.h"
#include "documents/totals/RoleCounts.h"
#include "documents/totals/VisitTotals.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace reports::server {

namespace f = reports::figures;

namespace {

// ---------------------------------------------------------------------------------------------
// Shared pieces

QVariant dayStart(const QDate& d) {
    return db::dateTimeToDb(QDateTime(d, QTime(0, 0)));
}

// A percentage (two decimals, see Percent); NULL without a base.
QVariant rate(const std::optional<double>& percent) {
    if (!percent)
        return QVariant(QMetaType(QMetaType::Double));
    return *percent;
}

QVariant count(const Money& m) {
    return QVariant(static_cast<qint64>(m.raw() / Money::Scale));
}

// A figure that sums `value` over the rows meeting `condition` (counts them with the value 1).
f::Figure sumWhen(const QString& field, const QString& condition, const QString& value = u"1"_s,
                  const QVariantList& params = {}) {
    return {field, value, u"SUM"_s, params, condition};
}

// Orders: rental and long-term orders that are not void.
QString orders(const QString& a = u"a"_s) {
    return f::RentalOrders(a) + u" AND "_s + f::NotVoid(a);
}

QString storeCondition(int storeId, const QString& column, QVariantList& params) {
    if (storeId == -1)
        return {};
    params << storeId;
    return u" AND "_s + column + u" = ?"_s;
}

// The ledger summaries of deposit receipts and refunds of rental and long-term orders, and of the
// refunds of reservation deposits.
const QVariantList kDepositTaken = {u"租赁收押金"_s, u"长租收押金"_s};
const QVariantList kDepositRefunded = {u"租赁退押金"_s, u"长租退押金"_s};
const QVariantList kReservationDepositRefunded = {u"预约退定金"_s};

// Money paid back as a positive amount: a refund is booked as a negative receipt (the refund
// dialogs) or as a payment; either way it counts here by its size and side.
QString paidBack() {
    return u"CASE WHEN f.SyInout = 1 THEN COALESCE(f.SumMoneys, 0) ELSE -COALESCE(f.SumMoneys, 0) END"_s;
}

// ---------------------------------------------------------------------------------------------
// Period figures: one grouped statement per source table and date column.

// A source: a table read over a date range, grouped by the period's key, with its figures.
struct Source {
    QString from;  // "CarRepInfo a"
    QString date;  // the date that places a row in the period
    QString store; // the store column
    QString where; // further fixed conditions (" AND ...")
    QVector<f::Figure> figures;
    // PostgreSQL: the statistics of the date's day (see dayKey).
    QString dayStatistics = {};
    // The same figures from totals kept per store and month, which a period's whole months by store,
    // month or year add up instead of the rows; none: the rows only.
    Source (*keptMonths)() = nullptr;
    // The same figures from totals kept per store and day, which a period by day adds up instead
    // of the rows; none: the rows only.
    Source (*keptDays)() = nullptr;
    // Totals kept per month (CarRepInfoMonth t): `date` is their month, a period their whole months.
    bool monthTotals = false;
    // Totals kept per day (CarRepInfoDayDocs t): `date` is their day (year * 10000 + month * 100 + day).
    bool dayTotals = false;
};

QVector<f::Figure> only(const QVector<f::Figure>& all, const QStringList& fields) {
    QVector<f::Figure> out;
    for (const f::Figure& fig : all) {
        if (fields.contains(fig.field))
            out << fig;
    }
    return out;
}

// The documents' figures by document date over kept totals `from` (alias t) of the documents per
// kind, store, void or not and `date` (their month or day): each adds up what the figure of the
// same name below counts or sums, over the kept rows of the documents it takes.
Source keptDocuments(const QString& from, const QString& date) {
    const QString orders = f::RentalOrders(u"t"_s) + u" AND "_s + f::KeptNotVoid();
    const QString reservation = f::Reservations(u"t"_s);
    const QString cancelled = reservation + u" AND NOT ("_s + f::KeptNotVoid() + u")"_s;
    return {from,
            date,
            u"t.DepartID"_s,
            {},
            {
                sumWhen(u"ZulinSum"_s, orders, u"t.Docs"_s),
                sumWhen(u"ZulinHYSum"_s, orders, u"t.MemberDocs"_s),
                sumWhen(u"ZulinNOSum"_s, orders, u"t.Docs - t.MemberDocs"_s),
                sumWhen(u"YuyueSum"_s, reservation, u"t.Docs"_s),
                sumWhen(u"YuyueCGSum"_s, reservation + u" AND "_s + f::KeptNotVoid(), u"t.SealedDocs"_s),
                sumWhen(u"YuyueQXSum"_s, cancelled, u"t.Docs"_s),
                sumWhen(u"QuxiaoSk"_s, cancelled, u"t.SyYajinMoney"_s),
                sumWhen(u"GuakaoSum"_s, u"t.FixType = 3 AND "_s + f::KeptNotVoid(), u"t.Docs"_s),
                sumWhen(u"GuakaoYewu"_s, orders, u"t.AffiliatedDocs"_s),
            }};
}

// Over the documents' kept month totals (documents::totals::createDocumentTotals).
Source documentsByMonth() {
    Source s = keptDocuments(u"CarRepInfoMonth t"_s, u"t.CarMonth"_s);
    s.monthTotals = true;
    return s;
}

// Over the documents' kept day figures (documents::totals::createDocumentDays).
Source documentsByDay() {
    Source s = keptDocuments(u"CarRepInfoDayDocs t"_s, u"t.CarDay"_s);
    s.dayTotals = true;
    return s;
}

// Documents by document date: new orders, reservations, contracts.
Source documentsByDate() {
    const QString reservation = f::Reservations(u"a"_s);
    Source s{u"CarRepInfo a"_s, u"a.CarDate"_s, u"a.DepartID"_s, {},
             {
                 sumWhen(u"ZulinSum"_s, orders()),
                 sumWhen(u"ZulinHYSum"_s, orders() + u" AND "_s + f::MemberDocument()),
                 sumWhen(u"ZulinNOSum"_s, orders() + u" AND NOT ("_s + f::MemberDocument() + u")"_s),
                 sumWhen(u"YuyueSum"_s, reservation),
                 sumWhen(u"YuyueCGSum"_s, reservation + u" AND "_s + f::ReservationTakenUp() + u" AND "_s + f::NotVoid()),
                 sumWhen(u"YuyueQXSum"_s, reservation + u" AND "_s + f::ReservationCancelled()),
                 sumWhen(u"QuxiaoSk"_s, reservation + u" AND "_s + f::ReservationCancelled(),
                         u"COALESCE(a.SyYajinMoney, 0)"_s),
                 sumWhen(u"GuakaoSum"_s, u"a.FixType = 3 AND "_s + f::NotVoid()),
                 sumWhen(u"GuakaoYewu"_s, orders() + u" AND "_s + f::AffiliatedCar()),
             }};
    s.keptMonths = &documentsByMonth;
    s.keptDays = &documentsByDay;
    return s;
}

// Orders by settlement date: settled count, receivable and costs.
Source ordersBySettlement() {
    return {u"CarRepInfo a"_s, u"a.JiesuanDate"_s, u"a.DepartID"_s, u" AND "_s + orders(),
            {
                {u"JiesuanSum"_s, u"1"_s},
                {u"SumMoneys"_s, u"COALESCE(a.SumMoneys, 0)"_s},
                {u"CBSumMoney"_s, u"COALESCE(a.CBSumMoney, 0)"_s},
            }};
}

// Orders out whose agreed end (extension included) falls in the period. The likelihood tells
// SQLite that most documents are handed back, so it reads ix_CarRepInfo_Open_EndDate by the end.
Source ordersDue() {
    return {u"CarRepInfo a"_s, u"COALESCE(a.XuzuEndDate, a.CarEndDate)"_s, u"a.DepartID"_s,
            u" AND likelihood(a.HuanCarDate IS NULL, 0.9) AND "_s + orders(), {{u"Daoqi"_s, u"1"_s}}};
}

// The money ledger by ledger date, transfers between accounts left out. Read from the ledger's day
// totals (finance/server/LedgerDays.h): they carry the ledger's own columns, each amount added up,
// and every figure here adds up amounts by those columns, so it comes out the same as over the
// ledger's rows, a year's some tens of thousand totals instead of its hundreds of thousands of rows.
Source ledger() {
    const QString amount = u"COALESCE(f.SumMoneys, 0)"_s;
    const QString rec = u"f.SyInout = 0"_s;
    const QString pay = u"f.SyInout = 1"_s;
    QVector<f::Figure> figs = f::LedgerFigures(u"f"_s);
    figs += {
        sumWhen(u"ShouYajin"_s, rec + u" AND f.ComeNote IN (?, ?)"_s, amount, kDepositTaken),
        sumWhen(u"TuiYajin"_s, u"f.SyType IN (0, -2) AND f.ComeNote IN (?, ?)"_s, paidBack(), kDepositRefunded),
        sumWhen(u"ShouZujin"_s, rec + u" AND f.SyType IN (0, -2) AND COALESCE(f.ComeNote, '') NOT IN (?, ?, ?, ?)"_s,
                amount, kDepositTaken + kDepositRefunded),
        sumWhen(u"ShouDingjin"_s, rec + u" AND f.SyType = -1 AND COALESCE(f.ComeNote, '') <> ?"_s, amount,
                kReservationDepositRefunded),
        sumWhen(u"TuiDingjin"_s, u"f.SyType = -1 AND (f.SyInout = 1 OR f.ComeNote = ?)"_s, paidBack(),
                kReservationDepositRefunded),
        sumWhen(u"QuxiaoJiesuan"_s, pay + u" AND f.SyType = -3"_s, amount),
        sumWhen(u"OnthSkMoneys"_s, rec + u" AND f.SyType = 2"_s, amount),
        sumWhen(u"OnthFKMoneys"_s, pay + u" AND f.SyType = 2"_s, amount),
        sumWhen(u"FeeSkMoneys"_s, u"f.SyType = 3"_s, amount),
        sumWhen(u"FeeFKMoneys"_s, u"f.SyType = 4"_s, amount),
    };
    return {u"FinSyInfoDay f"_s, f::LedgerDate(u"f"_s), u"f.DepartID"_s, u" AND "_s + f::LedgerCounted(u"f"_s), figs};
}

// The customer ledger: recharges and withdrawals, balance used to pay, gifts exchanged.
Source customerLedger() {
    return {u"CustomInfo_Xf x"_s, f::CustomerLedgerDate(u"x"_s), u"x.DepartID"_s, {},
            only(f::CustomerLedgerFigures(u"x"_s), {u"CZMoneys"_s, u"DKMoneys"_s, u"DhNumber"_s})};
}

Source newCustomers(const QDate& from, const QDate& toExclusive) {
    return {u"CustomInfo m"_s, u"m.InPutDate"_s, u"m.DepartID"_s, {},
            only(f::MemberFigures(from, toExclusive, u"m"_s), {u"NewhySum"_s})};
}

Source complaints() {
    return {u"Tscl t"_s, u"t.TsDate"_s, u"t.DepartID"_s, {}, {{u"ToushuSum"_s, u"1"_s}}};
}

// Vehicle event records, placed by their record date (inspection, insurance) or their begin
// (the other kinds), as the vehicle analysis places them.
QVector<f::Figure> vehicleRecordFigures() {
    auto of = [](const QString& field, int kind, const QString& value) {
        return sumWhen(field, u"b.DanjuType = %1"_s.arg(kind), value);
    };
    return {
        of(u"SelfCs"_s, 0, u"1"_s),
        of(u"SelfFee"_s, 0, u"COALESCE(b.DanMoney, 0)"_s),
        of(u"YearCs"_s, 1, u"1"_s),
        of(u"YearFee"_s, 1, u"COALESCE(b.DanMoney, 0)"_s),
        of(u"BaoxianCs"_s, 2, u"1"_s),
        of(u"BaoxianFee"_s, 2, u"COALESCE(b.DanMoney, 0)"_s),
        of(u"WeiBaoCs"_s, 3, u"1"_s),
        of(u"WeiBaoFee"_s, 3, u"COALESCE(b.DanMoney, 0)"_s),
        of(u"AddCs"_s, 4, u"1"_s),
        of(u"AddNumberCs"_s, 4, u"COALESCE(b.DanNumber, 0)"_s),
        of(u"AddYouFee"_s, 4, u"COALESCE(b.DanMoney, 0)"_s),
        of(u"WeiZhangCs"_s, 5, u"1"_s),
        of(u"WeiZhangFee"_s, 5, u"COALESCE(b.DanPrice, 0)"_s),
        of(u"ShiguCs"_s, 6, u"1"_s),
        of(u"ChesunFee"_s, 6, u"COALESCE(b.DanPrice, 0)"_s),
        of(u"PeichanFee"_s, 6, u"COALESCE(b.DanPrice2, 0)"_s),
    };
}

Source vehicleRecordsByRecordDate() {
    return {u"CarFuzhuInfo b"_s, u"b.DanDate"_s, u"b.DepartID"_s, u" AND b.DanjuType IN (1, 2)"_s, vehicleRecordFigures()};
}

Source vehicleRecordsByBegin() {
    return {u"CarFuzhuInfo b"_s, u"b.BeginDate"_s, u"b.DepartID"_s, u" AND b.DanjuType IN (0, 3, 4, 5, 6)"_s,
            vehicleRecordFigures()};
}

Source withDayStatistics(Source s, const QString& name) {
    s.dayStatistics = name;
    return s;
}

std::vector<Source> periodSources(const QDate& from, const QDate& toExclusive) {
    return {withDayStatistics(documentsByDate(), u"st_CarRepInfo_CarDate_Day"_s),
            withDayStatistics(ordersBySettlement(), u"st_CarRepInfo_JiesuanDate_Day"_s),
            withDayStatistics(ordersDue(), u"st_CarRepInfo_DueDate_Day"_s),
            withDayStatistics(ledger(), u"st_FinSyInfoDay_Day"_s),
            withDayStatistics(customerLedger(), u"st_CustomInfo_Xf_Day"_s),
            withDayStatistics(newCustomers(from, toExclusive), u"st_CustomInfo_InPutDate_Day"_s),
            withDayStatistics(complaints(), u"st_Tscl_Day"_s),
            withDayStatistics(vehicleRecordsByRecordDate(), u"st_CarFuzhuInfo_DanDate_Day"_s),
            withDayStatistics(vehicleRecordsByBegin(), u"st_CarFuzhuInfo_BeginDate_Day"_s)};
}

// PostgreSQL groups by day, month and year on the date's day (CAST AS DATE), the expression its
// statistics of each source describe, and the program adds a month's or a year's days up: without
// them it expects about a group per row of the period, and sorts a year's rows on disk instead of
// summing a few hundred days in a hash. (A text key of the date cannot have statistics: the cast
// of a date-time to text depends on the session's DateStyle; it also costs more per row.)
QString dayKey(const QString& date) {
    return u"CAST(%1 AS DATE)"_s.arg(date);
}

// The report's text of a day key read back ("yyyy-MM-dd").
QString dayText(const QVariant& key) {
    return key.typeId() == QMetaType::QDate ? key.toDate().toString(u"yyyy-MM-dd"_s) : key.toString().left(10);
}

// Figures derived from others, with the figures they need.
const QHash<QString, QStringList>& derivedParts() {
    static const QHash<QString, QStringList> parts = {
        {u"CYMoneys"_s, {u"SkMoneys"_s, u"FKMoneys"_s}},
        {u"OnthCYMoneys"_s, {u"OnthSkMoneys"_s, u"OnthFKMoneys"_s}},
        {u"FeeCYMoneys"_s, {u"FeeSkMoneys"_s, u"FeeFKMoneys"_s}},
        {u"MaoliMoney"_s, {u"SumMoneys"_s, u"CBSumMoney"_s}},
        {u"MaoliLv"_s, {u"SumMoneys"_s, u"CBSumMoney"_s}},
        {u"SFKCY"_s, {u"SkMoneys"_s, u"FKMoneys"_s}},
        {u"CarFuzhuFee"_s,
         {u"YearFee"_s, u"BaoxianFee"_s, u"WeiBaoFee"_s, u"AddYouFee"_s, u"WeiZhangFee"_s, u"ChesunFee"_s}},
    };
    return parts;
}

// Every key of the period in calendar order (days, months, years); for stores none ahead.
QStringList periodKeys(SummaryPeriod period, const QDate& from, const QDate& lastDay) {
    QStringList keys;
    switch (period) {
    case SummaryPeriod::Day:
        for (QDate d = from; d <= lastDay; d = d.addDays(1))
            keys << d.toString(u"yyyy-MM-dd"_s);
        break;
    case SummaryPeriod::Month:
        for (QDate d(from.year(), from.month(), 1); d <= lastDay; d = d.addMonths(1))
            keys << d.toString(u"yyyy-MM"_s);
        break;
    case SummaryPeriod::Year:
        for (int y = from.year(); y <= lastDay.year(); ++y)
            keys << QString::number(y).rightJustified(4, u'0');
        break;
    case SummaryPeriod::Store:
        break;
    }
    return keys;
}

// The summed figures per key (a day, month, year or store id).
class PeriodSums {
public:
    explicit PeriodSums(QStringList wanted) : wanted_(std::move(wanted)) {}

    void read(db::Connection& conn, SummaryPeriod period, const Source& s, const QDate& from, const QDate& toExclusive,
              int storeId, const reports::Sql& scope) {
        const QVector<f::Figure> used = only(s.figures, wanted_);
        if (used.isEmpty())
            return;
        const auto where = [&](const QDate& begin, const QDate& end) {
            reports::Sql w{u"1 = 1"_s + s.where, {}};
            if (s.monthTotals)
                w += f::KeptMonths(begin, end);
            else if (s.dayTotals)
                w += reports::Sql{u" AND %1 >= ? AND %1 < ?"_s.arg(s.date), {documents::totals::CarDayOf(begin), documents::totals::CarDayOf(end)}};
            else
                w += f::InPeriod(s.date, begin, end);
            w.sql += storeCondition(storeId, s.store, w.params);
            w += reports::Sql{scope.sql.arg(s.store), scope.params};
            return w;
        };
        // A few thousand month or day totals are grouped at once.
        if (conn.isSqlite() && !s.monthTotals && !s.dayTotals) {
            readByRanges(conn, period, s, used, from, toExclusive, where);
            return;
        }
        // By day, month or year the days are read and a month's or a year's added up here (see
        // dayKey); by store the store's number, as the day-by-day reading below groups it.
        const bool byStore = period == SummaryPeriod::Store;
        if (s.dayTotals) {
            // Kept days (year * 10000 + month * 100 + day), each its own key "yyyy-MM-dd".
            for (const f::GroupSums& g : f::ReadGroupSums(conn, s.from, {s.date}, used, where(from, toExclusive))) {
                const int day = g.keys.value(0).toInt();
                add(u"%1-%2-%3"_s.arg(day / 10000, 4, 10, QLatin1Char('0'))
                        .arg(day / 100 % 100, 2, 10, QLatin1Char('0'))
                        .arg(day % 100, 2, 10, QLatin1Char('0')),
                    used, g.values);
            }
            return;
        }
        if (s.monthTotals && !byStore) {
            // Kept months (year * 100 + month) keyed as the period keys them: "yyyy-MM", "yyyy".
            for (const f::GroupSums& g : f::ReadGroupSums(conn, s.from, {s.date}, used, where(from, toExclusive))) {
                const int month = g.keys.value(0).toInt();
                const QString text = u"%1-%2"_s.arg(month / 100, 4, 10, QLatin1Char('0')).arg(month % 100, 2, 10, QLatin1Char('0'));
                add(period == SummaryPeriod::Month ? text : text.left(4), used, g.values);
            }
            return;
        }
        const QString key = byStore ? s.store + u" + 0"_s : dayKey(s.date);
        // The length of the period's key in a day's text: "yyyy-MM-dd", "yyyy-MM", "yyyy".
        const int keyLength = period == SummaryPeriod::Day ? 10 : period == SummaryPeriod::Month ? 7 : 4;
        for (const f::GroupSums& g : f::ReadGroupSums(conn, s.from, {key}, used, where(from, toExclusive))) {
            const QVariant k = g.keys.value(0);
            add(byStore ? k.toString() : dayText(k).left(keyLength), used, g.values);
        }
    }

    // SQLite groups by sorting every row of the period, though its index gives them in date order
    // already: so there each day, month or year is summed on its own by one prepared statement run
    // once per range, and the stores are grouped month by month (a month's rows sort quickly, and
    // a statement per day and source costs more than the sorting it saves).
    template <typename Where>
    void readByRanges(db::Connection& conn, SummaryPeriod period, const Source& s, const QVector<f::Figure>& used,
                      const QDate& from, const QDate& toExclusive, const Where& where) {
        const bool byStore = period == SummaryPeriod::Store;
        QStringList items;
        // The store as an expression, so that SQLite reads each day by its date rather than the
        // table in store order.
        if (byStore)
            items << s.store + u" + 0"_s;
        QVariantList figureParams;
        for (const f::Figure& fig : used) {
            items << f::AggregateSql(fig);
            figureParams += fig.params;
        }
        QString sql = u"SELECT "_s + items.join(u", "_s) + u" FROM "_s + s.from + u" WHERE "_s + where(from, toExclusive).sql;
        if (byStore)
            sql += u" GROUP BY "_s + s.store + u" + 0"_s;
        db::Query q(conn, sql);
        const int first = byStore ? 1 : 0;
        for (QDate begin = from; begin < toExclusive;) {
            QDate end = begin.addDays(1);
            if (period == SummaryPeriod::Month || byStore)
                end = QDate(begin.year(), begin.month(), 1).addMonths(1);
            else if (period == SummaryPeriod::Year)
                end = QDate(begin.year() + 1, 1, 1);
            end = std::min(end, toExclusive);
            q.bindAll(figureParams + where(begin, end).params).exec();
            while (q.next()) {
                QVariantList values;
                for (int i = 0; i < used.size(); ++i)
                    values << q.value(first + i);
                add(byStore ? q.value(0).toString() : periodKeys(period, begin, begin).value(0), used, values);
            }
            begin = end;
        }
    }

    void add(const QString& key, const QVector<f::Figure>& used, const QVariantList& values) {
        std::vector<Money>& row = rowOf(key);
        for (int i = 0; i < used.size(); ++i)
            row[static_cast<size_t>(wanted_.indexOf(used[i].field))] += Money::fromDb(values.value(i)).value_or(Money());
    }

    std::vector<Money>& rowOf(const QString& key) {
        auto it = sums_.find(key);
        if (it == sums_.end())
            it = sums_.emplace(key, std::vector<Money>(static_cast<size_t>(wanted_.size()))).first;
        return it->second;
    }

    const std::map<QString, std::vector<Money>>& sums() const { return sums_; }

    Money get(const std::vector<Money>& row, const QString& field) const {
        const int i = wanted_.indexOf(field);
        return i < 0 ? Money() : row[static_cast<size_t>(i)];
    }

    Money figure(const std::vector<Money>& row, const QString& field) const {
        auto g = [&](const QString& c) { return get(row, c); };
        if (field == u"CYMoneys"_s)
            return g(u"SkMoneys"_s) - g(u"FKMoneys"_s);
        if (field == u"OnthCYMoneys"_s)
            return g(u"OnthSkMoneys"_s) - g(u"OnthFKMoneys"_s);
        if (field == u"FeeCYMoneys"_s)
            return g(u"FeeSkMoneys"_s) - g(u"FeeFKMoneys"_s);
        if (field == u"MaoliMoney"_s)
            return f::GrossProfit(g(u"SumMoneys"_s), g(u"CBSumMoney"_s));
        // Received and paid are the drawer's money already: what really moved is their difference.
        if (field == u"SFKCY"_s)
            return g(u"SkMoneys"_s) - g(u"FKMoneys"_s);
        if (field == u"CarFuzhuFee"_s)
            return g(u"YearFee"_s) + g(u"BaoxianFee"_s) + g(u"WeiBaoFee"_s) + g(u"AddYouFee"_s) + g(u"WeiZhangFee"_s)
                   + g(u"ChesunFee"_s);
        return g(field);
    }

private:
    QStringList wanted_;
    std::map<QString, std::vector<Money>> sums_;
};

const QStringList kYingyeFields = {
    u"DangqianDate"_s, u"ZulinSum"_s,     u"ZulinHYSum"_s,    u"ZulinNOSum"_s,   u"JiesuanSum"_s,   u"Daoqi"_s,
    u"SumMoneys"_s,    u"ShouYajin"_s,    u"TuiYajin"_s,      u"ShouZujin"_s,    u"YuyueSum"_s,     u"YuyueCGSum"_s,
    u"YuyueQXSum"_s,   u"ShouDingjin"_s,  u"TuiDingjin"_s,    u"QuxiaoSk"_s,     u"GuakaoSum"_s,    u"GuakaoYewu"_s,
    u"QuxiaoJiesuan"_s, u"CZMoneys"_s,    u"DKMoneys"_s,      u"DJQMoney"_s,     u"DhNumber"_s,     u"NewhySum"_s,
    u"ToushuSum"_s,    u"WeiZhangCs"_s,   u"WeiZhangFee"_s,   u"AddNumberCs"_s,  u"AddYouFee"_s,    u"WeiBaoCs"_s,
    u"WeiBaoFee"_s,    u"ShiguCs"_s,      u"ChesunFee"_s,     u"PeichanFee"_s,   u"YearCs"_s,       u"YearFee"_s,
    u"BaoxianCs"_s,    u"BaoxianFee"_s,   u"SelfCs"_s,        u"SelfFee"_s,      u"OnthSkMoneys"_s, u"OnthFKMoneys"_s,
    u"OnthCYMoneys"_s, u"FeeSkMoneys"_s,  u"FeeFKMoneys"_s,   u"FeeCYMoneys"_s,  u"SkMoneys"_s,     u"FKMoneys"_s,
    u"CYMoneys"_s};

const QStringList kLirunFields = {
    u"DangqianDate"_s, u"ZulinSum"_s,     u"SumMoneys"_s,    u"CBSumMoney"_s,   u"MaoliMoney"_s,  u"MaoliLv"_s,
    u"SkMoneys"_s,     u"FKMoneys"_s,     u"CYMoneys"_s,     u"DKMoneys"_s,     u"DJQMoney"_s,    u"SFKCY"_s,
    u"OnthSkMoneys"_s, u"OnthFKMoneys"_s, u"OnthCYMoneys"_s, u"FeeSkMoneys"_s,  u"FeeFKMoneys"_s, u"FeeCYMoneys"_s,
    u"CarFuzhuFee"_s,  u"SelfFee"_s};

ReportTable periodTable(db::Connection& conn, SummaryPeriod period, const QDate& from, const QDate& lastDay,
                        int storeId, const QString& operatorId, const QStringList& shown) {
    ReportTable t;
    t.fields = shown;
    if (!from.isValid() || !lastDay.isValid() || lastDay < from)
        return t;
    const QDate toExclusive = lastDay.addDays(1);

    // Only the figures shown, and those a shown one is derived from, are read.
    QStringList wanted;
    for (const QString& field : shown) {
        wanted << field;
        wanted += derivedParts().value(field);
    }
    wanted.removeDuplicates();
    PeriodSums sums(wanted);
    // The jurisdiction as a condition on "%1", the store column of each source.
    const reports::Sql scope = f::OperatorStores(conn, operatorId, u"%1"_s);
    for (const Source& s : periodSources(from, toExclusive)) {
        // By store, month or year the period's whole months are added up from the kept month totals
        // where a source has them (a year's are some thousand totals instead of its hundreds of
        // thousands of documents), the days before and after them from the rows.
        // By day every day is added up from the kept day figures where a source has them.
        if (period == SummaryPeriod::Day && s.keptDays) {
            sums.read(conn, period, s.keptDays(), from, toExclusive, storeId, scope);
            continue;
        }
        const f::WholeMonths whole =
            period != SummaryPeriod::Day && s.keptMonths ? f::WholeMonthsOf(from, toExclusive) : f::WholeMonths{};
        if (!whole.any()) {
            sums.read(conn, period, s, from, toExclusive, storeId, scope);
            continue;
        }
        sums.read(conn, period, s.keptMonths(), whole.from, whole.toExclusive, storeId, scope);
        for (const auto& [begin, end] : whole.rest)
            sums.read(conn, period, s, begin, end, storeId, scope);
    }

    QStringList keys = periodKeys(period, from, lastDay);
    QHash<QString, QString> names;
    if (period == SummaryPeriod::Store) {
        for (const auto& [key, row] : sums.sums()) {
            if (!key.isEmpty())
                keys << key;
        }
        std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
        db::Query q(conn, u"SELECT DepartID, DepartName FROM Department"_s);
        q.exec();
        while (q.next())
            names.insert(QString::number(q.integer(0)), q.text(1));
    }
    for (const QString& key : keys) {
        const std::vector<Money>& row = sums.rowOf(key);
        QVector<QVariant> out;
        for (const QString& field : shown) {
            switch (SummaryFieldKind(field)) {
            case SummaryKind::Text:
                out << (period == SummaryPeriod::Store ? names.value(key) : key);
                break;
            case SummaryKind::Rate:
                out << rate(f::Percent(sums.figure(row, u"MaoliMoney"_s), sums.get(row, u"SumMoneys"_s)));
                break;
            case SummaryKind::Count:
            case SummaryKind::Share:
                out << count(sums.figure(row, field));
                break;
            case SummaryKind::Money:
                out << sums.figure(row, field).toDb();
                break;
            }
        }
        t.rows << out;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Staff

// "代驾员、业务员..." from the class bits of a staff member.
QString staffClassText(qint64 bits) {
    static const std::pair<int, const char16_t*> names[] = {
        {1, u"代驾员"}, {2, u"业务员"}, {4, u"财务"}, {8, u"信息员"}, {16, u"其他"}};
    QStringList out;
    for (const auto& [bit, name] : names) {
        if (bits & bit)
            out << QString::fromUtf16(name);
    }
    return out.join(u"、"_s);
}

struct Person {
    QString code;
    QString name;
    QString department;
    QString classes;
    bool onDuty = false;
};

// The staff a person report covers (of a department, or one person), in code order.
std::vector<Person> staffOf(db::Connection& conn, int storeId, const QString& staffCode) {
    QVariantList params;
    QString sql = u"SELECT p.C_code, p.C_name, d.DepartName, p.UserClass, p.I_signed FROM DepartPeson p "
                  "LEFT JOIN Department d ON d.DepartID = p.DepartID WHERE 1 = 1"_s;
    sql += storeCondition(storeId, u"p.DepartID"_s, params);
    if (!staffCode.trimmed().isEmpty()) {
        sql += u" AND p.C_code = ?"_s;
        params << staffCode.trimmed();
    }
    sql += u" ORDER BY p.C_code"_s;
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    std::vector<Person> out;
    while (q.next())
        out.push_back({q.text(0), q.text(1), q.text(2), staffClassText(q.integer(3)), q.integer(4) == 1});
    return out;
}

const QStringList kPersonFields = {u"DepartName"_s, u"C_code"_s, u"C_name"_s, u"PensonSx"_s};

// The counts of 人员统计 in their column order.
const QStringList kRoleFields = {u"ZDNumber"_s, u"JSNumber"_s,  u"DJNumber"_s, u"YWNumber"_s,  u"YCNumber"_s,
                                 u"JYNumber"_s, u"BTNumber"_s,  u"HCNumber"_s, u"JSYNumber"_s, u"QXNumber"_s,
                                 u"TYNumber"_s, u"ZZNumber"_s,  u"DYNumber"_s, u"SHNumber"_s,  u"HFNumber"_s,
                                 u"DZNumber4"_s, u"SQNumber5"_s, u"BXNumber5"_s};

using documents::totals::StaffRole;

// The roles of 人员统计 besides the documents' (documents::totals::DocumentStaffRoles): vehicle
// records, customer movements, income and expense documents, return visits and the money ledger,
// by the role a person has in them.
const StaffRole kOtherRoles[] = {
    {u"ZDNumber", u"CarFuzhuInfo", u"InputMan", u"DanDate"},
    {u"ZDNumber", u"CustomInfo_Xf", u"InputMan", u"XFDate"},
    {u"ZDNumber", u"qtsk", u"ZDMan", u"InOutDate"},
    {u"ZDNumber", u"FinSyInfo", u"InputMan", u"SyDate"},
    {u"JSNumber", u"CarFuzhuInfo", u"JsMan", u"DanDate"},
    {u"JSNumber", u"CustomInfo_Xf", u"JsrMan", u"XFDate"},
    {u"JSNumber", u"FinSyInfo", u"SyMan", u"SyDate"},
    {u"DYNumber", u"CarFuzhuInfo", u"PrintMan", u"PrintDate"},
    {u"DYNumber", u"qtsk", u"PrintMan", u"PrintDate"},
    {u"DYNumber", u"FinSyInfo", u"PrintMan", u"PrintDate"},
    {u"SHNumber", u"CarFuzhuInfo", u"CheckMan", u"CheckDate"},
    {u"SHNumber", u"qtsk", u"CheckMan", u"CheckDate"},
    {u"HFNumber", u"CustomInfo_Hf", u"HuifangMan", u"HuifangDate"},
    {u"DZNumber4", u"FinSyInfo", u"DuizhangMan", u"DuizhangDate"},
    {u"SQNumber5", u"qtsk", u"SellMan", u"InOutDate", {u"InOutType", 2, true}},
    {u"BXNumber5", u"qtsk", u"SellMan", u"InOutDate", {u"InOutType", 3, true}},
};

// The documents and the ledger carry an index of each role's person and date
// (ix_CarRepInfo_<person>_..., ix_FinSyInfo_<person>_...); the other tables are small.
bool hasPersonDateIndexes(const StaffRole& r) {
    const QString table = QString::fromUtf16(r.table);
    return table == u"CarRepInfo"_s || table == u"FinSyInfo"_s;
}

// Counts of 人员统计 per staff code and column (kRoleFields).
using RoleCounts = QHash<QString, QHash<int, qint64>>;

int roleField(const StaffRole& r) {
    return static_cast<int>(kRoleFields.indexOf(QString::fromUtf16(r.field)));
}

// A role counted over [from, toExclusive) of its date.
struct RolePeriod {
    const StaffRole* role;
    QDate from;
    QDate toExclusive;
};

// The roles on the documents and the ledger, each counted per staff member of the store (or the
// one person) in one statement, from the index of the role's person and date, so that the engine
// counts each person's entries of the period without sorting the period's rows, whatever its
// statistics say.
void addIndexedRoleCounts(db::Connection& conn, RoleCounts& counts, const std::vector<RolePeriod>& periods, int storeId,
                          const QString& onlyStaff) {
    if (periods.empty())
        return;
    QStringList items{u"p.C_code"_s};
    QVariantList params;
    for (const RolePeriod& rp : periods) {
        const StaffRole& r = *rp.role;
        QString sub = u"(SELECT COUNT(*) FROM %1 x WHERE x.%2 = p.C_code AND x.%3 >= ? AND x.%3 < ?"_s.arg(
            QString::fromUtf16(r.table), QString::fromUtf16(r.person), QString::fromUtf16(r.date));
        if (r.kind.column)
            sub += u" AND x.%1 %2 %3"_s.arg(QString::fromUtf16(r.kind.column), r.kind.equals ? u"="_s : u"<>"_s)
                       .arg(r.kind.value);
        if (r.firstPerson)
            sub += u" AND COALESCE(x.%1, '') <> p.C_code"_s.arg(QString::fromUtf16(r.firstPerson));
        items << sub + u")"_s;
        params << dayStart(rp.from) << dayStart(rp.toExclusive);
    }
    QString sql = u"SELECT "_s + items.join(u", "_s) + u" FROM DepartPeson p WHERE 1 = 1"_s;
    sql += storeCondition(storeId, u"p.DepartID"_s, params);
    if (!onlyStaff.isEmpty()) {
        sql += u" AND p.C_code = ?"_s;
        params << onlyStaff;
    }
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    while (q.next()) {
        QHash<int, qint64>& byRole = counts[q.text(0)];
        for (size_t i = 0; i < periods.size(); ++i)
            byRole[roleField(*periods[i].role)] += q.integer(static_cast<int>(i) + 1);
    }
}

// The documents' roles of the whole months [whole.from, whole.toExclusive) from their kept counts
// (documents::totals::createRoleCounts), matched to the staff by code as the documents are.
void addKeptRoleCounts(db::Connection& conn, RoleCounts& counts, const f::WholeMonths& whole, int storeId,
                       const QString& onlyStaff) {
    QVariantList params{f::YearMonthOf(whole.from), f::YearMonthOf(whole.toExclusive)};
    QString sql = u"SELECT p.C_code, k.Role, SUM(k.Docs) FROM DepartPeson p JOIN CarRepInfoRoles k ON k.Person = "
                  "p.C_code WHERE k.CarMonth >= ? AND k.CarMonth < ?"_s;
    sql += storeCondition(storeId, u"p.DepartID"_s, params);
    if (!onlyStaff.isEmpty()) {
        sql += u" AND p.C_code = ?"_s;
        params << onlyStaff;
    }
    db::Query q(conn, sql + u" GROUP BY p.C_code, k.Role"_s);
    q.bindAll(params).exec();
    const std::vector<StaffRole>& roles = documents::totals::DocumentStaffRoles();
    while (q.next()) {
        const qint64 role = q.integer(1);
        if (role >= 0 && role < static_cast<qint64>(roles.size()))
            counts[q.text(0)][roleField(roles[static_cast<size_t>(role)])] += q.integer(2);
    }
}

// A role of a smaller table counted per person over the period by its date.
void addSmallTableRoleCounts(db::Connection& conn, RoleCounts& counts, const StaffRole& r, const QDate& from,
                             const QDate& toExclusive, const QString& onlyStaff) {
    QStringList columns{QString::fromUtf16(r.person)};
    if (r.firstPerson)
        columns << QString::fromUtf16(r.firstPerson);
    if (r.kind.column)
        columns << QString::fromUtf16(r.kind.column);
    db::Query q(conn, u"SELECT %1, COUNT(*) FROM %2 WHERE %3 >= ? AND %3 < ? GROUP BY %1"_s.arg(
                          columns.join(u", "_s), QString::fromUtf16(r.table), QString::fromUtf16(r.date)));
    q.bindAll({dayStart(from), dayStart(toExclusive)}).exec();
    while (q.next()) {
        const QString person = q.text(0).trimmed();
        if (person.isEmpty() || (!onlyStaff.isEmpty() && person != onlyStaff))
            continue;
        if (r.firstPerson && q.text(1).trimmed() == person)
            continue;
        if (r.kind.column) {
            const QVariant kind = q.value(static_cast<int>(columns.size()) - 1);
            if (kind.isNull() || (kind.toInt() == r.kind.value) != r.kind.equals)
                continue;
        }
        counts[person][roleField(r)] += q.integer(static_cast<int>(columns.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// Person shares of orders

// One branch per person slot of an order: the person, twice his share (w2: 2 whole, 1 half) and
// the result of his role's visit (f::SlotShareOf).
QString shareBranch(const f::PersonSlots& pair, bool secondSlot, const QString& result,
                    const QString& from = u"CarRepInfo a WHERE a.CarDate >= ? AND a.CarDate < ? AND "_s) {
    const f::SlotShare share = f::SlotShareOf(pair, secondSlot);
    return u"SELECT %1 AS p, %2 AS w2, CASE WHEN (a.DanjuFlags & %3) <> 0 THEN 1 ELSE 0 END AS v, "
           "TRIM(COALESCE(a.%4, '')) AS r FROM %5%6 AND %7"_s
        .arg(share.person, share.twiceShare)
        .arg(documents::server::FlagVisited)
        .arg(result, from, orders(), share.counts);
}

// The visit results in the order of their columns.
const QStringList kVisitResults = {u"非常满意"_s, u"满意"_s, u"一般"_s, u"不满意"_s, u"非常不满意"_s};
const QStringList kVisitFields = {u"FCMYNumber"_s, u"MYNumber"_s, u"YBNumber"_s, u"NMYNumber"_s, u"FCNMYNumber"_s};

// Twice the shares of the orders per person: documents, visited, then the five results.
using VisitShares = QHash<QString, QVector<qint64>>;

QVector<qint64>& sharesOf(VisitShares& shares, const QString& person) {
    QVector<qint64>& v = shares[person];
    if (v.isEmpty())
        v.fill(0, 2 + kVisitResults.size());
    return v;
}

// The roles' shares of the whole months [whole.from, whole.toExclusive) from the orders' kept visit
// totals (documents::totals::createVisitTotals).
void addKeptVisitShares(db::Connection& conn, VisitShares& shares, const f::WholeMonths& whole,
                        const std::vector<documents::totals::VisitRoleSlots>& roles, const QString& onlyStaff) {
    QStringList roleMarks;
    QVariantList params{f::YearMonthOf(whole.from), f::YearMonthOf(whole.toExclusive)};
    for (const documents::totals::VisitRoleSlots& r : roles) {
        roleMarks << u"?"_s;
        params << r.role;
    }
    QString sql = u"SELECT v.Person, v.Visited, v.Result, SUM(v.Shares) FROM CarRepInfoVisits v "
                  "WHERE v.CarMonth >= ? AND v.CarMonth < ? AND v.Role IN (%1)"_s.arg(roleMarks.join(u", "_s));
    if (!onlyStaff.isEmpty()) {
        sql += u" AND v.Person = ?"_s;
        params << onlyStaff;
    }
    db::Query q(conn, sql + u" GROUP BY v.Person, v.Visited, v.Result"_s);
    q.bindAll(params).exec();
    while (q.next()) {
        const qint64 twice = q.integer(3);
        QVector<qint64>& v = sharesOf(shares, q.text(0));
        v[0] += twice;
        if (q.integer(1) == 0)
            continue;
        v[1] += twice;
        if (const qsizetype r = kVisitResults.indexOf(q.text(2)); r >= 0)
            v[2 + r] += twice;
    }
}

// The roles' shares of the orders dated in [from, toExclusive): the orders are read once (a
// materialised set o), and each person slot counts from it.
void addOrderVisitShares(db::Connection& conn, VisitShares& shares, const QDate& from, const QDate& toExclusive,
                         const std::vector<documents::totals::VisitRoleSlots>& roles, const QString& onlyStaff) {
    QStringList branches;
    QVariantList params{dayStart(from), dayStart(toExclusive)};
    for (const QString& result : kVisitResults)
        params << result;
    for (const documents::totals::VisitRoleSlots& r : roles)
        for (bool secondSlot : {false, true})
            branches << shareBranch(r.pair, secondSlot, r.result, u"o a WHERE "_s);
    QString sql = u"WITH o AS MATERIALIZED (SELECT d.FixType, d.DanjuFlags, d.YewuMan, d.YewuMan2, d.DaijiaMan, "
                  "d.DaijiaMan2, d.YewuHuifangResult, d.HuifangEnd FROM CarRepInfo d WHERE d.CarDate >= ? AND "
                  "d.CarDate < ? AND "_s
                  + orders(u"d"_s) + u") SELECT u.p, SUM(u.w2), SUM(u.w2 * u.v)"_s;
    for (int i = 0; i < kVisitResults.size(); ++i)
        sql += u", SUM(CASE WHEN u.v = 1 AND u.r = ? THEN u.w2 ELSE 0 END)"_s;
    sql += u" FROM ("_s + branches.join(u" UNION ALL "_s) + u") u"_s;
    if (!onlyStaff.isEmpty()) {
        sql += u" WHERE u.p = ?"_s;
        params << onlyStaff;
    }
    sql += u" GROUP BY u.p"_s;
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    while (q.next()) {
        QVector<qint64>& v = sharesOf(shares, q.text(0));
        for (int i = 0; i < v.size(); ++i)
            v[i] += q.integer(i + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Vehicles

const QStringList kCarCounts = {u"YuyueCs"_s, u"ZulinCs"_s, u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s,
                                u"UsCarNumber"_s};

// The vehicle report's record fields and the figures they show.
const std::pair<const char16_t*, const char16_t*> kCarRecordFields[] = {
    {u"SelfCs", u"SelfCs"},         {u"SelfFee", u"SelfFee"},     {u"YearCs", u"YearCs"},
    {u"YearFee", u"YearFee"},       {u"BaoxianCs", u"BaoxianCs"}, {u"BaoxianFee", u"BaoxianFee"},
    {u"WBCs", u"WeiBaoCs"},         {u"WBFee", u"WeiBaoFee"},     {u"AddCs", u"AddCs"},
    {u"AddNumber", u"AddNumberCs"}, {u"AddYouFee", u"AddYouFee"}, {u"WzCs", u"WeiZhangCs"},
    {u"WzFee", u"WeiZhangFee"},     {u"SgCs", u"ShiguCs"},        {u"ChesunFee", u"ChesunFee"},
    {u"PeichanFee", u"PeichanFee"}};

} // namespace

SummaryKind SummaryFieldKind(const QString& field) {
    static const QSet<QString> texts = {u"DangqianDate"_s, u"DepartName"_s, u"C_code"_s,  u"C_name"_s,
                                        u"PensonSx"_s,     u"CarTypeName"_s, u"CarCPH"_s, u"CarName"_s,
                                        u"CarYanse"_s,     u"YewuName"_s,   u"DaijiaName"_s, u"OntherCaption1"_s,
                                        u"OntherCaption2"_s};
    static const QSet<QString> rates = {u"MaoliLv"_s, u"HuifangLv"_s, u"ManyiLv"_s, u"NoManyiLv"_s};
    static const QSet<QString> shares = {u"DanjuNumber"_s, u"HuifangNumber"_s, u"NoHuifangNumber"_s, u"FCMYNumber"_s,
                                         u"MYNumber"_s,    u"YBNumber"_s,      u"NMYNumber"_s,       u"FCNMYNumber"_s};
    static const QSet<QString> amounts = {
        u"SumMoneys"_s,   u"ShouYajin"_s,    u"TuiYajin"_s,     u"ShouZujin"_s,    u"ShouDingjin"_s, u"TuiDingjin"_s,
        u"QuxiaoSk"_s,    u"QuxiaoJiesuan"_s, u"CZMoneys"_s,    u"DKMoneys"_s,     u"DJQMoney"_s,    u"WeiZhangFee"_s,
        u"AddNumberCs"_s, u"AddYouFee"_s,    u"WeiBaoFee"_s,    u"ChesunFee"_s,    u"PeichanFee"_s,  u"YearFee"_s,
        u"BaoxianFee"_s,  u"SelfFee"_s,      u"OnthSkMoneys"_s, u"OnthFKMoneys"_s, u"OnthCYMoneys"_s, u"FeeSkMoneys"_s,
        u"FeeFKMoneys"_s, u"FeeCYMoneys"_s,  u"SkMoneys"_s,     u"FKMoneys"_s,     u"CYMoneys"_s,    u"CBSumMoney"_s,
        u"MaoliMoney"_s,  u"SFKCY"_s,        u"CarFuzhuFee"_s,  u"WBFee"_s,        u"AddNumber"_s,   u"WzFee"_s,
        u"OntherNote1"_s, u"OntherNote2"_s};
    if (texts.contains(field))
        return SummaryKind::Text;
    if (rates.contains(field))
        return SummaryKind::Rate;
    if (shares.contains(field))
        return SummaryKind::Share;
    if (amounts.contains(field))
        return SummaryKind::Money;
    return SummaryKind::Count;
}

// ---------------------------------------------------------------------------------------------
// Revenue and profit

ReportTable YingyeSum(db::Connection& conn, SummaryPeriod period, const QDate& from, const QDate& lastDay,
                      int storeId, const QString& operatorId) {
    return periodTable(conn, period, from, lastDay, storeId, operatorId, kYingyeFields);
}

ReportTable P_RepSearch_YingyeDaySum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                     const QString& operatorId) {
    return YingyeSum(conn, SummaryPeriod::Day, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_YingyeMonthSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                       const QString& operatorId) {
    return YingyeSum(conn, SummaryPeriod::Month, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_YingyeYearSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                      const QString& operatorId) {
    return YingyeSum(conn, SummaryPeriod::Year, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_YingyeDepartIDSum(db::Connection& conn, const QDate& from, const QDate& lastDay,
                                          int storeId, const QString& operatorId) {
    return YingyeSum(conn, SummaryPeriod::Store, from, lastDay, storeId, operatorId);
}

ReportTable LirunSum(db::Connection& conn, SummaryPeriod period, const QDate& from, const QDate& lastDay,
                     int storeId, const QString& operatorId) {
    return periodTable(conn, period, from, lastDay, storeId, operatorId, kLirunFields);
}

ReportTable P_RepSearch_LirunDaySum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                    const QString& operatorId) {
    return LirunSum(conn, SummaryPeriod::Day, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_LirunMonthSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                      const QString& operatorId) {
    return LirunSum(conn, SummaryPeriod::Month, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_LirunYearSum(db::Connection& conn, const QDate& from, const QDate& lastDay, int storeId,
                                     const QString& operatorId) {
    return LirunSum(conn, SummaryPeriod::Year, from, lastDay, storeId, operatorId);
}

ReportTable P_RepSearch_LirunDepartIDSum(db::Connection& conn, const QDate& from, const QDate& lastDay,
                                         int storeId, const QString& operatorId) {
    return LirunSum(conn, SummaryPeriod::Store, from, lastDay, storeId, operatorId);
}

// ---------------------------------------------------------------------------------------------
// Staff activity

ReportTable P_RepSearch_Penson(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                               const QString& staffCode, RoleCounting counting) {
    ReportTable t;
    t.fields = kPersonFields + kRoleFields + QStringList{u"SumNumber"_s};
    const std::vector<Person> staff = staffOf(conn, storeId, staffCode);
    if (staff.empty() || !from.isValid() || !toExclusive.isValid())
        return t;

    const QString onlyStaff = staffCode.trimmed();
    RoleCounts counts;
    // The documents' roles: the period's whole months from their kept counts, the rest (the part
    // months at either end) from the documents; the ledger's over the period from the ledger.
    std::vector<std::pair<QDate, QDate>> documentPeriods{{from, toExclusive}};
    if (counting == RoleCounting::KeptCounts) {
        const f::WholeMonths whole = f::WholeMonthsOf(from, toExclusive);
        if (whole.any()) {
            addKeptRoleCounts(conn, counts, whole, storeId, onlyStaff);
            documentPeriods = whole.rest;
        }
    }
    std::vector<RolePeriod> indexed;
    for (const StaffRole& r : documents::totals::DocumentStaffRoles())
        for (const auto& [begin, end] : documentPeriods)
            indexed.push_back({&r, begin, end});
    for (const StaffRole& r : kOtherRoles)
        if (hasPersonDateIndexes(r))
            indexed.push_back({&r, from, toExclusive});
    addIndexedRoleCounts(conn, counts, indexed, storeId, onlyStaff);
    for (const StaffRole& r : kOtherRoles)
        if (!hasPersonDateIndexes(r))
            addSmallTableRoleCounts(conn, counts, r, from, toExclusive, onlyStaff);

    for (const Person& p : staff) {
        const QHash<int, qint64> byRole = counts.value(p.code);
        qint64 total = 0;
        for (const qint64 n : byRole)
            total += n;
        if (!p.onDuty && total == 0)
            continue;
        QVector<QVariant> row{p.department, p.code, p.name, p.classes};
        for (int i = 0; i < kRoleFields.size(); ++i)
            row << byRole.value(i);
        row << total;
        t.rows << row;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Return visits

ReportTable P_RepSearch_Huifang(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                                const QString& staffCode, int roleMode) {
    ReportTable t;
    t.fields = kPersonFields
               + QStringList{u"DanjuNumber"_s, u"HuifangNumber"_s, u"NoHuifangNumber"_s, u"HuifangLv"_s}
               + kVisitFields + QStringList{u"ManyiLv"_s, u"NoManyiLv"_s};
    if (!from.isValid() || !toExclusive.isValid())
        return t;

    const QString onlyStaff = staffCode.trimmed();
    std::vector<documents::totals::VisitRoleSlots> roles;
    for (const documents::totals::VisitRoleSlots& r : documents::totals::VisitRoles())
        if (roleMode != (r.role == documents::totals::VisitSalesman ? HuifangDriversOnly : HuifangSalesmenOnly))
            roles.push_back(r);
    // The period's whole months from the orders' kept visit totals; the rest from the orders.
    VisitShares shares;
    const f::WholeMonths whole = f::WholeMonthsOf(from, toExclusive);
    if (whole.any())
        addKeptVisitShares(conn, shares, whole, roles, onlyStaff);
    for (const auto& [begin, end] : whole.any() ? whole.rest : std::vector{std::pair{from, toExclusive}})
        addOrderVisitShares(conn, shares, begin, end, roles, onlyStaff);

    for (const Person& p : staffOf(conn, storeId, staffCode)) {
        const auto it = shares.constFind(p.code);
        if (it == shares.constEnd() || it->at(0) == 0)
            continue;
        const QVector<qint64>& v = *it;
        const double documents = v[0] / 2.0;
        const double visited = v[1] / 2.0;
        QVector<QVariant> row{p.department, p.code, p.name, p.classes, documents, visited, documents - visited,
                              rate(f::Percent(visited, documents))};
        for (int i = 0; i < 5; ++i)
            row << v[2 + i] / 2.0;
        row << rate(f::Percent((v[2] + v[3]) / 2.0, visited)) << rate(f::Percent((v[5] + v[6]) / 2.0, visited));
        t.rows << row;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Vehicles

ReportTable P_RepSearch_CarSum(db::Connection& conn, const QDate& from, const QDate& toExclusive, int storeId,
                               const QString& plate, const QString& carName, const QString& colour, int carType,
                               int fuelType, const QString& operatorId, CarSumSource source) {
    ReportTable t;
    t.fields = QStringList{u"DepartName"_s, u"CarTypeName"_s, u"CarCPH"_s, u"CarName"_s, u"CarYanse"_s} + kCarCounts
               + QStringList{u"SumMoneys"_s, u"CBSumMoney"_s, u"MaoliMoney"_s, u"MaoliLv"_s};
    for (const auto& [field, figure] : kCarRecordFields)
        t.fields << QString::fromUtf16(field);
    if (!from.isValid() || !toExclusive.isValid())
        return t;

    // The cars, in plate order.
    reports::Sql cars{u"SELECT a.CarCPH, d.DepartName, ty.SBValues, a.CarName, a.CarYanse FROM CarListInfo a "
                "LEFT JOIN Department d ON d.DepartID = a.DepartID "
                "LEFT JOIN SBItemValue ty ON ty.ItemID = 4 AND ty.ValueOrder = a.CarType WHERE 1 = 1"_s,
                {}};
    cars.sql += storeCondition(storeId, u"a.DepartID"_s, cars.params);
    cars += f::OperatorStores(conn, operatorId, u"a.DepartID"_s);
    cars += f::Contains(u"a.CarCPH"_s, plate);
    cars += f::Contains(u"a.CarName"_s, carName);
    cars += f::Equals(u"a.CarYanse"_s, colour);
    if (carType != -1) {
        cars.sql += u" AND a.CarType = ?"_s;
        cars.params << carType;
    }
    if (fuelType != -1) {
        cars.sql += u" AND a.RanyouType = ?"_s;
        cars.params << fuelType;
    }
    cars.sql += u" ORDER BY a.CarCPH"_s;

    // Per plate over the period: documents by date, settled orders, vehicle records; grouped over
    // every car, then taken for the listed ones. A plate matches as written (the documents without
    // one are grouped under the empty plate).
    QStringList names = kCarCounts + QStringList{u"SumMoneys"_s, u"CBSumMoney"_s};
    for (const auto& [field, figure] : kCarRecordFields)
        names << QString::fromUtf16(figure);
    QHash<QString, std::vector<Money>> figures;
    auto adder = [&](const QVector<f::Figure>& figs) {
        return [&figures, &names, figs](const db::Query& q) {
            auto it = figures.find(q.text(0));
            if (it == figures.end())
                it = figures.insert(q.text(0), std::vector<Money>(static_cast<size_t>(names.size())));
            for (int i = 0; i < figs.size(); ++i)
                (*it)[static_cast<size_t>(names.indexOf(figs[i].field))] += q.money(i + 1).value_or(Money());
        };
    };
    auto readGrouped = [&](const QString& from_, const QString& plateColumn, const QVector<f::Figure>& figs,
                           const reports::Sql& where) {
        f::ForEachGroupSums(conn, from_, {plateColumn}, figs, where, adder(figs));
    };
    auto where = [&](const QString& date, const QString& more, const QDate& begin, const QDate& end) {
        reports::Sql w{u"1 = 1"_s + more, {}};
        w += f::InPeriod(date, begin, end);
        return w;
    };
    // The documents dated, and the orders settled, in [begin, end).
    auto readDocuments = [&](const QDate& begin, const QDate& end) {
        const QVector<f::Figure> documentCounts{sumWhen(u"YuyueCs"_s, f::Reservations() + u" AND "_s + f::NotVoid()),
                                                sumWhen(u"ZulinCs"_s, orders())};
        if (conn.isSqlite()) {
            // Each car's documents of the period are one range of the cars' report index, summed as
            // it gives them instead of sorting the period's documents by plate; those without a
            // plate are the range at its start.
            f::ForEachGroupSumsAlongIndex(conn, u"CarRepInfo"_s, u"a"_s, documents::server::kCarReportsIndex, u"CarCPH"_s,
                                          documentCounts, where(u"a.CarDate"_s, {}, begin, end), adder(documentCounts));
            readGrouped(u"CarRepInfo a INDEXED BY "_s + documents::server::kCarReportsIndex, u"a.CarCPH"_s, documentCounts,
                        where(u"a.CarDate"_s, u" AND a.CarCPH IS NULL"_s, begin, end));
        } else {
            readGrouped(u"CarRepInfo a"_s, u"a.CarCPH"_s, documentCounts, where(u"a.CarDate"_s, {}, begin, end));
        }
        readGrouped(u"CarRepInfo a"_s, u"a.CarCPH"_s,
                    {{u"UsCarDay"_s, u"COALESCE(a.UsCarDay, 0)"_s},
                     {u"UsCarHour"_s, u"COALESCE(a.UsCarHour, 0)"_s},
                     {u"UsCarMinute"_s, u"COALESCE(a.UsCarMinute, 0)"_s},
                     {u"UsCarNumber"_s, u"COALESCE(a.UsCarNumber, 0)"_s},
                     {u"SumMoneys"_s, u"COALESCE(a.SumMoneys, 0)"_s},
                     {u"CBSumMoney"_s, u"COALESCE(a.CBSumMoney, 0)"_s}},
                    where(u"a.JiesuanDate"_s, u" AND "_s + orders(), begin, end));
    };
    // The whole months from the cars' kept totals, each of whose sums is the figure of its name
    // above; the part months at either end from the documents.
    const f::WholeMonths whole = source == CarSumSource::KeptMonths ? f::WholeMonthsOf(from, toExclusive) : f::WholeMonths{};
    if (whole.any()) {
        QVector<f::Figure> kept;
        for (const QString& c : documents::totals::CarTotalSums())
            kept << f::Figure{c, u"t."_s + c};
        f::ForEachGroupSums(conn, u"CarRepInfoCarMonth t"_s, {u"t.CarCPH"_s}, kept,
                            {u"t.CarMonth >= ? AND t.CarMonth < ?"_s,
                             {f::YearMonthOf(whole.from), f::YearMonthOf(whole.toExclusive)}},
                            adder(kept));
    }
    for (const auto& [begin, end] : whole.any() ? whole.rest : std::vector{std::pair{from, toExclusive}})
        readDocuments(begin, end);
    for (const Source& s : {vehicleRecordsByRecordDate(), vehicleRecordsByBegin()})
        readGrouped(s.from, u"b.CarCPH"_s, s.figures, where(s.date, s.where, from, toExclusive));

    auto rowOf = [&](const std::vector<Money>& v, QVector<QVariant> head) {
        auto g = [&](const QString& n) { return v[static_cast<size_t>(names.indexOf(n))]; };
        for (const QString& c : kCarCounts)
            head << count(g(c));
        const Money receivable = g(u"SumMoneys"_s);
        const Money cost = g(u"CBSumMoney"_s);
        const Money profit = f::GrossProfit(receivable, cost);
        head << receivable.toDb() << cost.toDb() << profit.toDb() << rate(f::Percent(profit, receivable));
        for (const auto& [field, figure] : kCarRecordFields) {
            const Money m = g(QString::fromUtf16(figure));
            head << (SummaryFieldKind(QString::fromUtf16(field)) == SummaryKind::Money ? m.toDb() : count(m));
        }
        return head;
    };
    const std::vector<Money> none(static_cast<size_t>(names.size()));
    std::vector<Money> total(static_cast<size_t>(names.size()));
    db::Query q(conn, cars.sql);
    q.bindAll(cars.params).exec();
    while (q.next()) {
        const auto it = figures.constFind(q.text(0));
        const std::vector<Money>& v = it == figures.constEnd() ? none : *it;
        for (size_t i = 0; i < v.size(); ++i)
            total[i] += v[i];
        t.rows << rowOf(v, {q.text(1), q.text(2), q.text(0), q.text(3), q.text(4)});
    }
    t.rows << rowOf(total, {u"合计"_s, QString(), QString(), QString(), QString()});
    return t;
}

// ---------------------------------------------------------------------------------------------
// Daily overview

ReportTable P_RepSearch_DaySum(db::Connection& conn, const QDate& day, const QString& operatorId) {
    QStringList dayFields = kYingyeFields;
    dayFields.removeOne(u"DangqianDate"_s);
    dayFields.removeOne(u"SumMoneys"_s);
    dayFields.removeOne(u"OnthCYMoneys"_s);
    const QDate d = day.isValid() ? day : db::localToday();
    ReportTable t = periodTable(conn, SummaryPeriod::Day, d, d, -1, operatorId, dayFields);
    QVector<QVariant> row = t.rows.value(0);
    const reports::Sql scope = f::OperatorStores(conn, operatorId, u"a.DepartID"_s);
    const QVariant start = dayStart(d);
    const QVariant end = dayStart(d.addDays(1));

    // A past day as it stood at its end: the orders handed back after it were still out then, and
    // those due that day were still due (for today there are none yet).
    qint64 outAfterTheDay = 0;
    {
        QVariantList params{end, start, end, end};
        params += scope.params;
        db::Query q(conn, u"SELECT COUNT(CASE WHEN a.CarBeginDate < ? THEN 1 END), "
                          "COUNT(CASE WHEN COALESCE(a.XuzuEndDate, a.CarEndDate) >= ? "
                          "AND COALESCE(a.XuzuEndDate, a.CarEndDate) < ? THEN 1 END) "
                          "FROM CarRepInfo a WHERE a.HuanCarDate >= ? AND "_s
                              + orders() + scope.sql);
        q.bindAll(params).exec();
        if (q.next()) {
            outAfterTheDay = q.integer(0);
            if (const int due = t.column(u"Daoqi"_s); due >= 0)
                row[due] = row.value(due).toLongLong() + q.integer(1);
        }
    }
    // Cars out at the end of the day: orders that began before it and were not handed back by then.
    {
        QVariantList params{end};
        params += scope.params;
        t.fields << u"ZulinZhong"_s;
        row << conn.scalar(u"SELECT COUNT(*) FROM CarRepInfo a WHERE likelihood(a.HuanCarDate IS NULL, 0.9) "
                           "AND a.CarBeginDate < ? AND "_s
                               + orders() + scope.sql,
                           params)
                       .toLongLong()
                   + outAfterTheDay;
    }
    // The leading store by the day's new orders, then by its id.
    {
        QVariantList params{start, end};
        params += scope.params;
        t.fields << u"DepartName"_s;
        row << conn.scalar(u"SELECT MIN(d.DepartName) FROM CarRepInfo a JOIN Department d ON d.DepartID = a.DepartID "
                           "WHERE a.CarDate >= ? AND a.CarDate < ? AND "_s
                               + orders() + scope.sql
                               + u" GROUP BY a.DepartID ORDER BY COUNT(*) DESC, a.DepartID LIMIT 1"_s,
                           params)
                   .toString();
    }
    // The leading salesman and driver by their shares of the day's new orders.
    for (const auto& [field, personSlots] :
         {std::pair{u"YewuName"_s, f::SalesmanSlots()}, std::pair{u"DaijiaName"_s, f::DriverSlots()}}) {
        QVariantList params;
        QStringList branches;
        for (bool secondSlot : {false, true}) {
            branches << shareBranch(personSlots, secondSlot, u"Notes"_s) + scope.sql;
            params << start << end;
            params += scope.params;
        }
        t.fields << field;
        row << conn.scalar(u"SELECT MIN(COALESCE(p.C_name, u.p)) FROM ("_s + branches.join(u" UNION ALL "_s)
                               + u") u LEFT JOIN DepartPeson p ON p.C_code = u.p GROUP BY u.p "
                                 "ORDER BY SUM(u.w2) DESC, u.p LIMIT 1"_s,
                           params)
                   .toString();
    }
    // Two reserved figures whose captions travel with them.
    for (int i = 1; i <= 2; ++i) {
        t.fields << u"OntherNote%1"_s.arg(i) << u"OntherCaption%1"_s.arg(i);
        row << Money().toDb() << u"暂时预留"_s;
    }
    t.rows = {row};
    return t;
}

// ---------------------------------------------------------------------------------------------
// Statistics

namespace {

// The statistics of each source's day; returns the tables they were made on.
QStringList makePeriodStatistics(db::Connection& conn) {
    QStringList tables;
    const QDate any(2000, 1, 1);
    for (const Source& s : periodSources(any, any)) {
        // "CarRepInfo a": the table and its alias, which the statistics' expression goes without.
        const QString table = s.from.section(u' ', 0, 0);
        // An older database upgraded step by step gets a source's table at a later step, and its
        // statistics with it.
        if (!db::SchemaRunner::tableExists(conn, table))
            continue;
        const QString alias = s.from.section(u' ', 1, 1);
        QString date = s.date;
        date.replace(alias + u"."_s, QString());
        conn.execScript(u"CREATE STATISTICS IF NOT EXISTS %1 ON (%2) FROM %3"_s.arg(s.dayStatistics, dayKey(date), table));
        if (!tables.contains(table))
            tables << table;
    }
    return tables;
}

} // namespace

void createPeriodStatistics(db::Connection& conn) {
    if (conn.dialect() == db::Dialect::Postgres)
        makePeriodStatistics(conn);
}

void upgradeToLedgerDayStatistics(db::Connection& conn) {
    if (conn.dialect() != db::Dialect::Postgres)
        return;
    makePeriodStatistics(conn);
    // The reports no longer group the ledger's own rows by day.
    conn.execScript(u"DROP STATISTICS IF EXISTS st_FinSyInfo_Day"_s);
    conn.execScript(u"ANALYZE FinSyInfoDay"_s);
}

void upgradeToPeriodStatistics(db::Connection& conn) {
    if (conn.dialect() != db::Dialect::Postgres)
        return;
    // The statistics are filled by the next ANALYZE: now, so that the reports read them at once.
    conn.execScript(u"ANALYZE "_s + makePeriodStatistics(conn).join(u", "_s));
}

// ---------------------------------------------------------------------------------------------
// Registration

void registerSummaryProcedures(db::ProcRegistry& registry) {
    using Period = ReportTable (*)(db::Connection&, const QDate&, const QDate&, int, const QString&);
    const std::pair<const char16_t*, Period> periodProcedures[] = {
        {u"P_RepSearch_YingyeDaySum", &P_RepSearch_YingyeDaySum},
        {u"P_RepSearch_YingyeMonthSum", &P_RepSearch_YingyeMonthSum},
        {u"P_RepSearch_YingyeYearSum", &P_RepSearch_YingyeYearSum},
        {u"P_RepSearch_YingyeDepartIDSum", &P_RepSearch_YingyeDepartIDSum},
        {u"P_RepSearch_LirunDaySum", &P_RepSearch_LirunDaySum},
        {u"P_RepSearch_LirunMonthSum", &P_RepSearch_LirunMonthSum},
        {u"P_RepSearch_LirunYearSum", &P_RepSearch_LirunYearSum},
        {u"P_RepSearch_LirunDepartIDSum", &P_RepSearch_LirunDepartIDSum},
    };
    // @EndDate is the last day of the period itself.
    for (const auto& period : periodProcedures) {
        const auto proc = period.second;
        registry.add(QString::fromUtf16(period.first), params({"@BeginDate", "@EndDate", "@DepartID", "@UserID"}),
                     [proc](db::ProcCall& c) {
                         c.setReturn(QVariant::fromValue(proc(c.conn(), dateAt(c, 1), dateAt(c, 2), intAt(c, 3), c.text(4))));
                     });
    }
    // @EndDate is the day after the last day; @C_code NULL: every person.
    registry.add(u"P_RepSearch_Penson"_s, params({"@BeginDate", "@EndDate", "@DepartID", "@C_code"}), [](db::ProcCall& c) {
        c.setReturn(QVariant::fromValue(P_RepSearch_Penson(c.conn(), dateAt(c, 1), dateAt(c, 2), intAt(c, 3), c.text(4))));
    });
    registry.add(u"P_RepSearch_Huifang"_s, params({"@BeginDate", "@EndDate", "@DepartID", "@C_code", "@PensonSx"}),
                 [](db::ProcCall& c) {
                     c.setReturn(QVariant::fromValue(P_RepSearch_Huifang(c.conn(), dateAt(c, 1), dateAt(c, 2),
                                                                         intAt(c, 3), c.text(4), intAt(c, 5))));
                 });
    registry.add(u"P_RepSearch_CarSum"_s,
                 params({"@BeginDate", "@EndDate", "@DepartID", "@CarCPH", "@CarName", "@CarYanse", "@CarType",
                         "@RanyouType", "@UserID"}),
                 [](db::ProcCall& c) {
                     c.setReturn(QVariant::fromValue(P_RepSearch_CarSum(c.conn(), dateAt(c, 1), dateAt(c, 2),
                                                                        intAt(c, 3), c.text(4), c.text(5), c.text(6),
                                                                        intAt(c, 7), intAt(c, 8), c.text(9))));
                 });
    registry.add(u"P_RepSearch_DaySum"_s, params({"@DayDate", "@UserID"}), [](db::ProcCall& c) {
        c.setReturn(QVariant::fromValue(P_RepSearch_DaySum(c.conn(), dateAt(c, 1), c.text(2))));
    });
}

} // namespace reports::server
