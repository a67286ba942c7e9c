#pragma once

// Every docked list, analysis and report the program registers, opened as the menu opens them:
// the tests of what all of them share (their filter lists, their totals after a failed query).

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/lists/QueryListForm.h"
#include "core/shell/FeatureRegistry.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"
#include "support/Unpainted.h"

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
        QSet<QString> visited;
        for (const QString& key : listFeatures()) {
            const QList<QPointer<QWidget>> opened = openFeature(key);
            for (const QPointer<QWidget>& w : opened) {
                auto* list = qobject_cast<core::QueryListForm*>(w.data());
                // A class may serve several lists (the four kinds of other income and expense):
                // each list once.
                const QString id = list ? QString::fromLatin1(list->metaObject()->className()) + u'/' + list->objectName()
                                        : QString();
                if (list && !visited.contains(id)) {
                    visited.insert(id);
                    visit(key, *list);
                }
            }
            close(opened);
        }
        return int(visited.size());
    }

    // Every docked list of every registered feature (once per class), open side by side: for the
    // tests that change the database between two queries of every list and change it once.
    struct OpenedLists {
        std::vector<std::pair<QString, QPointer<core::QueryListForm>>> lists;
        QList<QPointer<QWidget>> windows;
    };
    OpenedLists openEveryList() {
        OpenedLists all;
        QSet<QString> seen;
        for (const QString& key : listFeatures()) {
            const QList<QPointer<QWidget>> opened = openFeature(key);
            for (const QPointer<QWidget>& w : opened) {
                auto* list = qobject_cast<core::QueryListForm*>(w.data());
                if (list && !seen.contains(QString::fromLatin1(list->metaObject()->className()))) {
                    seen.insert(QString::fromLatin1(list->metaObject()->className()));
                    all.lists.emplace_back(key, list);
                } else if (w) {
                    w->hide();
                }
            }
            all.windows += opened;
        }
        return all;
    }
    void closeEveryList(OpenedLists& all) {
        close(all.windows);
        all = {};
    }

private:
    // The lists are read, never looked at.
    testsupport::Unpainted unpainted_;

    static QStringList listFeatures() {
        static const QSet<QString> noWindow = {QStringLiteral("ShowHelpFile"), QStringLiteral("StartCalculator"),
                                               QStringLiteral("StartNotepad"), QStringLiteral("SyncPcClock")};
        QStringList keys;
        for (const QString& key : core::FeatureRegistry::instance().keys())
            if (!noWindow.contains(key))
                keys << key;
        return keys;
    }

    // The top-level windows that opening `key` from the menu opened.
    static QList<QPointer<QWidget>> openFeature(const QString& key) {
        const QWidgetList before = QApplication::topLevelWidgets();
        core::FeatureRegistry::instance().open(key);
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                opened << w;
        return opened;
    }

    // The lists go; other windows are only hidden (the staff address book cannot be deleted once
    // its job list has entries: Qt crashes releasing its tool bar's lists).
    static void close(const QList<QPointer<QWidget>>& opened) {
        for (const QPointer<QWidget>& w : opened) {
            if (qobject_cast<core::QueryListForm*>(w.data()))
                delete w.data();
            else if (w)
                w->hide();
        }
    }
};
