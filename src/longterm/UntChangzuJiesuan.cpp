#include "longterm/LongTerm.h"

namespace longterm {

void ShowChangzuJiesuan(qint64, core::DataGrid*) {}

} // namespace longterm
