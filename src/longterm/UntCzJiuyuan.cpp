#include "longterm/LongTerm.h"

namespace longterm {

void ShowCzJiuyuan(qint64, core::DataGrid*) {}

} // namespace longterm
