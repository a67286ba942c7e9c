#pragma once

#include "platform/report/ReportRenderer.h"

#include <QString>

namespace db {
class Connection;
}

namespace fleet {

// What the printed sheet of a vehicle event record holds: every column of the record of `kind`
// with that document number, dates as "yyyy-MM-dd" (the times of internal use and violations as
// "yyyy-MM-dd hh:mm"), amounts with two decimals, quantities as kept; and the names of its
// store (DepartName), handler (JsManName), maker (InputManName), type (RanyouTypeName), user
// (JiashiYuanName, internal use) and person held responsible (DanjuName6Name, violations), and
// the kind's caption (KindCaption). Empty when there is no such record. Errors propagate.
platform::report::ReportData CarRecordPrintData(db::Connection& conn, int kind, const QString& number);

// Registers the sheets of the seven kinds (print kinds 3 to 9) with the print bookkeeping, each
// in the template named after its print kind ("年检单.rmf").
void RegisterCarRecordPrintLayouts();

} // namespace fleet
