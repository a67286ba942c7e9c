/*
 * Builds the SQL text and bound parameters of the car register's pickers and lists. Small
 * appenders each add one " and ..." condition to the text and its value to the parameter list
 * together, and skip blank text or an absent id. The order of the calls therefore fixes the order
 * of the ? placeholders. The store filter is appended as raw SQL text, not bound. Disposal and
 * affiliation states are tested in SQL as bits of CarFlag and GuakaoFlag.
 */
#include "fleet/CarQueries.h"

#include "core/lists/ListQuery.h"
#include "fleet/CarDisposal.h"

namespace fleet {

namespace {

// Display names every register query shows; a dangling id shows empty.
const QString kNames = QStringLiteral(
    "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 4 AND x.ValueOrder = a.CarType) AS CarTypeName, "
    "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 6 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
    "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName");

// The filter is prefixed with "a." and appended as SQL text, not as a parameter; a blank filter
// adds nothing.
void storeFilter(const QString& departFilter, QString& c) {
    if (!departFilter.trimmed().isEmpty())
        c += QStringLiteral(" and a.") + departFilter.trimmed();
}

// Blank text adds no condition and no parameter.
void contains(const QString& column, const QString& text, QString& c, QVariantList& p) {
    const QString t = text.trimmed();
    if (!t.isEmpty())
        core::AppendContains({column}, t, c, p);
}

void equalsText(const QString& column, const QString& text, QString& c, QVariantList& p) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // The column name goes into the SQL text; only the value is bound.
    c += QStringLiteral(" and %1 = ?").arg(column);
    p << t;
}

void equalsId(const QString& column, const std::optional<int>& id, QString& c, QVariantList& p) {
    if (!id)
        return;
    c += QStringLiteral(" and %1 = ?").arg(column);
    p << *id;
}

// CarFlag bit 0 marks a disposed car. GuakaoFlag & 5 looks at bits 0 and 2: 1 means running and 5
// means ended. So 3 is running, 7 is ended and 4 is neither. Any adds no condition.
void statusConditions(CarStatus carStatus, GuakaoStatus guakaoStatus, QString& c) {
    if (carStatus == CarStatus::Usable)
        c += QStringLiteral(" and a.CarFlag & 1 = 0");
    else if (carStatus == CarStatus::Disposed)
        c += QStringLiteral(" and a.CarFlag & 1 = 1");
    if (guakaoStatus == GuakaoStatus::Running)
        c += QStringLiteral(" and a.GuakaoFlag & 5 = 1");
    else if (guakaoStatus == GuakaoStatus::Ended)
        c += QStringLiteral(" and a.GuakaoFlag & 5 = 5");
}

// Ends in WHERE 1 = 1 so every later condition can start with " and ". JSFlagName tests bits 0 and
// 1 the same way, with mask 3.
QString carListSelect() {
    return QStringLiteral("SELECT ") + kNames + QStringLiteral(
        ", (SELECT x.ClientName FROM ClientInfo x WHERE x.ClientID = a.ClientID) AS ClientName"
        ", (SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.JsyMan) AS JsyManName"
        ", CASE WHEN a.CarFlag & 1 = 1 THEN '已清理' ELSE '正常' END AS CarFlagName"
        ", CASE WHEN a.GuakaoFlag & 5 = 1 THEN '挂靠中' WHEN a.GuakaoFlag & 5 = 5 THEN '挂靠终止' ELSE '' END AS GuakaoFlagName"
        ", CASE WHEN a.GuakaoFlag & 3 = 1 THEN '租赁费比列' WHEN a.GuakaoFlag & 3 = 3 THEN '固定结算价' ELSE '' END AS JSFlagName"
        ", a.* FROM CarListInfo a WHERE 1 = 1");
}

} // namespace

CarQuery carPickerQuery(bool usableOnly, const QString& departFilter, const QString& text) {
    CarQuery q;
    q.sql = QStringLiteral("SELECT ") + kNames + QStringLiteral(
        ", a.ZuoweiNumber, a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang, a.FadongCode, a.ChejiaCode"
        ", a.Recnum, a.DepartID FROM CarListInfo a WHERE ");
    // For all cars, 1 = 1 stands in the WHERE so the " and" conditions that follow still fit.
    q.sql += usableOnly ? QStringLiteral("a.CarFlag & 1 = 0") : QStringLiteral("1 = 1");
    storeFilter(departFilter, q.sql);
    // The COALESCE calls keep one NULL column from making the whole joined text NULL, which would
    // hide the car from any search.
    contains(QStringLiteral("COALESCE(a.CarCPH, '') || COALESCE(a.CarName, '') || COALESCE(a.CarYanse, '') "
                            "|| COALESCE(a.CarPailiang, '')"),
             text, q.sql, q.params);
    return q;
}

QVector<core::SortTerm> carPickerOrder(bool usableOnly) {
    QVector<core::SortTerm> order;
    // The usable-cars picker sorts by store first.
    if (usableOnly)
        order.push_back({QStringLiteral("DepartID"), true});
    for (const char* f : {"CarCPH", "CarName", "CarYanse", "CarPailiang"})
        order.push_back({QString::fromLatin1(f), true});
    return order;
}

CarQuery carListByDepartment(int departId, const QString& departFilter, CarStatus carStatus, GuakaoStatus guakaoStatus) {
    CarQuery q;
    // The department id is the first parameter. It matches the first ? because the store filter
    // text adds none.
    q.sql = carListSelect() + QStringLiteral(" and a.DepartID = ?");
    q.params << departId;
    storeFilter(departFilter, q.sql);
    statusConditions(carStatus, guakaoStatus, q.sql);
    return q;
}

namespace {

// Plate and name contain, colour equals: the first conditions of both panels.
template <class Filter>
void plateNameColour(const Filter& f, CarQuery& q) {
    contains(QStringLiteral("a.CarCPH"), f.plate, q.sql, q.params);
    contains(QStringLiteral("a.CarName"), f.name, q.sql, q.params);
    equalsText(QStringLiteral("a.CarYanse"), f.colour, q.sql, q.params);
}

// Car type, store and fuel, where chosen.
template <class Filter>
void typeStoreFuel(const Filter& f, CarQuery& q) {
    equalsId(QStringLiteral("a.CarType"), f.carType, q.sql, q.params);
    equalsId(QStringLiteral("a.DepartID"), f.departId, q.sql, q.params);
    equalsId(QStringLiteral("a.RanyouType"), f.fuel, q.sql, q.params);
}

} // namespace

CarQuery carListByFilter(const CarListFilter& f, const QString& departFilter) {
    CarQuery q;
    q.sql = carListSelect();
    storeFilter(departFilter, q.sql);
    plateNameColour(f, q);
    contains(QStringLiteral("a.CarNotes"), f.notes, q.sql, q.params);
    contains(QStringLiteral("a.CarAdder"), f.parking, q.sql, q.params);
    typeStoreFuel(f, q);
    statusConditions(f.carStatus, f.guakaoStatus, q.sql);
    return q;
}

QVector<core::SortTerm> carListOrder() {
    return {{QStringLiteral("CarCPH"), true}, {QStringLiteral("CarName"), true}};
}

CarQuery carClearList(const CarClearFilter& f, const QString& departFilter) {
    CarQuery q;
    q.sql = QStringLiteral("SELECT ") + kNames + QStringLiteral(
        ", (SELECT x.DepartName FROM Department x WHERE x.DepartID = a.ChuliDepartID) AS ChuliDepartIDName"
        ", (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 19 AND x.ValueOrder = a.ChuliFlag) AS ChuliFlagName"
        ", ") + chuliManNameColumn() + QStringLiteral(", a.* FROM CarListInfo a WHERE 1 = 1");
    storeFilter(departFilter, q.sql);
    // The disposed bit is always required here, whatever the panel's choices.
    q.sql += QStringLiteral(" and a.CarFlag & 1 = 1");
    plateNameColour(f, q);
    contains(QStringLiteral("a.ChuliNote"), f.note, q.sql, q.params);
    typeStoreFuel(f, q);
    // The disposal way is the last condition, bound only when one is chosen.
    equalsId(QStringLiteral("a.ChuliFlag"), f.way, q.sql, q.params);
    return q;
}

} // namespace fleet
