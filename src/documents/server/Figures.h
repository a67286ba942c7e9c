#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Query;
}

// The pieces the figures of the management reports are made of, each defined once (docs/reports.md
// names every figure with the rows it sums and the dates it uses): the document kinds and states,
// the date kinds and periods, the months of the kept totals, the cars' key and the persons'
// shares. The kept totals and the documents' own analyses share them; the summed figures and the
// grouped reading of the reports are in reports/server/ReportFigures.h. Nothing here takes a value
// into SQL text: every value is a "?" placeholder whose value travels beside the text.
//
// Sources: business figures from the documents (CarRepInfo), cash figures from the money ledger
// (FinSyInfo), balances and points from the customer ledger (CustomInfo_Xf), expense figures
// from the expense documents (qtsk).
namespace reports {

// A piece of SQL with the values of its placeholders, in order.
struct Sql {
    QString sql;
    QVariantList params;

    Sql& operator+=(const Sql& other) {
        sql += other.sql;
        params += other.params;
        return *this;
    }
};

namespace figures {

// ---- Document kinds and states (CarRepInfo row `a`) -------------------------------------------

// Time-share rental orders, with long-term orders when `withLongTerm`: "a.FixType IN (0, 2)".
QString RentalOrders(const QString& a = QStringLiteral("a"), bool withLongTerm = true);
// Reservations: "a.FixType = 1".
QString Reservations(const QString& a = QStringLiteral("a"));
// Not void (a reservation: not cancelled).
QString NotVoid(const QString& a = QStringLiteral("a"));
// Settled: the settlement has a date.
QString Settled(const QString& a = QStringLiteral("a"));
// A reservation taken up by a rental order (预约成功).
QString ReservationTakenUp(const QString& a = QStringLiteral("a"));
// A cancelled reservation (取消预约).
QString ReservationCancelled(const QString& a = QStringLiteral("a"));
// A member's document: it names a customer code.
QString MemberDocument(const QString& a = QStringLiteral("a"));
// A rental of an affiliated car (挂靠业务): GuakaoFlag bit 1.
QString AffiliatedCar(const QString& a = QStringLiteral("a"));

// ---- Order figures --------------------------------------------------------------------------------

// The calendar days of use of an order: from CarBeginDate to the return, or before the return to
// the extended end of an extended order (XuzuDate set: XuzuEndDate), else to CarEndDate; both
// ends count. NULL without a beginning or an end.
QString UseDays(const QString& a = QStringLiteral("a"));

// ---- Date kinds ---------------------------------------------------------------------------------

// The twelve date kinds of the ranking reports, in combo order: 租赁日期, 打印日期, 审核日期,
// 回访日期, 取车日期, 续租日期, 报停日期, 救援日期, 还车日期, 结算日期, 预退押金日期, 退押日期.
QStringList DateKindCaptions();
// The document column of a date kind ("a.CarDate"); a kind out of range is 租赁日期.
QString DateKindColumn(int kind, const QString& a = QStringLiteral("a"));
// The rows whose date `column` lies in [from, toExclusive): " AND col >= ? AND col < ?".
// `dateOnly` for columns that hold a date without time.
Sql InPeriod(const QString& column, const QDate& from, const QDate& toExclusive, bool dateOnly = false);
// The documents whose date of `kind` lies in [from, toExclusive).
Sql DocumentsInPeriod(int kind, const QDate& from, const QDate& toExclusive, const QString& a = QStringLiteral("a"));
// The rows whose date `column` lies before `day`: " AND col < ?".
Sql Before(const QString& column, const QDate& day, bool dateOnly = false);

// ---- Periods in months -------------------------------------------------------------------------

// The period in calendar months (the first and last may be parts of one); a period without valid
// dates as it is.
std::vector<std::pair<QDate, QDate>> MonthsOf(const QDate& from, const QDate& toExclusive);
// A period's whole calendar months [from, toExclusive) and the parts of it before and after them.
struct WholeMonths {
    QDate from;
    QDate toExclusive;
    std::vector<std::pair<QDate, QDate>> rest;
    bool any() const { return from.isValid(); }
};
WholeMonths WholeMonthsOf(const QDate& from, const QDate& toExclusive);
// A month as the kept totals key it: year * 100 + month.
int YearMonthOf(const QDate& d);

// ---- Whole months from the documents' kept totals ------------------------------------------------

// The documents' kept totals (CarRepInfoMonth `t`, documents::totals::createDocumentTotals) hold each
// kind's count and sums per store, void or not and month of the document date: the figures of a
// store over whole months add them up instead of every document.
// The kept rows of a period's whole months [from, toExclusive) (both the first of a month) that
// hold documents: " AND t.CarMonth >= ? AND t.CarMonth < ? AND t.Docs <> 0".
Sql KeptMonths(const QDate& from, const QDate& toExclusive, const QString& t = QStringLiteral("t"));
// The kept rows of documents that are not void.
QString KeptNotVoid(const QString& t = QStringLiteral("t"));
// ---- Groups ---------------------------------------------------------------------------------------

// The analyses' key of a car (车辆) over the row `a`: plate "-" car name as the document carries
// them, NULL without a plate.
QString CarKey(const QString& a = QStringLiteral("a"));

// ---- Shares --------------------------------------------------------------------------------------

// The two person slots of the salesman and of the driver shares.
struct PersonSlots {
    QString first;
    QString second;
};
PersonSlots SalesmanSlots();
PersonSlots DriverSlots();
// The trimmed slot expression: TRIM(COALESCE(a.YewuMan, '')).
QString SlotExpression(const QString& column, const QString& a = QStringLiteral("a"));
// The persons of a pair of slots with twice their share: one person (named once, or in both
// slots) takes 2, two different persons 1 each; nobody named: none.
std::vector<std::pair<QString, int>> SharesOfPair(const QString& first, const QString& second);
// One slot's part of SharesOfPair over the row `a`, in SQL: the person the slot names (trimmed),
// twice his share (1 when the other slot names someone else, else 2), and when the slot counts
// (it names someone; the second slot someone other than the first).
struct SlotShare {
    QString person;
    QString twiceShare;
    QString counts;
};
SlotShare SlotShareOf(const PersonSlots& pair, bool secondSlot, const QString& a = QStringLiteral("a"));

// The recursive common table Keys(v) of the values of `table`'s column `key` (NULL last), each
// found on an index led by the column one step after the one before, for a WITH RECURSIVE.
QString KeysOnIndex(const QString& table, const QString& key);

} // namespace figures
} // namespace reports
