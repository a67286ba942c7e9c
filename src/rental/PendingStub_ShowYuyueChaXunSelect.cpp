// Placeholder until the window is built; removed with it.
#include "rental/Reservations.h"

namespace rental {
QString ShowYuyueChaXunSelect(int) { return {}; }
} // namespace rental
