#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>

namespace platform::report {

// Report templates: a small declarative format of our own, stored as JSON text in the ".rmf"
// files of the data folder's Report folder. Lengths are millimetres.
//
//   { "format": "dorvane-report", "version": 1, "name": "租赁合同",
//     "page": { "width": 210, "height": 297, "margins": [10, 10, 10, 10] },
//     "font": { "family": "", "size": 10 },
//     "bands": [ { "type": "title", "height": 16, "items": [
//         { "type": "text", "x": 0, "y": 0, "w": 190, "h": 10, "text": "租赁合同 [CarCode]",
//           "align": "center", "font": { "size": 16, "bold": true } } ] },
//       { "type": "detail", "height": 6, "items": [ ... "[SyMoney|#0.00]" ... ] } ] }
//
// Band types: pageHeader (top of every page), title (first page), columnHeader (above the
// detail rows of every page), detail (once per detail row), summary (after the last row),
// pageFooter (bottom of every page). Item types: text, line (x, y to x + w, y + h), rect.
// Text takes fields as "[Field]" or "[Field|format]" (format "#0.00", "0", or a date pattern
// such as "yyyy-MM-dd hh:nn"), and "[#Page]", "[#Pages]", "[#Row]", "[#Date]",
// "[#Sum:Field]" (sum over the detail rows, two decimals).

struct ReportFont {
    QString family;         // empty: the template's font (or the system's)
    double size = 0;        // points; 0: the template's size
    bool bold = false;
    bool italic = false;
};

struct ReportItem {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect;            // within the band
    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;     // a text item framed by a thin rectangle
    bool wrap = false;
    double penWidth = 0.2;  // lines and frames
};

struct ReportBand {
    enum class Type { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter };
    Type type = Type::Detail;
    double height = 10;
    QVector<ReportItem> items;
};

class ReportTemplate {
public:
    QString name;
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    ReportFont font{QString(), 10, false, false};
    QVector<ReportBand> bands;

    // The page height in the engine's unit, ten-thousandths of a centimetre.
    int pageHeightUnits() const;
    void setPageHeightUnits(int units);

    const ReportBand* band(ReportBand::Type type) const;

    static std::optional<ReportTemplate> fromJson(const QByteArray& json, QString* error = nullptr);
    QByteArray toJson() const;
    // An empty file gives a blank A4 template; a file that is no template gives nothing.
    static std::optional<ReportTemplate> load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;

    static QString bandTypeName(ReportBand::Type type);
    static std::optional<ReportBand::Type> bandTypeFromName(const QString& name);
};

} // namespace platform::report
