/*
 * Builds the customer list's parameterised SELECT from the filter. A fixed head supplies the type
 * name, the department name, a status text and the days to the birthday, and then each filled
 * filter field adds one AND clause. Each value is bound in the order its placeholder appears. The
 * store filter text is appended as it stands, right after WHERE 1 = 1, and blank text fields add
 * nothing.
 */
#include "customers/CustomerListQuery.h"

#include "core/base/BirthdayWindow.h"
#include "core/lists/ListQuery.h"
#include "db/DateTimeText.h"
#include "organisation/StaffListQuery.h"

#include <QDateTime>

namespace customers {

namespace {

// Blank or all-space text adds no condition; otherwise the trimmed text is matched through
// AppendContains.
void contains(const QString& column, const QString& text, QString& c, QVariantList& p) {
    const QString t = text.trimmed();
    if (!t.isEmpty())
        core::AppendContains({column}, t, c, p);
}

// An unset id adds no condition.
void equalsId(const QString& column, const std::optional<int>& id, QString& c, QVariantList& p) {
    if (!id)
        return;
    c += QStringLiteral(" and %1 = ?").arg(column);
    p << *id;
}

} // namespace

CustomerQuery customerListQuery(const CustomerListFilter& f, const QString& departFilter, const QDate& today) {
    CustomerQuery q;
    const organisation::BoundSql offset = organisation::StaffListQuery::birthdayOffset(QStringLiteral("a.BirthDate"), today);
    q.sql = QStringLiteral(
                "SELECT (SELECT x.TypeName FROM CustomInfo_Type x WHERE x.CustomType = a.CustomType AND x.TypeFlag = 0) "
                "AS TypeName, (SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, "
                "CASE WHEN a.CustomFlag & 1 = 1 THEN '停用' ELSE '正常' END AS CustomFlagName, "
                "CASE WHEN ")
          + offset.sql + QStringLiteral(" >= 0 THEN ") + offset.sql
          + QStringLiteral(" END AS BirthDay, a.* FROM CustomInfo a WHERE 1 = 1");
    // Bound twice because offset.sql appears twice in the head, and ahead of every filter value
    // because the head comes first in the statement.
    q.params << offset.params << offset.params;

    QString& c = q.sql;
    QVariantList& p = q.params;
    if (!departFilter.trimmed().isEmpty())
        c += QStringLiteral(" and a.") + departFilter.trimmed();
    // Only a complete range filters. The end is made exclusive at the midnight after inputTo: days
    // D to E become >= D 00:00 and < E+1 00:00, so the whole of day E is included.
    if (f.inputFrom && f.inputTo) {
        c += QStringLiteral(" and a.InPutDate >= ? and a.InPutDate < ?");
        p << db::dateTimeToDb(QDateTime(*f.inputFrom, QTime(0, 0))) << db::dateTimeToDb(QDateTime(f.inputTo->addDays(1), QTime(0, 0)));
    }
    contains(QStringLiteral("a.CustomCode"), f.code, c, p);
    contains(QStringLiteral("a.CustomName"), f.name, c, p);
    // One phone text is tried against both the main and the spare phone columns through
    // AppendLeading.
    if (!f.phone.trimmed().isEmpty())
        core::AppendLeading({QStringLiteral("a.CustomTel"), QStringLiteral("a.CustomByTel")}, f.phone.trimmed(), c, p);
    contains(QStringLiteral("a.CustomAdder"), f.address, c, p);
    contains(QStringLiteral("a.CustomSex"), f.sex, c, p);
    contains(QStringLiteral("a.JszCode"), f.introducer, c, p);
    contains(QStringLiteral("a.DanbaoRen"), f.guarantor, c, p);
    contains(QStringLiteral("a.Notes"), f.notes, c, p);
    equalsId(QStringLiteral("a.CustomType"), f.customType, c, p);
    equalsId(QStringLiteral("a.DepartID"), f.departId, c, p);
    // Any adds no status condition; bit 1 of CustomFlag marks a stopped customer, matching the
    // CustomFlagName column.
    if (f.status == CustomerStatus::Normal)
        c += QStringLiteral(" and a.CustomFlag & 1 = 0");
    else if (f.status == CustomerStatus::Stopped)
        c += QStringLiteral(" and a.CustomFlag & 1 = 1");
    // Any negative value turns the birthday filter off; customers without a birth date are
    // excluded before the window is tested.
    if (f.birthdayDays >= 0)
        c += QStringLiteral(" and a.BirthDate IS NOT NULL and ")
           + core::BirthdayWindowCondition(QStringLiteral("a.BirthDate"), today, f.birthdayDays, p);
    // A customer has consumption when a time-share or long-term rental order carries its code.
    const QString rentals = QStringLiteral(
        "EXISTS (SELECT 1 FROM CarRepInfo r WHERE r.CustomCode = a.CustomCode AND COALESCE(r.FixType, 0) IN (0, 2))");
    // Any leaves consumption unfiltered; Some and None use the same EXISTS test, the second one
    // negated.
    if (f.consumption == Consumption::Some)
        c += QStringLiteral(" and ") + rentals;
    else if (f.consumption == Consumption::None)
        c += QStringLiteral(" and NOT ") + rentals;
    return q;
}

// The paging order the list model applies: code first, with the name as a tie-break.
QVector<core::SortTerm> customerListOrder() {
    return {{QStringLiteral("CustomCode"), true}, {QStringLiteral("CustomName"), true}};
}

} // namespace customers
