// Every window and dialog the menu can open fits the smallest screen the stores use (1366×768
// with a task bar): what does not fit scrolls inside the window.

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/shell/FeatureRegistry.h"
#include "core/base/ScreenFit.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Features that start outside programs or change the computer, not windows.
const QSet<QString> kNoWindow = {u"ShowHelpFile"_s, u"StartCalculator"_s, u"StartNotepad"_s, u"SyncPcClock"_s};

class WindowSizesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        app::registerAllFeatures();
        // Every box is answered with its safest button; every modal dialog is shown, measured
        // and closed unsaved.
        testsupport::AnswerBoxesSafely();
        ui::setDialogHook([this](QDialog& d) {
            d.show();
            measure(&d, u"dialog "_s);
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        ui::setMessageHook({});
        ui::setDialogHook({});
        AppDbTest::TearDown();
    }

    void measure(QWidget* w, const QString& how) {
        QCoreApplication::processEvents();
        // A window can be no smaller than its minimum size.
        const QSize shown = w->size().expandedTo(w->minimumSize());
        if (!core::FitsSmallestScreen(shown))
            tooLarge_ << how + current_ + u" "_s + w->windowTitle() + u" %1×%2"_s.arg(shown.width()).arg(shown.height());
        // Its save and close buttons are in reach without scrolling.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QString name = b->objectName().toLower();
            if (b->isVisibleTo(w) && (name == u"btnsave"_s || name == u"btnclose"_s)
                && !w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())))
                outOfReach_ << current_ + u" "_s + b->text();
        }
    }

    QString current_;
    QStringList tooLarge_;
    QStringList outOfReach_;
};

TEST_F(WindowSizesDbTest, EveryRegisteredWindowFitsTheSmallestScreen) {
    auto& registry = core::FeatureRegistry::instance();
    for (const QString& key : registry.keys()) {
        if (kNoWindow.contains(key))
            continue;
        current_ = key;
        const QWidgetList before = QApplication::topLevelWidgets();
        registry.open(key);
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible())
                opened << w;
        for (const QPointer<QWidget>& w : opened)
            if (w)
                measure(w, u"window "_s);
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
    }
    for (const QString& s : tooLarge_)
        std::cout << "too large: " << s.toStdString() << '\n';
    EXPECT_TRUE(tooLarge_.isEmpty()) << tooLarge_.size() << " windows do not fit 1366×768";
    EXPECT_TRUE(outOfReach_.isEmpty()) << outOfReach_.join(u", "_s).toStdString();
}

} // namespace
