#include "finance/LedgerReports.h"

#include "db/DateTimeText.h"
#include "finance/LedgerListParts.h"
#include "finance/Receipt.h"
#include "finance/server/AccountMonths.h"
#include "finance/server/DrawerMoney.h"
#include "finance/server/LedgerDays.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

QVariant dayStart(const QDate& day) {
    return db::dateTimeToDb(QDateTime(day, QTime(0, 0)));
}

// A sum that is not zero: sums of stored amounts may carry a float's rest on SQLite.
QString nonZero(const QString& expression) {
    return u"ABS(%1) >= 0.00005"_s.arg(expression);
}

} // namespace

QString LedgerDateColumn(int dateKind) {
    switch (dateKind) {
    case LedgerDateInput:
        return u"InputDate"_s;
    case LedgerDatePrint:
        return u"PrintDate"_s;
    case LedgerDateDuizhang:
        return u"DuizhangDate"_s;
    default:
        return u"SyDate"_s;
    }
}

namespace {

// The movements of each account by the ledger date: received and paid before `from` and before
// `end`, each the month totals of the whole months before it (FinSyAccountMonth) plus the ledger
// rows of its own month up to it, so only the rows of the period's first and last month that lie
// before its bounds are read (none for a period of whole months). The period's figures are the
// differences.
QString movementsByLedgerDate(const QDate& from, const QDate& end, QVariantList& params) {
    const QDate fromMonth(from.year(), from.month(), 1);
    const QDate endMonth(end.year(), end.month(), 1);
    const auto monthKey = [](const QDate& d) { return d.year() * 100 + d.month(); };
    QStringList parts{u"SELECT m.KemuID, SUM(CASE WHEN m.SyMonth < ? THEN m.SkMoney END) AS SkBefore, "
                      "SUM(CASE WHEN m.SyMonth < ? THEN m.FkMoney END) AS FkBefore, SUM(m.SkMoney) AS SkToEnd, "
                      "SUM(m.FkMoney) AS FkToEnd FROM FinSyAccountMonth m WHERE m.SyMonth < ? GROUP BY m.KemuID"_s};
    params << monthKey(from) << monthKey(from) << monthKey(end);
    const QString between = u"a.SyDate >= ? AND a.SyDate < ?"_s; // bound by the values that follow
    const QVariantList beforeFromBounds{dayStart(fromMonth), dayStart(from)};
    const QVariantList beforeEndBounds{dayStart(endMonth), dayStart(end)};
    for (const auto& [idName, amountName] : server::kTenderSlots) {
        const QString id = u"a."_s + QString::fromUtf16(idName);
        const QString amount = u"a."_s + QString::fromUtf16(amountName);
        const QString receipt = u"a.SyInout <> %1"_s.arg(SyPayment);
        const QString payment = u"a.SyInout = %1"_s.arg(SyPayment);
        // Grouped as a value: grouping along the account's index would read all its rows in order
        // instead of seeking the few dates.
        parts << u"SELECT +%1 AS KemuID, SUM(CASE WHEN %3 AND %4 THEN %2 END) AS SkBefore, "
                 "SUM(CASE WHEN %3 AND %5 THEN %2 END) AS FkBefore, SUM(CASE WHEN %3 AND %4 THEN %2 END) AS SkToEnd, "
                 "SUM(CASE WHEN %3 AND %5 THEN %2 END) AS FkToEnd FROM FinSyInfo a "
                 "WHERE %1 IS NOT NULL AND ((%3) OR (%3)) GROUP BY +%1"_s.arg(id, amount, between, receipt, payment);
        params << beforeFromBounds << beforeFromBounds << beforeEndBounds << beforeEndBounds << beforeFromBounds
               << beforeEndBounds;
    }
    const auto difference = [](const char* a, const char* b) {
        return u"COALESCE(p.%1, 0) - COALESCE(p.%2, 0)"_s.arg(QLatin1String(a), QLatin1String(b));
    };
    return u"SELECT p.KemuID, %1 AS SQInitMoney, %2 AS SkMoney, %3 AS FkMoney, %4 AS UpToEnd FROM ("_s.arg(
               difference("SkBefore", "FkBefore"), difference("SkToEnd", "SkBefore"), difference("FkToEnd", "FkBefore"),
               difference("SkToEnd", "FkToEnd"))
         + u"SELECT t.KemuID, SUM(t.SkBefore) AS SkBefore, SUM(t.FkBefore) AS FkBefore, SUM(t.SkToEnd) AS SkToEnd, "
           "SUM(t.FkToEnd) AS FkToEnd FROM ("_s
         + parts.join(u" UNION ALL "_s) + u") t GROUP BY t.KemuID) p"_s;
}

// The movements of each account by another date kind: every row that names the account in a
// slot, before and within the period by that date, and up to the period's end by the ledger date.
QString movementsByDate(const QString& dateColumn, const QVariant& from, const QVariant& end, QVariantList& params) {
    QStringList slotSums;
    for (const auto& [idName, amountName] : server::kTenderSlots) {
        const QString id = u"a."_s + QString::fromUtf16(idName);
        const QString amount = u"a."_s + QString::fromUtf16(amountName);
        const QString date = u"a."_s + dateColumn;
        const QString signedAmount = u"CASE WHEN a.SyInout = %1 THEN -%2 ELSE %2 END"_s.arg(SyPayment).arg(amount);
        slotSums << u"SELECT %1 AS KemuID, "
                    "SUM(CASE WHEN %3 < ? THEN %4 ELSE 0 END) AS SQInitMoney, "
                    "SUM(CASE WHEN %3 >= ? AND %3 < ? AND a.SyInout <> %5 THEN %2 ELSE 0 END) AS SkMoney, "
                    "SUM(CASE WHEN %3 >= ? AND %3 < ? AND a.SyInout = %5 THEN %2 ELSE 0 END) AS FkMoney, "
                    "SUM(CASE WHEN a.SyDate < ? THEN %4 ELSE 0 END) AS UpToEnd "
                    "FROM FinSyInfo a WHERE %1 IS NOT NULL AND %2 IS NOT NULL GROUP BY %1"_s
                        .arg(id, amount, date, signedAmount)
                        .arg(SyPayment);
        params << from << from << end << from << end << end;
    }
    return u"SELECT t.KemuID, SUM(t.SQInitMoney) AS SQInitMoney, SUM(t.SkMoney) AS SkMoney, "
           "SUM(t.FkMoney) AS FkMoney, SUM(t.UpToEnd) AS UpToEnd FROM ("_s
         + slotSums.join(u" UNION ALL "_s) + u") t GROUP BY t.KemuID"_s;
}

} // namespace

LedgerStatement AccountBalanceQuery(const AccountBalanceFilter& f) {
    LedgerStatement st;
    const QString dateColumn = LedgerDateColumn(f.dateKind);
    const QString movements = dateColumn == u"SyDate"_s && f.from.isValid() && f.to.isValid()
                                  ? movementsByLedgerDate(f.from, f.to.addDays(1), st.params)
                                  : movementsByDate(dateColumn, dayStart(f.from), dayStart(f.to.addDays(1)), st.params);

    QString accounts = u" AND k.KemuFlag IN (2, 3)"_s;
    QStringList picked;
    for (const auto& id : {f.cashId, f.bankId})
        if (id && *id > 0) {
            picked << u"?"_s;
            st.params << *id;
        }
    if (!picked.isEmpty())
        accounts += u" AND k.KemuID IN (%1)"_s.arg(picked.join(u", "_s));
    if (!f.cash)
        accounts += u" AND k.KemuFlag <> 2"_s;
    if (!f.bank)
        accounts += u" AND k.KemuFlag <> 3"_s;

    st.sql = u"SELECT r.* FROM (SELECT k.KemuID, k.KemuCode, k.KemuName, COALESCE(k.InitMoney, 0) AS InitMoney, "
             "COALESCE(m.SQInitMoney, 0) AS SQInitMoney, "
             "COALESCE(k.InitMoney, 0) + COALESCE(m.SQInitMoney, 0) AS OldInitMoney, "
             "COALESCE(m.SkMoney, 0) AS SkMoney, COALESCE(m.FkMoney, 0) AS FkMoney, "
             "COALESCE(k.InitMoney, 0) + COALESCE(m.UpToEnd, 0) AS Yue "
             "FROM CanshuInit k LEFT JOIN ("_s
           + movements + u") m ON m.KemuID = k.KemuID WHERE 1 = 1"_s + accounts
           + u") r WHERE "_s
           + QStringList{nonZero(u"r.InitMoney"_s), nonZero(u"r.SQInitMoney"_s), nonZero(u"r.OldInitMoney"_s),
                         nonZero(u"r.SkMoney"_s), nonZero(u"r.FkMoney"_s), nonZero(u"r.Yue"_s)}
                 .join(u" OR "_s)
           + u" ORDER BY r.KemuCode, r.KemuName, r.InitMoney"_s;
    return st;
}

bool LedgerSumKeyIsKept(int key) {
    return key == LedgerSumYearMonth || key == LedgerSumStore || key == LedgerSumType || key == LedgerSumSummary;
}

QString LedgerSumTemplate(int key, LedgerSumSource source) {
    // The key of each row; the group's display columns are worked out from it.
    QString keyExpression;
    switch (key) {
    case LedgerSumStore:
        // Grouped along the index by store and date, which holds every column summed: each
        // store's rows of the period are read as one range and summed in turn, where grouping
        // the period's rows read by date would sort them all first.
        keyExpression = u"a.DepartID"_s;
        break;
    case LedgerSumType:
        keyExpression = LedgerTypeNameSql(u"a"_s);
        break;
    case LedgerSumSummary:
        // No summary and an empty one are one group, as the day totals keep them.
        keyExpression = u"NULLIF(a.ComeNote, '')"_s;
        break;
    case LedgerSumCashier:
        keyExpression = u"a.SyMan"_s;
        break;
    case LedgerSumReconciler:
        keyExpression = u"a.DuizhangMan"_s;
        break;
    default:
        keyExpression = u"YearMonth(a.SyDate)"_s;
        break;
    }
    const QString null = u"NULL"_s;
    const bool byMonth = key < LedgerSumStore || key > LedgerSumReconciler;
    const QString year = byMonth ? u"g.GKey / 100"_s : null;
    const QString month = byMonth ? u"g.GKey % 100"_s : null;
    const QString yearMonth =
        byMonth ? u"CAST(g.GKey / 100 AS VARCHAR(10)) || '年' || CAST(g.GKey % 100 AS VARCHAR(10)) || '月'"_s : null;
    const QString store = key == LedgerSumStore ? u"dep.DepartName"_s : null;
    const QString type = key == LedgerSumType ? u"g.GKey"_s : null;
    const QString summary = key == LedgerSumSummary ? u"g.GKey"_s : null;
    const QString cashier = key == LedgerSumCashier ? u"p.C_name"_s : null;
    const QString reconciler = key == LedgerSumReconciler ? u"p.C_name"_s : null;
    QString joins;
    if (key == LedgerSumStore)
        joins = u" LEFT JOIN Department dep ON dep.DepartID = g.GKey"_s;
    else if (key == LedgerSumCashier || key == LedgerSumReconciler)
        joins = u" LEFT JOIN DepartPeson p ON p.C_code = g.GKey"_s;

    // The day totals carry the ledger's column names, each amount added up (NULL as 0), and every
    // figure below adds amounts up by those columns, so it reads the same over them; rows are
    // counted by the number each total holds, and a total whose rows are all gone adds nothing.
    const bool days = source == LedgerSumSource::DayTotals;
    const auto rowsWhere = [days](const QString& condition) {
        return days ? u"COALESCE(SUM(CASE WHEN %1 THEN a.RowsBooked END), 0)"_s.arg(condition)
                    : u"COUNT(CASE WHEN %1 THEN 1 END)"_s.arg(condition);
    };
    const QString rows = days ? u"SUM(a.RowsBooked)"_s : u"COUNT(*)"_s;
    const QString from = days ? u"FinSyInfoDay a WHERE a.RowsBooked > 0"_s : u"FinSyInfo a WHERE 1 = 1"_s;

    const QString receipt = u"a.SyInout = %1"_s.arg(SyReceipt);
    const QString payment = u"a.SyInout = %1"_s.arg(SyPayment);
    // Money received and paid is the money that passed the drawer, as in the reports: the cash
    // and bank tenders of the rows that take or pay money; and the part a settlement settled
    // against its refund (its other tender "押金抵扣"), so the collection reads what it collected
    // and the refund what it refunded. The two rows carry that part once plus and once minus: the
    // difference stays the change of the cash and bank accounts, and 其他金额 leaves it out.
    const QString counted = server::LedgerCounted(u"a"_s);
    const QString offset = days ? u"a."_s + server::kOffsetMoney : server::OffsetMoney(u"a"_s);
    const QString received = u"%1 + COALESCE(%2, 0)"_s.arg(server::DrawerMoney(u"a"_s), offset);
    // The amount booked: a transfer between accounts counts once, by the half it pays out.
    const QString booked = u"CASE WHEN NOT %1 THEN a.SumMoneys END"_s.arg(server::TransferIncoming(u"a"_s));
    // A tender: what receipts took in it less what payments paid out of it.
    const auto tender = [&payment](const QString& amount) {
        return u"COALESCE(SUM(CASE WHEN %1 THEN -(%2) ELSE %2 END), 0)"_s.arg(payment, amount);
    };
    // A row adds only what it holds: empty amounts and the other direction's are left out of the
    // sums rather than added as zeros (a year is hundreds of thousands of rows), and a group with
    // none shows 0.
    const QString grouped =
        u"SELECT %1 AS GKey, %2 AS SumDan, %3 AS FkSumDan, %4 AS SkSumDan, "_s.arg(keyExpression, rows, rowsWhere(payment),
                                                                                 rowsWhere(receipt))
        + u"COALESCE(SUM(%5), 0) AS SumMoneys, "
          "COALESCE(SUM(CASE WHEN %1 AND %3 THEN %4 END), 0) AS FkSumMoneys, "
          "COALESCE(SUM(CASE WHEN %2 AND %3 THEN %4 END), 0) AS SkSumMoneys, "_s.arg(payment, receipt, counted, received,
                                                                                   booked)
        + tender(u"a.CashMoney"_s) + u" AS CashMoney, "_s
        + tender(u"COALESCE(a.BankMoney, 0) + COALESCE(a.BankMoney2, 0) + COALESCE(a.BankMoney3, 0)"_s)
        + u" AS BankMoney, "_s + tender(u"a.HYMoney"_s) + u" AS HYMoney, "_s + tender(u"a.DJQMoney"_s)
        + u" AS DJQMoney, "_s + tender(u"a.OnthMoney - COALESCE(%1, 0)"_s.arg(offset)) + u" AS OnthMoney FROM "_s
        + from + u" %s GROUP BY "_s + keyExpression;
    return u"SELECT %1 AS SyYear, %2 AS SyMonth, %3 AS YearMonth, %4 AS DepartName, %5 AS TypeName, "
           "%6 AS ComeNote, %7 AS SyManName, %8 AS DuizhangManName, "
           "g.SumDan, g.FkSumDan, g.SkSumDan, g.SumMoneys, g.FkSumMoneys, g.SkSumMoneys, "
           "g.SkSumMoneys - g.FkSumMoneys AS YueSumMoneys, g.CashMoney, g.BankMoney, g.HYMoney, g.DJQMoney, "
           "g.OnthMoney FROM ("_s.arg(year, month, yearMonth, store, type, summary, cashier, reconciler)
         + grouped + u") g"_s + joins + u" ORDER BY g.GKey NULLS FIRST"_s;
}

} // namespace finance
