// Windows open where their title bar and buttons can be reached on the smallest screen the
// stores use.

#include "core/base/ScreenFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A dialog whose content asks for the given height.
std::unique_ptr<QDialog> dialogOfHeight(QWidget* parent, int height) {
    auto d = std::make_unique<QDialog>(parent);
    auto* layout = new QVBoxLayout(d.get());
    auto* content = new QWidget;
    content->setMinimumSize(400, height);
    layout->addWidget(content);
    return d;
}

TEST(ScreenFit, ADialogOpensOverItsWindowWithItsTitleBarOnTheScreen) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(room);
    for (int height : {200, room.height() - 60, room.height() + 300}) {
        SCOPED_TRACE(height);
        auto d = dialogOfHeight(&owner, height);
        core::FitToScreen(d.get());
        const QRect placed = d->geometry();
        // The window manager's title bar goes above the window's own top edge.
        EXPECT_GE(placed.top(), room.top() + core::TitleBarRoom());
        EXPECT_GE(placed.left(), room.left());
        EXPECT_LE(placed.right(), room.right());
        // Centred across its window.
        EXPECT_LE(std::abs(placed.center().x() - owner.geometry().center().x()), 1);
    }
}

TEST(ScreenFit, AWindowPlacedByItsOwnCodeStaysWhereItIs) {
    QWidget owner;
    auto d = dialogOfHeight(&owner, 100);
    d->move(40, 70);
    core::FitToScreen(d.get());
    EXPECT_EQ(d->pos(), QPoint(40, 70));
}

} // namespace
