/*
 * Keeps five regional format strings in the [International] section of an INI file, keyed by each
 * item's number in hex. get falls back to a built-in default when no value is stored.
 */
#include "platform/RegionalFormats.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"

namespace platform {

namespace {
const QString kSection = QStringLiteral("International");

QString keyOf(RegionalFormats::Item item) {
    // The key is the item's number in lowercase hex: ShortDate (0x1F) gives "0x1f".
    return QStringLiteral("0x%1").arg(static_cast<int>(item), 0, 16);
}
} // namespace

RegionalFormats::RegionalFormats(QString path)
    : path_(path.isEmpty() ? dataFile(QStringLiteral("regional.ini")) : std::move(path)) {}

QString RegionalFormats::defaultValue(Item item) {
    switch (item) {
    case LongDate: return QStringLiteral("dddd, MMMM d, yyyy");
    case ShortDate: return QStringLiteral("M/d/yyyy");
    case TimeFormat: return QStringLiteral("h:mm:ss tt");
    case DateSeparator: return QStringLiteral("/");
    case TimeSeparator: return QStringLiteral(":");
    }
    // Reached only for a value outside the enum, which gets an empty string.
    return {};
}

QString RegionalFormats::get(Item item) const {
    // Each call opens the file anew, so changes made by another process are seen. IniFile's stamp
    // cache avoids parsing the file again when it is unchanged.
    IniFile ini(path_);
    return ini.value(kSection, keyOf(item), defaultValue(item));
}

void RegionalFormats::set(Item item, const QString& value) {
    IniFile ini(path_);
    ini.setValue(kSection, keyOf(item), value);
}

} // namespace platform
