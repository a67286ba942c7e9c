#include "longterm/Affiliation.h"

namespace longterm {

void ShowGuakaoStop(qint64, core::DataGrid*) {}

} // namespace longterm
