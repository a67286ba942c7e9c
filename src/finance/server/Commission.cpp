/*
 * Computes rental commissions from settled CarRepInfo documents. The visit rates come from the
 * first SysSetInfo row and the staff terms from DepartPeson. Each document's rent, chauffeur fee
 * and return-visit amounts are then split among its salesmen and drivers. ZulinRepCalGsMx returns
 * those documents for display. CalculateCommission adds them up per person, deducts complaints and
 * rewrites one pay month's FixRepGs and FixRepGs_Detail rows. The registered P_ZulinRepCalGs
 * procedure parses its parameters and calls CalculateCommission.
 */
#include "finance/server/Commission.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <array>

namespace finance::server {

namespace {

// A Day1 of 0 or less counts as the first of the month, one beyond the month as its last day.
QDate dayOfMonth(int year, int month, int day) {
    // For example, day 31 of February 2023 gives the 28th, and day 0 gives the 1st.
    const QDate first(year, month, 1);
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

// base × percent / 100 / shares, rounded to cents (halves to even, as Money rounds).
Money percentShare(Money base, Money percent, int shares) {
    // The product of two 64-bit raw values is held in 128 bits so it cannot overflow.
    const __int128 product = static_cast<__int128>(base.raw()) * percent.raw(); // 1e-8 units
    // The quotient q then counts cents; shares must be at least 1.
    const __int128 divisor = static_cast<__int128>(100'000'000) * shares;        // to cents
    __int128 q = product / divisor;
    const __int128 r = product % divisor;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Rounds half to even, away from zero. For example, base 100 at 3.5 percent over 3 shares is
    // 116 cents with two thirds of a cent left over, so q becomes 117 and the share is 1.17.
    if (twice > divisor || (twice == divisor && q % 2 != 0))
        q += product < 0 ? -1 : 1;
    // Multiplying by 100 turns the cents back into Money's raw units.
    return Money::fromRaw(static_cast<std::int64_t>(q * 100));
}

Money share(Money amount, int shares) {
    // A percent of 100 makes this the amount divided by shares, rounded to cents.
    return percentShare(amount, Money::fromUnits(100), shares);
}

Money orZero(const std::optional<Money>& m) {
    return m.value_or(Money());
}

// The visit results in the order the settings dialog lists them.
const std::array<QString, 5> kVisitResults = {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                              QStringLiteral("不满意"), QStringLiteral("非常不满意")};

struct VisitRates {
    std::array<Money, 5> penFen{}; // PenFen1 (非常不满意) .. PenFen5 (非常满意): salesmen
    std::array<Money, 5> hfFee{};  // HfFee1 (非常满意) .. HfFee5 (非常不满意): drivers

    // The salesman rates run the other way from the list. A result at index r reads penFen[4 - r],
    // so 满意 (r = 1) gives PenFen4. A result matching no name gives zero, and zero adds no visit
    // item.
    Money salesman(const QString& result) const {
        for (int r = 0; r < 5; ++r)
            if (result.trimmed() == kVisitResults[r])
                return penFen[4 - r];
        return {};
    }
    // A driver's result at index r reads HfFee(r + 1), so 满意 gives HfFee2.
    Money driver(const QString& result) const {
        for (int r = 0; r < 5; ++r)
            if (result.trimmed() == kVisitResults[r])
                return hfFee[r];
        return {};
    }
};

VisitRates readVisitRates(db::Connection& conn) {
    VisitRates rates;
    db::Query q(conn, QStringLiteral("SELECT PenFen1, PenFen2, PenFen3, PenFen4, PenFen5, HfFee1, HfFee2, HfFee3, HfFee4, "
                                     "HfFee5 FROM SysSetInfo ORDER BY Infocode"));
    q.exec();
    // Only the first settings row by Infocode is read; with no row, every rate is zero.
    if (q.next())
        for (int i = 0; i < 5; ++i) {
            rates.penFen[i] = orZero(q.money(i));
            rates.hfFee[i] = orZero(q.money(5 + i));
        }
    return rates;
}

struct StaffTerms {
    QString name;
    bool onDuty = false;
    int tichengFlag = 0;
    Money ywtc, jiashiticheng, dayMoney, basicSalary, ontherM;
};

// Keyed by C_code as the column returns it; the callers look up trimmed codes.
QHash<QString, StaffTerms> readStaff(db::Connection& conn) {
    QHash<QString, StaffTerms> staff;
    db::Query q(conn, QStringLiteral("SELECT C_code, C_name, I_signed, TichengFlag, ywtc, Jiashiticheng, DayMoney, BasicSalary, "
                                     "OntherM FROM DepartPeson"));
    q.exec();
    while (q.next()) {
        StaffTerms t;
        t.name = q.text(1);
        // Only an I_signed of exactly 1 counts as on duty.
        t.onDuty = q.integer(2) == 1;
        t.tichengFlag = static_cast<int>(q.integer(3));
        t.ywtc = orZero(q.money(4));
        t.jiashiticheng = orZero(q.money(5));
        t.dayMoney = orZero(q.money(6));
        t.basicSalary = orZero(q.money(7));
        t.ontherM = orZero(q.money(8));
        staff.insert(q.text(0), t);
    }
    return staff;
}

// The distinct persons named in two columns, the empty ones left out.
QStringList persons(const QString& first, const QString& second) {
    QStringList out;
    // A code named in both columns is listed once, so the person is paid once and the share count
    // is 1.
    for (const QString& code : {first.trimmed(), second.trimmed()})
        if (!code.isEmpty() && !out.contains(code))
            out << code;
    return out;
}

// One settled document with each person's amounts.
struct SettledDocument {
    CommissionDetailRow row;
    QString yewuMan, yewuMan2, daijiaMan, daijiaMan2;
    QStringList salesmen, drivers;
    QMap<QString, CommissionFigures> byPerson;
};

// The driver's commission under his TichengFlag: 0 of the rent, 1 of the chauffeur fee,
// 2 a daily allowance, 3 the allowance and the rent commission, 4 the allowance and the
// chauffeur-fee commission; shared equally among the document's drivers.
Money driverCommission(const StaffTerms& t, Money rent, Money chauffeurFee, int days, int drivers) {
    // The allowance is DayMoney × days split among the drivers; for example, 50 a day for 3 days
    // with 2 drivers gives 75 each. Only flags 2 to 4 use it.
    const Money allowance = share(t.dayMoney * days, drivers);
    switch (t.tichengFlag) {
    case 0:
        return percentShare(rent, t.jiashiticheng, drivers);
    case 1:
        return percentShare(chauffeurFee, t.jiashiticheng, drivers);
    case 2:
        return allowance;
    case 3:
        return allowance + percentShare(rent, t.jiashiticheng, drivers);
    case 4:
        return allowance + percentShare(chauffeurFee, t.jiashiticheng, drivers);
    default:
        // Any other flag earns no driver commission.
        return {};
    }
}

QVariant dayStart(const QDate& d) {
    // Midnight at the start of the day, used as a half-open bound.
    return db::dateTimeToDb(QDateTime(d, QTime(0, 0)));
}

// The rental and long-term documents settled in the period and not void, with their amounts.
std::vector<SettledDocument> settledDocuments(db::Connection& conn, const QDate& first, const QDate& last, int departId,
                                              const QString& staffCode) {
    // The range ends at midnight after the last day, so the whole last day is included. Only
    // FixType null, 0 or 2 is read, and rows with bit 4 of DanjuFlags are excluded. MIN returns
    // one store name even if several Department rows share the id.
    QString sql = QStringLiteral(
        "SELECT a.CarCode, a.CarCPH, a.CarName, a.JiesuanDate, a.YewuMan, a.YewuMan2, a.DaijiaMan, a.DaijiaMan2, "
        "a.UsCarDay, a.ZujinSJMoneys, a.DaijiaSJMoney, a.HuifangEnd, a.YewuHuifangResult, "
        "(SELECT MIN(d.DepartName) FROM Department d WHERE d.DepartID = a.DepartID) AS DepartName "
        "FROM CarRepInfo a WHERE a.JiesuanDate >= ? AND a.JiesuanDate < ? AND (a.FixType IS NULL OR a.FixType IN (0, 2)) "
        "AND (a.DanjuFlags & 4) = 0");
    QVariantList params{dayStart(first), dayStart(last.addDays(1))};
    // A departId of 0 or less reads every store; CalculateCommission passes -1.
    if (departId > 0) {
        sql += QStringLiteral(" AND a.DepartID = ?");
        params << departId;
    }
    // The code must equal one of the four person columns.
    if (!staffCode.isEmpty()) {
        sql += QStringLiteral(" AND (a.YewuMan = ? OR a.YewuMan2 = ? OR a.DaijiaMan = ? OR a.DaijiaMan2 = ?)");
        params << staffCode << staffCode << staffCode << staffCode;
    }
    sql += QStringLiteral(" ORDER BY a.JiesuanDate, a.CarCode");

    // Read once per call rather than per document.
    const VisitRates rates = readVisitRates(conn);
    const QHash<QString, StaffTerms> staff = readStaff(conn);
    // An unknown code gives an empty name.
    const auto nameOf = [&](const QString& code) { return staff.value(code.trimmed()).name; };

    std::vector<SettledDocument> docs;
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    while (q.next()) {
        SettledDocument d;
        CommissionDetailRow& r = d.row;
        r.carCode = q.text(0);
        r.carCPH = q.text(1);
        r.carName = q.text(2);
        r.dateType = q.dateTime(3);
        d.yewuMan = q.text(4);
        d.yewuMan2 = q.text(5);
        d.daijiaMan = q.text(6);
        d.daijiaMan2 = q.text(7);
        r.usCarDay = static_cast<int>(q.integer(8));
        r.zulinMoney = q.money(9);
        r.daijiaSJMoney = q.money(10);
        r.huifangEnd = q.text(11);
        r.yewuHuifangResult = q.text(12);
        r.departName = q.text(13);
        r.yewuManName = nameOf(d.yewuMan);
        r.yewuManName2 = nameOf(d.yewuMan2);
        r.daijiaManName = nameOf(d.daijiaMan);
        r.daijiaManName2 = nameOf(d.daijiaMan2);

        // A missing rent or fee counts as zero in the shares, while the row keeps the optional for
        // display.
        const Money rent = orZero(r.zulinMoney);
        const Money chauffeurFee = orZero(r.daijiaSJMoney);
        d.salesmen = persons(d.yewuMan, d.yewuMan2);
        d.drivers = persons(d.daijiaMan, d.daijiaMan2);
        const Money salesVisit = rates.salesman(r.yewuHuifangResult);
        const Money driverVisit = rates.driver(r.huifangEnd);
        // Each salesman gets the rent × his own ywtc percent divided by the number of salesmen,
        // plus the whole visit amount, which is not split.
        for (const QString& code : d.salesmen) {
            CommissionFigures& f = d.byPerson[code];
            f.yewuTc += percentShare(rent, staff.value(code).ywtc, static_cast<int>(d.salesmen.size()));
            f.salesVisit += salesVisit;
        }
        // A person who is both salesman and driver gathers both amounts in one entry.
        for (const QString& code : d.drivers) {
            CommissionFigures& f = d.byPerson[code];
            f.daijiaTc += driverCommission(staff.value(code), rent, chauffeurFee, r.usCarDay, static_cast<int>(d.drivers.size()));
            f.driverVisit += driverVisit;
        }
        for (const CommissionFigures& f : std::as_const(d.byPerson)) {
            r.document.daijiaTc += f.daijiaTc;
            r.document.yewuTc += f.yewuTc;
            r.document.driverVisit += f.driverVisit;
            r.document.salesVisit += f.salesVisit;
        }
        // With no person chosen, this is the document's total; otherwise it is that person's own
        // total.
        r.tcSumGs = staffCode.isEmpty() ? r.document.total() : d.byPerson.value(staffCode).total();
        docs.push_back(std::move(d));
    }
    return docs;
}

QDate parseDay(const db::ProcCall& call, int position) {
    // Only the first 10 characters are parsed, so a value with a time after the date is accepted.
    // An invalid date is refused with the text as passed.
    const QDate d = QDate::fromString(call.text(position).trimmed().left(10), db::kDateFormat);
    if (!d.isValid())
        throw db::Refused(kZulinRepCalGs, QStringLiteral("日期格式不正确：") + call.text(position));
    return d;
}

} // namespace

PayPeriod ComputePayPeriod(int year, int month, int dayFlag, int day1) {
    const QDate monthStart(year, month, 1);
    // With bit 1 clear, the period is the calendar month. With dayFlag 1 and Day1 26, March 2024
    // runs from 26 February to 25 March. With Day1 31 it runs from 29 February to 30 March, and
    // April then starts on 31 March.
    if ((dayFlag & 1) == 0)
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    const QDate before = monthStart.addMonths(-1);
    return {dayOfMonth(before.year(), before.month(), day1), dayOfMonth(year, month, day1).addDays(-1)};
}

PayPeriod ReadPayPeriod(db::Connection& conn, int year, int month) {
    db::Query q(conn, QStringLiteral("SELECT DayFlag, Day1 FROM SysSetInfo ORDER BY Infocode"));
    q.exec();
    int dayFlag = 0;
    int day1 = 1;
    // With no settings row, the flag stays 0 and the period is the calendar month.
    if (q.next()) {
        dayFlag = static_cast<int>(q.integer(0));
        day1 = static_cast<int>(q.integer(1));
    }
    return ComputePayPeriod(year, month, dayFlag, day1);
}

std::vector<CommissionDetailRow> ZulinRepCalGsMx(db::Connection& conn, const QDate& first, const QDate& last, int departId,
                                                const QString& staffCode) {
    std::vector<CommissionDetailRow> rows;
    // The code is trimmed before it is matched against the four columns.
    for (SettledDocument& d : settledDocuments(conn, first, last, departId, staffCode.trimmed()))
        rows.push_back(std::move(d.row));
    return rows;
}

void CalculateCommission(db::Connection& conn, const QDate& first, const QDate& last, const QString& operatorId, int year,
                         int month) {
    struct PersonMonth {
        int djNumber = 0, yeNumber = 0, hfOKNumber = 0, hfNoNumber = 0, tsNumber = 0;
        Money daijiaTc, yewuTc, hfOKTc, hfNoKk, tousuKk;
    };
    // The type is written to JCtype: 1 a complaint, 2 a visit reward, 3 a visit deduction.
    struct Item {
        QString code, fixCode, note;
        QDateTime date;
        int type = 0;
        Money fee;
    };

    const QHash<QString, StaffTerms> staff = readStaff(conn);
    QMap<QString, PersonMonth> months;
    // Every on-duty person gets a row even with no documents, so his base and other pay are still
    // written. Others get one only when a document or complaint names them.
    for (auto it = staff.constBegin(); it != staff.constEnd(); ++it)
        if (it->onDuty)
            months[it.key()];
    std::vector<Item> items;

    // A visit amount above zero is a reward, below zero a deduction.
    const auto visit = [&](const QString& code, Money amount, const SettledDocument& d, const QString& who,
                           const QString& result) {
        // A zero amount adds no count and no item.
        if (amount.isZero())
            return;
        PersonMonth& m = months[code];
        const bool good = amount > Money();
        if (good) {
            ++m.hfOKNumber;
            m.hfOKTc += amount;
        } else {
            ++m.hfNoNumber;
            // The deduction is kept positive: an amount of -20 adds 20 to hfNoKk, while the item's
            // fee stays -20.
            m.hfNoKk -= amount;
        }
        items.push_back({code, d.row.carCode, who + QStringLiteral("回访：") + result.trimmed(), d.row.dateType, good ? 2 : 3, amount});
    };

    // Every store and every person; each document raises the person's document count once per
    // role.
    for (const SettledDocument& d : settledDocuments(conn, first, last, -1, {})) {
        for (const QString& code : d.salesmen) {
            PersonMonth& m = months[code];
            ++m.yeNumber;
            m.yewuTc += d.byPerson.value(code).yewuTc;
            visit(code, d.byPerson.value(code).salesVisit, d, QStringLiteral("业务员"), d.row.yewuHuifangResult);
        }
        for (const QString& code : d.drivers) {
            PersonMonth& m = months[code];
            ++m.djNumber;
            m.daijiaTc += d.byPerson.value(code).daijiaTc;
            visit(code, d.byPerson.value(code).driverVisit, d, QStringLiteral("驾驶员"), d.row.huifangEnd);
        }
    }

    // Complaints dated in the period against a person: the handling amount is deducted.
    db::Query complaints(conn, QStringLiteral("SELECT BToushuMan, Tscode, FixCode, TsDate, ChuliMoney, TsNote FROM Tscl "
                                              "WHERE TsDate >= ? AND TsDate < ? AND BToushuMan IS NOT NULL ORDER BY TsDate"));
    complaints.bind(dayStart(first)).bind(dayStart(last.addDays(1))).exec();
    while (complaints.next()) {
        const QString code = complaints.text(0).trimmed();
        // The SQL excludes only nulls, so codes that are blank after trimming are skipped here.
        if (code.isEmpty())
            continue;
        const Money amount = orZero(complaints.money(4));
        PersonMonth& m = months[code];
        ++m.tsNumber;
        m.tousuKk += amount;
        // Falls back to Tscode when FixCode is blank; the fee is stored negative.
        const QString fixCode = complaints.text(2).trimmed().isEmpty() ? complaints.text(1) : complaints.text(2);
        items.push_back({code, fixCode, complaints.text(5), complaints.dateTime(3), 1, -amount});
    }

    // One timestamp for every row this run writes.
    const QDateTime now = conn.serverNow();
    db::Transaction tx(conn);
    // Both tables lose the pay month's rows first, so a rerun replaces the month instead of adding
    // to it. Everything commits together at tx.commit().
    conn.exec(QStringLiteral("DELETE FROM FixRepGs WHERE GzYear = ? AND GzMonth = ?"), {year, month});
    conn.exec(QStringLiteral("DELETE FROM FixRepGs_Detail WHERE GzYear = ? AND GzMonth = ?"), {year, month});
    db::Query insert(conn, QStringLiteral(
        "INSERT INTO FixRepGs (GzYear, GzMonth, C_code, DjNumber, YeNumber, HfOKNumber, HfNoNumber, TsNumber, DaijiaTc, YewuTc, "
        "HfOKTc, HfNoKk, TousuKk, SumTc, InitGz, OntherGz, SumGs, InputMan, Inputdate) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (auto it = months.constBegin(); it != months.constEnd(); ++it) {
        // Codes no staff record names cannot be listed; they are left out.
        if (!staff.contains(it.key()))
            continue;
        const PersonMonth& m = *it;
        const StaffTerms& t = staff[it.key()];
        // For example, a driver commission of 300, a salesman commission of 200 and a reward of
        // 50, minus a deduction of 20 and complaints of 30, gives 500. SumGs then adds BasicSalary
        // and OntherM.
        const Money sumTc = m.daijiaTc + m.yewuTc + m.hfOKTc - m.hfNoKk - m.tousuKk;
        insert.bind(year).bind(month).bind(it.key()).bind(m.djNumber).bind(m.yeNumber).bind(m.hfOKNumber).bind(m.hfNoNumber)
            .bind(m.tsNumber).bind(m.daijiaTc).bind(m.yewuTc).bind(m.hfOKTc).bind(m.hfNoKk).bind(m.tousuKk).bind(sumTc)
            .bind(t.basicSalary).bind(t.ontherM).bind(sumTc + t.basicSalary + t.ontherM).bind(operatorId).bind(now)
            .exec();
    }
    db::Query detail(conn, QStringLiteral("INSERT INTO FixRepGs_Detail (GzYear, GzMonth, C_code, FixCode, DanjuDate, JCtype, "
                                          "JCFee, InputMan, Inputdate, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Item& i : items)
        detail.bind(year).bind(month).bind(i.code).bind(i.fixCode).bind(i.date).bind(i.type).bind(i.fee).bind(operatorId)
            .bind(now).bind(i.note).exec();
    tx.commit();
}

void registerCommissionProcedures(db::ProcRegistry& registry) {
    registry.add(kZulinRepCalGs,
                 {{QStringLiteral("@BeginDate")}, {QStringLiteral("@EndDate")}, {QStringLiteral("@UserID")},
                  {QStringLiteral("@GzYear")}, {QStringLiteral("@GzMonth")}},
                 [](db::ProcCall& call) {
                     // Positions count from 1: the first and last day, then the operator at 3, the
                     // year at 4 and the month at 5.
                     const QDate first = parseDay(call, 1);
                     const QDate last = parseDay(call, 2);
                     if (last < first)
                         throw db::Refused(kZulinRepCalGs, QStringLiteral("核算期间的结束日期早于开始日期！"));
                     // Without a pay month the period's last day names it.
                     const int year = call.isNull(4) ? last.year() : static_cast<int>(call.integer(4));
                     const int month = call.isNull(5) ? last.month() : static_cast<int>(call.integer(5));
                     CalculateCommission(call.conn(), first, last, call.text(3), year, month);
                 });
}

// The step may meet a database that has the columns already (a test database made from today's
// schema and marked older), so it adds only what is missing.
void upgradeToVersion9Commission(db::Connection& conn) {
    // Cleared so the column check reads the current schema, and cleared again after the ALTERs so
    // later readers see the new columns.
    conn.forgetColumnTypes();
    for (const char* column : {"GzYear", "GzMonth"}) {
        const QString name = QString::fromLatin1(column);
        // columnTypes is looked up by the lowercased column name and checked for the lowercased
        // table name.
        if (!conn.columnTypes().value(name.toLower()).contains(QStringLiteral("fixrepgs_detail")))
            conn.execScript(QStringLiteral("ALTER TABLE FixRepGs_Detail ADD COLUMN %1 INTEGER").arg(name));
    }
    conn.forgetColumnTypes();
    // IF NOT EXISTS lets the step run again.
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_FixRepGs_Detail_GzYear_GzMonth ON FixRepGs_Detail (GzYear, GzMonth)"));
}

} // namespace finance::server
