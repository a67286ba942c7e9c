#include "core/base/ScreenFit.h"

#include <QAbstractButton>
#include <QLayout>
#include <QScreen>
#include <QVariant>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace core {

namespace {
// 1366×768 less a 40-pixel task bar.
constexpr QSize kScreenFitSmallest(1366, 728);
// The window manager's title bar above a window, and the border around it.
constexpr int kScreenFitTitleBar = 32;
constexpr int kScreenFitBorder = 4;
constexpr QSize kScreenFitFrame(2 * kScreenFitBorder, kScreenFitTitleBar + kScreenFitBorder);
// Set on a window once fitted, so a dialog shown twice is wrapped once.
constexpr char kScreenFitDone[] = "screenFitted";

// The last row of a window laid out top to bottom when it holds buttons (保存, 关闭...): it stays
// under the scroll area, always in reach. Taken out of `content`; null when there is none.
QLayout* takeButtonRow(QLayout* content) {
    auto* column = qobject_cast<QVBoxLayout*>(content);
    if (!column || column->count() < 2)
        return nullptr;
    QLayout* row = column->itemAt(column->count() - 1)->layout();
    if (!row)
        return nullptr;
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i)
        buttons = buttons || qobject_cast<QAbstractButton*>(row->itemAt(i)->widget());
    if (!buttons)
        return nullptr;
    column->takeAt(column->count() - 1);
    row->setParent(nullptr);
    return row;
}

} // namespace

QSize LargestWindowSize() {
    return kScreenFitSmallest - kScreenFitFrame;
}

bool FitsSmallestScreen(const QSize& windowSize) {
    const QSize room = LargestWindowSize();
    return windowSize.width() <= room.width() && windowSize.height() <= room.height();
}

namespace {

// Wraps a window too large for the room in a scroll area and bounds its size, once per window.
void fitSize(QWidget* window) {
    QLayout* content = window->layout();
    if (!content || window->property(kScreenFitDone).toBool())
        return;
    window->setProperty(kScreenFitDone, true);
    const QSize room = LargestWindowSize();
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size().expandedTo(window->sizeHint())
                                                                : window->sizeHint();
    if (FitsSmallestScreen(wanted.expandedTo(window->minimumSizeHint())))
        return;
    if (!FitsSmallestScreen(window->minimumSizeHint())) {
        // The content moves into a scroll area as it is: setLayout takes the layout off the window
        // and hands its widgets to the new parent.
        QLayout* buttonRow = takeButtonRow(content);
        auto* inner = new QWidget;
        inner->setLayout(content);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("ScreenFitScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(inner);
        auto* outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
        if (buttonRow) {
            buttonRow->setContentsMargins(content->contentsMargins());
            outer->addLayout(buttonRow);
        }
    }
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    window->resize((wanted + QSize(bar, bar)).boundedTo(room));
}

// Centres a window across the window it belongs to, within the screen's free area and with room
// above it for the title bar. The geometry set is the window's own, without the frame: a
// position that includes the frame is applied by X11 window managers to the window itself
// before they know the frame, which puts the title bar above the screen.
void placeOnScreen(QWidget* window) {
    if (window->testAttribute(Qt::WA_Moved))
        return;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect over = owner && owner->isVisible() ? owner->geometry() : room;
    const QSize size = window->testAttribute(Qt::WA_Resized)
                           ? window->size()
                           : window->sizeHint().expandedTo(window->minimumSizeHint()).boundedTo(LargestWindowSize());
    const int x = std::max(room.left() + kScreenFitBorder,
                           std::min(over.center().x() - size.width() / 2,
                                    room.right() + 1 - kScreenFitBorder - size.width()));
    const int y = std::max(room.top() + kScreenFitTitleBar,
                           std::min(over.center().y() - size.height() / 2,
                                    room.bottom() + 1 - kScreenFitBorder - size.height()));
    window->setGeometry(QRect(QPoint(x, y), size));
}

} // namespace

int TitleBarRoom() {
    return kScreenFitTitleBar;
}

void FitToScreen(QWidget* window) {
    fitSize(window);
    placeOnScreen(window);
}

} // namespace core
