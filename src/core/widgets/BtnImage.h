#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <array>
#include <functional>

namespace core {

// A picture that behaves as a button (desktop, top bar). It shows XLeavePicture while enabled,
// XDisablePicture while disabled (PEnable off: no clicks), and, with XActive on and enabled,
// XEnterPicture while the mouse is over it.
class TBtnImage : public QAbstractButton {
    Q_OBJECT
public:
    enum class Picture { Leave, Enter, Disable };
    using PictureMaker = std::function<QPixmap(Picture)>;

    explicit TBtnImage(QWidget* parent = nullptr);

    bool XActive() const { return xActive_; }
    void setXActive(bool active) { xActive_ = active; }
    const QPixmap& XEnterPicture() const { return pictureOf(Picture::Enter); }
    const QPixmap& XLeavePicture() const { return pictureOf(Picture::Leave); }
    const QPixmap& XDisablePicture() const { return pictureOf(Picture::Disable); }
    void setXEnterPicture(const QPixmap& picture) { setPicture(Picture::Enter, picture); }
    void setXLeavePicture(const QPixmap& picture) { setPicture(Picture::Leave, picture); }
    void setXDisablePicture(const QPixmap& picture) { setPicture(Picture::Disable, picture); }
    // The three pictures, each `size` and drawn by `make` when first shown or asked for: a window
    // of many buttons (the desktop's pages) draws only those it shows.
    void setXPictures(QSize size, PictureMaker make);

    bool PEnable() const { return pEnable_; }
    virtual void SetPEnable(bool enable);

    // The picture shown now.
    const QPixmap& picture() const { return pictureOf(shown_); }

    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& pictureOf(Picture which) const;
    void setPicture(Picture which, const QPixmap& picture);
    void showLook(Picture which);

    bool xActive_ = false;
    bool pEnable_ = true;
    Picture shown_ = Picture::Leave;
    QSize madeSize_;
    PictureMaker make_;
    mutable std::array<QPixmap, 3> pictures_;
    mutable std::array<bool, 3> made_{true, true, true};
};

} // namespace core
