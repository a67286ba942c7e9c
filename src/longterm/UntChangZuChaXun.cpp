#include "longterm/LongTerm.h"

namespace longterm {

QString ShowChangZuChaXunSelect(int) {
    return {};
}

qint64 FindChangZuByCode(const QString&) {
    return -1;
}

} // namespace longterm
