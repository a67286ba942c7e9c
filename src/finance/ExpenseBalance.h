#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace finance {

// The date an expense balance is taken by: 0 the document date, 1 the print date, 2 the approval date.
enum class ExpenseDateKind { InOutDate = 0, PrintDate = 1, CheckDate = 2 };

struct ExpenseBalanceQuery {
    QString sql;
    QVariantList params;
};

// Per staff member (the applicant or claimant, SellMan) the approved expense applications and
// reimbursements before the period [from, to] and in it: one grouped statement over qtsk.
// `departId` > 0 keeps the staff of that department, a non-empty `staffCode` one person.
ExpenseBalanceQuery BuildExpenseBalanceQuery(ExpenseDateKind kind, const QDate& from, const QDate& to, int departId,
                                             const QString& staffCode);

} // namespace finance
