#include "longterm/Features.h"

namespace longterm {

void registerWindowFeatures() {}

} // namespace longterm
