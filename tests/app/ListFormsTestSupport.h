#pragma once

// Every docked list, analysis and report the program registers, opened as the menu opens them:
// the tests of what all of them share (their filter lists, their totals after a failed query).

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/lists/QueryListForm.h"
#include "core/shell/FeatureRegistry.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

class EveryListFormDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(QStringLiteral("ADMIN"));
        app::registerAllFeatures();
        // Boxes are answered with their safest button; dialogs a feature opens are closed unsaved.
        ui::setMessageHook([](const ui::MessageRequest& r) {
            for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
                if (r.buttons & b)
                    return b;
            return QMessageBox::NoButton;
        });
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
    }
    void TearDown() override {
        // Newest first: a window may own styles or helpers an earlier one's children use.
        for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
            delete it->data();
        ui::setMessageHook({});
        ui::setDialogHook({});
        AppDbTest::TearDown();
    }

    struct OpenedList {
        QString feature;
        QPointer<core::QueryListForm> form;
    };

    // Opens every registered feature and keeps the docked lists among what it opened (one per
    // class: a second feature of the same list finds it open).
    std::vector<OpenedList> openEveryList() {
        static const QSet<QString> noWindow = {QStringLiteral("ShowHelpFile"), QStringLiteral("StartCalculator"),
                                               QStringLiteral("StartNotepad"), QStringLiteral("SyncPcClock")};
        std::vector<OpenedList> lists;
        auto& registry = core::FeatureRegistry::instance();
        for (const QString& key : registry.keys()) {
            if (noWindow.contains(key))
                continue;
            const QWidgetList before = QApplication::topLevelWidgets();
            registry.open(key);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (before.contains(w))
                    continue;
                opened_ << w;
                if (auto* list = qobject_cast<core::QueryListForm*>(w))
                    lists.push_back({key, list});
            }
        }
        return lists;
    }

private:
    QList<QPointer<QWidget>> opened_;
};
