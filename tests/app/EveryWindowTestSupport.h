#pragma once

// Every window the program can open, walked once per test program: each feature of the menu, each
// document window, vehicle record and editor on a new record, and every modal dialog one of them
// shows on opening. Opening them all is most of the time of the tests that look at them, so every
// such test registers what it looks for (an inspection) and reads what the one walk found.

#include "support/AppTest.h"
#include "support/Shards.h"
#include "support/Unpainted.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace testsupport {

// A window as the walk hands it over: the key that opened it (a feature, document, vehicle record
// or editor), whether that key is an entry of the menu, and the window.
struct WalkedWindow {
    QString key;
    bool fromMenu = false;
    bool dialog = false;
    QWidget* window = nullptr;
};

// Looks at a window the walk shows (its dialogs' as well) and appends a line per fault to `faults`.
using WindowInspection = std::function<void(const WalkedWindow& shown, QStringList& faults)>;

// Registers an inspection under `name` for every walk (at start-up, as a file's static); true.
bool AddWindowInspection(const QString& name, WindowInspection inspect);

// Keeps a suite that reads the walk in the one shard that walks (as a file's static); true.
inline bool ReadsTheWalk(const QString& suite) {
    return KeepInOneShard(QStringLiteral("every window"), suite);
}

// The login, features and answers the walk opens windows with: ADMIN logged in, every feature
// registered, every box answered with its safest button, every dialog closed unsaved.
class EveryWindowDbTest : public AppDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the inspection `name` found over every window (the first call of the program walks).
    const QStringList& faultsFound(const QString& name);

    // Opens windows by `open` and hands each window it showed, and each dialog shown meanwhile, to
    // `visit`; then deletes the windows.
    void openAndVisit(const std::function<void()>& open, const std::function<void(QWidget* window, bool dialog)>& visit);

private:
    // The windows are measured and read, never looked at.
    Unpainted unpainted_;
};

} // namespace testsupport
