#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Connection;
}

// The status texts of a rental-family document, derived from its dates and bits and never
// stored: once as SQL for the lists (any SELECT over CarRepInfo, both engines) and once in C++
// for one document (the order window's status label). Both follow the same rules, and the tests
// hold them to each other.
//
// "Now" is the server's time, bound as a parameter: SQL never reads the clock. A date counts as
// set when it is not NULL.
namespace documents {

// A piece of SQL with its "?" placeholders and their values, in the order they appear.
struct SqlPart {
    QString sql;
    QVariantList params;
};

// How much of the lists' chain of stages a status text tells.
enum class StageChain {
    Full,           // every stage, with the deposit and the return visit
    UpToSettlement, // the rental's own stages, up to "→已结算"
};

// The SQL expressions over the CarRepInfo row named `alias` ("a").
namespace statussql {

// The end of the agreed period, extended when the order was extended.
QString EffectiveEnd(const QString& alias = QStringLiteral("a"));
// Condition: picked up, not returned and the (extended) end before `now`.
SqlPart OverdueCondition(const QDateTime& now, const QString& alias = QStringLiteral("a"));
// Condition: the deposit was taken (bit 8) and less of it has been refunded than was asked
// ("押金未退完": money still held).
QString DepositOutstandingCondition(const QString& alias = QStringLiteral("a"));
// Condition: a deposit was asked (YajinMoneys) and never taken: neither outstanding nor refunded.
QString DepositNotTakenCondition(const QString& alias = QStringLiteral("a"));
// Condition: the deposit is settled ("押金已退完"): none asked, or taken and all paid back.
// The text after settlement and the list states "押金未退完" and "押金已退完" use these
// conditions alone, so an order reads what it is listed under: a deposit never taken reads
// neither and is listed under neither.
QString DepositClearedCondition(const QString& alias = QStringLiteral("a"));
// Text: the order window's state, first match wins ("已结算", "已还车未结算", "超期未还",
// "已取车租赁中", "已开单").
SqlPart OrderStateText(const QDateTime& now, const QString& alias = QStringLiteral("a"));
// Text: the lists' chain of stages reached ("已取车→有续租→已还车→已结算→押金已退完"); empty
// before pickup. StageChain::UpToSettlement leaves out the deposit and visit parts.
SqlPart ZulinFlagName(const QDateTime& now, const QString& alias = QStringLiteral("a"),
                      StageChain chain = StageChain::Full);
// Text: "已作废", else "已打印" + "已审核" + "已封单" as they apply.
QString DanjuFlagName(const QString& alias = QStringLiteral("a"));
// Integer: 1 when the order is not void, not returned and its (extended) end is before `now`.
SqlPart DanjuFlagInt(const QDateTime& now, const QString& alias = QStringLiteral("a"));
// Mileage driven and fuel used: NULL unless both readings are there and non-zero.
QString SumLichen(const QString& alias = QStringLiteral("a"));
QString SumYouliang(const QString& alias = QStringLiteral("a"));

// The reservation's texts (预约单, FixType 1), where bit 64 means taken up by a rental order and
// bit 4 cancelled.
// Text: "已租赁" (taken up), else "超期未租赁" (start before `now`) or "未租赁"; then, once the
// deposit was taken (bit 8), "→定金未退完" while the deposit and the refunded part differ, else
// "→定金已退完".
SqlPart YuyueFlagName(const QDateTime& now, const QString& alias = QStringLiteral("a"));
// Text: "已取消", else "已打印" + "已确认" as they apply.
QString YuyueDanjuFlagName(const QString& alias = QStringLiteral("a"));
// Integer: 1 when the reservation is still open (neither cancelled nor taken up) and its start is
// before `now` (the lists paint the row red).
SqlPart YuyueDanjuFlagInt(const QDateTime& now, const QString& alias = QStringLiteral("a"));

} // namespace statussql

// What the status texts of one document are made of.
struct DocumentStatus {
    int DanjuFlags = 0;
    QDateTime CarEndDate, XuzuDate, XuzuEndDate;
    QDateTime QucheDate, BaotingDate, JiuyuanDate, HuanCarDate, JiesuanDate, EndHuifangDate;
    QDateTime PrintDate, CheckDate;
    std::optional<Money> YajinMoneys, YTYajinMoney;
};

// The columns DocumentStatus is read from, for a SELECT list.
QString DocumentStatusColumns(const QString& alias = QStringLiteral("a"));
// The document's status fields, or nothing when there is no such document.
std::optional<DocumentStatus> LoadDocumentStatus(db::Connection& conn, qint64 fixNum);

QDateTime EffectiveEnd(const DocumentStatus& s);
bool IsOverdue(const DocumentStatus& s, const QDateTime& now);       // picked up, not returned, end passed
bool IsOverdueOpen(const DocumentStatus& s, const QDateTime& now);   // DanjuFlagInt: not void, not returned, end passed
bool DepositOutstanding(const DocumentStatus& s);
bool DepositCleared(const DocumentStatus& s); // as DepositClearedCondition
QString OrderStateText(const DocumentStatus& s, const QDateTime& now);
QString ZulinFlagName(const DocumentStatus& s, const QDateTime& now);
QString DanjuFlagName(const DocumentStatus& s);

} // namespace documents
