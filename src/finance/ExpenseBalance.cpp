/*
 * Builds one grouped SQL statement and its parameters for the expense balance per staff member.
 * The chosen date column splits approved applications (InOutType 2) and reimbursements (InOutType
 * 3) into amounts before the period and within it. The outer select adds the balance and the
 * cumulative reimbursed amounts and drops staff whose sums are all zero. Parameters are appended
 * in the same order as the placeholders they answer.
 */
#include "finance/ExpenseBalance.h"

#include "db/DateTimeText.h"

namespace finance {

ExpenseBalanceQuery BuildExpenseBalanceQuery(ExpenseDateKind kind, const QDate& from, const QDate& to, int departId,
                                             const QString& staffCode) {
    QString column;
    switch (kind) {
    case ExpenseDateKind::InOutDate:
        column = QStringLiteral("x.InOutDate");
        break;
    case ExpenseDateKind::PrintDate:
        column = QStringLiteral("x.PrintDate");
        break;
    case ExpenseDateKind::CheckDate:
        column = QStringLiteral("x.CheckDate");
        break;
    }
    const QVariant f = db::dateTimeToDb(QDateTime(from, QTime(0, 0)));
    // The end bound is the start of the day after `to`, so all of the last day counts: `to` = day
    // D gives column < D+1 at 00:00.
    const QVariant t = db::dateTimeToDb(QDateTime(to.addDays(1), QTime(0, 0)));
    // `before` takes one value (f) and `within` two (f then t); each use below appends exactly
    // those.
    const QString before = QStringLiteral("%1 < ?").arg(column);
    const QString within = QStringLiteral("%1 >= ? AND %1 < ?").arg(column);

    ExpenseBalanceQuery q;
    QVariantList& p = q.params;
    QString& s = q.sql;
    // Yue is the opening balance plus applications in the period minus deductions in the period;
    // the two cumulative columns add the amounts before the period to those within it.
    s = QStringLiteral("SELECT aa.*, COALESCE(aa.InitMoney, 0) + COALESCE(aa.YwMoney, 0) - COALESCE(aa.SkMoney, 0) AS Yue, "
                       "COALESCE(aa.InitBxMoney, 0) + COALESCE(aa.BxMoney, 0) AS LJBxMoney, "
                       "COALESCE(aa.InitSjbxMoneys, 0) + COALESCE(aa.SjbxMoneys, 0) AS LJSjbxMoneys "
                       "FROM (SELECT a.C_code, a.C_name, a.C_addtel, a.DepartID, "
                       "(SELECT MIN(d.DepartName) FROM Department d WHERE d.DepartID = a.DepartID) AS DepartName, ");
    // The opening balance: applications before the period add their SKMoneys, reimbursements
    // before it subtract their DikouMoneys.
    s += QStringLiteral("SUM(CASE WHEN %1 THEN (CASE WHEN x.InOutType = 2 THEN x.SKMoneys ELSE -x.DikouMoneys END) END) AS InitMoney, ")
             .arg(before);
    p << f;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 2 AND %1 THEN x.SKMoneys END) AS YwMoney, ").arg(within);
    p << f << t;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 3 AND %1 THEN x.DikouMoneys END) AS SkMoney, ").arg(within);
    p << f << t;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 3 AND %1 THEN x.SKMoneys END) AS InitBxMoney, ").arg(before);
    p << f;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 3 AND %1 THEN x.SjbxMoneys END) AS InitSjbxMoneys, ").arg(before);
    p << f;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 3 AND %1 THEN x.SKMoneys END) AS BxMoney, ").arg(within);
    p << f << t;
    s += QStringLiteral("SUM(CASE WHEN x.InOutType = 3 AND %1 THEN x.SjbxMoneys END) AS SjbxMoneys ").arg(within);
    p << f << t;
    // Only approved documents count (a reversal copy carries its original's approval).
    s += QStringLiteral("FROM DepartPeson a JOIN qtsk x ON x.SellMan = a.C_code AND x.InOutType IN (2, 3) "
                        "AND (x.InOutFlags & 2) = 2 AND %1 WHERE 1 = 1")
             .arg(before);
    // The join keeps only documents before the end of the period, bound to t, so later ones never
    // reach any sum.
    p << t;
    // Zero or a negative id keeps every department.
    if (departId > 0) {
        s += QStringLiteral(" AND a.DepartID = ?");
        p << departId;
    }
    if (!staffCode.isEmpty()) {
        s += QStringLiteral(" AND a.C_code = ?");
        p << staffCode;
    }
    s += QStringLiteral(" GROUP BY a.C_code, a.C_name, a.C_addtel, a.DepartID) aa "
                        // Sums of decimal amounts may carry a binary remainder on SQLite: zero is below half a
                        // ten-thousandth.
                        "WHERE ABS(COALESCE(aa.InitMoney, 0)) >= 0.00005 OR ABS(COALESCE(aa.YwMoney, 0)) >= 0.00005 "
                        "OR ABS(COALESCE(aa.SkMoney, 0)) >= 0.00005 OR ABS(COALESCE(aa.InitBxMoney, 0)) >= 0.00005 "
                        "OR ABS(COALESCE(aa.InitSjbxMoneys, 0)) >= 0.00005 OR ABS(COALESCE(aa.BxMoney, 0)) >= 0.00005 "
                        "OR ABS(COALESCE(aa.SjbxMoneys, 0)) >= 0.00005 "
                        "ORDER BY aa.DepartID, aa.C_code, aa.C_name");
    return q;
}

} // namespace finance
