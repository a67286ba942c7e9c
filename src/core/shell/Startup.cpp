/*
 * Runs the program's start-up. runProgram sets the application name and the Chinese default
 * locale, installs Qt's own translation, aligns the regional date and time formats, and applies
 * the look before it creates the data module. It ends with exit code 1 when the connection fails.
 * Otherwise it shows the login, logs it, may demand a password change, and runs the main window
 * through the default loop or one set by setMessageLoop. The input-method helpers stand apart:
 * they read Qt's plugin folders and the configured name, so QT_IM_MODULE can be set before any
 * application object exists.
 */
#include "core/shell/Startup.h"

#include "core/widgets/DesktopArt.h"
#include "core/widgets/FormLook.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntChangepwd.h"
#include "core/base/UntDM_data.h"
#include "core/base/SysIni.h"
#include "core/base/UntLogin.h"
#include "core/shell/UntMain.h"
#include "platform/RegionalFormats.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace core {

// Each item is compared with the current value after trimming and is written only on a mismatch,
// so a system already set up is left untouched; a short date read as " yyyy-MM-dd " counts as
// equal and is not rewritten.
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
    // One try wraps the construction of RegionalFormats as well as the loop, so a failure there
    // skips every item.
    try {
        RegionalFormats formats;
        for (const auto& w : wanted) {
            const QString value = QString::fromUtf16(w.value);
            if (formats.get(w.item).trimmed() != value)
                formats.set(w.item, value);
        }
    } catch (...) {
        // The remaining items are skipped; start-up goes on.
    }
}

namespace {

// Empty until setMessageLoop installs one; runProgram tests it and otherwise shows the window
// maximised and runs app.exec.
MessageLoop g_messageLoop;
// Module name under which both the login line and the exit line of the operation log are written.
const QString kLoginModule = QStringLiteral("登陆系统");

// One look on every desktop: the Fusion style and a font with the Chinese characters.
void ApplyLook(QApplication& app) {
    // QStyleFactory::create returns null when the style is unavailable, and the platform's default
    // style then stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    FormLook::installed(); // the forms' look, over it
    const QStringList families = QFontDatabase::families();
    // The families are tried in this order, and the first one installed becomes the application
    // font at 10 points; when none is installed the default font is kept.
    for (const char* family : {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "Microsoft YaHei"}) {
        const QString name = QString::fromLatin1(family);
        if (families.contains(name)) {
            QFont font(name);
            font.setPointSize(10);
            app.setFont(font);
            break;
        }
    }
    QApplication::setWindowIcon(art::applicationIcon());
}

} // namespace

// The translator is parented to app, so the application owns it; on a failed load or install it is
// deleted at once.
QTranslator* InstallQtTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

void setMessageLoop(MessageLoop loop) {
    g_messageLoop = std::move(loop);
}

QStringList InstalledInputMethods() {
    // Qt's own plugin folder comes first, then each entry of QT_PLUGIN_PATH, split on the
    // platform's list separator with empty pieces dropped.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    folders += qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    QStringList out;
    const QString prefix = QStringLiteral("lib");
    const QString suffix = QStringLiteral("platforminputcontextplugin");
    for (const QString& folder : folders) {
        const QDir dir(folder + QStringLiteral("/platforminputcontexts"));
        for (const QString& file : dir.entryList(QDir::Files)) {
            // lib<name>platforminputcontextplugin.so
            QString name = QFileInfo(file).completeBaseName();
            if (!name.startsWith(prefix) || !name.endsWith(suffix))
                continue;
            // Strips prefix and suffix: libibusplatforminputcontextplugin is 33 characters, so
            // mid(3, 33 - 3 - 26) yields ibus.
            name = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
            // A plugin found in several folders is listed once; a file named only prefix plus
            // suffix gives an empty name and is skipped.
            if (!name.isEmpty() && !out.contains(name))
                out << name;
            // The fcitx5 plugin also answers to the name fcitx.
            if (name == QStringLiteral("fcitx5") && !out.contains(QStringLiteral("fcitx")))
                out << QStringLiteral("fcitx");
        }
    }
    return out;
}

// Returns the installed spelling, not the configured one: a setting of " IBus " is trimmed and
// matched to ibus, which is what QT_IM_MODULE then receives.
QString InputMethodModule(const QString& imeName, const QStringList& installed) {
    const QString wanted = imeName.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString& name : installed)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

void ApplyInputMethodSetting(const QStringList& installed) {
    // The settings file lies in the program's data folder, named after the program.
    if (!QCoreApplication::instance())
        QCoreApplication::setApplicationName(QStringLiteral("Dorvane"));
    // With no match, QT_IM_MODULE is left as the environment already had it.
    const QString module = InputMethodModule(SysIni().imeName(), installed);
    if (!module.isEmpty())
        qputenv("QT_IM_MODULE", module.toUtf8());
}

int runProgram(QApplication& app) {
    app.setApplicationName(QStringLiteral("Dorvane"));
    // No display name: Qt would append it to every window's caption, and the main window's
    // caption already names the program.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The result is not checked: without the translation Qt's standard texts stay untranslated and
    // start-up goes on.
    InstallQtTranslation(app);
    ApplyRegionalFormats();
    ApplyLook(app);

    // DM_data is a global raw pointer to the module owned here. reset is declared after dm and so
    // is destroyed first, which clears the global on every return path before the module itself
    // goes.
    auto dm = std::make_unique<TDM_data>();
    DM_data = dm.get();
    struct Reset {
        ~Reset() { DM_data = nullptr; }
    } reset;

    // ConnState 1 ends the program with exit code 1 after a message, before any login is shown.
    if (dm->ConnState == 1) {
        ShowBox(QStringLiteral("连接"), QStringLiteral("连接服务器失败!"), ui::Icon::None);
        return 1;
    }

    bool loggedIn = false;
    bool initialPassword = false;
    {
        // The login dialog lives only in this block; its password flag is read before it is
        // destroyed.
        TFrm_login login;
        // A login counts only when FormShow agrees to show the dialog, the dialog is accepted and
        // the data module reports LoginOK; anything else returns 0.
        if (login.FormShow())
            loggedIn = ui::execDialog(login) == QDialog::Accepted && dm->LoginOK;
        initialPassword = login.mustChangePassword();
    }
    if (!loggedIn)
        return 0;
    // The operation log shows who worked with the program and when.
    write_sys_log(dm->LoginUserID, kLoginModule, QStringLiteral("登录系统"));
    int result = 0;
    // Logged in with the initial password: his own first, or the program ends here.
    if (!initialPassword || RequireOwnPasswordChange()) {
        // Owned here and destroyed when this block ends, after the loop returns and before the
        // exit line is logged.
        const std::unique_ptr<TFrmMain> window = CreateMainWindow();
        if (g_messageLoop) {
            result = g_messageLoop(app, *window);
        } else {
            window->showMaximized();
            result = app.exec();
        }
    }
    // Written on every path after a successful login, including a refused password change.
    write_sys_log(dm->LoginUserID, kLoginModule, QStringLiteral("退出系统"));
    return result;
}

} // namespace core
