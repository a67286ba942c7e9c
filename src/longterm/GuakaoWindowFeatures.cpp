#include "longterm/Features.h"

namespace longterm {

void registerGuakaoWindowFeatures() {}

} // namespace longterm
