#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QCoreApplication;
class QTranslator;

namespace core {

class TFrmMain;

// Brings the user's regional formats into the form every screen expects; each item is written
// only when its trimmed value differs. Errors end the step silently.
void ApplyRegionalFormats();

// Qt's own texts (standard buttons, file dialogs) in Chinese: installs Qt's qtbase_zh_CN
// translation from Qt's translations folder (Debian: qt6-translations-l10n). Returns the
// installed translator, owned by the application, or nullptr when the file is not there.
QTranslator* InstallQtTranslation(QCoreApplication& app);

// The input method named in SYS.INI ([SrfNameSet] ImeName) for text entry. Qt takes one input
// method for the whole program, chosen before the application object exists, so this runs first
// in main(): it names the method to Qt (QT_IM_MODULE) when an input method of that name is
// installed for Qt; a name none of them has (a Windows layout's name) leaves the desktop's own.
// The input methods installed for Qt (ibus, fcitx, compose ...), read from its plugin folders.
QStringList InstalledInputMethods();
void ApplyInputMethodSetting(const QStringList& installed = InstalledInputMethods());
// The one of `installed` that `imeName` names (letter case ignored), or empty.
QString InputMethodModule(const QString& imeName, const QStringList& installed);

// The start-up sequence: regional formats, Qt's Chinese texts, data module and connection, login, then the main
// window and the message loop. Returns the program's exit code.
int runProgram(QApplication& app);

// The message loop of the program once the main window exists: shows the window maximised and
// runs until it closes. Tests replace it (an empty function restores it).
using MessageLoop = std::function<int(QApplication& app, TFrmMain& window)>;
void setMessageLoop(MessageLoop loop);

} // namespace core
