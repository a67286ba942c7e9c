/*
 * Reads and writes report templates as JSON text and answers lookups on a loaded template.
 * fromJson checks the parse, the format tag and the page size, then builds bands and items,
 * filling absent values with defaults. toJson writes the same shape back and leaves out values
 * equal to those defaults, so a saved template loads to the same layout. load and save wrap these
 * two around a file, and each failure passes its text through the optional error pointer by way of
 * fail.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace platform::report {

namespace {

// The tag every template's "format" must carry; fromJson refuses any document whose tag differs,
// and toJson always writes it.
const char* const kFormat = "dorvane-report";

struct BandName {
    ReportBand::Type type;
    const char* name;
};
// Maps each band type to its JSON name and is used in both directions; lookups scan it in order,
// so each type and each name appears once.
const BandName kBandNames[] = {
    {ReportBand::Type::PageHeader, "pageHeader"}, {ReportBand::Type::Title, "title"},
    {ReportBand::Type::ColumnHeader, "columnHeader"}, {ReportBand::Type::Detail, "detail"},
    {ReportBand::Type::Summary, "summary"}, {ReportBand::Type::PageFooter, "pageFooter"},
};

// Writes only what differs from an empty ReportFont: an empty family, a size of zero or less and
// false flags are left out, and fromJson reads their absence back as those same defaults.
QJsonObject fontToJson(const ReportFont& f) {
    QJsonObject o;
    if (!f.family.isEmpty())
        o.insert(QStringLiteral("family"), f.family);
    if (f.size > 0)
        o.insert(QStringLiteral("size"), f.size);
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    if (f.italic)
        o.insert(QStringLiteral("italic"), true);
    return o;
}

ReportFont fontFromJson(const QJsonObject& o) {
    ReportFont f;
    f.family = o.value(QStringLiteral("family")).toString();
    f.size = o.value(QStringLiteral("size")).toDouble(0);
    f.bold = o.value(QStringLiteral("bold")).toBool(false);
    f.italic = o.value(QStringLiteral("italic")).toBool(false);
    return f;
}

// Only the horizontal part is named. The centre test comes before right, and anything else,
// including no flag at all, is saved as left.
QString alignName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Every name comes back vertically centred, so a saved item reloads with AlignVCenter whatever
// vertical flag it had; an unknown or empty name gives left.
Qt::Alignment alignFromName(const QString& name) {
    if (name == u"center")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (name == u"right")
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Always returns false, so a caller can write return fail(...); the text is dropped when no error
// pointer is given.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

// Millimetres times 1000, rounded to the nearest unit: a 297 mm page gives 297000, and 297.0004 mm
// also gives 297000.
int ReportTemplate::pageHeightUnits() const {
    return static_cast<int>(std::lround(pageSize.height() * 1000.0));
}

// Zero or negative units are ignored, which keeps the page height positive as fromJson requires;
// 148500 sets 148.5 mm.
void ReportTemplate::setPageHeightUnits(int units) {
    if (units > 0)
        pageSize.setHeight(units / 1000.0);
}

// Returns the first band of the type, or null. The pointer points into bands and stays good only
// until bands is changed.
const ReportBand* ReportTemplate::band(ReportBand::Type type) const {
    for (const auto& b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

QString ReportTemplate::bandTypeName(ReportBand::Type type) {
    for (const auto& b : kBandNames)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

// Matching ignores case, so "Detail" and "DETAIL" both give the detail band; an unknown name gives
// nothing.
std::optional<ReportBand::Type> ReportTemplate::bandTypeFromName(const QString& name) {
    for (const auto& b : kBandNames)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return b.type;
    return std::nullopt;
}

std::optional<ReportTemplate> ReportTemplate::fromJson(const QByteArray& json, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(error, QStringLiteral("报表格式错误: %1 (位置 %2)").arg(parseError.errorString()).arg(parseError.offset));
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)) {
        fail(error, QStringLiteral("不是报表模板文件"));
        return std::nullopt;
    }
    ReportTemplate t;
    t.name = root.value(QStringLiteral("name")).toString();
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // A missing or non-numeric width or height falls back to A4, 210 by 297.
    t.pageSize = QSizeF(page.value(QStringLiteral("width")).toDouble(210), page.value(QStringLiteral("height")).toDouble(297));
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    // Margins are taken only from an array of exactly four numbers, in the order left, top, right,
    // bottom; any other array keeps the default of 10 on each side.
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // Checked after the defaults are applied, so only an explicitly zero or negative size fails
    // here.
    if (t.pageSize.width() <= 0 || t.pageSize.height() <= 0) {
        fail(error, QStringLiteral("报表页面尺寸错误"));
        return std::nullopt;
    }
    t.font = fontFromJson(root.value(QStringLiteral("font")).toObject());
    // An absent or non-positive template font size becomes 10 points, so items with size 0 always
    // have a size to inherit.
    if (t.font.size <= 0)
        t.font.size = 10;
    for (const auto& bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        const auto type = bandTypeFromName(bo.value(QStringLiteral("type")).toString());
        // One unknown band type rejects the whole template rather than skipping that band.
        if (!type) {
            fail(error, QStringLiteral("未知的报表区域: %1").arg(bo.value(QStringLiteral("type")).toString()));
            return std::nullopt;
        }
        ReportBand band;
        band.type = *type;
        band.height = bo.value(QStringLiteral("height")).toDouble(10);
        for (const auto& iv : bo.value(QStringLiteral("items")).toArray()) {
            const QJsonObject io = iv.toObject();
            ReportItem item;
            // An item without a type is text; an unknown type rejects the whole template, as with
            // bands.
            const QString kind = io.value(QStringLiteral("type")).toString(QStringLiteral("text"));
            if (kind == u"line")
                item.kind = ReportItem::Kind::Line;
            else if (kind == u"rect")
                item.kind = ReportItem::Kind::Rect;
            else if (kind == u"text")
                item.kind = ReportItem::Kind::Text;
            else {
                fail(error, QStringLiteral("未知的报表项目: %1").arg(kind));
                return std::nullopt;
            }
            // Absent coordinates read as 0, so an item that gives none collapses to an empty
            // rectangle at the band's origin.
            item.rect = QRectF(io.value(QStringLiteral("x")).toDouble(), io.value(QStringLiteral("y")).toDouble(),
                               io.value(QStringLiteral("w")).toDouble(), io.value(QStringLiteral("h")).toDouble());
            item.text = io.value(QStringLiteral("text")).toString();
            item.font = fontFromJson(io.value(QStringLiteral("font")).toObject());
            item.align = alignFromName(io.value(QStringLiteral("align")).toString());
            item.frame = io.value(QStringLiteral("frame")).toBool(false);
            item.wrap = io.value(QStringLiteral("wrap")).toBool(false);
            item.penWidth = io.value(QStringLiteral("pen")).toDouble(0.2);
            band.items.push_back(item);
        }
        t.bands.push_back(band);
    }
    return t;
}

QByteArray ReportTemplate::toJson() const {
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kFormat));
    // The version is written for readers of the file; fromJson does not check it.
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("name"), name);
    QJsonObject page;
    page.insert(QStringLiteral("width"), pageSize.width());
    page.insert(QStringLiteral("height"), pageSize.height());
    page.insert(QStringLiteral("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
    root.insert(QStringLiteral("page"), page);
    root.insert(QStringLiteral("font"), fontToJson(font));
    QJsonArray bandArray;
    for (const auto& b : bands) {
        QJsonObject bo;
        bo.insert(QStringLiteral("type"), bandTypeName(b.type));
        bo.insert(QStringLiteral("height"), b.height);
        QJsonArray items;
        for (const auto& i : b.items) {
            QJsonObject io;
            io.insert(QStringLiteral("type"), i.kind == ReportItem::Kind::Line   ? QStringLiteral("line")
                                              : i.kind == ReportItem::Kind::Rect ? QStringLiteral("rect")
                                                                                 : QStringLiteral("text"));
            io.insert(QStringLiteral("x"), i.rect.x());
            io.insert(QStringLiteral("y"), i.rect.y());
            io.insert(QStringLiteral("w"), i.rect.width());
            io.insert(QStringLiteral("h"), i.rect.height());
            // Text, alignment, font, frame and wrap are written only for text items; for lines and
            // rects they are left out and reload as defaults.
            if (i.kind == ReportItem::Kind::Text) {
                io.insert(QStringLiteral("text"), i.text);
                io.insert(QStringLiteral("align"), alignName(i.align));
                const QJsonObject f = fontToJson(i.font);
                if (!f.isEmpty())
                    io.insert(QStringLiteral("font"), f);
                if (i.frame)
                    io.insert(QStringLiteral("frame"), true);
                if (i.wrap)
                    io.insert(QStringLiteral("wrap"), true);
            }
            // The pen is written only where it is drawn, for lines, rects and framed text; an
            // unframed text item's pen reloads as 0.2.
            if (i.kind != ReportItem::Kind::Text || i.frame)
                io.insert(QStringLiteral("pen"), i.penWidth);
            items.append(io);
        }
        bo.insert(QStringLiteral("items"), items);
        bandArray.append(bo);
    }
    root.insert(QStringLiteral("bands"), bandArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> ReportTemplate::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("无法打开报表文件: %1").arg(path));
        return std::nullopt;
    }
    const QByteArray data = f.readAll();
    // A file holding only whitespace is taken as a new template and gives the defaults: A4, 10 mm
    // margins, a 10 point font and no bands.
    if (data.trimmed().isEmpty())
        return ReportTemplate{};
    return fromJson(data, error);
}

bool ReportTemplate::save(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves the old file in place and reports the same error text.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit())
        return fail(error, QStringLiteral("无法保存报表文件: %1").arg(path));
    return true;
}

} // namespace platform::report
