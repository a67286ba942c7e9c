#include "core/base/ScreenFit.h"

#include <QAbstractButton>
#include <QLayout>
#include <QVariant>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace core {

namespace {
// 1366×768 less a 40-pixel task bar.
constexpr QSize kScreenFitSmallest(1366, 728);
// A title bar and the borders of the window manager's frame.
constexpr QSize kScreenFitFrame(2 * 4, 32 + 4);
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

void FitToScreen(QWidget* window) {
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

} // namespace core
