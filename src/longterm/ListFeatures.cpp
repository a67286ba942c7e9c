#include "longterm/Features.h"

namespace longterm {

void registerListFeatures() {}

} // namespace longterm
