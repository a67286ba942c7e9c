#include "core/widgets/BtnImage.h"

#include <QPainter>

namespace core {

TBtnImage::TBtnImage(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TBtnImage::setXLeavePicture(const QPixmap& picture) {
    leave_ = picture;
    if (pEnable_ && !underMouse())
        showPicture(leave_);
}

void TBtnImage::setXDisablePicture(const QPixmap& picture) {
    disable_ = picture;
    if (!pEnable_)
        showPicture(disable_);
}

void TBtnImage::SetPEnable(bool enable) {
    showPicture(enable ? leave_ : disable_);
    pEnable_ = enable;
    setEnabled(enable);
}

QSize TBtnImage::sizeHint() const {
    return shown_.isNull() ? QSize(64, 64) : shown_.deviceIndependentSize().toSize();
}

void TBtnImage::showPicture(const QPixmap& picture) {
    shown_ = picture;
    update();
}

void TBtnImage::paintEvent(QPaintEvent*) {
    if (shown_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = shown_.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), shown_);
}

void TBtnImage::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    emit mouseEntered();
    if (xActive_ && isEnabled())
        showPicture(enter_);
}

void TBtnImage::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    emit mouseLeft();
    if (xActive_ && isEnabled())
        showPicture(leave_);
}

} // namespace core
