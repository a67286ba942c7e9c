#pragma once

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

// The start-up sequence: regional formats, Qt's Chinese texts, data module and connection, login, then the main
// window and the message loop. Returns the program's exit code.
int runProgram(QApplication& app);

// The message loop of the program once the main window exists: shows the window maximised and
// runs until it closes. Tests replace it (an empty function restores it).
using MessageLoop = std::function<int(QApplication& app, TFrmMain& window)>;
void setMessageLoop(MessageLoop loop);

} // namespace core
