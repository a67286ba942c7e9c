#pragma once

#include "rental/server/DocumentSave.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace longterm::server {

// What a long-term order saves besides the shared document record: the usage days and the
// inspection and pickup fields, which on a long-term order are plain fields of its window (the
// rental order writes them through its pickup stage, so they are not part of the shared record).
struct ChangzuExtras {
    int WeekFlag = 0;   // usage days: 1 Monday ... 64 Sunday
    QString YancheMan;  // inspector's staff code
    QDateTime YancheDate, QucheDate;
};

// The extras of the order stored under `fixNum`, or nothing when there is none.
std::optional<ChangzuExtras> LoadChangzuExtras(db::Connection& conn, qint64 fixNum);

// The periods of a term that have started: months for "包月", years for "包年", counted from the
// first day to the day after the last, at least 1.
int ChangzuPeriods(const QString& mode, const QDate& begin, const QDate& end);

// The long-term order save: creates the order (FixNum < 1, kind 2) with the next number of
// series 21 and the operator as its maker, or updates the order, in one transaction (a savepoint
// inside the caller's). It writes the shared record (rental::server::documentMap) and the extras,
// marks an order on an affiliated car as the rental save does (rental::server::markAffiliation),
// and, while the order is not settled (JiesuanDate NULL), sets the amount receivable SumMoneys to
// the rent for every started period of the term plus the driver fee, and the amount owed
// SumQKMoney to SumMoneys less what was collected; a settled order keeps its settlement's amounts.
// The record's FixNum and CarCode are set. Refuses (db::Refused) a term without both dates, a term
// whose end is not after its begin, and a document of another kind or one that no longer exists.
rental::server::SavedDocument P_RepChangzuInfoSave(db::Connection& conn, rental::server::DocumentRecord& order,
                                                   const ChangzuExtras& extras, const QString& operatorId);

} // namespace longterm::server
