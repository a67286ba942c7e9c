#include "longterm/LongTerm.h"

namespace longterm {

void ShowChangzuTuiyajin(qint64, core::DataGrid*) {}

} // namespace longterm
