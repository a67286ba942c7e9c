/*
 * Builds the SQL pieces for grouped analysis of time-share and long-term rental orders.
 * GroupedOrderRows yields a SELECT that names each row's group key gk and weight w2, followed by
 * the caller's items, over the analysed orders plus the caller's conditions. GroupLabel and
 * GroupOrder then turn that key into a display label and a sort clause for the query built around
 * it. Person groupings union one SELECT per person slot, so an order with two different people
 * counts in both groups.
 */
#include "rental/OrderAnalysis.h"

using namespace Qt::StringLiterals;

namespace rental {

namespace {

// The orders every analysis reads: time-share and long-term rentals.
const QString kAnalysedOrders = u" FROM CarRepInfo a WHERE a.FixType IN (0, 2)"_s;

// Blank and NULL both become '', so a single `<> ''` test drops orders with no value in the
// column.
QString trimmed(const QString& column) {
    return u"TRIM(COALESCE(a.%1, ''))"_s.arg(column);
}

// The column a text grouping groups by.
QString textColumn(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::Purpose:
        return u"Yongtu"_s;
    case OrderGrouping::InfoSource:
        return u"InfoCome"_s;
    case OrderGrouping::Introducer:
        return u"JieshaoPenson"_s;
    // Only the text groupings reach this function, from the default branch of GroupedOrderRows.
    default:
        return {};
    }
}

// The two person slots of a person grouping.
std::pair<QString, QString> personSlots(OrderGrouping grouping) {
    // Any grouping other than Driver gets the salesman slots; this is only called for Salesman and
    // Driver.
    return grouping == OrderGrouping::Driver ? std::pair{u"DaijiaMan"_s, u"DaijiaMan2"_s}
                                             : std::pair{u"YewuMan"_s, u"YewuMan2"_s};
}

bool isPersonGrouping(OrderGrouping grouping) {
    return grouping == OrderGrouping::Salesman || grouping == OrderGrouping::Driver;
}

QString selectItems(const QString& key, const QString& weight, const QStringList& items) {
    // Every branch puts gk and w2 first, in the same places, so the two halves of a UNION ALL line
    // up column by column.
    QString sql = u"SELECT "_s + key + u" AS gk, "_s + weight + u" AS w2"_s;
    for (const QString& item : items)
        sql += u", "_s + item;
    return sql;
}

} // namespace

QString GroupingCaption(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::YearMonth:
        return u"年月"_s;
    case OrderGrouping::Store:
        return u"门店"_s;
    case OrderGrouping::Car:
        return u"车辆"_s;
    case OrderGrouping::Purpose:
        return u"租赁用途"_s;
    case OrderGrouping::InfoSource:
        return u"信息来源"_s;
    case OrderGrouping::Introducer:
        return u"介绍人"_s;
    case OrderGrouping::Salesman:
        return u"业务员"_s;
    case OrderGrouping::Driver:
        return u"代驾员"_s;
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QVector<OrderGrouping> AllGroupings() {
    return {OrderGrouping::YearMonth, OrderGrouping::Store,      OrderGrouping::Car,      OrderGrouping::Purpose,
            OrderGrouping::InfoSource, OrderGrouping::Introducer, OrderGrouping::Salesman, OrderGrouping::Driver};
}

SqlPart GroupedOrderRows(OrderGrouping grouping, const QStringList& items, const SqlPart& conditions) {
    if (isPersonGrouping(grouping)) {
        const auto [slot1, slot2] = personSlots(grouping);
        const QString p1 = trimmed(slot1);
        const QString p2 = trimmed(slot2);
        // The first slot's person, whole unless the second slot names somebody else; the second
        // slot's person when he is not the first one, whole when the first slot is empty.
        const QString first = selectItems(p1, u"(CASE WHEN %1 <> '' AND %1 <> %2 THEN 1 ELSE 2 END)"_s.arg(p2, p1), items)
                            + kAnalysedOrders + u" AND "_s + p1 + u" <> ''"_s + conditions.sql;
        // With slot 1 A and slot 2 B, each half gives weight 1, one row to A and one to B. With A
        // in both slots, only the first half gives a row: A with weight 2. With slot 1 empty and
        // slot 2 B, only the second half gives a row: B with weight 2.
        const QString second = selectItems(p2, u"(CASE WHEN %1 <> '' THEN 1 ELSE 2 END)"_s.arg(p1), items)
                             + kAnalysedOrders + u" AND "_s + p2 + u" <> '' AND "_s + p2 + u" <> "_s + p1 + conditions.sql;
        // The conditions appear once in each half, so their parameters are bound twice, in the
        // same order.
        return {first + u" UNION ALL "_s + second, conditions.params + conditions.params};
    }
    QString key;
    QString groupCondition;
    switch (grouping) {
    case OrderGrouping::YearMonth:
        key = u"YearMonth(a.CarDate)"_s;
        break;
    case OrderGrouping::Store:
        key = u"a.DepartID"_s;
        break;
    case OrderGrouping::Car:
        key = u"a.CarCPH || '-' || COALESCE(a.CarName, '')"_s;
        break;
    default:
        key = u"a."_s + textColumn(grouping);
        // Only the text groupings drop blank keys; year-month, store and car keep every row.
        groupCondition = u" AND "_s + trimmed(textColumn(grouping)) + u" <> ''"_s;
        break;
    }
    // Weight 2 counts every order whole here, matching the unshared case of the person groupings.
    return {selectItems(key, u"2"_s, items) + kAnalysedOrders + groupCondition + conditions.sql, conditions.params};
}

QString GroupLabel(OrderGrouping grouping, const QString& key) {
    switch (grouping) {
    case OrderGrouping::YearMonth:
        return u"(CAST(%1 / 100 AS VARCHAR(4)) || '年' || CAST(%1 % 100 AS VARCHAR(2)) || '月')"_s.arg(key);
    case OrderGrouping::Store:
        return u"(SELECT k.DepartName FROM Department k WHERE k.DepartID = %1)"_s.arg(key);
    case OrderGrouping::Salesman:
    case OrderGrouping::Driver:
        // LIMIT 1 takes a single name when several rows share the code, and COALESCE shows an
        // unknown code as an empty name.
        return u"COALESCE((SELECT x.C_name FROM DepartPeson x WHERE x.C_code = %1 LIMIT 1), '')"_s.arg(key);
    default:
        return key;
    }
}

QString GroupOrder(OrderGrouping grouping, const QString& key, const QString& label) {
    if (grouping == OrderGrouping::YearMonth)
        return key + u" DESC"_s;
    // Groups without a label (a store or car no longer named) come last.
    return u"CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1 DESC"_s.arg(label);
}

} // namespace rental
