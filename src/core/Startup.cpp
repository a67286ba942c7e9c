/*
 * Runs the program's start-up: it sets the application names and the Chinese locale, and rewrites
 * regional formats that differ. It then creates the data module, stops with exit code 1 if the
 * connection state reports failure, and shows the login dialog. The global DM_data points at the
 * data module only while runProgram is running.
 */
#include "core/Startup.h"

#include "core/Ucommon.h"
#include "core/UntDM_data.h"
#include "core/UntLogin.h"
#include "platform/RegionalFormats.h"

#include <QApplication>
#include <QLocale>

namespace core {

void ApplyRegionalFormats() {
    using platform::RegionalFormats;
    struct Wanted {
        RegionalFormats::Item item;
        const char16_t* value;
    };
    static const Wanted wanted[] = {
        {RegionalFormats::LongDate, u"yyyy'年'M'月'd'日'"},
        {RegionalFormats::ShortDate, u"yyyy-MM-dd"},
        {RegionalFormats::TimeFormat, u"H:mm:ss"},
        {RegionalFormats::DateSeparator, u"-"},
        {RegionalFormats::TimeSeparator, u":"},
    };
    try {
        RegionalFormats formats;
        for (const auto& w : wanted) {
            const QString value = QString::fromUtf16(w.value);
            // Both sides are compared after trimming the stored value, so a value differing only
            // by spaces is left as it is.
            if (formats.get(w.item).trimmed() != value)
                formats.set(w.item, value);
        }
    } catch (...) {
        // The remaining items are skipped; start-up goes on.
    }
}

int runProgram(QApplication& app) {
    app.setApplicationName(QStringLiteral("Dorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kestrova新能源汽车分时长租租赁管理系统"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ApplyRegionalFormats();

    auto dm = std::make_unique<TDM_data>();
    DM_data = dm.get();
    // Reset is declared after dm, so it is destroyed first. DM_data is therefore cleared on every
    // return before the data module is deleted, and never points at a freed object.
    struct Reset {
        ~Reset() { DM_data = nullptr; }
    } reset;

    // ConnState 1 is the failed-connection state: a message box is shown and the program exits
    // with 1.
    if (dm->ConnState == 1) {
        ShowBox(QStringLiteral("连接"), QStringLiteral("连接服务器失败!"), ui::Icon::None);
        return 1;
    }

    bool loggedIn = false;
    {
        // The login dialog lives in its own block and is destroyed before the result is used. When
        // FormShow returns false, the dialog is never run and loggedIn stays false.
        TFrm_login login;
        if (login.FormShow())
            loggedIn = ui::execDialog(login) == QDialog::Accepted && dm->LoginOK;
    }
    if (!loggedIn)
        return 0;
    // The main window takes over from here once it exists; until then the program ends after
    // a successful login.
    return 0;
}

} // namespace core
