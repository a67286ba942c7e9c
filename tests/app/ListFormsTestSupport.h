#pragma once

// Every docked list, analysis and report the program registers, opened as the menu opens them:
// the tests of what all of them share (their filter lists, their totals after a failed query).

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/lists/QueryListForm.h"
#include "core/shell/FeatureRegistry.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>

#include <functional>

class EveryListFormDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(QStringLiteral("ADMIN"));
        app::registerAllFeatures();
        // Boxes are answered with their safest button; dialogs a feature opens are closed unsaved.
        testsupport::AnswerBoxesSafely();
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
    }
    void TearDown() override {
        ui::setMessageHook({});
        ui::setDialogHook({});
        AppDbTest::TearDown();
    }

    // Opens every registered feature in turn and hands each docked list it opened to `visit`
    // (a list opened by two features is visited once); what a feature opened is closed before
    // the next one opens. Returns the number of lists visited.
    int forEachList(const std::function<void(const QString& feature, core::QueryListForm& list)>& visit) {
        static const QSet<QString> noWindow = {QStringLiteral("ShowHelpFile"), QStringLiteral("StartCalculator"),
                                               QStringLiteral("StartNotepad"), QStringLiteral("SyncPcClock")};
        QSet<QString> visited;
        auto& registry = core::FeatureRegistry::instance();
        for (const QString& key : registry.keys()) {
            if (noWindow.contains(key))
                continue;
            const QWidgetList before = QApplication::topLevelWidgets();
            registry.open(key);
            QList<QPointer<QWidget>> opened;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!before.contains(w))
                    opened << w;
            for (const QPointer<QWidget>& w : opened) {
                auto* list = qobject_cast<core::QueryListForm*>(w.data());
                if (list && !visited.contains(QString::fromLatin1(list->metaObject()->className()))) {
                    visited.insert(QString::fromLatin1(list->metaObject()->className()));
                    visit(key, *list);
                }
            }
            // The lists go; other windows are only hidden (the staff address book cannot be
            // deleted once its job list has entries: Qt crashes releasing its tool bar's lists).
            for (const QPointer<QWidget>& w : opened) {
                if (qobject_cast<core::QueryListForm*>(w.data()))
                    delete w.data();
                else if (w)
                    w->hide();
            }
        }
        return int(visited.size());
    }
};
