#include "longterm/Features.h"

namespace longterm {

void registerGuakaoListFeatures() {}

} // namespace longterm
