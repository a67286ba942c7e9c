/*
 * Builds the About dialog, a fixed 440 by 260 window. A banner pixmap is painted once in the
 * constructor with the logo on its left, the program name sits below it, and a close button
 * accepts the dialog. ShowAbout runs the dialog modally on the stack.
 */
#include "core/admin/UntABOUT.h"

#include "core/widgets/DesktopArt.h"
#include "core/widgets/FormStyle.h"
#include "core/base/UiHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrmABOUT::TFrmABOUT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmABOUT"));
    setWindowTitle(QStringLiteral("关于.."));
    setFixedSize(440, 260);

    QPixmap banner(440, 120);
    {
        QPainter p(&banner);
        art::paintBanner(p, QRectF(banner.rect()));
        const QPixmap logo = art::logo(64);
        // Centres the logo vertically: a 64-pixel logo in the 120-pixel banner sits at y 28, 24
        // pixels in from the left.
        p.drawPixmap(24, (banner.height() - logo.height()) / 2, logo);
    }
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(banner);
    auto* name = new QLabel(QStringLiteral("Kestrova新能源汽车分时长租系统"), this);
    name->setObjectName(QStringLiteral("lblName"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f3b57;"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    // With no top or side margin the banner reaches the dialog's edges; 12 pixels are left under
    // the button row.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(picture);
    layout->addSpacing(12);
    layout->addWidget(name);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
    SetFormStyle(this);
}

void ShowAbout() {
    TFrmABOUT dialog;
    ui::execDialog(dialog);
}

} // namespace core
