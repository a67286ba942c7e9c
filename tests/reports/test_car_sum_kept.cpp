// 车辆统计 over the cars' kept totals: a period's whole months added up from the totals per month,
// date and plate, the part months at either end from the documents, with the rows, order and
// figures of the report read from every document of the period, through every kind of write.

#include "support/AppTest.h"

#include "db/DateTimeText.h"
#include "db/Money.h"
#include "documents/totals/CarTotals.h"
#include "reports/server/SummaryReports.h"

#include <QDateTime>
#include <QVariantMap>

using namespace Qt::StringLiterals;
using reports::server::CarSumSource;

namespace {

// A report as text, a line per row, NULL shown as "-", so that two reports compare value by value.
QStringList shown(const reports::ReportTable& t) {
    QStringList lines{t.fields.join(u'|')};
    for (const QVector<QVariant>& row : t.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"-"_s : v.toString());
        lines << cells.join(u'|');
    }
    return lines;
}

class CarSumKeptDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1_ = storeNamed(u"一号店"_s);
        store2_ = storeNamed(u"二号店"_s);
        addOperator(u"0001"_s, u"操作员"_s, store1_);
        // The operator sees the first store only.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
        car(u"沪A001"_s, store1_, u"白"_s);
        car(u"沪B001"_s, store2_, u"黑"_s);
        car(u"沪C001"_s, store1_, u"白"_s);
        addDocuments();
    }

    // The period 15 March to 10 June 2026 (the day after it the 11th): April and May whole, parts
    // of March and June. Kinds: 0 rental, 1 reservation, 2 long-term, 3 affiliation; flag 4 void.
    void addDocuments() {
        rentalA_ = add(u"2026-04-05 10:00:00"_s, u"沪A001"_s,
                       {{u"JiesuanDate"_s, at(u"2026-05-03 10:00:00"_s)}, {u"SumMoneys"_s, u"100.5"_s},
                        {u"CBSumMoney"_s, 20}, {u"UsCarDay"_s, 3}, {u"UsCarHour"_s, 2}, {u"UsCarMinute"_s, 30},
                        {u"UsCarNumber"_s, 1}});
        reservationA_ = add(u"2026-04-06 10:00:00"_s, u"沪A001"_s, {{u"FixType"_s, 1}});
        add(u"2026-05-07 10:00:00"_s, u"沪A001"_s, {{u"FixType"_s, 1}, {u"DanjuFlags"_s, 4}});
        longTermB_ = add(u"2026-05-02 10:00:00"_s, u"沪B001"_s,
                         {{u"FixType"_s, 2}, {u"JiesuanDate"_s, at(u"2026-06-05 10:00:00"_s)}, {u"SumMoneys"_s, 300},
                          {u"CBSumMoney"_s, 100}, {u"UsCarHour"_s, 5}});
        // In the part months: March's from the 15th, June's to the 10th.
        partMarchB_ = add(u"2026-03-20 10:00:00"_s, u"沪B001"_s,
                          {{u"JiesuanDate"_s, at(u"2026-04-02 10:00:00"_s)}, {u"SumMoneys"_s, 80}, {u"UsCarDay"_s, 2}});
        partJuneA_ = add(u"2026-06-08 10:00:00"_s, u"沪A001"_s, {});
        // Dated before the period, settled in it.
        add(u"2026-03-10 10:00:00"_s, u"沪A001"_s,
            {{u"JiesuanDate"_s, at(u"2026-04-10 10:00:00"_s)}, {u"SumMoneys"_s, 60}, {u"UsCarDay"_s, 1}});
        voidA_ = add(u"2026-05-08 10:00:00"_s, u"沪A001"_s,
                     {{u"DanjuFlags"_s, 4}, {u"JiesuanDate"_s, at(u"2026-05-20 10:00:00"_s)}, {u"SumMoneys"_s, 999}});
        affiliationA_ = add(u"2026-04-09 10:00:00"_s, u"沪A001"_s, {{u"FixType"_s, 3}, {u"SumMoneys"_s, 77}});
        // Without a plate, with the plate and a blank after it, without a date, without a store.
        noPlate_ = add(u"2026-04-10 10:00:00"_s, QVariant(),
                       {{u"JiesuanDate"_s, at(u"2026-04-20 10:00:00"_s)}, {u"SumMoneys"_s, 70}});
        add(u"2026-04-11 10:00:00"_s, u"沪A001 "_s, {{u"JiesuanDate"_s, at(u"2026-04-21 10:00:00"_s)}, {u"SumMoneys"_s, 11}});
        undatedA_ = add(QString(), u"沪A001"_s,
                        {{u"JiesuanDate"_s, at(u"2026-04-12 10:00:00"_s)}, {u"SumMoneys"_s, 50}, {u"CBSumMoney"_s, 5}});
        storelessB_ = add(u"2026-04-15 10:00:00"_s, u"沪B001"_s,
                          {{u"DepartID"_s, QVariant()}, {u"JiesuanDate"_s, at(u"2026-05-01 10:00:00"_s)},
                           {u"SumMoneys"_s, 40}});
        // The period's first moment in, the moment after its last day out.
        add(u"2026-03-15 00:00:00"_s, u"沪A001"_s, {{u"FixType"_s, 1}});
        add(u"2026-06-11 00:00:00"_s, u"沪A001"_s, {});
    }

    // A document of `kind` 0 (a rental order) at `date` ("" none) in the first store, for `plate`,
    // with `fields` on top; its number.
    int add(const QString& date, const QVariant& plate, const QVariantMap& fields) {
        QVariantMap row{{u"CarCode"_s, u"D%1"_s.arg(++documents_)},
                        {u"FixType"_s, 0},
                        {u"CarDate"_s, date.isEmpty() ? QVariant() : at(date)},
                        {u"DepartID"_s, store1_},
                        {u"CarCPH"_s, plate},
                        {u"DanjuFlags"_s, 0}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row.insert(it.key(), it.value());
        insert(u"CarRepInfo"_s, row);
        return scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {row.value(u"CarCode"_s)}).toInt();
    }

    static QVariant at(const QString& text) {
        return db::dateTimeToDb(QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s));
    }

    reports::ReportTable report(const QDate& from, const QDate& toExclusive, CarSumSource source, int store = -1,
                                const QString& plate = {}, const QString& operatorId = u"admin"_s) {
        return reports::server::P_RepSearch_CarSum(conn(), from, toExclusive, store, plate, {}, {}, -1, -1, operatorId,
                                                   source);
    }

    // The report over the kept totals is the one over every document, for every period and filter.
    void expectKeptAsDocuments() {
        const std::pair<QDate, QDate> periods[] = {
            {QDate(2026, 3, 15), QDate(2026, 6, 11)}, // parts at both ends
            {QDate(2026, 4, 1), QDate(2026, 6, 1)},   // whole months only
            {QDate(2026, 4, 1), QDate(2026, 6, 11)},  // a part at the end
            {QDate(2026, 3, 15), QDate(2026, 5, 1)},  // a part at the start
            {QDate(2026, 4, 3), QDate(2026, 4, 20)},  // within one month
            {QDate(2025, 1, 1), QDate(2027, 1, 1)},   // two years
        };
        struct Filter {
            int store;
            QString plate;
            QString operatorId;
        };
        const Filter filters[] = {{-1, {}, u"admin"_s}, {store2_, {}, u"admin"_s}, {-1, u"a0"_s, u"admin"_s},
                                  {-1, {}, u"0001"_s}};
        for (const auto& [from, toExclusive] : periods) {
            for (const Filter& f : filters) {
                SCOPED_TRACE(from.toString(Qt::ISODate).toStdString() + " to " + toExclusive.toString(Qt::ISODate).toStdString()
                             + " store " + std::to_string(f.store) + " plate " + f.plate.toStdString() + " operator "
                             + f.operatorId.toStdString());
                EXPECT_EQ(shown(report(from, toExclusive, CarSumSource::KeptMonths, f.store, f.plate, f.operatorId)),
                          shown(report(from, toExclusive, CarSumSource::Documents, f.store, f.plate, f.operatorId)));
            }
        }
    }

    // Of the period's report: the plate's counts, days, hours, minutes and uses, receivable, cost and
    // margin, "/"-separated; the total row by an empty plate.
    QString figuresOf(const QString& plate) {
        const reports::ReportTable t = report(QDate(2026, 3, 15), QDate(2026, 6, 11), CarSumSource::KeptMonths);
        for (int r = 0; r < t.rows.size(); ++r) {
            if (t.value(r, u"CarCPH"_s).toString() != plate)
                continue;
            QStringList out;
            for (const QString& c : {u"YuyueCs"_s, u"ZulinCs"_s, u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s,
                                     u"UsCarNumber"_s})
                out << t.value(r, c).toString();
            for (const QString& c : {u"SumMoneys"_s, u"CBSumMoney"_s})
                out << Money::fromDb(t.value(r, c)).value_or(Money()).toText2();
            const QVariant margin = t.value(r, u"MaoliLv"_s);
            out << (margin.isNull() ? u"-"_s : QString::number(margin.toDouble(), 'f', 2));
            return out.join(u'/');
        }
        return u"<no row>"_s;
    }

    int store1_ = 0, store2_ = 0;
    int rentalA_ = 0, reservationA_ = 0, longTermB_ = 0, partMarchB_ = 0, partJuneA_ = 0, voidA_ = 0,
        affiliationA_ = 0, noPlate_ = 0, undatedA_ = 0, storelessB_ = 0;

private:
    int storeNamed(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }
    void car(const QString& plate, int store, const QString& colour) {
        insert(u"CarListInfo"_s, {{u"CarCPH"_s, plate}, {u"CarName"_s, u"轿车"_s}, {u"DepartID"_s, store},
                                   {u"CarYanse"_s, colour}});
    }
    void insert(const QString& table, const QVariantMap& values) {
        const QStringList marks(values.size(), u"?"_s);
        exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, values.keys().join(u','), marks.join(u',')), values.values());
    }

    int documents_ = 0;
};

} // namespace

TEST_F(CarSumKeptDbTest, TheKeptTotalsGiveTheReportOfEveryDocument) {
    // By hand. 沪A001: reservations the 6 April and the first moment; orders the 5 April and the 8
    // June; settled the 5 April's (100.50, cost 20), the one dated before the period (60) and the
    // undated one (50, cost 5). Not the void ones, the affiliation, the plate with a blank, the
    // order after the period. 沪B001: the long-term order (settled 5 June: 300, cost 100), the part
    // March's (settled in April: 80) and the one without a store (40).
    EXPECT_EQ(figuresOf(u"沪A001"_s), u"2/2/4/2/30/1/210.50/25.00/88.12"_s);
    EXPECT_EQ(figuresOf(u"沪B001"_s), u"0/3/2/5/0/0/420.00/100.00/76.19"_s);
    EXPECT_EQ(figuresOf(u"沪C001"_s), u"0/0/0/0/0/0/0.00/0.00/-"_s);
    EXPECT_EQ(figuresOf(QString()), u"2/5/6/7/30/1/630.50/125.00/80.17"_s);
    expectKeptAsDocuments();

    // Each write moves the kept totals in its own statement: a plate changed and given, moved to
    // another month and into a part month, voided and restored, another kind, settled elsewhere
    // and unsettled, amounts changed, deleted, added.
    exec(u"UPDATE CarRepInfo SET CarCPH = '沪B001' WHERE FixNum = ?"_s, {rentalA_});
    exec(u"UPDATE CarRepInfo SET CarCPH = '沪A001' WHERE FixNum = ?"_s, {noPlate_});
    exec(u"UPDATE CarRepInfo SET CarDate = ? WHERE FixNum = ?"_s, {at(u"2026-06-09 10:00:00"_s), reservationA_});
    exec(u"UPDATE CarRepInfo SET CarDate = ?, JiesuanDate = ? WHERE FixNum = ?"_s,
         {at(u"2026-04-20 10:00:00"_s), at(u"2026-03-14 10:00:00"_s), partMarchB_});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {partJuneA_});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ~4 WHERE FixNum = ?"_s, {voidA_});
    exec(u"UPDATE CarRepInfo SET FixType = 0 WHERE FixNum = ?"_s, {affiliationA_});
    exec(u"UPDATE CarRepInfo SET JiesuanDate = NULL WHERE FixNum = ?"_s, {longTermB_});
    exec(u"UPDATE CarRepInfo SET SumMoneys = 55, CBSumMoney = 6, UsCarMinute = 15 WHERE FixNum = ?"_s, {undatedA_});
    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {storelessB_});
    add(u"2026-05-30 10:00:00"_s, u"沪C001"_s, {{u"FixType"_s, 2}, {u"JiesuanDate"_s, at(u"2026-05-31 10:00:00"_s)},
                                                 {u"SumMoneys"_s, 10}, {u"UsCarNumber"_s, 2}});
    // A print or an audit moves nothing.
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 3"_s);

    // 沪A001 now: reservation the first moment (the 6 April's is the 9 June's now); orders the void
    // one restored (settled 999), the affiliation made an order, the one that had no plate
    // (settled 70); settled: 60, the undated one's new 55 (cost 6, 15 minutes). 沪B001: the 5
    // April's order (100.50), the long-term order unsettled, the March order moved into April and
    // settled the day before the period.
    EXPECT_EQ(figuresOf(u"沪A001"_s), u"2/3/1/0/15/0/1184.00/6.00/99.49"_s);
    EXPECT_EQ(figuresOf(u"沪B001"_s), u"0/3/3/2/30/1/100.50/20.00/80.10"_s);
    EXPECT_EQ(figuresOf(u"沪C001"_s), u"0/1/0/0/0/2/10.00/0.00/100.00"_s);
    expectKeptAsDocuments();

    // Added up anew from the documents, as a schema step or a bulk load does.
    documents::totals::createCarTotals(conn());
    expectKeptAsDocuments();
}
