// Every window and dialog the menu can open fits the smallest screen the stores use (1366×768
// with a task bar): what does not fit scrolls inside the window.

#include "EveryWindowTestSupport.h"

#include "core/base/ScreenFit.h"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// A window of the menu, or a dialog it shows, can be no smaller than its minimum size.
void findTooLarge(const testsupport::WalkedWindow& shown, QStringList& tooLarge) {
    if (!shown.fromMenu)
        return;
    const QSize size = shown.window->size().expandedTo(shown.window->minimumSize());
    if (!core::FitsSmallestScreen(size))
        tooLarge << (shown.dialog ? u"dialog "_s : u"window "_s) + shown.key + u" "_s + shown.window->windowTitle()
                        + u" %1×%2"_s.arg(size.width()).arg(size.height());
}

// Its save and close buttons are in reach without scrolling.
void findOutOfReach(const testsupport::WalkedWindow& shown, QStringList& outOfReach) {
    if (!shown.fromMenu)
        return;
    QWidget* w = shown.window;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QString name = b->objectName().toLower();
        if (b->isVisibleTo(w) && (name == u"btnsave"_s || name == u"btnclose"_s)
            && !w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())))
            outOfReach << shown.key + u" "_s + b->text();
    }
}

[[maybe_unused]] const bool kWindowSizesInOneShard = testsupport::ReadsTheWalk(u"WindowSizesDbTest"_s);
[[maybe_unused]] const bool kSizeInspections = testsupport::AddWindowInspection(u"too large"_s, findTooLarge)
    && testsupport::AddWindowInspection(u"out of reach"_s, findOutOfReach);

class WindowSizesDbTest : public testsupport::EveryWindowDbTest {};

TEST_F(WindowSizesDbTest, EveryRegisteredWindowFitsTheSmallestScreen) {
    const QStringList& tooLarge = faultsFound(u"too large"_s);
    for (const QString& s : tooLarge)
        std::cout << "too large: " << s.toStdString() << '\n';
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.size() << " windows do not fit 1366×768";
    const QStringList& outOfReach = faultsFound(u"out of reach"_s);
    EXPECT_TRUE(outOfReach.isEmpty()) << outOfReach.join(u", "_s).toStdString();
}

} // namespace
