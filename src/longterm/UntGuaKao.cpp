#include "longterm/Affiliation.h"

namespace longterm {

void ShowGuaKao(qint64, core::DataGrid*, const QString&, const QString&, qint64) {}

} // namespace longterm
