#include "BenchData.h"
#include "BulkInsert.h"

#include "app/BulkLoad.h"
#include "app/ServerCatalog.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ServerSettingsText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

QTextStream& out() {
    static QTextStream s(stderr);
    return s;
}

const db::ServerSettingsText& benchServer() {
    static const db::ServerSettingsText server(qEnvironmentVariable("DORVANE_BENCH_PG"));
    return server;
}

db::ConnectionSettings pgSettings(const QString& name) {
    return benchServer().forDatabase(name);
}

QVariant dt(const QDateTime& d) {
    return db::dateTimeToDb(d);
}

QVariant money(qint64 cents) {
    return Money::fromRaw(cents * 100).toDb();
}

const char16_t* const kSurnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵", u"吴", u"周",
                                     u"徐", u"孙", u"马", u"朱", u"胡", u"郭", u"何", u"林", u"罗", u"高"};
const char16_t* const kGiven[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋",
                                  u"勇", u"艳", u"杰", u"娟", u"涛", u"明", u"超", u"秀英", u"华", u"平"};
const char16_t* const kCars[] = {u"比亚迪秦PLUS", u"比亚迪汉EV", u"特斯拉Model 3", u"蔚来ES6", u"小鹏P7",
                                 u"理想L7", u"广汽埃安S", u"五菱宏光MINI", u"荣威Ei5", u"北汽EU5"};
const char16_t* const kColours[] = {u"白色", u"黑色", u"银色", u"蓝色", u"红色", u"灰色"};
const char16_t* const kModes[] = {u"按天短租", u"按天短租", u"按天短租", u"按天中租", u"按天长租", u"按时", u"按分", u"按次"};

// A weighted pick: index i with probability weight[i] / sum (cumulative weights, binary search).
class WeightedPick {
public:
    explicit WeightedPick(const std::vector<double>& weights) {
        double sum = 0;
        for (double w : weights)
            cumulative_.push_back(sum += w);
    }
    int operator()(std::mt19937_64& rng) const {
        const double at = std::uniform_real_distribution<double>(0, cumulative_.back())(rng);
        return static_cast<int>(std::upper_bound(cumulative_.begin(), cumulative_.end(), at) - cumulative_.begin());
    }

private:
    std::vector<double> cumulative_;
};

// Zipf-like weights 1/(i+1)^s: a few large, many small.
std::vector<double> zipfWeights(int n, double s) {
    std::vector<double> w(n);
    for (int i = 0; i < n; ++i)
        w[i] = 1.0 / std::pow(i + 1, s);
    return w;
}

// How busy a day is: the business grows by 35 % a year, weekends take 70 % more rentals, and the
// Spring Festival and National Day weeks double them.
double dayWeight(const QDate& first, const QDate& date) {
    double w = std::pow(1.35, first.daysTo(date) / 365.0);
    if (date.dayOfWeek() >= 6)
        w *= 1.7;
    if ((date.month() == 10 && date.day() <= 7) || (date.month() == 2 && date.day() >= 5 && date.day() <= 15))
        w *= 2.0;
    return w;
}

// Deposit receipts and refunds until the ledger holds `rows` rows (fillLedger), in the caller's
// bulk load.
qint64 addLedgerRows(db::Connection& conn, qint64 rows);

} // namespace

QString customerMobile(int customer) {
    return u"13%1"_s.arg(100000000 + customer * 7919 % 899999999, 9, 10, QLatin1Char('0'));
}

QString carPlate(int car) {
    return u"粤B%1"_s.arg(10000 + car * 37 % 89999, 5, 10, QLatin1Char('0')) + QChar(u'D');
}

void generateCompany(db::Connection& conn, qint64 documents) {
    std::mt19937_64 rng(20200306);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    auto name = [&] {
        return QString::fromUtf16(kSurnames[pick(20)]) + QString::fromUtf16(kGiven[pick(20)])
             + (chance(40) ? QString::fromUtf16(kGiven[pick(20)]) : QString());
    };
    QElapsedTimer timer;
    timer.start();
    // The whole company is written in one transaction: with SQLite's usual page cache the pages of
    // its many indexes are written out to the log and read back again and again.
    if (conn.isSqlite())
        conn.execScript(u"PRAGMA cache_size=-2097152"_s);
    SeedTransaction tx(conn);
    app::BulkLoad load(conn);

    constexpr int kStores = 20;
    constexpr int kStaff = 200;
    constexpr int kCarCount = 1500;
    constexpr int kCustomers = 60000;
    {
        BulkInsert stores(conn, u"Department"_s, {u"DepartID"_s, u"DepartCode"_s, u"DepartName"_s, u"DepartFlag"_s, u"ParentID"_s});
        for (int i = 1; i <= kStores; ++i)
            stores.add({i, u"MD%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"第%1门店"_s.arg(i), 0, 0});
    }
    {
        BulkInsert staff(conn, u"DepartPeson"_s, {u"C_code"_s, u"DepartID"_s, u"C_name"_s, u"I_signed"_s, u"UserClass"_s});
        for (int i = 1; i <= kStaff; ++i)
            staff.add({u"%1"_s.arg(1000 + i), 1 + i % kStores, name(), i % 17 == 0 ? 0 : 1, 1 << (i % 5)});
    }
    QStringList plates;
    {
        BulkInsert cars(conn, u"CarListInfo"_s, {u"CarCPH"_s, u"CarName"_s, u"CarYanse"_s, u"DepartID"_s, u"CarPmtype"_s,
                                                 u"DuanzuMoneys"_s, u"YajinMoneys"_s});
        for (int i = 0; i < kCarCount; ++i) {
            const QString plate = carPlate(i);
            plates << plate;
            cars.add({plate, QString::fromUtf16(kCars[i % 10]), QString::fromUtf16(kColours[i % 6]), 1 + i % kStores,
                      i % 3 ? u"轿车"_s : u"SUV"_s, money(18000 + (i % 10) * 2000), money(300000)});
        }
    }
    QStringList customerNames;
    {
        BulkInsert customers(conn, u"CustomInfo"_s, {u"CustomCode"_s, u"CustomName"_s, u"CustomType"_s, u"CustomTel"_s,
                                                      u"DepartID"_s, u"Zhengjian"_s, u"ZhengjianCode"_s});
        for (int i = 0; i < kCustomers; ++i) {
            const QString n = name();
            customerNames << n;
            customers.add({u"KH%1"_s.arg(i + 1, 6, 10, QLatin1Char('0')), n, 1 + i % 3,
                           customerMobile(i), 1 + i % kStores,
                           u"身份证"_s, u"4403%1"_s.arg(10000000000000LL + i * 104729LL)});
        }
    }
    // The people who brought customers in (介绍人), a few of them many.
    QStringList introducers;
    for (int i = 0; i < 300; ++i)
        introducers << name();
    out() << "  stores, staff, cars, customers: " << timer.elapsed() / 1000.0 << " s\n";
    out().flush();

    // Stores and customers of very different sizes: the head office rents out ten times what a
    // small store does; a few company customers rent hundreds of times, most people once or twice.
    const WeightedPick storePick(zipfWeights(kStores, 0.8));
    const WeightedPick customerPick(zipfWeights(kCustomers, 0.9));
    const WeightedPick introducerPick(zipfWeights(int(introducers.size()), 1.0));
    const QStringList docColumns = {
        u"CarCode"_s, u"FixType"_s, u"CarDate"_s, u"DepartID"_s, u"InputMan"_s, u"YdCarCode"_s, u"DanjuFlags"_s,
        u"CheckMan"_s, u"CheckDate"_s, u"PrintMan"_s, u"PrintDate"_s, u"PrintNum"_s, u"CustomCode"_s, u"UserType"_s,
        u"UserName"_s, u"MobilePhone"_s, u"UserTele"_s, u"UserAddress"_s, u"ZhengjianType"_s, u"ZhengjianCode"_s, u"InfoCome"_s,
        u"Yongtu"_s, u"CarCPH"_s, u"CarPmtype"_s, u"CarName"_s, u"CarYanse"_s, u"RanyouType"_s, u"QixianType"_s,
        u"CarBeginDate"_s, u"CarEndDate"_s, u"CarDayPrice"_s, u"ZujinMoneys"_s, u"YajinMoneys"_s, u"YjYajinMoneys"_s,
        u"KDSumMoney"_s, u"YewuMan"_s, u"JSMan"_s, u"Notes"_s, u"QucheDate"_s, u"FacheLichen"_s, u"DqYouliang"_s,
        u"YancheMan"_s, u"XuzuDate"_s, u"XuzuEndDate"_s, u"ZujinXZMoneys"_s, u"HuanCarDate"_s, u"HuanCarMan"_s,
        u"HuanCarLichen"_s, u"HuanCarYoubiao"_s, u"JiesuanDate"_s, u"JiesuanMan"_s, u"ZujinSJMoneys"_s,
        u"DaijiaMoney"_s, u"SumMoneys"_s, u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s,
        u"EndHuifangDate"_s, u"EndHuifangMan"_s, u"YewuMan2"_s, u"DaijiaMan"_s, u"UsCarDay"_s, u"CBSumMoney"_s,
        u"JieshaoPenson"_s};
    const QStringList ledgerColumns = {u"DanJucode"_s, u"SyInout"_s, u"SyType"_s, u"FixNum"_s, u"CarCode"_s,
                                       u"CustomCode"_s, u"UserName"_s, u"DepartID"_s, u"SyMan"_s, u"InputMan"_s,
                                       u"InputDate"_s, u"SyDate"_s, u"SumMoneys"_s, u"CashMoney"_s, u"ComeNote"_s};
    BulkInsert docs(conn, u"CarRepInfo"_s, docColumns, 150);
    BulkInsert ledger(conn, u"FinSyInfo"_s, ledgerColumns, 300);

    // Five years of documents in the order they were written, more each year and at weekends:
    // about 70 % time-share rentals, 20 % reservations, 7 % long-term orders, 3 % affiliation
    // contracts.
    const QDate first(2020, 1, 1);
    const int days = static_cast<int>(first.daysTo(firstDayAfterGeneratedYears()));
    std::vector<double> untilDay(days);
    double weightSum = 0;
    for (int day = 0; day < days; ++day)
        untilDay[day] = weightSum += dayWeight(first, first.addDays(day));
    const QDateTime now(firstDayAfterGeneratedYears(), QTime(9, 0));
    const char* const prefix[] = {"ZL", "YY", "CZ", "GK"};
    // Reservations a rental order will take up, newest last.
    QStringList recentReservations;
    // The cars held at "now" by a document not ended by then (an order not handed back, a
    // reservation neither taken up nor cancelled): one such document per car at most, and a third
    // of the cars free, so that the available-car search finds cars over the next days as a real
    // fleet has them.
    std::vector<bool> heldAtNow(kCarCount, false);
    int carsHeld = 0;
    const int mostHeld = kCarCount * 2 / 3;
    qint64 written = 0;
    for (int day = 0; day < days && written < documents; ++day) {
        const QDate date = first.addDays(day);
        const qint64 target = day + 1 == days ? documents : static_cast<qint64>(documents * untilDay[day] / weightSum);
        int seq[4] = {0, 0, 0, 0};
        while (written < target) {
            const int roll = pick(100);
            const int kind = roll < 70 ? 0 : roll < 90 ? 1 : roll < 97 ? 2 : 3;
            ++written;
            const QString code = u"%1%2-%3"_s.arg(QLatin1String(prefix[kind]), date.toString(u"yyyyMMdd"_s))
                                     .arg(++seq[kind], 4, 10, QLatin1Char('0'));
            const QDateTime carDate(date, QTime(8 + pick(13), pick(60), pick(60)));
            const int store = 1 + storePick(rng);
            const QString maker = u"%1"_s.arg(1000 + 1 + pick(kStaff));
            const int customer = customerPick(rng);
            int car = pick(kCarCount);
            const bool longTerm = kind >= 2;
            const int rentDays = longTerm ? 30 * (1 + pick(12)) : 1 + pick(7);
            const QDateTime begin = carDate.addSecs(3600 * (1 + pick(48)));
            const QDateTime end = begin.addDays(rentDays);
            const qint64 dayPrice = 15000 + pick(30) * 1000;      // cents
            const qint64 rent = dayPrice * rentDays;
            const qint64 deposit = kind == 1 ? 50000 : 200000 + pick(4) * 50000;
            int flags = 0;
            const bool printed = chance(65);
            const bool audited = chance(45);
            if (printed)
                flags |= 1;
            if (audited)
                flags |= 2;
            if (chance(3))
                flags |= 4;
            if (chance(85))
                flags |= 8;
            // On a reservation bit 64 is "taken up": three in five not cancelled are, by a later
            // rental order; on the other kinds it is "sealed".
            const bool toBeTakenUp = kind == 1 && !(flags & 4) && chance(60);
            if (kind == 1 ? toBeTakenUp : chance(20))
                flags |= 64;
            const bool past = end < now;
            const bool pickedUp = kind != 1 && (past || chance(60));
            bool returned = pickedUp && past && chance(96);
            const bool extended = pickedUp && chance(12);
            const QDateTime extendedEnd = extended ? end.addDays(1 + pick(5)) : QDateTime();
            QDateTime returnDate = end.addSecs(3600 * (pick(60) - 20));
            // A document still holding its car at "now" takes one no other such document holds;
            // when none is left it ended early: an order picked up is handed back before now, any
            // other document is void (cancelled).
            const bool holds = (extended ? extendedEnd : end) > now && !(flags & 4)
                            && (kind == 1 ? !(flags & 64) : kind != 3 && !returned);
            if (holds) {
                for (int tries = 0; heldAtNow[car] && tries < 20; ++tries)
                    car = pick(kCarCount);
                if (!heldAtNow[car] && carsHeld < mostHeld) {
                    heldAtNow[car] = true;
                    ++carsHeld;
                } else if (pickedUp && begin.secsTo(now) > 3600) {
                    returned = true;
                    returnDate = begin.addSecs(1 + pick(static_cast<int>(begin.secsTo(now)) - 1));
                } else {
                    flags |= 4;
                }
            }
            const bool settled = returned && chance(95);
            const bool visited = settled && chance(40);
            const qint64 extra = extended ? dayPrice * (1 + pick(5)) : 0;
            const qint64 actual = settled ? rent + extra + pick(20) * 500 : 0;
            const qint64 total = settled ? actual : rent;
            const qint64 taken = settled ? total : (pick(2) ? rent : 0);
            const qint64 refunded = settled && chance(90) ? deposit : 0;
            QVariant reservation;
            if (kind == 0 && !recentReservations.isEmpty() && chance(20))
                reservation = recentReservations.takeLast();
            if (toBeTakenUp) {
                recentReservations << code;
                if (recentReservations.size() > 50)
                    recentReservations.removeFirst();
            }
            const QString staffA = u"%1"_s.arg(1001 + pick(kStaff));
            docs.add({code, kind, dt(carDate), store, maker, reservation, flags,
                      audited ? QVariant(staffA) : QVariant(), audited ? dt(carDate.addSecs(1800)) : QVariant(),
                      printed ? QVariant(maker) : QVariant(), printed ? dt(carDate.addSecs(600)) : QVariant(),
                      printed ? QVariant(1 + pick(3)) : QVariant(), u"KH%1"_s.arg(customer + 1, 6, 10, QLatin1Char('0')),
                      customer % 3 == 0 ? u"企业客户"_s : u"个人客户"_s, customerNames[customer],
                      customerMobile(customer), customer % 5 == 0 ? u"0755-%1"_s.arg(20000000 + customer * 131 % 9999999) : QVariant(),
                      u"深圳市南山区科技园%1号"_s.arg(1 + customer % 300), u"身份证"_s,
                      u"4403%1"_s.arg(10000000000000LL + customer * 104729LL), chance(50) ? u"网络"_s : u"老客户"_s,
                      chance(70) ? u"商务"_s : u"旅游"_s, plates[car], car % 3 ? u"轿车"_s : u"SUV"_s,
                      QString::fromUtf16(kCars[car % 10]), QString::fromUtf16(kColours[car % 6]), u"纯电动"_s,
                      longTerm ? u"按月"_s : QString::fromUtf16(kModes[pick(8)]), dt(begin), dt(end), money(dayPrice),
                      money(rent), money(deposit), kind == 1 ? money(deposit) : QVariant(), money(rent + deposit),
                      u"%1"_s.arg(1001 + pick(kStaff)), maker, chance(10) ? u"客户要求儿童座椅"_s : QVariant(),
                      pickedUp ? dt(begin) : QVariant(), pickedUp ? QVariant(1000 + pick(90000)) : QVariant(),
                      pickedUp ? QVariant(60 + pick(40)) : QVariant(), pickedUp ? QVariant(staffA) : QVariant(),
                      extended ? dt(end.addDays(-1)) : QVariant(), extended ? dt(extendedEnd) : QVariant(),
                      extended ? money(extra) : QVariant(), returned ? dt(returnDate) : QVariant(),
                      returned ? QVariant(staffA) : QVariant(), returned ? QVariant(2000 + pick(90000)) : QVariant(),
                      returned ? QVariant(20 + pick(60)) : QVariant(), settled ? dt(returnDate.addSecs(1200)) : QVariant(),
                      settled ? QVariant(staffA) : QVariant(), settled ? money(actual) : QVariant(),
                      chance(8) ? money(20000 * rentDays) : QVariant(), money(total), money(taken), money(total - taken),
                      money(refunded), money(deposit - refunded), visited ? dt(returnDate.addDays(2)) : QVariant(),
                      visited ? QVariant(staffA) : QVariant(),
                      // One order in ten shares its salesman with a second one; one in five has a
                      // driver; settled orders have their days and, one in three, their costs.
                      written % 10 == 0 ? QVariant(u"%1"_s.arg(1001 + written % kStaff)) : QVariant(),
                      written % 5 == 0 ? QVariant(u"%1"_s.arg(1001 + (written / 5) % kStaff)) : QVariant(),
                      settled ? QVariant(rentDays) : QVariant(),
                      settled && written % 3 == 0 ? money(actual * 3 / 5) : QVariant(),
                      // One order in eight came through an introducer.
                      kind != 1 && chance(12) ? QVariant(introducers[introducerPick(rng)]) : QVariant()});
            if (kind == 0)
                ledger.add({u"SK%1-%2"_s.arg(date.toString(u"yyyyMMdd"_s)).arg(seq[0], 4, 10, QLatin1Char('0')), 0, 0,
                            QVariant(written), code, u"KH%1"_s.arg(customer + 1, 6, 10, QLatin1Char('0')),
                            customerNames[customer], store, staffA, maker, dt(carDate), dt(carDate), money(rent),
                            money(rent), u"租赁收款"_s});
        }
        if (day % 180 == 0) {
            out() << "  documents: " << written << " (" << timer.elapsed() / 1000.0 << " s)\n";
            out().flush();
        }
    }
    docs.flush();
    ledger.flush();
    addLedgerRows(conn, ledgerRowsFor(documents));
    load.finish();
    tx.commit();
    if (conn.isSqlite())
        conn.execScript(u"PRAGMA cache_size=-%1"_s.arg(db::Connection::kSqlitePageCacheKiB));
    out() << "  " << written << " documents written in " << timer.elapsed() / 1000.0 << " s\n";
    out().flush();
    conn.execScript(conn.isSqlite() ? u"ANALYZE"_s : u"VACUUM ANALYZE"_s);
}

QDate firstDayAfterGeneratedYears() {
    return QDate(2025, 1, 1);
}

void removeSavedRows(db::Connection& conn) {
    const QVariant day = db::dateTimeToDb(QDateTime(firstDayAfterGeneratedYears(), QTime(0, 0)));
    SeedTransaction tx(conn);
    conn.exec(u"DELETE FROM CarRepInfo_Change WHERE ZDdate >= ?"_s, {day});
    conn.exec(u"DELETE FROM FinSyInfo WHERE InputDate >= ?"_s, {day});
    for (int kind = 0; kind < 4; ++kind)
        conn.exec(u"DELETE FROM CarRepInfo WHERE FixType = ? AND CarDate >= ?"_s, {kind, day});
    tx.commit();
}

qint64 ledgerRowsFor(qint64 documents) {
    return documents * 7 / 10;
}

namespace {

qint64 addLedgerRows(db::Connection& conn, qint64 rows) {
    const qint64 missing = rows - conn.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toLongLong();
    if (missing <= 0)
        return 0;
    // Server-side in one statement: the deposit of the newest documents that took one and have no
    // deposit receipt yet, on the document's date, in cash. Reservations take theirs as 定金收款.
    const qint64 receipts = conn.exec(
        u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, UserName, DepartID, SyMan, "
        "InputMan, InputDate, SyDate, SumMoneys, CashMoney, ComeNote) "
        "SELECT CAST(? AS VARCHAR(10)) || SUBSTR(d.CarCode, 3), 0, CASE WHEN d.FixType = 1 THEN -1 ELSE 0 END, d.FixNum, "
        "d.CarCode, d.CustomCode, d.UserName, d.DepartID, d.JSMan, d.InputMan, d.CarDate, d.CarDate, d.YajinMoneys, "
        "d.YajinMoneys, CASE WHEN d.FixType = 1 THEN CAST(? AS VARCHAR(20)) ELSE CAST(? AS VARCHAR(20)) END "
        "FROM CarRepInfo d WHERE d.FixType IN (0, 1) AND d.DanjuFlags & 8 <> 0 AND d.YajinMoneys IS NOT NULL "
        "AND NOT EXISTS (SELECT 1 FROM FinSyInfo f WHERE f.FixNum = d.FixNum AND f.SyType IN (0, -1) "
        "AND f.ComeNote IN (?, ?)) "
        "ORDER BY d.FixNum DESC LIMIT ?"_s,
        {u"YJ"_s, u"定金收款"_s, u"租赁收押金"_s, u"定金收款"_s, u"租赁收押金"_s, missing});
    if (receipts >= missing)
        return receipts;
    // Then the deposit refunds of the newest orders handed back before the generated years end and
    // without a refund row yet, on the day of their return, in cash.
    const QVariant end = db::dateTimeToDb(QDateTime(firstDayAfterGeneratedYears(), QTime(0, 0)));
    return receipts
           + conn.exec(
               u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, UserName, DepartID, "
               "SyMan, InputMan, InputDate, SyDate, SumMoneys, CashMoney, ComeNote) "
               "SELECT CAST(? AS VARCHAR(10)) || SUBSTR(d.CarCode, 3), 1, 0, d.FixNum, d.CarCode, d.CustomCode, "
               "d.UserName, d.DepartID, d.HuanCarMan, d.HuanCarMan, d.HuanCarDate, d.HuanCarDate, d.YajinMoneys, "
               "d.YajinMoneys, CAST(? AS VARCHAR(20)) FROM CarRepInfo d WHERE d.FixType = 0 AND d.DanjuFlags & 8 <> 0 "
               "AND d.YajinMoneys IS NOT NULL AND d.HuanCarDate IS NOT NULL AND d.HuanCarDate < ? "
               "AND NOT EXISTS (SELECT 1 FROM FinSyInfo f WHERE f.FixNum = d.FixNum AND f.SyType = 0 "
               "AND f.ComeNote = ?) ORDER BY d.FixNum DESC LIMIT ?"_s,
               {u"TY"_s, u"租赁退押金"_s, end, u"租赁退押金"_s, missing - receipts});
}

} // namespace

qint64 fillLedger(db::Connection& conn, qint64 rows) {
    if (conn.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toLongLong() >= rows)
        return 0;
    SeedTransaction tx(conn);
    app::BulkLoad load(conn);
    const qint64 added = addLedgerRows(conn, rows);
    load.finish();
    tx.commit();
    return added;
}

void refreshLedgerStatistics(db::Connection& conn) {
    conn.execScript(conn.isSqlite() ? u"ANALYZE FinSyInfo"_s : u"VACUUM ANALYZE FinSyInfo"_s);
}

namespace {

// A database generated by an older program is upgraded as a workstation's would be, and its
// statistics gathered again for the new indexes.
// On PostgreSQL the tables a step filled are vacuumed as the server's own vacuum would soon after
// (the benchmark's server runs none), their steps committed synchronously (see SeedTransaction).
void reuse(db::Connection& conn) {
    const int before = db::SchemaRunner::storedVersion(conn);
    QElapsedTimer upgrade;
    upgrade.start();
    const bool postgres = !conn.isSqlite();
    if (postgres)
        conn.execScript(u"SET synchronous_commit TO on"_s);
    app::prepareDatabase(conn);
    if (db::SchemaRunner::storedVersion(conn) != before) {
        out() << "upgraded the benchmark database from version " << before << " in " << upgrade.elapsed() << " ms\n";
        out().flush();
        conn.execScript(postgres ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
    }
    if (postgres)
        conn.execScript(u"RESET synchronous_commit"_s);
}

} // namespace

std::unique_ptr<db::Connection> openGeneratedDatabase(db::Dialect dialect, QString dbName, qint64 rows,
                                                      const RowCount& count, const Generator& generate) {
    auto counted = [&count](db::Connection& c) -> qint64 {
        try {
            return count(c);
        } catch (const db::Error&) {
            return -1;
        }
    };
    if (dialect == db::Dialect::Sqlite) {
        QString dir = qEnvironmentVariable("DORVANE_BENCH_DIR");
        if (dir.isEmpty())
            dir = QDir::current().filePath(u"bench-data"_s);
        QDir().mkpath(dir);
        db::ConnectionSettings s;
        s.dialect = db::Dialect::Sqlite;
        s.sqliteFile = QDir(dir).filePath(dbName + u".db"_s);
        auto conn = std::make_unique<db::Connection>(s);
        conn->open();
        if (counted(*conn) == rows) {
            reuse(*conn);
            return conn;
        }
        conn.reset();
        QFile::remove(s.sqliteFile);
        QFile::remove(s.sqliteFile + u"-wal"_s);
        QFile::remove(s.sqliteFile + u"-shm"_s);
        conn = std::make_unique<db::Connection>(s);
        conn->open();
        app::prepareDatabase(*conn);
        out() << "generating the SQLite benchmark database " << s.sqliteFile << "\n";
        out().flush();
        generate(*conn);
        return conn;
    }
    {
        db::Connection admin(pgSettings(u"postgres"_s));
        admin.open();
        if (admin.scalar(u"SELECT COUNT(*) FROM pg_database WHERE datname = ?"_s, {dbName}).toInt() == 0)
            admin.execScript(u"CREATE DATABASE "_s + dbName);
    }
    auto conn = std::make_unique<db::Connection>(pgSettings(dbName));
    conn->open();
    if (counted(*conn) == rows) {
        reuse(*conn);
        return conn;
    }
    if (counted(*conn) >= 0) {
        conn.reset();
        db::Connection admin(pgSettings(u"postgres"_s));
        admin.open();
        admin.execScript(u"DROP DATABASE "_s + dbName);
        admin.execScript(u"CREATE DATABASE "_s + dbName);
        conn = std::make_unique<db::Connection>(pgSettings(dbName));
        conn->open();
    }
    app::prepareDatabase(*conn);
    out() << "generating the PostgreSQL benchmark database " << dbName << "\n";
    out().flush();
    generate(*conn);
    return conn;
}

qint64 benchDocuments() {
    bool ok = false;
    const qint64 documents = qEnvironmentVariable("DORVANE_BENCH_DOCUMENTS").toLongLong(&ok);
    return ok && documents > 0 ? documents : 1000000;
}

void openBenchEngines(qint64 documents, const EngineSink& add) {
    if (qEnvironmentVariable("DORVANE_BENCH_SQLITE") != u"off"_s)
        add(u"SQLite"_s, openBenchDatabase(db::Dialect::Sqlite, documents));
    if (!qEnvironmentVariableIsEmpty("DORVANE_BENCH_PG"))
        add(u"PostgreSQL"_s, openBenchDatabase(db::Dialect::Postgres, documents));
}

std::unique_ptr<db::Connection> openBenchDatabase(db::Dialect dialect, qint64 documents) {
    // The version names the shape of the generated data; a database of another shape is made anew.
    // A server shared with others may name the database the benchmark keeps its data in.
    QString dbName = u"dorvane_bench_v3_%1"_s.arg(documents);
    if (dialect == db::Dialect::Postgres)
        dbName = benchServer().value(u"dbname"_s, dbName);
    auto conn = openGeneratedDatabase(
        dialect, dbName, documents,
        [](db::Connection& c) {
            removeSavedRows(c);
            return c.scalar(u"SELECT COUNT(*) FROM CarRepInfo"_s).toLongLong();
        },
        [documents](db::Connection& c) { generateCompany(c, documents); });
    // A database generated before the ledger had its full size gets the rest.
    if (const qint64 added = fillLedger(*conn, ledgerRowsFor(documents)); added > 0) {
        out() << "added " << added << " ledger rows to the benchmark database\n";
        out().flush();
        refreshLedgerStatistics(*conn);
    }
    return conn;
}

} // namespace bench
