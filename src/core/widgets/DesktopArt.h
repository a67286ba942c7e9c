#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// The pictures of the main window: drawn here, with the monochrome ("symbolic") icons of the
// Adwaita icon theme (installed with the program's packages) as pictograms. Names starting
// with "@" are pictograms of our own: "@car", "@yuan".
namespace core::art {

enum class Look { Normal, Hover, Disabled, Selected };

// A pictogram in one colour, `size` pixels square; empty when the icon cannot be found.
QPixmap pictogram(const QString& name, const QColor& color, int size);

// A rounded tile in `base` with the white pictogram: the desktop buttons (64 x 64).
// `fallbackText` (its first character) stands in for a pictogram that cannot be found.
QPixmap tile(const QString& icon, const QColor& base, int size, Look look, const QString& fallbackText = {});

// A module button of the desktop's side column: pictogram and caption; Selected marks the
// page shown.
QPixmap sideButton(const QString& icon, const QString& caption, const QColor& accent, const QSize& size, Look look);

// A button of the top bar: a white pictogram on a translucent plate.
QPixmap topButton(const QString& icon, int size, Look look);

// The logo of the top bar and the about box.
QPixmap logo(int height);
// The picture at the right end of the top bar.
QPixmap bannerPicture(const QSize& size);
// Background of the top bar and of the desktop pages.
void paintBanner(QPainter& painter, const QRectF& rect);
void paintDesktopBackground(QPainter& painter, const QRectF& rect);

QIcon applicationIcon();

} // namespace core::art
