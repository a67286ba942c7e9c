#include "longterm/Features.h"

namespace longterm {

void registerGuakaoStageFeatures() {}

} // namespace longterm
