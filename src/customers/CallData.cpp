/*
 * Builds SQL and positional parameters for three uses: the incoming-call list, the calls of one
 * document and the call statistics. Nothing here runs a query. The two list queries share one
 * column set, with lookups of the staff name and of the linked CarRepInfo row. The statistics pass
 * a filtered row query and group and total heads to DayCountStatement. DocumentWindowName maps a
 * document kind to the show procedure that opens it.
 */
#include "customers/CallData.h"

#include "core/lists/ListQuery.h"
#include "customers/DayCountQuery.h"
#include "db/DateTimeText.h"

#include <QDateTime>
#include <QStringList>

namespace customers {

namespace {

// WHERE 1 = 1 lets each filter append " and ...". Each subquery yields at most one value through
// LIMIT 1, and a FixCode with no CarRepInfo row gives NULLs there.
const QString kCallColumns = QStringLiteral(
    "SELECT a.ComeID, a.TelDate, a.TelCode, a.ZdMan, a.FixCode, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ZdMan LIMIT 1) AS ZdManName, "
    "(SELECT x.UserName FROM CarRepInfo x WHERE x.CarCode = a.FixCode LIMIT 1) AS UserName, "
    "(SELECT x.FixNum FROM CarRepInfo x WHERE x.CarCode = a.FixCode LIMIT 1) AS FixNum, "
    "(SELECT x.FixType FROM CarRepInfo x WHERE x.CarCode = a.FixCode LIMIT 1) AS FixType "
    "FROM RepInfo_TelReced a WHERE 1 = 1");

// Calls from the first day up to (not including) the day after the last.
void appendDays(bool checked, const QDate& from, const QDate& to, QString& sql, QVariantList& params) {
    // A range needs the box ticked and both dates valid. From the 1st to the 3rd gives TelDate >=
    // the 1st 00:00 and < the 4th 00:00, covering the whole last day.
    if (!checked || !from.isValid() || !to.isValid())
        return;
    sql += QStringLiteral(" and a.TelDate >= ? and a.TelDate < ?");
    params << db::dateTimeToDb(QDateTime(from, QTime(0, 0))) << db::dateTimeToDb(QDateTime(to.addDays(1), QTime(0, 0)));
}

} // namespace

CallQuery callListQuery(const CallFilter& f) {
    CallQuery q{kCallColumns, {}};
    appendDays(f.dateChecked, f.from, f.to, q.sql, q.params);
    if (!f.number.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.FixCode")}, f.number.trimmed(), q.sql, q.params);
    if (!f.phone.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.TelCode")}, f.phone.trimmed(), q.sql, q.params);
    // The staff code must match exactly, unlike the number and phone, which use contains tests.
    if (!f.staffCode.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.ZdMan = ?");
        q.params << f.staffCode.trimmed();
    }
    return q;
}

CallQuery documentCallsQuery(const DocumentCalls& d) {
    CallQuery q{kCallColumns, {}};
    QStringList tests;
    if (!d.number.trimmed().isEmpty()) {
        tests << QStringLiteral("a.FixCode = ?");
        q.params << d.number.trimmed();
    }
    QStringList phones;
    // Each distinct non-blank phone is kept once, so a mobile equal to the other phone adds one
    // test, not two.
    for (const QString& phone : {d.mobile.trimmed(), d.otherPhone.trimmed()})
        if (!phone.isEmpty() && !phones.contains(phone))
            phones << phone;
    for (const QString& phone : phones) {
        tests << QStringLiteral("a.TelCode = ?");
        q.params << phone;
    }
    // With no number or phone left, " and 1 = 0" returns no rows rather than every call. Otherwise
    // the tests are ORed: number N and mobile M give (a.FixCode = ? or a.TelCode = ?) with params
    // N, M.
    q.sql += tests.isEmpty() ? QStringLiteral(" and 1 = 0")
                             : QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return q;
}

QString DocumentWindowName(const QVariant& fixType) {
    // A NULL kind counts as 0; any kind outside 0 to 3 gives an empty name.
    switch (fixType.isNull() ? 0 : fixType.toInt()) {
    case 0:
        return QStringLiteral("OpenFixInfo");
    case 1:
        return QStringLiteral("ShowYuyueDan");
    case 2:
        return QStringLiteral("ShowChangZu");
    case 3:
        return QStringLiteral("ShowGuaKao");
    default:
        return {};
    }
}

CallQuery callStatisticsQuery(const CallSumFilter& f) {
    // The rows counted, with the month and the day of each call.
    QString rows = QStringLiteral(
        "SELECT a.ZdMan AS ZdMan, YearMonth(a.TelDate) AS ym, DayOfMonth(a.TelDate) AS dd FROM RepInfo_TelReced a WHERE 1 = 1");
    QVariantList rowParams;
    appendDays(f.dateChecked, f.from, f.to, rows, rowParams);
    if (!f.staffCode.trimmed().isEmpty()) {
        rows += QStringLiteral(" and a.ZdMan = ?");
        rowParams << f.staffCode.trimmed();
    }
    if (!f.phone.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.TelCode")}, f.phone.trimmed(), rows, rowParams);

    const bool byStaff = f.grouping == CallGrouping::Staff;
    // Group rows get PXID 0 and the total row PXID 1. The staff form also carries ZdMan, NULL on
    // the total, so both heads yield the same columns. In month grouping, the label splits ym as
    // year ym / 100 and month ym % 100.
    const QString groupHead = byStaff
        ? QStringLiteral("SELECT 0 AS PXID, t.ZdMan AS ZdMan, "
                         "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = t.ZdMan LIMIT 1) AS hj, ")
        : QStringLiteral("SELECT 0 AS PXID, CAST(t.ym / 100 AS VARCHAR(4)) || '年' || CAST(t.ym % 100 AS VARCHAR(2)) || '月' AS hj, ");
    const QString totalHead = byStaff ? QStringLiteral("SELECT 1 AS PXID, NULL AS ZdMan, '合计' AS hj, ")
                                      : QStringLiteral("SELECT 1 AS PXID, '合计' AS hj, ");
    const QString groupBy = byStaff ? QStringLiteral(" GROUP BY t.ZdMan") : QStringLiteral(" GROUP BY t.ym");

    CallQuery q;
    q.sql = DayCountStatement(rows, groupHead, totalHead, groupBy);
    // The row filter's parameters are bound twice in sequence, so a change to the row query's
    // placeholders changes both copies.
    q.params = rowParams + rowParams;
    return q;
}

} // namespace customers
