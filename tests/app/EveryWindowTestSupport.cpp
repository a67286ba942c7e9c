/*
 * Walks every window the program can open, once per test program, and hands each one to every
 * registered inspection. Each modal dialog shown while a window opens is handed over too.
 * Inspections are registered by other files' statics into a function-local map. faultsFound walks
 * on its first call and keeps each inspection's fault list for every later call.
 */
#include "EveryWindowTestSupport.h"

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/shell/FeatureRegistry.h"
#include "customers/UntCustomListEdit.h"
#include "fleet/UntCarListEdit.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// Features that start outside programs or change the computer, not windows.
const QSet<QString> kNoWindow = {u"ShowHelpFile"_s, u"StartCalculator"_s, u"StartNotepad"_s, u"SyncPcClock"_s};

// A function-local static, so inspections registered from other files' static initialisers find
// the map built in whatever order those files initialise.
std::map<QString, WindowInspection>& inspections() {
    static std::map<QString, WindowInspection> all;
    return all;
}

} // namespace

// A second registration under the same name replaces the first; the true return lets the call
// initialise a static bool.
bool AddWindowInspection(const QString& name, WindowInspection inspect) {
    inspections()[name] = std::move(inspect);
    return true;
}

void EveryWindowDbTest::SetUp() {
    AppDbTest::SetUp();
    loginAs(u"ADMIN"_s);
    app::registerAllFeatures();
    AnswerBoxesSafely();
    ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
}

void EveryWindowDbTest::TearDown() {
    ui::setMessageHook({});
    ui::setDialogHook({});
    AppDbTest::TearDown();
}

void EveryWindowDbTest::openAndVisit(const std::function<void()>& open,
                                     const std::function<void(QWidget* window, bool dialog)>& visit) {
    // A dialog is shown, looked at and closed unsaved.
    ui::setDialogHook([&](QDialog& d) {
        // Shown and given processed events before the visit so its layout is settled; returning
        // Rejected leaves it unsaved.
        d.show();
        QCoreApplication::processEvents();
        visit(&d, true);
        d.hide();
        return int(QDialog::Rejected);
    });
    const QWidgetList before = QApplication::topLevelWidgets();
    open();
    // QPointer: a window deleted during event processing or a visit reads null and is skipped, and
    // deleting null does nothing.
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            opened << w;
    QCoreApplication::processEvents();
    for (const QPointer<QWidget>& w : opened)
        if (w)
            visit(w, false);
    for (const QPointer<QWidget>& w : opened)
        delete w.data();
    // Restores the plain rejecting hook, since the hook above captures `visit` by reference and
    // must not outlive this call.
    ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
}

const QStringList& EveryWindowDbTest::faultsFound(const QString& name) {
    static std::optional<std::map<QString, QStringList>> found;
    // Only the first call walks; an inspection registered after it never runs and reads an empty
    // list.
    if (!found) {
        std::map<QString, QStringList> walked;
        const auto walk = [&](const QString& key, bool fromMenu, const std::function<void()>& open) {
            openAndVisit(open, [&](QWidget* window, bool dialog) {
                for (const auto& [inspection, inspect] : inspections())
                    inspect({key, fromMenu, dialog, window}, walked[inspection]);
            });
        };
        auto& registry = core::FeatureRegistry::instance();
        for (const QString& key : registry.keys())
            if (!kNoWindow.contains(key))
                walk(key, true, [&] { registry.open(key); });
        for (const QString& key : registry.documentKeys())
            walk(key, false, [&] { registry.openDocument(key, -1); });
        for (const QString& key : registry.carActionKeys())
            walk(key, false, [&] { registry.openCarAction(key, QString()); });
        walk(u"TFrmCustomListEdit"_s, false, [] {
            customers::TFrmCustomListEdit editor(0, 0, nullptr);
            editor.FormShow();
            ui::execDialog(editor);
        });
        walk(u"TFrmCarListEdit"_s, false, [] {
            fleet::TFrmCarListEdit editor(0, 0, nullptr, false);
            editor.FormShow();
            ui::execDialog(editor);
        });
        found = std::move(walked);
    }
    // A name no inspection registered gets an empty list inserted and returned.
    return (*found)[name];
}

} // namespace testsupport
