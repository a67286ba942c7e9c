#pragma once

#include "platform/report/ReportRenderer.h"

#include <QString>

namespace db {
class Connection;
}

namespace customers {

// The templates of the recharge form (print kind 10) and the exchange form (kind 11).
QString MovementPrintTemplate(int kind);

// What the recharge and exchange forms print of the movement numbered `code`: the movement
// (XFCode, XFDate, Notes, DhGoodsName, DhNumber), its customer (CustomCode, CustomName,
// CustomTel), the handling store and staff and the recorder by name (DepartName, JsrManName,
// InputManName), the company (COMname, COMtel), and the values as shown: amounts OldCzMoneys,
// CzMoneys, SumMoneys with two decimals, points OldJifen, Jifen, SumJifen and DhJifen (the points
// spent, positive) as exact numbers. Empty when there is no such movement.
platform::report::ReportData MovementPrintData(db::Connection& conn, const QString& code);

// Registers the layouts of print kinds 10 and 11.
void RegisterMovementPrintLayouts();

} // namespace customers
