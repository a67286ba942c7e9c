#include "longterm/LongTerm.h"

namespace longterm {

void ShowChangzuChengben(qint64, core::DataGrid*) {}

} // namespace longterm
