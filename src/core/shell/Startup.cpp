#include "core/shell/Startup.h"

#include "core/widgets/DesktopArt.h"
#include "core/base/Ucommon.h"
#include "core/base/UntChangepwd.h"
#include "core/base/UntDM_data.h"
#include "core/base/UntLogin.h"
#include "core/shell/UntMain.h"
#include "platform/RegionalFormats.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>
#include <QStyleFactory>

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
            if (formats.get(w.item).trimmed() != value)
                formats.set(w.item, value);
        }
    } catch (...) {
        // The remaining items are skipped; start-up goes on.
    }
}

namespace {

MessageLoop g_messageLoop;

// One look on every desktop: the Fusion style and a font with the Chinese characters.
void ApplyLook(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    const QStringList families = QFontDatabase::families();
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

void setMessageLoop(MessageLoop loop) {
    g_messageLoop = std::move(loop);
}

int runProgram(QApplication& app) {
    app.setApplicationName(QStringLiteral("Dorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kestrova新能源汽车分时长租租赁管理系统"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ApplyRegionalFormats();
    ApplyLook(app);

    auto dm = std::make_unique<TDM_data>();
    DM_data = dm.get();
    struct Reset {
        ~Reset() { DM_data = nullptr; }
    } reset;

    if (dm->ConnState == 1) {
        ShowBox(QStringLiteral("连接"), QStringLiteral("连接服务器失败!"), ui::Icon::None);
        return 1;
    }

    bool loggedIn = false;
    bool initialPassword = false;
    {
        TFrm_login login;
        if (login.FormShow())
            loggedIn = ui::execDialog(login) == QDialog::Accepted && dm->LoginOK;
        initialPassword = login.mustChangePassword();
    }
    if (!loggedIn)
        return 0;
    // Logged in with the initial password: his own first, or the program ends here.
    if (initialPassword && !RequireOwnPasswordChange())
        return 0;
    const std::unique_ptr<TFrmMain> window = CreateMainWindow();
    if (g_messageLoop)
        return g_messageLoop(app, *window);
    window->showMaximized();
    return app.exec();
}

} // namespace core
