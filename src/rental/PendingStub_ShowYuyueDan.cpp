// Placeholder until the window is built; removed with it.
#include "rental/Reservations.h"

namespace rental {
void ShowYuyueDan(qint64, core::DataGrid*, const QString&, qint64, const QString&) {}
} // namespace rental
