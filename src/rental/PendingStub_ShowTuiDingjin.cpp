// Placeholder until the window is built; removed with it.
#include "rental/Reservations.h"

namespace rental {
void ShowTuiDingjin(qint64, core::DataGrid*) {}
} // namespace rental
