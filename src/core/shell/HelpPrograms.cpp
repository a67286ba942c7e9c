/*
 * Opens the help document and starts the calculator and the text editor named in the [Programs]
 * section of SYS.INI. When a file or program cannot be used, the operator gets a warning.
 * ShowHelpFile resolves and checks the help path itself before passing it to
 * platform::openDocument. The calculator and the editor go through startSetting, which passes the
 * configured command to platform::startProgram and names the INI key to set if the start fails.
 */
#include "core/shell/HelpPrograms.h"

#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "platform/DataFolder.h"
#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

// The value is trimmed, so a setting of only spaces counts as empty.
QString programSetting(const char* key) {
    return SysIni().value(QStringLiteral("Programs"), QString::fromLatin1(key)).trimmed();
}

// On failure, the message names what was being started, the program given in the launch result and
// the INI key (for example, Calculator), so the operator knows which setting to change.
void startSetting(const char* key, const QString& what) {
    const QString command = programSetting(key);
    const platform::LaunchResult result = platform::startProgram(command);
    if (result.started)
        return;
    ShowBox(QStringLiteral("系统提示"),
            QStringLiteral("无法启动%1程序 %2。\n请安装该程序，或在 SYS.INI 的 [Programs] 节中用 %3 指定要使用的程序。")
                .arg(what, result.program, QString::fromLatin1(key)),
            ui::Icon::Warning);
}

} // namespace

void ShowHelpFile() {
    QString file = programSetting("HelpFile");
    // Only a non-empty relative path is resolved against the data folder; an absolute path is used
    // unchanged.
    if (!file.isEmpty() && QFileInfo(file).isRelative())
        file = platform::dataFile(file);
    // An unset HelpFile also ends up here; the message then shows an empty path.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        ShowBox(QStringLiteral("系统提示"),
                QStringLiteral("找不到帮助文件 %1。\n请把帮助文件放到该位置，或在 SYS.INI 的 [Programs] 节中用 HelpFile 指定。")
                    .arg(QDir::toNativeSeparators(file)),
                ui::Icon::Warning);
        return;
    }
    // The file exists but no program could open it, which gets a separate message.
    if (!platform::openDocument(file))
        ShowBox(QStringLiteral("系统提示"),
                QStringLiteral("没有可以打开帮助文件 %1 的程序。").arg(QDir::toNativeSeparators(file)), ui::Icon::Warning);
}

void StartCalculator() {
    startSetting("Calculator", QStringLiteral("计算器"));
}

void StartNotepad() {
    startSetting("Editor", QStringLiteral("记事本"));
}

} // namespace core
