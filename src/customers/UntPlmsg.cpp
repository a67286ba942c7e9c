#include "customers/UntPlmsg.h"

namespace customers {

void ShowPlmsg(core::ListModel&, int, const QString&) {}

} // namespace customers
