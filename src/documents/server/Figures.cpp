/*
 * Builds SQL fragments for document reports, each over a caller's table alias. It provides kind
 * and state predicates, a table of date kinds mapping captions to columns, half-open period
 * filters returned as Sql text with bound values, and month splitting so whole months can be read
 * from the kept monthly totals. It also covers how the two staff slots share a document, and a
 * recursive walk over a column's distinct values.
 */
#include "documents/server/Figures.h"

#include "db/Query.h"
#include "documents/server/DocumentFlags.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace reports::figures {

namespace {

struct DateKindEntry {
    const char16_t* caption;
    const char16_t* column;
    bool dateOnly;
};

// The array index is the date kind number that DateKindCaptions lists in the same order. Only
// YYTuiyajinDate is compared as a plain date; every other column is compared against midnight
// datetimes.
constexpr std::array<DateKindEntry, 12> kDateKinds{{
    {u"租赁日期", u"CarDate", false},
    {u"打印日期", u"PrintDate", false},
    {u"审核日期", u"CheckDate", false},
    {u"回访日期", u"EndHuifangDate", false},
    {u"取车日期", u"QucheDate", false},
    {u"续租日期", u"XuzuDate", false},
    {u"报停日期", u"BaotingDate", false},
    {u"救援日期", u"JiuyuanDate", false},
    {u"还车日期", u"HuanCarDate", false},
    {u"结算日期", u"JiesuanDate", false},
    {u"预退押金日期", u"YYTuiyajinDate", true},
    {u"退押日期", u"TuiyaDate", false},
}};

const DateKindEntry& dateKind(int kind) {
    // An out-of-range kind falls back to kind 0, CarDate.
    if (kind < 0 || kind >= static_cast<int>(kDateKinds.size()))
        kind = 0;
    return kDateKinds[static_cast<size_t>(kind)];
}

QVariant dayValue(const QDate& day, bool dateOnly) {
    return dateOnly ? QVariant(day) : QVariant(QDateTime(day, QTime(0, 0)));
}

} // namespace

QString RentalOrders(const QString& a, bool withLongTerm) {
    if (!withLongTerm)
        return u"%1.FixType = %2"_s.arg(a).arg(documents::server::KindRental);
    return u"%1.FixType IN (%2, %3)"_s.arg(a).arg(documents::server::KindRental).arg(documents::server::KindLongTerm);
}

QString Reservations(const QString& a) {
    return u"%1.FixType = %2"_s.arg(a).arg(documents::server::KindReservation);
}

QString NotVoid(const QString& a) {
    return u"(%1.DanjuFlags & %2) = 0"_s.arg(a).arg(documents::server::FlagVoid);
}

QString Settled(const QString& a) {
    return u"%1.JiesuanDate IS NOT NULL"_s.arg(a);
}

QString ReservationTakenUp(const QString& a) {
    return u"(%1.DanjuFlags & %2) = %2"_s.arg(a).arg(documents::server::FlagSealed);
}

QString ReservationCancelled(const QString& a) {
    return u"(%1.DanjuFlags & %2) = %2"_s.arg(a).arg(documents::server::FlagVoid);
}

QString MemberDocument(const QString& a) {
    return u"TRIM(COALESCE(%1.CustomCode, '')) <> ''"_s.arg(a);
}

QString AffiliatedCar(const QString& a) {
    return u"(%1.GuakaoFlag & 1) <> 0"_s.arg(a);
}

QString UseDays(const QString& a) {
    // Days run from the start to the return, or while unreturned to the extension end if extended
    // and otherwise the planned end, counted inclusively: start on the 1st and end on the 3rd
    // gives 3.
    return u"DaysBetween(%1.CarBeginDate, COALESCE(%1.HuanCarDate, "
           "(CASE WHEN %1.XuzuDate IS NOT NULL THEN %1.XuzuEndDate ELSE %1.CarEndDate END))) + 1"_s.arg(a);
}

QStringList DateKindCaptions() {
    QStringList captions;
    for (const auto& k : kDateKinds)
        captions << QString::fromUtf16(k.caption);
    return captions;
}

QString DateKindColumn(int kind, const QString& a) {
    return a + u'.' + QString::fromUtf16(dateKind(kind).column);
}

Sql InPeriod(const QString& column, const QDate& from, const QDate& toExclusive, bool dateOnly) {
    // The period is half-open: `from` is included and `toExclusive` is excluded.
    return {u" AND %1 >= ? AND %1 < ?"_s.arg(column), {dayValue(from, dateOnly), dayValue(toExclusive, dateOnly)}};
}

Sql DocumentsInPeriod(int kind, const QDate& from, const QDate& toExclusive, const QString& a) {
    return InPeriod(DateKindColumn(kind, a), from, toExclusive, dateKind(kind).dateOnly);
}

Sql Before(const QString& column, const QDate& day, bool dateOnly) {
    return {u" AND %1 < ?"_s.arg(column), {dayValue(day, dateOnly)}};
}

std::vector<std::pair<QDate, QDate>> MonthsOf(const QDate& from, const QDate& toExclusive) {
    std::vector<std::pair<QDate, QDate>> out;
    // An invalid bound returns the range as one unsplit piece.
    if (!from.isValid() || !toExclusive.isValid())
        return {{from, toExclusive}};
    for (QDate begin = from; begin < toExclusive;) {
        // Example: the 15th of one month to the 10th of the month two later gives three pieces:
        // 15th to the 1st, a whole month, and the 1st to the 10th.
        const QDate end = std::min(QDate(begin.year(), begin.month(), 1).addMonths(1), toExclusive);
        out.emplace_back(begin, end);
        begin = end;
    }
    return out;
}

WholeMonths WholeMonthsOf(const QDate& from, const QDate& toExclusive) {
    WholeMonths out;
    for (const auto& [begin, end] : MonthsOf(from, toExclusive)) {
        // A piece is whole only when it starts on the 1st and ends on the next month's 1st. Whole
        // pieces are contiguous in MonthsOf, so they form one range; partial edge pieces go to
        // `rest`.
        if (begin.isValid() && begin.day() == 1 && end == begin.addMonths(1)) {
            if (!out.any())
                out.from = begin;
            out.toExclusive = end;
        } else {
            out.rest.emplace_back(begin, end);
        }
    }
    return out;
}

int YearMonthOf(const QDate& d) {
    // Year Y, month 3 gives Y * 100 + 3, the form the CarMonth key column holds.
    return d.year() * 100 + d.month();
}

Sql KeptMonths(const QDate& from, const QDate& toExclusive, const QString& t) {
    // The month of `toExclusive` is excluded, so it should fall on a 1st. Rows whose Docs is 0 are
    // skipped.
    return {u" AND %1.CarMonth >= ? AND %1.CarMonth < ? AND %1.Docs <> 0"_s.arg(t),
            {YearMonthOf(from), YearMonthOf(toExclusive)}};
}

QString KeptNotVoid(const QString& t) {
    return t + u".Voided = 0"_s;
}

PersonSlots SalesmanSlots() {
    return {u"YewuMan"_s, u"YewuMan2"_s};
}

PersonSlots DriverSlots() {
    return {u"DaijiaMan"_s, u"DaijiaMan2"_s};
}

QString CarKey(const QString& a) {
    return u"%1.CarCPH || '-' || COALESCE(%1.CarName, '')"_s.arg(a);
}

QString SlotExpression(const QString& column, const QString& a) {
    return u"TRIM(COALESCE(%1.%2, ''))"_s.arg(a, column);
}

std::vector<std::pair<QString, int>> SharesOfPair(const QString& first, const QString& second) {
    const QString p1 = first.trimmed();
    const QString p2 = second.trimmed();
    // Shares are in halves. One person, or the same person in both slots, gets 2; two different
    // people get 1 each; both blank gives nothing.
    if (p1.isEmpty() && p2.isEmpty())
        return {};
    if (p1.isEmpty() || p2.isEmpty() || p1 == p2)
        return {{p1.isEmpty() ? p2 : p1, 2}};
    return {{p1, 1}, {p2, 1}};
}

SlotShare SlotShareOf(const PersonSlots& pair, bool secondSlot, const QString& a) {
    const QString p1 = SlotExpression(pair.first, a);
    const QString p2 = SlotExpression(pair.second, a);
    // The second slot counts only when it is non-blank and differs from the first, matching
    // SharesOfPair.
    const QString second = p2 + u" <> '' AND "_s + p2 + u" <> "_s + p1;
    const QString shared = secondSlot ? p1 + u" <> ''"_s : second;
    // Returns the slot's person expression, its share expression (1 when the other slot counts
    // too, otherwise 2) and the condition under which the slot counts at all.
    return {secondSlot ? p2 : p1, u"CASE WHEN %1 THEN 1 ELSE 2 END"_s.arg(shared), secondSlot ? second : p1 + u" <> ''"_s};
}

QString KeysOnIndex(const QString& table, const QString& key) {
    // "IS NOT NULL": the first value may then come from an index that holds only the rows naming one.
    return u"Keys(v) AS (SELECT MIN(%1) FROM %2 WHERE %1 IS NOT NULL UNION ALL "
           "SELECT (SELECT MIN(n.%1) FROM %2 n WHERE n.%1 > Keys.v) "
           "FROM Keys WHERE Keys.v IS NOT NULL)"_s.arg(key, table);
}

} // namespace reports::figures
