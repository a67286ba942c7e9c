#include "KeptTotalsFresh.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace keptfresh {

// One kept table: what it holds (`kept`) and what its rows add up to (`fresh`), both giving
// `keys` key columns, then `sums` summed columns, then any first and last values.
struct Check {
    QString table;
    QString kept;
    QString fresh;
    int keys;
    int sums;
};

// A document's flags and keys as the totals read them (the document is `d`).
const QString kVoided = u"CASE WHEN (d.DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END"_s;
const QString kNotVoid = u"(d.DanjuFlags & 4) = 0"_s;
const QString kStoredAndDated = u"d.DepartID IS NOT NULL AND d.CarDate IS NOT NULL"_s;
const QString kDay = u"YearMonth(d.CarDate) * 100 + DayOfMonth(d.CarDate)"_s;
const QString kMember = u"TRIM(COALESCE(d.CustomCode, '')) <> ''"_s;
// The car as plate "-" name, '' without a plate.
const QString kCar = u"CASE WHEN d.CarCPH IS NULL THEN '' ELSE d.CarCPH || '-' || COALESCE(d.CarName, '') END"_s;
// Calendar days of use: from the beginning to the return, else to the extension's end when
// extended, else to the agreed end, both days counted; none as 0.
const QString kUseDays =
    u"COALESCE(DaysBetween(d.CarBeginDate, CASE WHEN d.HuanCarDate IS NOT NULL THEN d.HuanCarDate "
    "WHEN d.XuzuDate IS NOT NULL THEN d.XuzuEndDate ELSE d.CarEndDate END) + 1, 0)"_s;

QString ifThen(const QString& condition, const QString& value = u"1"_s) {
    return u"CASE WHEN %1 THEN %2 ELSE 0 END"_s.arg(condition, value);
}

// Each document's purpose (0), information source (1) and introducer (2) as written, a row each.
const QString kTexts = u"(SELECT FixNum, 0 AS Kind, Yongtu AS Text FROM CarRepInfo UNION ALL SELECT FixNum, 1, InfoCome "
                       "FROM CarRepInfo UNION ALL SELECT FixNum, 2, JieshaoPenson FROM CarRepInfo) k"_s;
const QString kTextWritten = u"TRIM(COALESCE(k.Text, '')) <> ''"_s;

// The rental amount of a reservation, none as 0; nothing of the other kinds.
const QString kRentalAmount = u"CASE WHEN d.FixType = 1 THEN COALESCE(d.ZujinMoneys, 0) ELSE 0 END"_s;

QString amount(const QString& column) {
    return u"SUM(COALESCE(d.%1, 0))"_s.arg(column);
}

// The persons of a document's salesmen (Role 0: YewuMan, YewuMan2) and drivers (Role 1: DaijiaMan,
// DaijiaMan2), trimmed, with twice their share: a person named in both slots, or in the only one
// filled, takes the document whole (2), two different persons half each (1).
QString slotPersons() {
    QStringList roles;
    const std::pair<int, std::pair<QString, QString>> pairs[] = {{0, {u"YewuMan"_s, u"YewuMan2"_s}},
                                                                 {1, {u"DaijiaMan"_s, u"DaijiaMan2"_s}}};
    for (const auto& [role, pair] : pairs) {
        const QString a = u"TRIM(COALESCE(x.%1, ''))"_s.arg(pair.first);
        const QString b = u"TRIM(COALESCE(x.%1, ''))"_s.arg(pair.second);
        roles << u"SELECT x.FixNum, %1 AS Role, p.Person, 2 * (%2 + %3) / (%4 + %5) AS Shares FROM CarRepInfo x "
                 "JOIN (SELECT FixNum, %6 AS Person FROM CarRepInfo x UNION SELECT FixNum, %7 FROM CarRepInfo x) p "
                 "ON p.FixNum = x.FixNum WHERE p.Person <> ''"_s.arg(role)
                     .arg(ifThen(a + u" = p.Person"_s), ifThen(b + u" = p.Person"_s), ifThen(a + u" <> ''"_s),
                          ifThen(b + u" <> ''"_s), a, b);
    }
    return roles.join(u" UNION ALL "_s);
}

// 人员统计's roles in their order: the person's column, the role's date, what the document's kind
// must be, and the first person a second one must differ from.
struct StaffRoleOfReport {
    const char16_t* person;
    const char16_t* date;
    const char16_t* kind;
    const char16_t* firstPerson;
};
const StaffRoleOfReport kReportRoles[] = {
    {u"InputMan", u"CarDate", nullptr, nullptr},      {u"JSMan", u"CarDate", nullptr, nullptr},
    {u"DaijiaMan", u"CarDate", nullptr, nullptr},     {u"DaijiaMan2", u"CarDate", nullptr, u"DaijiaMan"},
    {u"YewuMan", u"CarDate", nullptr, nullptr},       {u"YewuMan2", u"CarDate", nullptr, u"YewuMan"},
    {u"YancheMan", u"YancheDate", nullptr, nullptr},  {u"JiuyuanMan", u"JiuyuanDate", nullptr, nullptr},
    {u"BaotingMan", u"BaotingDate", u"<> 1", nullptr}, {u"BaotingMan", u"BaotingDate", u"= 1", nullptr},
    {u"HuanCarMan", u"HuanCarDate", nullptr, nullptr}, {u"JiesuanMan", u"JiesuanDate", nullptr, nullptr},
    {u"TuiyaMan", u"TuiyaDate", u"<> 3", nullptr},     {u"TuiyaMan", u"TuiyaDate", u"= 3", nullptr},
    {u"PrintMan", u"PrintDate", nullptr, nullptr},     {u"CheckMan", u"CheckDate", nullptr, nullptr},
};

QString roleCounts() {
    QStringList selects;
    int role = 0;
    for (const StaffRoleOfReport& r : kReportRoles) {
        const QString person = QString::fromUtf16(r.person);
        QString where = u"d.%1 IS NOT NULL AND d.%2 IS NOT NULL"_s.arg(person, QString::fromUtf16(r.date));
        if (r.kind)
            where += u" AND d.FixType "_s + QString::fromUtf16(r.kind);
        if (r.firstPerson)
            where += u" AND COALESCE(d.%1, '') <> d.%2"_s.arg(QString::fromUtf16(r.firstPerson), person);
        selects << u"SELECT d.%1, YearMonth(d.%2), %3, COUNT(*) FROM CarRepInfo d WHERE %4 GROUP BY 1, 2"_s.arg(
                       person, QString::fromUtf16(r.date))
                       .arg(role++)
                       .arg(where);
    }
    return selects.join(u" UNION ALL "_s);
}

// The customers' figures of a document (`d`) for 客户统计, after its key columns.
QString customerSums() {
    const QString order = u"d.FixType <> 1"_s;
    return QStringList{u"COUNT(*)"_s,
                       u"SUM(%1)"_s.arg(ifThen(order + u" AND d.JiesuanDate IS NOT NULL"_s)),
                       u"SUM(%1)"_s.arg(ifThen(u"d.FixType = 1 AND (d.DanjuFlags & 64) <> 0 AND "_s + kNotVoid)),
                       u"SUM(%1)"_s.arg(ifThen(u"d.FixType = 1 AND (d.DanjuFlags & 4) <> 0"_s)),
                       amount(u"SumMoneys"_s),
                       amount(u"SumShoukMoney"_s),
                       amount(u"SyYajinMoney"_s),
                       u"MIN(CASE WHEN %1 THEN d.CarDate END)"_s.arg(order),
                       u"MAX(CASE WHEN %1 THEN d.CarDate END)"_s.arg(order)}
        .join(u", "_s);
}

// 客户统计's documents: the reservations, cancelled ones too, and the orders that are not void.
const QString kCustomerDocuments =
    kStoredAndDated + u" AND (d.FixType = 1 OR (d.FixType IN (0, 2) AND "_s + kNotVoid + u"))"_s;
const QString kCustomerKey =
    u"CASE WHEN d.FixType = 1 THEN 1 ELSE 0 END, YearMonth(d.CarDate) / 100, "
    "CASE WHEN %1 THEN d.CustomCode ELSE '' END, CASE WHEN %1 THEN '' ELSE TRIM(COALESCE(d.UserName, '')) END, "
    "CASE WHEN %1 THEN '' ELSE TRIM(COALESCE(d.MobilePhone, '')) END"_s.arg(kMember);

// The days of CarRepInfoCarDays one row each: the month's key, the day, its count and amount.
QString carDaysByDay() {
    QStringList selects;
    for (int day = 1; day <= 31; ++day)
        selects << u"SELECT CarMonth, FixType, Voided, Car, %1, Docs%1, Sums%1 FROM CarRepInfoCarDays"_s.arg(day);
    return selects.join(u" UNION ALL "_s);
}

QString ledgerSlots() {
    QStringList tenders;
    using Tender = std::pair<QString, QString>; // the account's column and the amount's
    for (const auto& [account, money] : {Tender{u"CashID"_s, u"CashMoney"_s}, Tender{u"BankID"_s, u"BankMoney"_s},
                                         Tender{u"BankID2"_s, u"BankMoney2"_s}, Tender{u"BankID3"_s, u"BankMoney3"_s}})
        tenders << u"SELECT %1 AS KemuID, %2 AS Amount, SyDate, SyInout FROM FinSyInfo"_s.arg(account, money);
    return tenders.join(u" UNION ALL "_s);
}

const std::vector<Check>& checks() {
    const QString persons = u"JOIN ("_s + slotPersons() + u") s ON s.FixNum = d.FixNum"_s;
    static const std::vector<Check> all{
        // Per kind, store, void or not and month of the document date (0 without one); documents
        // without a store are not counted.
        {u"CarRepInfoMonth"_s,
         u"SELECT FixType, DepartID, Voided, CarMonth, Docs, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, "
         "YTYajinMoney, SyYajinMoney, YajinHeld, OrderDue, MemberDocs, SettledDocs, SealedDocs, AffiliatedDocs, "
         "CBSumMoney, UseDays, ReceivableDocs FROM CarRepInfoMonth"_s,
         u"SELECT d.FixType, d.DepartID, %1, COALESCE(YearMonth(d.CarDate), 0), COUNT(*), %2, %3, %4, %5, %6, %7, "
         "SUM(%8), SUM(CASE WHEN d.JiesuanDate IS NULL AND COALESCE(d.SumMoneys, 0) = 0 "
         "THEN COALESCE(d.ZujinMoneys, 0) + COALESCE(d.DaijiaMoney, 0) + COALESCE(d.ZujinXZMoneys, 0) + COALESCE(d.DaijiaXZMoney, 0) "
         "ELSE COALESCE(d.SumMoneys, 0) END), SUM(%9), SUM(%10), SUM(%11), SUM(%12), %13, SUM(%14), SUM(%15) "
         "FROM CarRepInfo d WHERE d.DepartID IS NOT NULL GROUP BY 1, 2, 3, 4"_s
             .arg(kVoided, amount(u"SumMoneys"_s), amount(u"SumShoukMoney"_s), amount(u"SumQKMoney"_s),
                  amount(u"YajinMoneys"_s), amount(u"YTYajinMoney"_s), amount(u"SyYajinMoney"_s),
                  ifThen(u"(d.DanjuFlags & 8) <> 0"_s, u"COALESCE(d.YajinMoneys, 0)"_s), ifThen(kMember))
             .arg(ifThen(u"d.JiesuanDate IS NOT NULL"_s), ifThen(u"(d.DanjuFlags & 64) <> 0"_s),
                  ifThen(u"(d.GuakaoFlag & 1) <> 0"_s), amount(u"CBSumMoney"_s), kUseDays,
                  ifThen(u"d.SumMoneys IS NOT NULL"_s)),
         4, 16},
        // 租赁排行榜, 毛利分析 and 预约排行榜 by car: the orders and reservations with a date and a store,
        // the reservations' rental amount.
        {u"CarRepInfoCarOrders"_s,
         u"SELECT CarMonth, FixType, Voided, DepartID, Car, Docs, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, "
         "YTYajinMoney, SyYajinMoney, CBSumMoney, UseDays, ReceivableDocs, ZujinMoneys FROM CarRepInfoCarOrders"_s,
         u"SELECT YearMonth(d.CarDate), d.FixType, %1, d.DepartID, %2, COUNT(*), %3, %4, %5, %6, %7, %8, %9, SUM(%10), "
         "SUM(%11), SUM(%13) FROM CarRepInfo d WHERE d.FixType IN (0, 1, 2) AND %12 GROUP BY 1, 2, 3, 4, 5"_s
             .arg(kVoided, kCar, amount(u"SumMoneys"_s), amount(u"SumShoukMoney"_s), amount(u"SumQKMoney"_s),
                  amount(u"YajinMoneys"_s), amount(u"YTYajinMoney"_s), amount(u"SyYajinMoney"_s),
                  amount(u"CBSumMoney"_s))
             .arg(kUseDays, ifThen(u"d.SumMoneys IS NOT NULL"_s), kStoredAndDated, kRentalAmount),
         5, 11},
        // 租赁排行榜, 预约排行榜 and 介绍统计 by purpose (0), information source (1) and introducer (2): the
        // documents with a date and a store whose text is neither empty nor blank, by the text as
        // written.
        {u"CarRepInfoTexts"_s,
         u"SELECT KeyKind, CarMonth, FixType, Voided, DepartID, Text, Docs, SettledDocs, SealedDocs, UsCarDay, "
         "UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, "
         "SyYajinMoney, CBSumMoney, ZujinMoneys FROM CarRepInfoTexts"_s,
         u"SELECT k.Kind, YearMonth(d.CarDate), d.FixType, %1, d.DepartID, k.Text, COUNT(*), SUM(%2), SUM(%3), %4, %5, "
         "%6, %7, %8, %9, %10, %11, %12, %13, %14, SUM(%15) FROM CarRepInfo d JOIN %17 ON k.FixNum = d.FixNum "
         "WHERE d.FixType IN (0, 1, 2) AND %16 AND %18 GROUP BY 1, 2, 3, 4, 5, 6"_s
             .arg(kVoided, ifThen(u"d.JiesuanDate IS NOT NULL"_s), ifThen(u"(d.DanjuFlags & 64) <> 0"_s),
                  amount(u"UsCarDay"_s), amount(u"UsCarHour"_s), amount(u"UsCarMinute"_s), amount(u"UsCarNumber"_s),
                  amount(u"SumMoneys"_s), amount(u"SumShoukMoney"_s))
             .arg(amount(u"SumQKMoney"_s), amount(u"YajinMoneys"_s), amount(u"YTYajinMoney"_s),
                  amount(u"SyYajinMoney"_s), amount(u"CBSumMoney"_s), kRentalAmount, kStoredAndDated, kTexts,
                  kTextWritten),
         6, 15},
        // 车辆统计: by the document date the reservations and orders that are not void, by the
        // settlement date the orders' time and amounts; the plate as written.
        {u"CarRepInfoCarMonth"_s,
         u"SELECT CarMonth, Dated, CarCPH, YuyueCs, ZulinCs, UsCarDay, UsCarHour, SumMoneys, CBSumMoney "
         "FROM CarRepInfoCarMonth"_s,
         u"SELECT YearMonth(d.CarDate), 0, COALESCE(d.CarCPH, ''), SUM(%1), SUM(%2), 0, 0, 0, 0 FROM CarRepInfo d "
         "WHERE d.CarDate IS NOT NULL AND d.FixType IN (0, 1, 2) AND %3 GROUP BY 1, 3 "
         "UNION ALL SELECT YearMonth(d.JiesuanDate), 1, COALESCE(d.CarCPH, ''), 0, 0, %4, %5, %6, %7 FROM CarRepInfo d "
         "WHERE d.JiesuanDate IS NOT NULL AND d.FixType IN (0, 2) AND %3 GROUP BY 1, 3"_s
             .arg(ifThen(u"d.FixType = 1"_s), ifThen(u"d.FixType <> 1"_s), kNotVoid, amount(u"UsCarDay"_s),
                  amount(u"UsCarHour"_s), amount(u"SumMoneys"_s), amount(u"CBSumMoney"_s)),
         3, 6},
        // 租赁分析 and 预约分析: per day every dated document of its store twice, each person of the
        // salesmen's (1) and drivers' (2) slots of every store (0) twice his share, and each
        // document's purpose (3), information source (4) and introducer (5) as written of every
        // store twice.
        {u"CarRepInfoDays"_s,
         u"SELECT KeyKind, CarDay, DepartID, FixType, Voided, GroupKey, Shares, SumMoneys FROM CarRepInfoDays"_s,
         u"SELECT 0, %1, d.DepartID, d.FixType, %2, '', 2 * COUNT(*), 2 * %3 FROM CarRepInfo d "
         "WHERE d.FixType IN (0, 1, 2) AND %4 GROUP BY 2, 3, 4, 5 "
         "UNION ALL SELECT 1 + s.Role, %1, 0, d.FixType, %2, s.Person, SUM(s.Shares), "
         "SUM(s.Shares * COALESCE(d.SumMoneys, 0)) FROM CarRepInfo d %5 WHERE d.FixType IN (0, 1, 2) AND %4 "
         "GROUP BY 1, 2, 4, 5, 6 "
         "UNION ALL SELECT 3 + k.Kind, %1, 0, d.FixType, %2, k.Text, 2 * COUNT(*), 2 * %3 FROM CarRepInfo d JOIN %6 "
         "ON k.FixNum = d.FixNum WHERE d.FixType IN (0, 1, 2) AND %4 AND %7 GROUP BY 1, 2, 4, 5, 6"_s.arg(
             kDay, kVoided, amount(u"SumMoneys"_s), kStoredAndDated, persons, kTexts, kTextWritten),
         6, 2},
        // The same documents per car and day of the month, of every store together.
        {u"CarRepInfoCarDays"_s, carDaysByDay(),
         u"SELECT YearMonth(d.CarDate), d.FixType, %1, %2, DayOfMonth(d.CarDate), COUNT(*), %3 FROM CarRepInfo d "
         "WHERE d.FixType IN (0, 1, 2) AND %4 GROUP BY 1, 2, 3, 4, 5"_s.arg(kVoided, kCar, amount(u"SumMoneys"_s),
                                                                           kStoredAndDated),
         5, 2},
        // 营业总表 by day: documents of every kind with a date and a store.
        {u"CarRepInfoDayDocs"_s,
         u"SELECT CarDay, DepartID, FixType, Voided, Docs, MemberDocs, SealedDocs, AffiliatedDocs, SyYajinMoney "
         "FROM CarRepInfoDayDocs"_s,
         u"SELECT %1, d.DepartID, d.FixType, %2, COUNT(*), SUM(%3), SUM(%4), SUM(%5), %6 FROM CarRepInfo d "
         "WHERE %7 GROUP BY 1, 2, 3, 4"_s.arg(kDay, kVoided, ifThen(kMember), ifThen(u"(d.DanjuFlags & 64) <> 0"_s),
                                              ifThen(u"(d.GuakaoFlag & 1) <> 0"_s), amount(u"SyYajinMoney"_s),
                                              kStoredAndDated),
         4, 5},
        // 回访统计: orders that are not void, per person of a role, visited or not and the role's result.
        {u"CarRepInfoVisits"_s, u"SELECT CarMonth, Role, Person, Visited, Result, Shares FROM CarRepInfoVisits"_s,
         u"SELECT YearMonth(d.CarDate), s.Role, s.Person, %1, CASE WHEN %2 THEN TRIM(COALESCE(CASE WHEN s.Role = 0 "
         "THEN d.YewuHuifangResult ELSE d.HuifangEnd END, '')) ELSE '' END, SUM(s.Shares) FROM CarRepInfo d %3 "
         "WHERE d.FixType IN (0, 2) AND %4 AND d.CarDate IS NOT NULL GROUP BY 1, 2, 3, 4, 5"_s
             .arg(ifThen(u"(d.DanjuFlags & 32) <> 0"_s), u"(d.DanjuFlags & 32) <> 0"_s, persons, kNotVoid),
         5, 1},
        // 业绩统计 and 代驾统计: per person of a role and store, twice his share of each figure.
        {u"CarRepInfoPersons"_s,
         u"SELECT CarMonth, Role, DepartID, Person, FixType, Voided, Docs, SettledDocs, SealedDocs, SumMoneys, "
         "SumShoukMoney, SyYajinMoney, CBSumMoney FROM CarRepInfoPersons"_s,
         u"SELECT YearMonth(d.CarDate), s.Role, d.DepartID, s.Person, d.FixType, %1, SUM(s.Shares), "
         "SUM(s.Shares * %2), SUM(s.Shares * %3), SUM(s.Shares * COALESCE(d.SumMoneys, 0)), SUM(s.Shares * COALESCE(d.SumShoukMoney, 0)), "
         "SUM(s.Shares * COALESCE(d.SyYajinMoney, 0)), SUM(s.Shares * COALESCE(d.CBSumMoney, 0)) FROM CarRepInfo d %4 "
         "WHERE d.FixType IN (0, 1, 2) AND %5 GROUP BY 1, 2, 3, 4, 5, 6"_s
             .arg(kVoided, ifThen(u"d.JiesuanDate IS NOT NULL"_s), ifThen(u"(d.DanjuFlags & 64) <> 0"_s), persons,
                  kStoredAndDated),
         6, 7},
        // 客户统计 per month and store, and per year of every store.
        {u"CarRepInfoCustomMonth"_s,
         u"SELECT Kind, CarYear, CustomCode, UserName, MobilePhone, CarMonth, DepartID, UserType, Docs, SettledDocs, "
         "TakenDocs, CancelledDocs, SumMoneys, SumShoukMoney, SyYajinMoney, MinCarDate, MaxCarDate "
         "FROM CarRepInfoCustomMonth"_s,
         u"SELECT %1, YearMonth(d.CarDate), d.DepartID, COALESCE(d.UserType, ''), %2 FROM CarRepInfo d WHERE %3 "
         "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8"_s.arg(kCustomerKey, customerSums(), kCustomerDocuments),
         8, 7},
        {u"CarRepInfoCustomYear"_s,
         u"SELECT Kind, CarYear, CustomCode, UserName, MobilePhone, UserType, Docs, SettledDocs, TakenDocs, "
         "CancelledDocs, SumMoneys, SumShoukMoney, SyYajinMoney, MinCarDate, MaxCarDate FROM CarRepInfoCustomYear"_s,
         u"SELECT %1, COALESCE(d.UserType, ''), %2 FROM CarRepInfo d WHERE %3 AND d.DepartID <> 0 "
         "GROUP BY 1, 2, 3, 4, 5, 6"_s.arg(kCustomerKey, customerSums(), kCustomerDocuments),
         6, 7},
        // 人员统计: every document naming the person in a role with the role's date.
        {u"CarRepInfoRoles"_s, u"SELECT Person, CarMonth, Role, Docs FROM CarRepInfoRoles"_s, roleCounts(), 3, 1},
        // 账务余额: what each cash or bank account received and paid per month.
        {u"FinSyAccountMonth"_s, u"SELECT KemuID, SyMonth, SkMoney, FkMoney FROM FinSyAccountMonth"_s,
         u"SELECT KemuID, YearMonth(SyDate), SUM(CASE WHEN SyInout = 1 THEN 0 ELSE Amount END), "
         "SUM(CASE WHEN SyInout = 1 THEN Amount ELSE 0 END) FROM ("_s
             + ledgerSlots()
             + u") s WHERE KemuID IS NOT NULL AND Amount IS NOT NULL AND SyDate IS NOT NULL GROUP BY 1, 2"_s,
         2, 2},
        // 营业总表 and 利润总表: the ledger's rows per day, store, kind, direction and summary.
        {u"FinSyInfoDay"_s,
         u"SELECT YearMonth(SyDate) * 100 + DayOfMonth(SyDate), DepartID, SyType, SyInout, ComeNote, SUM(RowsBooked), "
         "SUM(SumMoneys), SUM(CashMoney), SUM(OnthMoney) FROM FinSyInfoDay GROUP BY 1, 2, 3, 4, 5"_s,
         u"SELECT YearMonth(SyDate) * 100 + DayOfMonth(SyDate), DepartID, SyType, SyInout, COALESCE(ComeNote, ''), "
         "COUNT(*), SUM(COALESCE(SumMoneys, 0)), SUM(COALESCE(CashMoney, 0)), SUM(COALESCE(OnthMoney, 0)) "
         "FROM FinSyInfo GROUP BY 1, 2, 3, 4, 5"_s,
         5, 4},
    };
    return all;
}

// A value as both sides compare it: numbers to two places (an amount, a count and a numeric key
// read alike from either engine), NULL as "-".
QString shown(const QVariant& v) {
    if (v.isNull())
        return u"-"_s;
    bool number = false;
    const double d = v.toString().toDouble(&number);
    return number ? QString::number(d, 'f', 2) : v.toString();
}

QStringList rowsOf(db::Connection& conn, const Check& c, const QString& sql) {
    QStringList lines;
    db::Query q(conn, sql);
    q.exec();
    while (q.next()) {
        const int columns = q.record().count();
        QStringList values;
        bool nothing = true;
        for (int i = 0; i < columns; ++i) {
            values << shown(q.value(i));
            if (i >= c.keys && i < c.keys + c.sums && values.last() != u"0.00"_s)
                nothing = false;
        }
        if (!nothing)
            lines << values.join(u'|');
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace keptfresh

namespace testsupport {

QString KeptTotalsOffTheirRows(db::Connection& conn) {
    QStringList off;
    for (const keptfresh::Check& c : keptfresh::checks()) {
        const QStringList kept = keptfresh::rowsOf(conn, c, c.kept);
        const QStringList fresh = keptfresh::rowsOf(conn, c, c.fresh);
        for (const QString& line : kept)
            if (!fresh.contains(line))
                off << c.table + u" kept:  "_s + line;
        for (const QString& line : fresh)
            if (!kept.contains(line))
                off << c.table + u" fresh: "_s + line;
    }
    return off.join(u'\n');
}

QStringList KeptTotalsChecked() {
    QStringList tables;
    for (const keptfresh::Check& c : keptfresh::checks())
        tables << c.table;
    return tables;
}

} // namespace testsupport
