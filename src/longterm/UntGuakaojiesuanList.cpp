#include "longterm/Affiliation.h"

namespace longterm {

void ShowGuakaoJiesuanList(const QString&, const QString&, const QString&) {}

} // namespace longterm
