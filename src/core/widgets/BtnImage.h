#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace core {

// A picture that behaves as a button (desktop, top bar). It shows XLeavePicture while enabled,
// XDisablePicture while disabled (PEnable off: no clicks), and, with XActive on and enabled,
// XEnterPicture while the mouse is over it.
class TBtnImage : public QAbstractButton {
    Q_OBJECT
public:
    explicit TBtnImage(QWidget* parent = nullptr);

    bool XActive() const { return xActive_; }
    void setXActive(bool active) { xActive_ = active; }
    const QPixmap& XEnterPicture() const { return enter_; }
    const QPixmap& XLeavePicture() const { return leave_; }
    const QPixmap& XDisablePicture() const { return disable_; }
    void setXEnterPicture(const QPixmap& picture) { enter_ = picture; }
    void setXLeavePicture(const QPixmap& picture);
    void setXDisablePicture(const QPixmap& picture);

    bool PEnable() const { return pEnable_; }
    virtual void SetPEnable(bool enable);

    // The picture shown now.
    const QPixmap& picture() const { return shown_; }

    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPicture(const QPixmap& picture);

    bool xActive_ = false;
    bool pEnable_ = true;
    QPixmap enter_, leave_, disable_, shown_;
};

} // namespace core
