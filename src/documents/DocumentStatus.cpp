/*
 * Builds the status texts of a rental-family document twice: as SQL expressions over a CarRepInfo
 * row for the lists, and as C++ over one loaded DocumentStatus for a single document. Small
 * helpers (col, isSet, part, bitSet) assemble column references, NULL tests and conditional text
 * fragments. Every SqlPart returned here holds exactly one "?", bound to the given time through
 * db::dateTimeToDb. LoadDocumentStatus reads the columns DocumentStatusColumns lists, and each C++
 * function repeats its SQL twin branch for branch, so a rule changed on one side must be changed
 * on the other.
 */
#include "documents/DocumentStatus.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"

namespace documents {

using server::FlagDepositTaken;
using server::FlagSealed;
using server::FlagVoid;

namespace statussql {

namespace {

// "a.Column"
QString col(const QString& alias, const char* column) {
    // An empty alias gives the bare column: col("", "XuzuDate") is "XuzuDate", col("a",
    // "XuzuDate") is "a.XuzuDate".
    return alias.isEmpty() ? QString::fromLatin1(column) : alias + QLatin1Char('.') + QLatin1String(column);
}

QString isSet(const QString& alias, const char* column) {
    return col(alias, column) + QStringLiteral(" is not null");
}

// "case when <test> then '<text>' else '' end"
QString part(const QString& test, const char16_t* text) {
    // The text goes inside a quoted literal without escaping, so it must hold no single quote. The
    // else '' gives an empty string rather than NULL, so chaining parts with || keeps the whole
    // text.
    return QStringLiteral("case when %1 then '%2' else '' end").arg(test, QString::fromUtf16(text));
}

QString bitSet(const QString& alias, int bit) {
    // True only when every bit of `bit` is set: for a bit of 8 on alias "a" it reads
    // "(a.DanjuFlags & 8) = 8".
    return QStringLiteral("(%1 & %2) = %2").arg(col(alias, "DanjuFlags")).arg(bit);
}

} // namespace

QString EffectiveEnd(const QString& alias) {
    // Once XuzuDate is set, XuzuEndDate is chosen even when it is NULL, and a NULL end never
    // compares below "?".
    return QStringLiteral("(case when %1 then %2 else %3 end)")
        .arg(isSet(alias, "XuzuDate"), col(alias, "XuzuEndDate"), col(alias, "CarEndDate"));
}

SqlPart OverdueCondition(const QDateTime& now, const QString& alias) {
    return {QStringLiteral("%1 is null and %2 < ?").arg(col(alias, "HuanCarDate"), EffectiveEnd(alias)),
            {db::dateTimeToDb(now)}};
}

QString DepositOutstandingCondition(const QString& alias) {
    // NULL amounts count as 0: bit set, 500 asked and refund NULL gives 0 < 500, outstanding. Both
    // NULL gives 0 < 0, not outstanding.
    return QStringLiteral("%1 and COALESCE(%2, 0) < COALESCE(%3, 0)")
        .arg(bitSet(alias, FlagDepositTaken), col(alias, "YTYajinMoney"), col(alias, "YajinMoneys"));
}

QString DepositNotTakenCondition(const QString& alias) {
    // With the bit clear, 300 asked matches; an asked amount of NULL or 0 never does.
    return QStringLiteral("(%1 & %2) = 0 and COALESCE(%3, 0) <> 0")
        .arg(col(alias, "DanjuFlags"))
        .arg(FlagDepositTaken)
        .arg(col(alias, "YajinMoneys"));
}

QString DepositClearedCondition(const QString& alias) {
    // The complement of both cases: no deposit asked reads cleared, and so does taken with refund
    // at least the amount asked.
    return QStringLiteral("not (%1) and not (%2)").arg(DepositOutstandingCondition(alias), DepositNotTakenCondition(alias));
}

SqlPart OrderStateText(const QDateTime& now, const QString& alias) {
    const QString picked = isSet(alias, "QucheDate");
    const QString notReturned = col(alias, "HuanCarDate") + QStringLiteral(" is null");
    // The pickup test %1 is part of every branch, so a document never picked up reads '已开单' even
    // when it is returned or settled. Example: picked up, not returned, effective end yesterday
    // gives '超期未还'.
    return {QStringLiteral("(case when %1 and %2 then '已结算'"
                           " when %1 and %3 and %4 is null then '已还车未结算'"
                           " when %1 and %5 and %6 < ? then '超期未还'"
                           " when %1 and %5 then '已取车租赁中'"
                           " else '已开单' end)")
                .arg(picked, isSet(alias, "JiesuanDate"), isSet(alias, "HuanCarDate"), col(alias, "JiesuanDate"),
                     notReturned, EffectiveEnd(alias)),
            {db::dateTimeToDb(now)}};
}

SqlPart ZulinFlagName(const QDateTime& now, const QString& alias, StageChain chain) {
    const QString settled = isSet(alias, "JiesuanDate");
    const QString deposit = DepositOutstandingCondition(alias);
    // The order of the parts is the order of the arrows in the text; the C++ ZulinFlagName adds
    // them in the same order.
    QStringList parts = {
        part(isSet(alias, "XuzuDate"), u"→有续租"),
        part(isSet(alias, "BaotingDate"), u"→有报停"),
        part(isSet(alias, "JiuyuanDate"), u"→有救援"),
        part(QStringLiteral("%1 is null and %2 < ?").arg(col(alias, "HuanCarDate"), EffectiveEnd(alias)), u"→超期未还"),
        part(isSet(alias, "HuanCarDate"), u"→已还车"),
        part(settled, u"→已结算"),
    };
    // The C++ ZulinFlagName takes no StageChain and always matches Full.
    if (chain == StageChain::Full)
        parts << part(QStringLiteral("%1 and %2").arg(settled, deposit), u"→押金未退完")
              << part(QStringLiteral("%1 and %2").arg(settled, DepositClearedCondition(alias)), u"→押金已退完")
              << part(isSet(alias, "EndHuifangDate"), u"→已回访");
    // A NULL pickup date gives '' and skips every part, the same as the C++ early return.
    QString sql = QStringLiteral("(case when %1 is null then '' else '已取车'").arg(col(alias, "QucheDate"));
    for (const auto& p : parts)
        sql += QStringLiteral(" || ") + p;
    sql += QStringLiteral(" end)");
    return {sql, {db::dateTimeToDb(now)}};
}

QString DanjuFlagName(const QString& alias) {
    // The sealed part also requires the void bit to be clear; the void branch is checked before
    // it.
    return QStringLiteral("(case when %1 then '已作废' else %2 || %3 || %4 end)")
        .arg(bitSet(alias, FlagVoid), part(isSet(alias, "PrintDate"), u"已打印"), part(isSet(alias, "CheckDate"), u"已审核"),
             part(QStringLiteral("(%1 & %2) = %3").arg(col(alias, "DanjuFlags")).arg(FlagVoid | FlagSealed).arg(FlagSealed),
                  u"已封单"));
}

SqlPart DanjuFlagInt(const QDateTime& now, const QString& alias) {
    // Pickup is not tested, so an unvoided, unreturned document whose end has passed reads 1 even
    // before pickup; IsOverdueOpen follows the same rule.
    return {QStringLiteral("(case when (%1 & %2) = 0 and %3 is null and %4 < ? then 1 else 0 end)")
                .arg(col(alias, "DanjuFlags"))
                .arg(FlagVoid)
                .arg(col(alias, "HuanCarDate"), EffectiveEnd(alias)),
            {db::dateTimeToDb(now)}};
}

namespace {

QString difference(const QString& alias, const char* minuend, const char* subtrahend) {
    // The case has no else, so a missing or zero reading gives NULL. Example: 12500 returned and
    // 12000 at departure gives 500; a departure reading of 0 gives NULL.
    return QStringLiteral("(case when COALESCE(%1, 0) <> 0 and COALESCE(%2, 0) <> 0 then %1 - %2 end)")
        .arg(col(alias, minuend), col(alias, subtrahend));
}

} // namespace

QString SumLichen(const QString& alias) {
    return difference(alias, "HuanCarLichen", "FacheLichen");
}

QString SumYouliang(const QString& alias) {
    return difference(alias, "DqYouliang", "HuanCarYoubiao");
}

SqlPart YuyueFlagName(const QDateTime& now, const QString& alias) {
    // Any difference counts as not fully refunded, including a refund larger than the deposit.
    const QString deposit = QStringLiteral("COALESCE(%1, 0) <> COALESCE(%2, 0)").arg(col(alias, "YajinMoneys"), col(alias, "YTYajinMoney"));
    return {QStringLiteral("((case when %1 then '已租赁' when %2 < ? then '超期未租赁' else '未租赁' end) || "
                           "(case when %3 and %4 then '→定金未退完' when %3 then '→定金已退完' else '' end))")
                .arg(bitSet(alias, FlagSealed), col(alias, "CarBeginDate"), bitSet(alias, FlagDepositTaken), deposit),
            {db::dateTimeToDb(now)}};
}

QString YuyueDanjuFlagName(const QString& alias) {
    return QStringLiteral("(case when %1 then '已取消' else %2 || %3 end)")
        .arg(bitSet(alias, FlagVoid), part(isSet(alias, "PrintDate"), u"已打印"), part(isSet(alias, "CheckDate"), u"已确认"));
}

SqlPart YuyueDanjuFlagInt(const QDateTime& now, const QString& alias) {
    // Either the void bit or the sealed bit makes the row 0.
    return {QStringLiteral("(case when (%1 & %2) = 0 and %3 < ? then 1 else 0 end)")
                .arg(col(alias, "DanjuFlags"))
                .arg(FlagVoid | FlagSealed)
                .arg(col(alias, "CarBeginDate")),
            {db::dateTimeToDb(now)}};
}

} // namespace statussql

namespace {

// Every field LoadDocumentStatus reads by name must be listed here, or the SELECT does not return
// it.
const char* const kStatusColumns[] = {"DanjuFlags",  "CarEndDate",  "XuzuDate",    "XuzuEndDate",    "QucheDate",
                                      "BaotingDate", "JiuyuanDate", "HuanCarDate", "JiesuanDate",    "EndHuifangDate",
                                      "PrintDate",   "CheckDate",   "YajinMoneys", "YTYajinMoney"};

// The C++ counterpart of SQL's "is not null".
bool set(const QDateTime& dt) {
    return dt.isValid();
}

} // namespace

QString DocumentStatusColumns(const QString& alias) {
    QStringList columns;
    for (const char* c : kStatusColumns)
        columns << (alias.isEmpty() ? QString::fromLatin1(c) : alias + QLatin1Char('.') + QLatin1String(c));
    return columns.join(QStringLiteral(", "));
}

std::optional<DocumentStatus> LoadDocumentStatus(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT ") + DocumentStatusColumns(QString()) + QStringLiteral(" FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    DocumentStatus s;
    s.DanjuFlags = int(q.integer(QStringLiteral("DanjuFlags")));
    s.CarEndDate = q.dateTime(QStringLiteral("CarEndDate"));
    s.XuzuDate = q.dateTime(QStringLiteral("XuzuDate"));
    s.XuzuEndDate = q.dateTime(QStringLiteral("XuzuEndDate"));
    s.QucheDate = q.dateTime(QStringLiteral("QucheDate"));
    s.BaotingDate = q.dateTime(QStringLiteral("BaotingDate"));
    s.JiuyuanDate = q.dateTime(QStringLiteral("JiuyuanDate"));
    s.HuanCarDate = q.dateTime(QStringLiteral("HuanCarDate"));
    s.JiesuanDate = q.dateTime(QStringLiteral("JiesuanDate"));
    s.EndHuifangDate = q.dateTime(QStringLiteral("EndHuifangDate"));
    s.PrintDate = q.dateTime(QStringLiteral("PrintDate"));
    s.CheckDate = q.dateTime(QStringLiteral("CheckDate"));
    // Keeping the amounts optional separates NULL from zero. The deposit tests then apply
    // value_or(Money()), the C++ side of COALESCE(..., 0).
    s.YajinMoneys = q.money(QStringLiteral("YajinMoneys"));
    s.YTYajinMoney = q.money(QStringLiteral("YTYajinMoney"));
    return s;
}

QDateTime EffectiveEnd(const DocumentStatus& s) {
    // Once XuzuDate is set, XuzuEndDate is returned even when it is invalid; endPassed then treats
    // the end as not passed.
    return set(s.XuzuDate) ? s.XuzuEndDate : s.CarEndDate;
}

namespace {

// A NULL end never passes, as in SQL (NULL < now is not true).
bool endPassed(const DocumentStatus& s, const QDateTime& now) {
    const QDateTime end = EffectiveEnd(s);
    return set(end) && end < now;
}

} // namespace

bool IsOverdue(const DocumentStatus& s, const QDateTime& now) {
    return set(s.QucheDate) && !set(s.HuanCarDate) && endPassed(s, now);
}

bool IsOverdueOpen(const DocumentStatus& s, const QDateTime& now) {
    return (s.DanjuFlags & FlagVoid) == 0 && !set(s.HuanCarDate) && endPassed(s, now);
}

bool DepositOutstanding(const DocumentStatus& s) {
    // Mirrors DepositOutstandingCondition: the bit must be set and the refund must be below the
    // amount asked.
    return (s.DanjuFlags & FlagDepositTaken) != 0 && s.YTYajinMoney.value_or(Money()) < s.YajinMoneys.value_or(Money());
}

bool DepositCleared(const DocumentStatus& s) {
    // notTaken mirrors DepositNotTakenCondition, so a document with no deposit asked counts as
    // cleared.
    const bool notTaken = (s.DanjuFlags & FlagDepositTaken) == 0 && !s.YajinMoneys.value_or(Money()).isZero();
    return !DepositOutstanding(s) && !notTaken;
}

QString OrderStateText(const DocumentStatus& s, const QDateTime& now) {
    // The same first-match order as the SQL OrderStateText; the settled test comes before the
    // returned test.
    if (set(s.QucheDate) && set(s.JiesuanDate))
        return QStringLiteral("已结算");
    if (set(s.QucheDate) && set(s.HuanCarDate))
        return QStringLiteral("已还车未结算");
    if (IsOverdue(s, now))
        return QStringLiteral("超期未还");
    if (set(s.QucheDate))
        return QStringLiteral("已取车租赁中");
    return QStringLiteral("已开单");
}

QString ZulinFlagName(const DocumentStatus& s, const QDateTime& now) {
    // Before pickup nothing else is reported, however far the document has gone.
    if (!set(s.QucheDate))
        return {};
    QString text = QStringLiteral("已取车");
    const auto add = [&](bool holds, const char16_t* part) {
        if (holds)
            text += QString::fromUtf16(part);
    };
    add(set(s.XuzuDate), u"→有续租");
    add(set(s.BaotingDate), u"→有报停");
    add(set(s.JiuyuanDate), u"→有救援");
    add(!set(s.HuanCarDate) && endPassed(s, now), u"→超期未还");
    add(set(s.HuanCarDate), u"→已还车");
    add(set(s.JiesuanDate), u"→已结算");
    // The settlement date gates both deposit parts, as in the Full SQL chain, so at most one of
    // them is appended.
    add(set(s.JiesuanDate) && DepositOutstanding(s), u"→押金未退完");
    add(set(s.JiesuanDate) && DepositCleared(s), u"→押金已退完");
    add(set(s.EndHuifangDate), u"→已回访");
    return text;
}

QString DanjuFlagName(const DocumentStatus& s) {
    if (s.DanjuFlags & FlagVoid)
        return QStringLiteral("已作废");
    QString text;
    if (set(s.PrintDate))
        text += QStringLiteral("已打印");
    if (set(s.CheckDate))
        text += QStringLiteral("已审核");
    // Sealed is shown only while the void bit is clear; the void case has already returned above.
    if ((s.DanjuFlags & (FlagVoid | FlagSealed)) == FlagSealed)
        text += QStringLiteral("已封单");
    return text;
}

} // namespace documents
