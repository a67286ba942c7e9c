/*
 * A timer firing every 30 ms moves offset_, the x at which the text is drawn, one pixel left per
 * tick; once the text has left the widget it starts again at the right edge. setText restarts the
 * scroll from the right, and the timer runs only while there is text.
 */
#include "core/widgets/Marquee.h"

#include <QPainter>

namespace core {

TMarquee::TMarquee(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &TMarquee::step);
}

void TMarquee::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    offset_ = width();
    if (text_.isEmpty())
        timer_.stop();
    else
        timer_.start();
    update();
}

QSize TMarquee::sizeHint() const {
    return QSize(300, fontMetrics().height() + 4);
}

void TMarquee::step() {
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    // With a 120-pixel text in a 300-pixel widget, the text is last drawn at -120, then offset_
    // jumps back to 300.
    if (--offset_ < -textWidth)
        offset_ = width();
    update();
}

void TMarquee::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A narrower widget would otherwise leave the text out of sight until offset_ counts down to
    // the new width.
    if (offset_ > width())
        offset_ = width();
}

void TMarquee::paintEvent(QPaintEvent*) {
    if (text_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(QColor(0xc0, 0x39, 0x2b));
    p.drawText(QRect(offset_, 0, fontMetrics().horizontalAdvance(text_) + 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text_);
}

} // namespace core
