#pragma once

#include "documents/server/DocumentSave.h"
#include "documents/server/WriteGate.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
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

// The periods of a term that have started: months for "包月", years for "包年", counted from its
// begin to its end, half-open as a rental's period is: 12-01 09:00 to 03-01 09:00 is three months,
// and so is 12-01 to 02-28; 03-01 09:01 starts a fourth. At least 1.
int ChangzuPeriods(const QString& mode, const QDateTime& begin, const QDateTime& end);

// The amount receivable of a long-term order, one rule for its save and its settlement:
//   SumMoneys = the rent of the term (ZujinMoneys × ChangzuPeriods) + the driver fee + the rescue
//               + the return's charges − the discount (ZhekouMoney),
//   SumQKMoney = SumMoneys − SumShoukMoney,
// from the order's stored columns; amounts not given count as zero.
// The charges, by their CarRepInfo columns; ZujinMoneys stands for the rent of the term.
const QStringList& ChangzuChargeColumns();
// The rent of the term: the rent per period times the started periods.
Money ChangzuTermRent(const std::optional<Money>& rent, const QString& mode, const QDateTime& begin,
                      const QDateTime& end);
// 合同应收 (KDSumMoney): the deposit plus the rent of the term plus the driver fee.
Money ChangzuContractTotal(const std::optional<Money>& deposit, const std::optional<Money>& rent,
                           const std::optional<Money>& driverFee, const QString& mode, const QDateTime& begin,
                           const QDateTime& end);
// Writes SumMoneys and SumQKMoney of the order by the rule above; an order already settled only
// when `settledToo` (its settlement's own save), which also fixes ZujinSJMoneys (实收租金, the
// lists' 实际 and the settlement print) at the rent of the term. Runs in the caller's transaction, through the
// write gate of `path` for the operator `operatorId`.
void UpdateChangzuReceivable(db::Connection& conn, documents::server::WritePath path, const QString& operatorId,
                             qint64 fixNum, bool settledToo);

// The long-term order save: creates the order (FixNum < 1, kind 2) with the next number of
// series 21 and the operator as its maker, or updates the order, in one transaction (a savepoint
// inside the caller's). It writes the shared record (documents::server::documentMap) with the plate
// normalised (core::server::NormalizePlate) and the extras, marks an order on an affiliated car
// as the rental save does (documents::server::markAffiliation), and, while the order is not settled
// (JiesuanDate NULL), sets its receivable (UpdateChangzuReceivable). A new order, and one holding
// its car whose car or term changes, passes the schedule check first (RefuseScheduleClash;
// `clashAccepted` as for the rental order). Once picked up or settled the order keeps its marks.
// An update reads the stored order under its row lock first and keeps what the window locks,
// whatever the client sends: the deposit once taken (DanjuFlags bit 8), and on a settled order
// its car, mode, term, deposit, rent, driver fee and accessories.
// The record's FixNum and CarCode are set. Refuses (db::Refused) a term without both dates, a term
// whose end is not after its begin, a document of another kind or one that no longer exists, and
// a sealed order unless the operator may edit sealed orders (right 800106), and one changed since
// the record was read (db::ChangedElsewhere): with `loaded` (the order as its window loaded it)
// only a column both the window and another writer changed; without it, another row version.
// `loadedExtras` (the extras as the window loaded them) merges the extras the same way; without
// them the extras are written as sent.
documents::server::SavedDocument P_RepChangzuInfoSave(db::Connection& conn, documents::server::DocumentRecord& order,
                                                   const ChangzuExtras& extras, const QString& operatorId,
                                                   bool clashAccepted = false,
                                                   const documents::server::DocumentRecord* loaded = nullptr,
                                                   const ChangzuExtras* loadedExtras = nullptr);

} // namespace longterm::server
