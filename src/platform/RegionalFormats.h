#pragma once

#include <QString>

namespace platform {

// The current user's regional formats. Desktops other than the one the program was first
// written for keep no such per-user table the program may rewrite, so the program keeps its
// own: a per-user settings file with one value per item, read and written like the original.
class RegionalFormats {
public:
    enum Item {
        LongDate = 0x20,      // LOCALE_SLONGDATE
        ShortDate = 0x1F,     // LOCALE_SSHORTDATE
        TimeFormat = 0x1003,  // LOCALE_STIMEFORMAT
        DateSeparator = 0x1D, // LOCALE_SDATE
        TimeSeparator = 0x1E, // LOCALE_STIME
    };

    // The file lives in the data folder unless a path is given (tests).
    explicit RegionalFormats(QString path = {});

    // The stored value, or the desktop default for the item when none is stored.
    QString get(Item item) const;
    // Throws std::runtime_error when the file cannot be written.
    void set(Item item, const QString& value);

    static QString defaultValue(Item item);

private:
    QString path_;
};

} // namespace platform
