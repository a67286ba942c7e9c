#pragma once

#include "finance/Receipt.h"

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace finance {

// Inserts one FinSyInfo row as a money action collected it, inside the caller's transaction.
// The row's DanJucode is `number` when given, else the next number of the row's series, else
// (the series issued none) the row's own SyRecnum as text. InputDate is `now`, and so is the
// ledger date when the row carries none. An account tender is written only together with its
// account; a transfer row names no business record (FixNum NULL). Nothing is checked here. A
// sanctioned writer of the ledger (db/WriteGuard.h): the caller's transaction is marked.
WrittenReceipt InsertLedgerRow(db::Connection& conn, const Receipt& row, const QDateTime& now,
                               const QString& number = {});

} // namespace finance
