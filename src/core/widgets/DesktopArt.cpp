/*
 * Draws the program's pictures with QPainter: recoloured icon symbols, its own pictograms, tiles,
 * side and top buttons, the logo, the banner, the desktop background and the window icon. tile,
 * sideButton and topButton all get their symbol from pictogram. pictogram draws a name starting
 * with '@' itself and looks up any other name in the icon theme, then gives it the requested
 * colour. carPath and boltPath describe shapes in a 100×100 design square mapped onto any box, so
 * the logo, the banner picture and the application icon share one car. The two static tables of
 * themeSymbols and themeSymbol are filled on first use and kept for the whole run.
 */
#include "core/widgets/DesktopArt.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace core::art {

namespace {

const QString kThemeFolder = QStringLiteral("/usr/share/icons/Adwaita");

// The symbolic pictures of the theme, by icon name (read once).
const QHash<QString, QString>& themeSymbols() {
    // The index is built only on the first call, as a function-static value, so icon files added
    // later are not seen.
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> found;
        const QString suffix = QStringLiteral("-symbolic.symbolic.png");
        for (const char* size : {"48x48", "64x64", "96x96"}) { // larger sizes win
            // Only files ending in the suffix are matched, in every subfolder of one size folder;
            // a missing size folder yields no files.
            QDirIterator files(kThemeFolder + QLatin1Char('/') + QLatin1String(size), {QLatin1Char('*') + suffix},
                               QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                const QString name = QFileInfo(path).fileName();
                // The key is the file name minus the suffix, so "name-symbolic.symbolic.png" is
                // found as "name". Because sizes are scanned upward, insert replaces a smaller
                // size's path for the same name.
                found.insert(name.left(name.size() - suffix.size()), path);
            }
        }
        return found;
    }();
    return index;
}

// The symbolic picture of a theme icon.
QImage themeSymbol(const QString& name) {
    // Misses are cached too: a name with no picture stores a null image and is not searched for
    // again.
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    // A name not in the index gives an empty path and so a null image, which sends the lookup to
    // the theme engine: first the "-symbolic" name, then the plain name.
    QImage found(themeSymbols().value(name));
    if (found.isNull()) {
        const QIcon icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"), QIcon::fromTheme(name));
        if (!icon.isNull())
            found = icon.pixmap(96, 96).toImage();
    }
    cache.insert(name, found);
    return found;
}

// Body, window and wheel coordinates are in a 100×100 square. Windows and arches (radius 12.5) are
// cut out of the body, and the wheels (radius 9) are put back, leaving a 3.5-unit ring around each
// wheel. The map scales first and then shifts down by 5% of the box height: in a 100-high box the
// wheel centres land at y 71.
QPainterPath carPath(const QRectF& box) {
    QPainterPath body;
    body.moveTo(6, 66);
    body.lineTo(6, 55);
    body.quadTo(7, 46, 18, 44);
    body.lineTo(29, 42);
    body.quadTo(39, 27, 51, 25);
    body.lineTo(65, 25);
    body.quadTo(76, 27, 84, 41);
    body.quadTo(94, 44, 94, 55);
    body.lineTo(94, 66);
    body.closeSubpath();
    QPainterPath windows;
    windows.addPolygon(QPolygonF({QPointF(35, 41), QPointF(44, 31), QPointF(55, 30), QPointF(55, 41)}));
    windows.closeSubpath();
    windows.addPolygon(QPolygonF({QPointF(60, 41), QPointF(60, 30), QPointF(67, 30), QPointF(77, 41)}));
    windows.closeSubpath();
    QPainterPath arches;
    arches.addEllipse(QPointF(27, 66), 12.5, 12.5);
    arches.addEllipse(QPointF(73, 66), 12.5, 12.5);
    QPainterPath wheels;
    wheels.addEllipse(QPointF(27, 66), 9, 9);
    wheels.addEllipse(QPointF(73, 66), 9, 9);
    QPainterPath car = body.subtracted(windows).subtracted(arches).united(wheels);
    QTransform t;
    t.translate(box.x(), box.y() + box.height() * 0.05);
    t.scale(box.width() / 100.0, box.height() / 100.0);
    return t.map(car);
}

// The last point repeats the first, closing the bolt; it maps onto the box like the car, without
// the downward shift.
QPainterPath boltPath(const QRectF& box) {
    QPolygonF bolt({QPointF(56, 4), QPointF(22, 56), QPointF(46, 56), QPointF(38, 96), QPointF(78, 38),
                    QPointF(52, 38), QPointF(56, 4)});
    QPainterPath p;
    p.addPolygon(bolt);
    QTransform t;
    t.translate(box.x(), box.y());
    t.scale(box.width() / 100.0, box.height() / 100.0);
    return t.map(p);
}

// Only "@car" and "@yuan" are known; any other '@' name returns a null pixmap, which every caller
// treats as having no symbol.
QPixmap ownPictogram(const QString& name, const QColor& color, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (name == QStringLiteral("@car")) {
        p.drawPath(carPath(QRectF(0, 0, size, size)));
    } else if (name == QStringLiteral("@yuan")) {
        QFont f;
        f.setBold(true);
        f.setPixelSize(qRound(size * 0.9));
        p.setFont(f);
        // Text is drawn with the pen, not the brush, so the pen takes the colour here.
        p.setPen(color);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("¥"));
    } else {
        return {};
    }
    return pm;
}

// A factor of 100 or more lightens by that percentage; below 100 it darkens by the mirror amount,
// e.g. 92 gives darker(108).
QColor shade(const QColor& c, int factor) {
    return factor >= 100 ? c.lighter(factor) : c.darker(200 - factor);
}

// qGray weighs red, green and blue into one level; the result is opaque whatever the input's
// alpha.
QColor grey(const QColor& c) {
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

} // namespace

QPixmap pictogram(const QString& name, const QColor& color, int size) {
    if (name.startsWith(QLatin1Char('@')))
        return ownPictogram(name, color, size);
    const QImage source = themeSymbol(name);
    if (source.isNull())
        return {};
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source is scaled onto the square. SourceIn then keeps only the source's coverage and
    // replaces its colours with `color`, so any picture becomes a one-colour silhouette.
    p.drawImage(QRect(0, 0, size, size), source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    p.end();
    return QPixmap::fromImage(out);
}

QPixmap tile(const QString& icon, const QColor& base, int size, Look look, const QString& fallbackText) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled tile is the grey of its colour, lightened by 25%.
    const QColor c = look == Look::Disabled ? grey(base).lighter(125) : base;
    // The 2-pixel inset leaves room for the shadow drawn below the tile.
    const QRectF r(2, 2, size - 4, size - 4);
    // Soft shadow under the tile.
    p.setPen(Qt::NoPen);
    // Hover deepens the shadow (alpha 60 against 30) and drops it further (2.5 against 1.5
    // pixels), so the tile seems raised.
    p.setBrush(QColor(0, 0, 0, look == Look::Hover ? 60 : 30));
    p.drawRoundedRect(r.translated(0, look == Look::Hover ? 2.5 : 1.5), size * 0.22, size * 0.22);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shade(c, look == Look::Hover ? 135 : 118));
    g.setColorAt(1, look == Look::Hover ? c : shade(c, 92));
    p.setBrush(g);
    p.drawRoundedRect(r, size * 0.22, size * 0.22);
    // A light sheen over the upper half.
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2), size * 0.22, size * 0.22);
    const QColor ink = look == Look::Disabled ? QColor(255, 255, 255, 200) : Qt::white;
    // The symbol is 52% of the tile and centred: for size 64 the glyph is 33 pixels, placed at
    // (64−33)/2 = 15.
    const int glyph = qRound(size * 0.52);
    const QPixmap symbol = pictogram(icon, ink, glyph);
    if (!symbol.isNull()) {
        p.drawPixmap((size - glyph) / 2, (size - glyph) / 2, symbol);
    } else if (!fallbackText.isEmpty()) {
        QFont f;
        f.setBold(true);
        f.setPixelSize(qRound(size * 0.42));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, fallbackText.left(1));
    }
    return pm;
}

QPixmap sideButton(const QString& icon, const QString& caption, const QColor& accent, const QSize& size, Look look) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    QColor fill(255, 255, 255, 235);
    QColor text(0x2b, 0x3a, 0x4a);
    QColor symbolColor = accent;
    if (look == Look::Hover) {
        fill = QColor(0xea, 0xf3, 0xfc);
    } else if (look == Look::Selected || look == Look::Disabled) {
        fill = accent;
        text = Qt::white;
        symbolColor = Qt::white;
    }
    p.setPen(QPen(look == Look::Normal ? QColor(0xd6, 0xe2, 0xee) : accent, 1));
    if (look == Look::Selected || look == Look::Disabled) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, accent.lighter(115));
        g.setColorAt(1, accent);
        p.setBrush(g);
    } else {
        p.setBrush(fill);
    }
    p.drawRoundedRect(r, 8, 8);
    // The symbol is the height minus 16, at most 26: a 40-high button gets 24, a 50-high one 26.
    const int glyph = qMin(size.height() - 16, 26);
    const QPixmap symbol = pictogram(icon, symbolColor, glyph);
    const int left = 14;
    if (!symbol.isNull())
        p.drawPixmap(left, (size.height() - glyph) / 2, symbol);
    QFont f;
    f.setPixelSize(15);
    f.setBold(look == Look::Selected || look == Look::Disabled);
    p.setFont(f);
    p.setPen(text);
    // The caption starts 10 pixels right of the symbol: with a 24-pixel glyph at left 14 it starts
    // at x 48, and it keeps a 14-pixel right margin.
    p.drawText(QRectF(left + glyph + 10, 0, size.width() - left - glyph - 14, size.height()),
               Qt::AlignVCenter | Qt::AlignLeft, caption);
    return pm;
}

QPixmap topButton(const QString& icon, int size, Look look) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size - 2, size - 2);
    // Translucent white on whatever lies behind: hover raises the outline alpha from 70 to 170 and
    // the fill from 32 to 70, while disabled lowers the fill to 15 and dims the symbol.
    p.setPen(QPen(QColor(255, 255, 255, look == Look::Hover ? 170 : 70), 1));
    p.setBrush(QColor(255, 255, 255, look == Look::Hover ? 70 : (look == Look::Disabled ? 15 : 32)));
    p.drawRoundedRect(r, size * 0.25, size * 0.25);
    const int glyph = qRound(size * 0.55);
    const QPixmap symbol =
        pictogram(icon, look == Look::Disabled ? QColor(255, 255, 255, 110) : QColor(Qt::white), glyph);
    if (!symbol.isNull())
        p.drawPixmap((size - glyph) / 2, (size - glyph) / 2, symbol);
    return pm;
}

QPixmap logo(int height) {
    const int h = height;
    // The pixmap is five heights wide: the badge fills the left square and the texts start 8 or 9
    // pixels to its right.
    QPixmap pm(h * 5, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge: a green circle with a white car and a yellow bolt.
    const QRectF badge(2, 2, h - 4, h - 4);
    // The gradient's centre sits up and left of the badge centre by 15% of the height, so the
    // badge looks lit from the top left.
    QRadialGradient g(badge.center() - QPointF(h * 0.15, h * 0.15), h * 0.7);
    g.setColorAt(0, QColor(0x7b, 0xed, 0x9f));
    g.setColorAt(1, QColor(0x16, 0xa0, 0x85));
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(g);
    p.drawEllipse(badge);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(carPath(QRectF(badge.x() + h * 0.14, badge.y() + h * 0.2, badge.width() * 0.72, badge.height() * 0.72)));
    p.setBrush(QColor(0xff, 0xd1, 0x4d));
    // The bolt is drawn after the car, so it lies over the car's roof.
    p.drawPath(boltPath(QRectF(badge.x() + h * 0.38, badge.y() + h * 0.05, h * 0.26, h * 0.36)));
    // The name.
    QFont big;
    big.setPixelSize(qRound(h * 0.42));
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    // The name fills the top 58% of the height, aligned to its bottom; the subtitle starts at 60%.
    p.drawText(QRectF(h + 8, 0, pm.width() - h - 8, h * 0.58), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Kestrova"));
    QFont small;
    small.setPixelSize(qRound(h * 0.24));
    p.setFont(small);
    p.setPen(QColor(0xd6, 0xea, 0xf8));
    p.drawText(QRectF(h + 9, h * 0.6, pm.width() - h - 9, h * 0.36), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("新能源汽车分时长租管理系统"));
    return pm;
}

// The pixmap is transparent apart from its shapes, made to lie over a banner painted with
// paintBanner.
QPixmap bannerPicture(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A road running into the distance with a car and a charging sign: a quiet decoration.
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    QPainterPath hill;
    hill.moveTo(0, h);
    hill.cubicTo(w * 0.3, h * 0.45, w * 0.7, h * 0.55, w, h * 0.35);
    hill.lineTo(w, h);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPath(carPath(QRectF(w * 0.38, h * 0.28, h * 0.72, h * 0.72)));
    p.setBrush(QColor(0xff, 0xd1, 0x4d, 220));
    // The bolt's box starts 0.8 heights right of the car's left edge, just past the car, which is
    // 0.72 heights wide.
    p.drawPath(boltPath(QRectF(w * 0.38 + h * 0.8, h * 0.2, h * 0.3, h * 0.5)));
    return pm;
}

void paintBanner(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x12, 0x3f, 0x6b));
    g.setColorAt(0.55, QColor(0x1f, 0x6f, 0xb2));
    g.setColorAt(1, QColor(0x1b, 0x9a, 0xaa));
    p.fillRect(r, g);
    // Antialiasing, pen and brush are set on the caller's painter and stay changed after the call.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    // The ellipse is centred above the top edge, so only its lower part shows as a faint arc.
    p.drawEllipse(QPointF(r.width() * 0.62, -r.height() * 0.6), r.height() * 2.2, r.height() * 1.4);
}

void paintDesktopBackground(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    g.setColorAt(1, QColor(0xe3, 0xee, 0xf8));
    p.fillRect(r, g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath wave;
    wave.moveTo(r.left(), r.bottom());
    // The wave runs from the bottom-left corner to the right edge, 20% of the height above the
    // bottom.
    wave.cubicTo(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.22, r.left() + r.width() * 0.65,
                 r.bottom() - r.height() * 0.02, r.right(), r.bottom() - r.height() * 0.2);
    wave.lineTo(r.right(), r.bottom());
    wave.closeSubpath();
    p.setBrush(QColor(0x2e, 0x86, 0xde, 18));
    p.drawPath(wave);
    p.setBrush(QColor(0x10, 0xac, 0x84, 12));
    p.drawEllipse(QPointF(r.right() - r.width() * 0.08, r.top() + r.height() * 0.12), r.height() * 0.3, r.height() * 0.3);
}

QIcon applicationIcon() {
    QIcon icon;
    // One icon holds six sizes, so each place it is shown can take the nearest size. Unlike the
    // logo, these badges have no bolt.
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(size * 0.35, size * 0.35), size * 0.8);
        g.setColorAt(0, QColor(0x7b, 0xed, 0x9f));
        g.setColorAt(1, QColor(0x16, 0xa0, 0x85));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        p.setBrush(Qt::white);
        p.drawPath(carPath(QRectF(size * 0.14, size * 0.18, size * 0.72, size * 0.72)));
        // Painting must end before the pixmap is copied into the icon; the painter would otherwise
        // stay active on it until the end of the loop body.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace core::art
