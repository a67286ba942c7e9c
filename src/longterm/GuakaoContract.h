#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace longterm {

// The settlement modes of an affiliation contract, in the order of its mode list.
inline const QString kGuakaoModeShare = QStringLiteral("租赁费比列"); // a share of the rent
inline const QString kGuakaoModeFixed = QStringLiteral("固定结算价"); // a fixed price per rental day

// What an affiliation contract holds besides the shared document record: its settlement terms,
// the handing over of the car, and what termination and settlement wrote.
struct GuakaoExtras {
    std::optional<Money> GuakaoBl, GuakaoCxPrice, FacheLichen, HuanCarLichen, SumShoukMoney;
    QString YancheMan;
    QDateTime YancheDate, QucheDate, HuanCarDate;
    int GuakaoFlag = 0;
};

// The extras of the document `fixNum`, or nothing when there is none.
std::optional<GuakaoExtras> LoadGuakaoExtras(db::Connection& conn, qint64 fixNum);

// The state of a contract, first match: "合同已终止" (GuakaoFlag bit 4), "已还车" (taken and
// returned), "超期未终止" (taken, not returned, the term's end before `now`), "挂靠中" (taken),
// "已开单".
QString GuakaoStateText(int guakaoFlag, const QDateTime& qucheDate, const QDateTime& huanCarDate,
                        const QDateTime& carEndDate, const QDateTime& now);

// The window's status line of the contract as stored: the state, "、已结算", the total paid to the
// owner with two decimals and "元"; empty when there is no such document.
QString GuakaoStatusLine(db::Connection& conn, qint64 fixNum, const QDateTime& now);

} // namespace longterm
