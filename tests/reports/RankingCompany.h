#pragma once

#include "db/Connection.h"

#include <QString>

// A small company whose November 2026 the ranking tests count by hand.
//
// Stores 1 东店 and 2 西店; staff S1 张三 (store 1), S2 李四 (store 2), D1 王五 (store 1).
// Orders (R4 falls on the day after November, R5 is void, R3 is long-term):
//   R1 store 1, 11-03, member C001, salesmen S1+S2, driver D1, introducer " 老陈 ", receivable
//      100.01, collected 80, owed 20.01, deposit 500 all refunded, cost 30, 3 days, settled 11-06
//   R2 store 1, 11-30 23:00, non-member 钱 13900000002, salesman S1, introducer 老陈, receivable
//      200, collected 200, cost 50, 2 days, not settled
//   R3 store 2, 11-15, long-term, member C001, salesman S2, driver D1, receivable 1000,
//      collected 400, owed 600, cost 100, 30 days, settled 11-20
//   R4 store 1, 12-01 00:00, salesman S1, receivable 999
//   R5 store 1, 11-10, void, salesman S1, receivable 777
// Reservations, store 1: Y1 11-02 C001 by S1, deposit 300 remaining 300, taken up; Y2 11-05
//   non-member 孙 by S1, deposit 100 refunded, cancelled.
// Ledger, store 1: receipts 180 (coupon 10) and -50, a payment 30, a transfer of 1000, and a
//   receipt of 999 on 12-01.
// Customer C001 (store 1, registered 11-02; balance 150, points 40): movements 100 on 10-01,
//   recharge 200 on 11-03, balance offset 150 on 11-04, 50 points earned 11-06, 2 gifts for 10
//   points 11-08. C002 registered in store 1 in May.
// Expenses of S1: application 500 on 10-10, reimbursement deducting 300 on 11-12, application
//   100 on 11-20.
void AddRankingCompany(db::Connection& conn);
