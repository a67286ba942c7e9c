#include "core/server/PlateText.h"

namespace core::server {

QString NormalizePlate(const QString& plate) {
    QString out = plate.trimmed();
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if (c >= u'！' && c <= u'～') // full-width forms of the printable ASCII characters
            ch = QChar(c - u'！' + u'!');
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - u'a' + u'A');
    }
    return out;
}

} // namespace core::server
