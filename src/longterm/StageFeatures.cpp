#include "longterm/Features.h"

namespace longterm {

void registerStageFeatures() {}

} // namespace longterm
