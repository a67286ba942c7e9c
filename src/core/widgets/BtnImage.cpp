/*
 * Draws a picture-button that lazily makes its three looks (leave, enter, disable) through a
 * maker, or takes them as set directly. The shown look is switched by enabling and by mouse enter
 * and leave, then painted scaled and centred.
 */
#include "core/widgets/BtnImage.h"

#include <QPainter>

namespace core {

namespace {

std::size_t slot(TBtnImage::Picture which) {
    return static_cast<std::size_t>(which);
}

} // namespace

TBtnImage::TBtnImage(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// A slot is drawn by `make_` only the first time it is asked for. `made_` starts all true, so a
// button without a maker never calls an empty one; `setXPictures` clears the flags.
const QPixmap& TBtnImage::pictureOf(Picture which) const {
    const std::size_t i = slot(which);
    if (!made_[i]) {
        made_[i] = true;
        pictures_[i] = make_(which);
    }
    return pictures_[i];
}

void TBtnImage::setPicture(Picture which, const QPixmap& picture) {
    pictures_[slot(which)] = picture;
    made_[slot(which)] = true;
    // A new picture of the look shown is shown at once; one set while hovered waits for the leave.
    if (which == Picture::Leave && pEnable_ && !underMouse())
        showLook(Picture::Leave);
    else if (which == Picture::Disable && !pEnable_)
        showLook(Picture::Disable);
}

void TBtnImage::setXPictures(QSize size, PictureMaker make) {
    madeSize_ = size;
    make_ = std::move(make);
    made_ = {false, false, false};
    // The flags are cleared before this call, so an old picture is never shown with the new maker.
    showLook(pEnable_ ? Picture::Leave : Picture::Disable);
}

void TBtnImage::SetPEnable(bool enable) {
    showLook(enable ? Picture::Leave : Picture::Disable);
    pEnable_ = enable;
    setEnabled(enable);
}

QSize TBtnImage::sizeHint() const {
    // Asked by every layout the button is in, shown or not: a picture not drawn yet is not drawn
    // for it.
    if (!made_[slot(shown_)])
        return madeSize_;
    const QPixmap& shown = picture();
    // An empty picture still asks for 64×64.
    return shown.isNull() ? QSize(64, 64) : shown.deviceIndependentSize().toSize();
}

void TBtnImage::showLook(Picture which) {
    shown_ = which;
    update();
}

void TBtnImage::paintEvent(QPaintEvent*) {
    const QPixmap& shown = picture();
    if (shown.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture inside the button, keeping its aspect. For example, a 100×50 picture in a
    // 60×60 button becomes 60×30 and is drawn at y = 15.
    const QSize size = shown.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), shown);
}

void TBtnImage::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    emit mouseEntered();
    // The signal is emitted even when XActive is off; only the look waits for XActive and
    // enabling.
    if (xActive_ && isEnabled())
        showLook(Picture::Enter);
}

void TBtnImage::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    emit mouseLeft();
    if (xActive_ && isEnabled())
        showLook(Picture::Leave);
}

} // namespace core
