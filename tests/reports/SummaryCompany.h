#pragma once

// A small company whose summary figures are worked out by hand in the tests: two stores, four
// staff members, three cars, rental-family documents, ledger rows, customer movements, a
// complaint and vehicle records, mostly in March 2026 (10 March is the busy day).
//
//   D1 rental    10.03 store A, member C001, car 沪A001, salesmen P01+P03, driver P02, visited
//                (salesmen 满意, driver 非常满意), returned and settled 12.03: 1000 receivable,
//                300 cost, 2 days
//   D2 long-term 10.03 store B, no member, car 沪B001, P03 salesman and driver, out until 20.03
//   D3 rental    11.03 store A, void (settled 11.03 for 500: counts nowhere but for its staff)
//   D4 reservation 10.03 store A, taken up; D5 reservation 15.03 store A, cancelled, 200 kept
//   D6 affiliation contract 05.03 store B
//   D7 rental    20.02 store B, car 沪B001, affiliated, settled 01.03: 800.5 receivable, 3 days
//
//   Ledger (the rest of each amount in cash) 10.03: deposit 2000 (A), rent 600 of which 100
//   balance and 50 coupons (A), reservation
//   deposit 300 (A), other expense 80 (A), transfer 1000 in and out (A), long-term deposit 5000
//   (B), expense application 250 (A); 12.03 deposit refund 1500 (A); 20.03 owner payment 400 (B).
//   Customer ledger 10.03 (A): recharge 500, balance used 100, 2 gifts exchanged.
//   New customer C001 10.03 (A); complaint 10.03 (A).
//   Vehicle records: inspection 10.03 300 (沪A001), violation 10.03 200 (沪A001), internal use
//   11.03 50 (沪B001).

#include "support/AppTest.h"

#include "db/DateTimeText.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

class SummaryCompanyDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        storeA_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('甲店', 0) RETURNING DepartID"_s).toInt();
        storeB_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('乙店', 0) RETURNING DepartID"_s).toInt();
        person(u"P01"_s, u"张三"_s, storeA_, 2, 1);
        person(u"P02"_s, u"李四"_s, storeA_, 1, 1);
        person(u"P03"_s, u"王五"_s, storeB_, 3, 1);
        person(u"P04"_s, u"赵六"_s, storeA_, 2, 0);
        insert(u"CarListInfo"_s, {{u"CarCPH"_s, u"沪A001"_s}, {u"CarName"_s, u"轿车"_s}, {u"DepartID"_s, storeA_},
                                   {u"CarYanse"_s, u"白"_s}});
        insert(u"CarListInfo"_s, {{u"CarCPH"_s, u"沪B001"_s}, {u"CarName"_s, u"客车"_s}, {u"DepartID"_s, storeB_}});
        insert(u"CarListInfo"_s, {{u"CarCPH"_s, u"沪C001"_s}, {u"CarName"_s, u"轿车"_s}, {u"DepartID"_s, storeA_}});

        document({{u"CarCode"_s, u"D1"_s}, {u"FixType"_s, 0}, {u"CarDate"_s, at(u"2026-03-10 09:00:00"_s)},
                  {u"DepartID"_s, storeA_}, {u"CustomCode"_s, u"C001"_s}, {u"CarCPH"_s, u"沪A001"_s},
                  {u"InputMan"_s, u"P01"_s}, {u"YewuMan"_s, u"P01"_s}, {u"YewuMan2"_s, u"P03"_s},
                  {u"DaijiaMan"_s, u"P02"_s}, {u"DanjuFlags"_s, 32}, {u"YewuHuifangResult"_s, u"满意"_s},
                  {u"HuifangEnd"_s, u"非常满意"_s}, {u"CarBeginDate"_s, at(u"2026-03-10 09:00:00"_s)},
                  {u"CarEndDate"_s, at(u"2026-03-12 09:00:00"_s)}, {u"HuanCarDate"_s, at(u"2026-03-12 09:00:00"_s)},
                  {u"HuanCarMan"_s, u"P02"_s}, {u"JiesuanDate"_s, at(u"2026-03-12 10:00:00"_s)},
                  {u"JiesuanMan"_s, u"P01"_s}, {u"SumMoneys"_s, 1000}, {u"CBSumMoney"_s, 300},
                  {u"UsCarDay"_s, 2}, {u"UsCarNumber"_s, 1}});
        document({{u"CarCode"_s, u"D2"_s}, {u"FixType"_s, 2}, {u"CarDate"_s, at(u"2026-03-10 15:00:00"_s)},
                  {u"DepartID"_s, storeB_}, {u"CarCPH"_s, u"沪B001"_s}, {u"YewuMan"_s, u"P03"_s},
                  {u"DaijiaMan"_s, u"P03"_s}, {u"CarBeginDate"_s, at(u"2026-03-10 15:00:00"_s)},
                  {u"CarEndDate"_s, at(u"2026-03-20 15:00:00"_s)}});
        document({{u"CarCode"_s, u"D3"_s}, {u"FixType"_s, 0}, {u"CarDate"_s, at(u"2026-03-11 09:00:00"_s)},
                  {u"DepartID"_s, storeA_}, {u"CarCPH"_s, u"沪A001"_s}, {u"YewuMan"_s, u"P01"_s},
                  {u"DanjuFlags"_s, 4}, {u"JiesuanDate"_s, at(u"2026-03-11 10:00:00"_s)}, {u"SumMoneys"_s, 500}});
        document({{u"CarCode"_s, u"D4"_s}, {u"FixType"_s, 1}, {u"CarDate"_s, at(u"2026-03-10 08:00:00"_s)},
                  {u"DepartID"_s, storeA_}, {u"CarCPH"_s, u"沪A001"_s}, {u"DanjuFlags"_s, 64}});
        document({{u"CarCode"_s, u"D5"_s}, {u"FixType"_s, 1}, {u"CarDate"_s, at(u"2026-03-15 08:00:00"_s)},
                  {u"DepartID"_s, storeA_}, {u"CarCPH"_s, u"沪A001"_s}, {u"DanjuFlags"_s, 4},
                  {u"SyYajinMoney"_s, 200}});
        document({{u"CarCode"_s, u"D6"_s}, {u"FixType"_s, 3}, {u"CarDate"_s, at(u"2026-03-05 08:00:00"_s)},
                  {u"DepartID"_s, storeB_}});
        document({{u"CarCode"_s, u"D7"_s}, {u"FixType"_s, 0}, {u"CarDate"_s, at(u"2026-02-20 08:00:00"_s)},
                  {u"DepartID"_s, storeB_}, {u"CarCPH"_s, u"沪B001"_s}, {u"GuakaoFlag"_s, 1},
                  {u"CarBeginDate"_s, at(u"2026-02-20 08:00:00"_s)}, {u"HuanCarDate"_s, at(u"2026-02-28 08:00:00"_s)},
                  {u"JiesuanDate"_s, at(u"2026-03-01 08:00:00"_s)}, {u"SumMoneys"_s, u"800.5"_s},
                  {u"UsCarDay"_s, 3}, {u"UsCarNumber"_s, 1}});

        ledger(u"2026-03-10 10:00:00"_s, 0, 0, u"租赁收押金"_s, 2000, storeA_);
        ledger(u"2026-03-10 11:00:00"_s, 0, 0, u"租赁收款"_s, 600, storeA_,
               {{u"HYMoney"_s, 100}, {u"DJQMoney"_s, 50}});
        ledger(u"2026-03-10 11:30:00"_s, 0, -1, u"预约收定金"_s, 300, storeA_);
        ledger(u"2026-03-10 12:00:00"_s, 1, 2, u"其他支出"_s, 80, storeA_);
        ledger(u"2026-03-10 12:30:00"_s, 0, 200, u"转账"_s, 1000, storeA_);
        ledger(u"2026-03-10 12:30:00"_s, 1, 200, u"转账"_s, 1000, storeA_);
        ledger(u"2026-03-10 13:00:00"_s, 0, -2, u"长租收押金"_s, 5000, storeB_);
        ledger(u"2026-03-10 14:00:00"_s, 1, 3, u"费用申请"_s, 250, storeA_);
        ledger(u"2026-03-12 10:00:00"_s, 1, 0, u"租赁退押金"_s, 1500, storeA_);
        ledger(u"2026-03-20 10:00:00"_s, 1, -3, u"挂靠付款"_s, 400, storeB_);

        const int customer =
            scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName, DepartID, InPutDate) VALUES ('C001', '客户一', ?, ?) "
                   "RETURNING CustomID"_s,
                   {storeA_, at(u"2026-03-10 08:00:00"_s)})
                .toInt();
        customerMovement(customer, 1, 500, 0, u"充值"_s);
        customerMovement(customer, 1, -100, 0, u"抵扣余额"_s);
        customerMovement(customer, 2, 0, 2, u"兑换"_s);
        insert(u"Tscl"_s, {{u"Tscode"_s, u"T1"_s}, {u"TsDate"_s, at(u"2026-03-10 16:00:00"_s)}, {u"DepartID"_s, storeA_}});
        record(1, u"沪A001"_s, storeA_, {{u"DanDate"_s, at(u"2026-03-10 08:00:00"_s)}, {u"DanMoney"_s, 300}});
        record(5, u"沪A001"_s, storeA_, {{u"BeginDate"_s, at(u"2026-03-10 08:00:00"_s)}, {u"DanPrice"_s, 200}});
        record(0, u"沪B001"_s, storeB_, {{u"BeginDate"_s, at(u"2026-03-11 08:00:00"_s)}, {u"DanMoney"_s, 50}});
    }

    static QVariant at(const QString& text) {
        return db::dateTimeToDb(QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s));
    }

    void insert(const QString& table, const QVariantMap& values) {
        QStringList marks(values.size(), u"?"_s);
        exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, values.keys().join(u','), marks.join(u',')),
             values.values());
    }

    int storeA_ = 0;
    int storeB_ = 0;

    void ledger(const QString& date, int inout, int kind, const QString& note, int amount, int store,
                const QVariantMap& more = {}) {
        QVariantMap v = more;
        v.insert(u"SyDate"_s, at(date));
        v.insert(u"SyInout"_s, inout);
        v.insert(u"SyType"_s, kind);
        v.insert(u"ComeNote"_s, note);
        v.insert(u"SumMoneys"_s, amount);
        // What the balance and the coupons did not pay passed the cash drawer.
        v.insert(u"CashMoney"_s, amount - more.value(u"HYMoney"_s).toInt() - more.value(u"DJQMoney"_s).toInt());
        v.insert(u"DepartID"_s, store);
        insert(u"FinSyInfo"_s, v);
    }

private:
    void person(const QString& code, const QString& name, int store, int classes, int onDuty) {
        insert(u"DepartPeson"_s, {{u"C_code"_s, code}, {u"C_name"_s, name}, {u"DepartID"_s, store},
                                   {u"UserClass"_s, classes}, {u"I_signed"_s, onDuty}});
    }
    void document(const QVariantMap& values) { insert(u"CarRepInfo"_s, values); }
    void customerMovement(int customer, int kind, int money, int gifts, const QString& note) {
        insert(u"CustomInfo_Xf"_s, {{u"XFtype"_s, kind}, {u"CustomID"_s, customer},
                                     {u"XFDate"_s, at(u"2026-03-10 09:30:00"_s)}, {u"CzMoneys"_s, money},
                                     {u"DhNumber"_s, gifts}, {u"DepartID"_s, storeA_}, {u"Notes"_s, note}});
    }
    void record(int kind, const QString& plate, int store, QVariantMap values) {
        values.insert(u"DanjuType"_s, kind);
        values.insert(u"CarCPH"_s, plate);
        values.insert(u"DepartID"_s, store);
        insert(u"CarFuzhuInfo"_s, values);
    }
};
