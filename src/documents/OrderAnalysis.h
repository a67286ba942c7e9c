#pragma once

#include "documents/DocumentStatus.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// What the rental analyses, the gross profit and the rankings share: the groupings and the order
// rows each grouping aggregates, with the share every row carries. One definition serves every
// form, so a salesman has the same figures in the business analysis and in the ranking.
//
// Shares: an order counts once. Under the salesman (driver) grouping it is shared equally between
// the different persons named in its two slots: one person takes it whole (also when both slots
// name him), two different persons take one half each. Rows carry twice their share as the
// integer w2 (2 whole, 1 half), so sums stay exact: a share of an amount is SUM(x * w2) / 2.
namespace documents {

enum class OrderGrouping { YearMonth, Store, Car, Purpose, InfoSource, Introducer, Salesman, Driver };

// The documents an analysis reads: rental and long-term orders (FixType 0, 2), or reservations
// (FixType 1).
enum class AnalysedDocuments { RentalOrders, Reservations };

// "年月", "门店", "车辆", "租赁用途", "信息来源", "介绍人", "业务员", "代驾员".
QString GroupingCaption(OrderGrouping grouping);
// The eight groupings in their list order.
QVector<OrderGrouping> AllGroupings();
// 业务员 and 代驾员: the groupings whose orders are shared between the persons of two slots.
bool IsPersonGrouping(OrderGrouping grouping);
// The two slots (columns of CarRepInfo) of a person grouping: the driver's, else the salesman's.
std::pair<QString, QString> PersonSlotsOf(OrderGrouping grouping);

// The order rows of an analysis: every rental or long-term order (FixType 0 or 2), or every
// reservation (FixType 1) with `documents` Reservations, that meets `conditions` (" and ..." over alias a, with its "?" values), in its group, as
//   SELECT <gk> AS gk, <w2> AS w2, <items> FROM CarRepInfo a WHERE ...
// gk is the group's key: the month as year * 100 + month, the store id, plate "-" car name, the
// purpose, information source or introducer, the staff code. `items` are further select items
// over alias a ("a.SumMoneys AS SumMoneys", "DayOfMonth(a.CarDate) AS dd").
// Purpose, source and introducer leave out orders whose field is empty or blank; salesman and
// driver leave out orders that name nobody, and give each different person one row.
SqlPart GroupedOrderRows(OrderGrouping grouping, const QStringList& items, const SqlPart& conditions,
                         AnalysedDocuments documents = AnalysedDocuments::RentalOrders);

// One summed column of GroupedOrderSums: its name and the expression over alias a it sums.
struct OrderSum {
    QString name;
    QString expression; // "COALESCE(a.SumMoneys, 0)"
};

// The same orders as GroupedOrderRows, summed ahead where they share their group: one row per
// group (and per `keys`, "expr AS name" items over alias a) with gk, w2, n (the orders it stands
// for) and each of `sums`. Under the salesman (driver) grouping the orders are summed per pair of
// slots first, in one pass, and each pair then gives its persons their rows, so a statement over
// a long period reads each order once and shares out only the pairs. A share of a sum is
// SUM(x * w2) / 2, of the count SUM(n * w2) / 2.0; full sums are SUM(x).
// `sqlite`: by car, and where the cars' report index holds every column the statement reads, the
// plates' orders are summed along that index instead of sorting the period's orders
// (documents::server::kCarReportsIndex); the groups and their sums are the same.
SqlPart GroupedOrderSums(OrderGrouping grouping, const QStringList& keys, const QVector<OrderSum>& sums,
                         const SqlPart& conditions, AnalysedDocuments documents = AnalysedDocuments::RentalOrders,
                         bool sqlite = false);

// The label of a group from the SQL expression of its key ("t.gk"): "2026年3月", the store's
// name, the plate and car name, the text itself, the staff member's name (empty when the code
// has no staff row).
QString GroupLabel(OrderGrouping grouping, const QString& keyExpression);

// Orders groups for showing: months newest first in calendar order (December before September),
// other groups by their label, descending.
QString GroupOrder(OrderGrouping grouping, const QString& keyExpression, const QString& labelExpression);

} // namespace documents
