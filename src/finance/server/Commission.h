#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Connection;
class ProcRegistry;
} // namespace db

namespace finance::server {

// The pay period of a year and month: with bit 1 of SysSetInfo.DayFlag it runs from day Day1 of
// the month before to the day before day Day1 of the month; otherwise it is the calendar month.
// A Day1 beyond a month's length is that month's last day, so consecutive periods always meet.
struct PayPeriod {
    QDate first;
    QDate last;
};
PayPeriod ComputePayPeriod(int year, int month, int dayFlag, int day1);
// The period of a month under the settings row's DayFlag and Day1.
PayPeriod ReadPayPeriod(db::Connection& conn, int year, int month);

// The amounts of one person on one settled document (or, summed, of a whole document).
struct CommissionFigures {
    Money daijiaTc;     // driver commission
    Money yewuTc;       // salesman commission
    Money driverVisit;  // the driver's return-visit amount (signed)
    Money salesVisit;   // the salesman's return-visit amount (signed)
    Money total() const { return daijiaTc + yewuTc + driverVisit + salesVisit; }
};

// One row of the commission detail: a settled document, with its persons and amounts.
struct CommissionDetailRow {
    QDateTime dateType;  // the settlement time
    QString carCode;
    QString carCPH;
    QString carName;
    QString departName;
    QString daijiaManName, daijiaManName2, yewuManName, yewuManName2;
    QString huifangEnd, yewuHuifangResult;
    int usCarDay = 0;
    std::optional<Money> zulinMoney;
    std::optional<Money> daijiaSJMoney;
    CommissionFigures document; // every person's amounts together
    Money tcSumGs;              // the chosen person's own amount, or the document's when none is chosen
};

// The commission detail of the documents settled from `first` to `last` (whole days): the
// documents of one store (departId > 0) or all, of one person (staffCode not empty: the documents
// naming him, with his own amount) or of everybody. Writes nothing.
std::vector<CommissionDetailRow> ZulinRepCalGsMx(db::Connection& conn, const QDate& first, const QDate& last, int departId,
                                                const QString& staffCode);

// Computes the pay month `year`/`month` over the period and replaces that month's FixRepGs and
// FixRepGs_Detail rows in one transaction.
void CalculateCommission(db::Connection& conn, const QDate& first, const QDate& last, const QString& operatorId, int year,
                         int month);

// P_ZulinRepCalGs: 1 the period's first day, 2 its last day (both "yyyy-MM-dd"), 3 the operator's
// id, 4 the pay year, 5 the pay month.
inline const QString kZulinRepCalGs = QStringLiteral("P_ZulinRepCalGs");
void registerCommissionProcedures(db::ProcRegistry& registry);

// Version 9: the pay month of each reward and penalty item, so a recalculation replaces exactly
// that month's items.
void upgradeToVersion9Commission(db::Connection& conn);

} // namespace finance::server
