/*
 * Registers each long-term feature area in turn through that area's own registration function.
 */
#include "longterm/Features.h"

namespace longterm {

void registerFeatures() {
    registerWindowFeatures();
    registerStageFeatures();
    registerListFeatures();
    registerGuakaoWindowFeatures();
    registerGuakaoStageFeatures();
    registerGuakaoListFeatures();
}

} // namespace longterm
