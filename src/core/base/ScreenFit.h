#pragma once

#include <QSize>

class QWidget;

namespace core {

// The room a window may take on the smallest screen the stores use: 1366×768 less a task bar,
// and less the window manager's title bar and frame.
QSize LargestWindowSize();
bool FitsSmallestScreen(const QSize& windowSize);
// The room a window manager's title bar takes above a window.
int TitleBarRoom();

// Makes a window fit that room and the screen it opens on: a content taller or wider than the
// room goes into a scroll area (the window's buttons scroll with it), and the window opens at
// its preferred size bounded by the room, centred across the window it belongs to with its title
// bar on the screen (unless its own code placed it). Call once its layout is built, before it
// is shown.
void FitToScreen(QWidget* window);

} // namespace core
