#include "longterm/LongTerm.h"

namespace longterm {

void ShowChangZu(qint64, core::DataGrid*, const QString&, const QString&, qint64) {}

} // namespace longterm
