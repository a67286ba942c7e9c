#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace core::server {

// Issues the next document number of a numbering series (a row of SetXuhaoNo): the series'
// prefix, the date as yyyyMMdd, "-", and the running number padded to four digits.
// Taking the counter and advancing it is one statement, so two workstations never receive
// the same number. Past MaxNo (when MaxNo > 0) the running number starts again at MinNo.
// Returns an empty text when the series does not exist.
QString fn_GetDanCode(db::Connection& conn, const QDateTime& date, int series);

// The document number format shared by every series.
QString composeDanCode(const QString& prefix, const QDate& date, qint64 runningNumber);

} // namespace core::server
