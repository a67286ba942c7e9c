#include "longterm/Affiliation.h"

namespace longterm {

QString ShowGuakaoChaXunSelect(int) { return {}; }

} // namespace longterm
