#include "longterm/Features.h"

namespace longterm {

void registerFeatures() {
    registerWindowFeatures();
    registerStageFeatures();
    registerListFeatures();
}

} // namespace longterm
