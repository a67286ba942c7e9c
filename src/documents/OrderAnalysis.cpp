#include "documents/OrderAnalysis.h"
#include "documents/server/CarReportsIndex.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents {

namespace {

// The documents an analysis reads: time-share and long-term rentals, or reservations.
QString kindCondition(AnalysedDocuments documents) {
    return documents == AnalysedDocuments::Reservations ? u"a.FixType = 1"_s : u"a.FixType IN (0, 2)"_s;
}

QString analysedFrom(AnalysedDocuments documents) {
    return u" FROM CarRepInfo a WHERE "_s + kindCondition(documents);
}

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
    default:
        return {};
    }
}

QString selectItems(const QString& key, const QString& weight, const QStringList& items) {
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
    return {};
}

QVector<OrderGrouping> AllGroupings() {
    return {OrderGrouping::YearMonth, OrderGrouping::Store,      OrderGrouping::Car,      OrderGrouping::Purpose,
            OrderGrouping::InfoSource, OrderGrouping::Introducer, OrderGrouping::Salesman, OrderGrouping::Driver};
}

bool IsPersonGrouping(OrderGrouping grouping) {
    return grouping == OrderGrouping::Salesman || grouping == OrderGrouping::Driver;
}

std::pair<QString, QString> PersonSlotsOf(OrderGrouping grouping) {
    const reports::figures::PersonSlots pair =
        grouping == OrderGrouping::Driver ? reports::figures::DriverSlots() : reports::figures::SalesmanSlots();
    return {pair.first, pair.second};
}

SqlPart GroupedOrderRows(OrderGrouping grouping, const QStringList& items, const SqlPart& conditions,
                         AnalysedDocuments documents) {
    if (IsPersonGrouping(grouping)) {
        const auto [slot1, slot2] = PersonSlotsOf(grouping);
        const QString p1 = trimmed(slot1);
        const QString p2 = trimmed(slot2);
        // One pass over the orders, each read once and paired with the two slots: the first
        // slot's person, and the second slot's when he is not the first one. Two different
        // persons take one half each; a person named alone (or twice) takes the order whole.
        const QString key = u"(CASE s.slot WHEN 1 THEN %1 ELSE %2 END)"_s.arg(p1, p2);
        const QString weight = u"(CASE WHEN %1 <> '' AND %2 <> '' AND %1 <> %2 THEN 1 ELSE 2 END)"_s.arg(p1, p2);
        const QString sql = selectItems(key, weight, items)
                          + u" FROM CarRepInfo a CROSS JOIN (SELECT 1 AS slot UNION ALL SELECT 2) s WHERE "_s
                          + kindCondition(documents)
                          + u" AND ((s.slot = 1 AND %1 <> '') OR (s.slot = 2 AND %2 <> '' AND %2 <> %1))"_s.arg(p1, p2)
                          + conditions.sql;
        return {sql, conditions.params};
    }
    QString key;
    QString groupCondition;
    switch (grouping) {
    case OrderGrouping::YearMonth:
        key = u"YearMonth(a.CarDate)"_s;
        break;
    case OrderGrouping::Store:
        // "+ 0": grouped after reading the period's orders, not by walking the store index over
        // every order of every date.
        key = u"(a.DepartID + 0)"_s;
        break;
    case OrderGrouping::Car:
        key = reports::figures::CarKey();
        break;
    default:
        key = u"a."_s + textColumn(grouping);
        groupCondition = u" AND "_s + trimmed(textColumn(grouping)) + u" <> ''"_s;
        break;
    }
    return {selectItems(key, u"2"_s, items) + analysedFrom(documents) + groupCondition + conditions.sql,
            conditions.params};
}

namespace {

// The name of an "expr AS name" item.
QString itemName(const QString& item) {
    const int as = item.lastIndexOf(u" AS "_s, -1, Qt::CaseInsensitive);
    return as >= 0 ? item.mid(as + 4).trimmed() : item.trimmed();
}

// The expression of an "expr AS name" item.
QString itemExpression(const QString& item) {
    const int as = item.lastIndexOf(u" AS "_s, -1, Qt::CaseInsensitive);
    return as >= 0 ? item.left(as).trimmed() : item.trimmed();
}

} // namespace

namespace {

// GroupedOrderSums by car on SQLite: each plate's orders summed along the cars' report index, with
// the first and last car name they carry. A plate whose orders all carry one name is its group
// (plate "-" name); the orders of a plate with several names, and those without a plate, are
// grouped as they are, few and found on the same index; the groups of equal keys are then added.
SqlPart ordersSummedAlongTheCars(const QVector<OrderSum>& sums, const SqlPart& conditions,
                                 AnalysedDocuments documents) {
    const QString index = documents::server::kCarReportsIndex;
    const QString kind = kindCondition(documents) + conditions.sql;
    QString perPlate;
    QString plates;
    QString rows;
    QString added;
    for (const OrderSum& sum : sums) {
        perPlate += u", SUM(%1) AS %2"_s.arg(sum.expression, sum.name);
        plates += u", c."_s + sum.name;
        rows += u", %1 AS %2"_s.arg(sum.expression, sum.name);
        added += u", SUM(u.%1) AS %1"_s.arg(sum.name);
    }
    const QString sql =
        u"WITH RECURSIVE %7, cars AS MATERIALIZED (SELECT a.CarCPH AS plate, MIN(COALESCE(a.CarName, '')) AS n1, "
        "MAX(COALESCE(a.CarName, '')) AS n2, COUNT(*) AS n%1 FROM CarRepInfo a INDEXED BY %2 "
        "WHERE a.CarCPH IS NOT NULL AND a.CarCPH IN (SELECT v FROM Keys WHERE v IS NOT NULL) AND %3 "
        "GROUP BY a.CarCPH) "
        "SELECT u.gk AS gk, 2 AS w2, SUM(u.n) AS n%4 FROM ("
        "SELECT c.plate || '-' || c.n1 AS gk, c.n AS n%5 FROM cars c WHERE c.n1 = c.n2 "
        "UNION ALL SELECT %8, 1%6 FROM CarRepInfo a INDEXED BY %2 "
        "WHERE a.CarCPH IN (SELECT c.plate FROM cars c WHERE c.n1 <> c.n2) AND %3 "
        "UNION ALL SELECT NULL, 1%6 FROM CarRepInfo a INDEXED BY %2 WHERE a.CarCPH IS NULL AND %3) u "
        "GROUP BY u.gk"_s.arg(perPlate, index, kind, added, plates, rows,
                              reports::figures::KeysOnIndex(u"CarRepInfo"_s, u"CarCPH"_s), reports::figures::CarKey());
    return {sql, conditions.params + conditions.params + conditions.params};
}

} // namespace

SqlPart GroupedOrderSums(OrderGrouping grouping, const QStringList& keys, const QVector<OrderSum>& sums,
                         const SqlPart& conditions, AnalysedDocuments documents, bool sqlite) {
    if (sqlite && grouping == OrderGrouping::Car && keys.isEmpty()) {
        QString named = conditions.sql;
        for (const OrderSum& sum : sums)
            named += u' ' + sum.expression;
        if (documents::server::CarReportsIndexCovers(named))
            return ordersSummedAlongTheCars(sums, conditions, documents);
    }
    QString summed = u", COUNT(*) AS n"_s;
    for (const OrderSum& sum : sums)
        summed += u", SUM(%1) AS %2"_s.arg(sum.expression, sum.name);
    QStringList keyExpressions;
    QString keyItems;
    for (const QString& key : keys) {
        keyExpressions << itemExpression(key);
        keyItems += u", "_s + key;
    }
    const QString keyGroup = keyExpressions.isEmpty() ? QString() : u", "_s + keyExpressions.join(u", "_s);

    if (IsPersonGrouping(grouping)) {
        const auto [slot1, slot2] = PersonSlotsOf(grouping);
        const QString p1 = trimmed(slot1);
        const QString p2 = trimmed(slot2);
        const QString pairs = u"SELECT %1 AS p1, %2 AS p2"_s.arg(p1, p2) + keyItems + summed + analysedFrom(documents)
                            + u" AND (%1 <> '' OR %2 <> '')"_s.arg(p1, p2) + conditions.sql + u" GROUP BY "_s + p1
                            + u", "_s + p2 + keyGroup;
        QString outer = u"SELECT (CASE s.slot WHEN 1 THEN i.p1 ELSE i.p2 END) AS gk, "
                        "(CASE WHEN i.p1 <> '' AND i.p2 <> '' AND i.p1 <> i.p2 THEN 1 ELSE 2 END) AS w2, i.n"_s;
        for (const QString& key : keys)
            outer += u", i."_s + itemName(key);
        for (const OrderSum& sum : sums)
            outer += u", i."_s + sum.name;
        outer += u" FROM ("_s + pairs + u") i CROSS JOIN (SELECT 1 AS slot UNION ALL SELECT 2) s"
                 " WHERE (s.slot = 1 AND i.p1 <> '') OR (s.slot = 2 AND i.p2 <> '' AND i.p2 <> i.p1)"_s;
        return {outer, conditions.params};
    }
    // One row per order of the group, summed per group and key.
    QStringList items = keys;
    for (const OrderSum& sum : sums)
        items << sum.expression + u" AS "_s + sum.name;
    const SqlPart itemRows = GroupedOrderRows(grouping, items, conditions, documents);
    QString grouped = u"SELECT t.gk AS gk, 2 AS w2, COUNT(*) AS n"_s;
    QString groupBy = u" GROUP BY t.gk"_s;
    for (const QString& k : keys) {
        grouped += u", t."_s + itemName(k) + u" AS "_s + itemName(k);
        groupBy += u", t."_s + itemName(k);
    }
    for (const OrderSum& sum : sums)
        grouped += u", SUM(t.%1) AS %1"_s.arg(sum.name);
    return {grouped + u" FROM ("_s + itemRows.sql + u") t"_s + groupBy, itemRows.params};
}

QString GroupLabel(OrderGrouping grouping, const QString& key) {
    switch (grouping) {
    case OrderGrouping::YearMonth:
        return u"(CAST(%1 / 100 AS VARCHAR(4)) || '年' || CAST(%1 % 100 AS VARCHAR(2)) || '月')"_s.arg(key);
    case OrderGrouping::Store:
        return u"(SELECT k.DepartName FROM Department k WHERE k.DepartID = %1)"_s.arg(key);
    case OrderGrouping::Salesman:
    case OrderGrouping::Driver:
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

} // namespace documents
