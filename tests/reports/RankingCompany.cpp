/*
 * Fills an empty database with one small rental company whose figures the ranking tests check by
 * hand. Every row goes in through the given connection in one call, and the rows refer to each
 * other by fixed keys: store ids 1 and 2, staff codes such as S1, customer code C001 and CustomID
 * 1. Several rows are placed just outside what a November count should take in, so the reports'
 * filters can be tested against them.
 */
#include "RankingCompany.h"
#include "support/DbTest.h"

using namespace Qt::StringLiterals;

void AddRankingCompany(db::Connection& conn) {
    // Store ids are given explicitly because the staff, order, ledger, customer and movement rows
    // below use 1 and 2 directly.
    conn.exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (1, '东店', 0), (2, '西店', 0)"_s);
    // Staff codes S1, S2 and D1 are the values the orders use in their salesman and driver
    // columns.
    conn.exec(u"INSERT INTO DepartPeson (C_code, DepartID, C_name, I_signed, UserClass) VALUES "
              "('S1', 1, '张三', 1, 2), ('S2', 2, '李四', 1, 2), ('D1', 1, '王五', 1, 1)"_s);
    // Orders and reservations share this one column list, so each row's values must stay in this
    // order; NULL marks a figure that the row does not have.
    const QString columns =
        u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UserName, MobilePhone, "
        "CarCPH, YewuMan, YewuMan2, DaijiaMan, JieshaoPenson, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, "
        "YTYajinMoney, SyYajinMoney, CBSumMoney, UsCarDay, JiesuanDate) VALUES "_s;
    // Reservations are the rows with FixType 1; DanjuFlags 64 and 4 mark Y1 as taken up and Y2 as
    // cancelled.
    testsupport::seedExec(
        conn,
        columns
            + u"('R1', 0, '2026-11-03 10:00:00', 1, 0, 'C001', '赵一', '13800000001', '粤A1', 'S1', 'S2', 'D1', ' 老陈 ', "
              "100.01, 80, 20.01, 500, 500, 0, 30, 3, '2026-11-06 09:00:00'),"
              "('R2', 0, '2026-11-30 23:00:00', 1, 0, NULL, '钱', '13900000002', '粤A2', 'S1', NULL, NULL, '老陈', "
              "200, 200, 0, NULL, NULL, NULL, 50, 2, NULL),"
              "('R3', 2, '2026-11-15 08:00:00', 2, 0, 'C001', '赵一', '13800000001', '粤B1', 'S2', NULL, 'D1', NULL, "
              "1000, 400, 600, NULL, NULL, NULL, 100, 30, '2026-11-20 10:00:00'),"
              "('R4', 0, '2026-12-01 00:00:00', 1, 0, NULL, '周', '13700000003', '粤A3', 'S1', NULL, NULL, NULL, "
              "999, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
              "('R5', 0, '2026-11-10 00:00:00', 1, 4, NULL, '吴', '13700000004', '粤A4', 'S1', NULL, NULL, NULL, "
              "777, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
              "('Y1', 1, '2026-11-02 09:00:00', 1, 64, 'C001', '赵一', '13800000001', '粤A1', 'S1', NULL, NULL, NULL, "
              "NULL, NULL, NULL, 300, 0, 300, NULL, NULL, NULL),"
              "('Y2', 1, '2026-11-05 09:00:00', 1, 4, NULL, '孙', '13600000005', '粤A2', 'S1', NULL, NULL, NULL, "
              "NULL, NULL, NULL, 100, 100, 0, NULL, NULL, NULL)"_s);
    // The 12-01 receipt lies outside November, so a correct November query leaves it out.
    testsupport::seedExec(
        conn, u"INSERT INTO FinSyInfo (SyInout, SyType, DepartID, SyDate, SumMoneys, DJQMoney, CashMoney) VALUES "
              "(0, 0, 1, '2026-11-03 10:00:00', 180, 10, 170), (0, 0, 1, '2026-11-06 09:00:00', -50, NULL, -50), "
              "(1, 2, 1, '2026-11-07 12:00:00', 30, NULL, 30), (0, 200, 1, '2026-11-08 12:00:00', 1000, NULL, 1000), "
              "(0, 0, 1, '2026-12-01 08:00:00', 999, NULL, 999)"_s);
    // CustomID is fixed at 1 so that the movement rows below can point at C001. From those rows,
    // the balance is 100 + 200 − 150 = 150 and the points are 50 − 10 = 40.
    testsupport::seedExec(
        conn, u"INSERT INTO CustomInfo (CustomID, CustomCode, CustomName, CustomTel, DepartID, InPutDate, DanMoneys, "
              "DanJifen, CustomFlag) VALUES (1, 'C001', '赵一', '13800000001', 1, '2026-11-02 08:00:00', 0, 0, 0), "
              "(2, 'C002', '郑二', '13800000009', 1, '2026-05-01 08:00:00', 0, 0, 0)"_s);
    // The movements bring C001's balance to 150 and his points to 40.
    testsupport::seedExec(
        conn,
        u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, XFDate, CzMoneys, Jifen, DhNumber, DepartID, Notes) VALUES "
        "(1, 1, '2026-10-01 08:00:00', 100, 0, NULL, 1, '初始金额'), "
        "(1, 1, '2026-11-03 08:00:00', 200, 0, NULL, 1, '充值'), "
        "(1, 1, '2026-11-04 08:00:00', -150, 0, NULL, 1, '抵扣余额'), "
        "(0, 1, '2026-11-06 08:00:00', 0, 50, NULL, 1, NULL), "
        "(2, 1, '2026-11-08 08:00:00', 0, -10, 2, 1, NULL)"_s);
    // The F1 application on 10-10 lies before November.
    conn.exec(u"INSERT INTO qtsk (Skcode, InOutType, InOutDate, SKMoneys, DikouMoneys, SellMan) VALUES "
              "('F1', 2, '2026-10-10 08:00:00', 500, NULL, 'S1'), ('F2', 3, '2026-11-12 08:00:00', 320, 300, 'S1'), "
              "('F3', 2, '2026-11-20 08:00:00', 100, NULL, 'S1')"_s);
}
