/*
 * Lays a report template out into pages of positioned items, fills their texts from the data, and
 * draws the result on screens, printers and PDF files. renderReport works in two passes: it first
 * stacks bands down each page and breaks pages where detail rows or the summary no longer fit,
 * then, with the page count known, expands every text's bracketed references through expand and
 * formatReportValue. paintPage maps one page's millimetre layout onto any device rectangle and is
 * shared by the designer preview, printing and PDF export. writePdf ends by patching the written
 * file's character maps so that ideographs sharing a glyph with a radical read back as ideographs.
 */
#include "platform/report/ReportRenderer.h"

#include "db/Money.h"

#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <algorithm>

namespace platform::report {

namespace {

// One typographic point in millimetres (1/72 inch), used to turn font point sizes into page
// millimetres.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Turns a value into a date-time when it is a date-time, a date (taken at midnight), or a string
// that starts like an ISO date; anything else gives an invalid QDateTime, which formatReportValue
// takes to mean the value is not a date.
QDateTime asDateTime(const QVariant& v) {
    // Rebuilt from its date and time parts, so only the wall-clock reading is kept.
    if (v.typeId() == QMetaType::QDateTime)
        return QDateTime(v.toDateTime().date(), v.toDateTime().time());
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        QString text = v.toString().trimmed();
        // Positions 4 and 7 must hold hyphens before any parse is tried, so plain numbers and
        // other text never reach QDateTime::fromString.
        if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
            // An ISO 'T' separator becomes a space so the text matches the formats below.
            if (text.size() > 10 && text[10] == QLatin1Char('T'))
                text[10] = QLatin1Char(' ');
            // The longest format is tried first, and each parse sees only as many characters as
            // its format has, so trailing parts are cut off: a value that carries milliseconds is
            // read through its first 19 characters by the seconds format.
            for (const auto& f : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-dd")}) {
                const QDateTime dt = QDateTime::fromString(text.left(f.size()), f);
                if (dt.isValid())
                    return dt;
            }
        }
    }
    return {};
}

// Sum of a detail column as an amount: exact, shown with two decimals like every amount.
QString sumOf(const ReportData& data, const QString& field) {
    Money sum;
    for (int r = 0; r < data.rowCount(); ++r)
        sum += Money::fromDb(data.rowValue(r, field)).value_or(Money());
    return sum.toText2();
}

// What expand needs for one item: the data source, the detail row the item belongs to, and the
// page numbering.
struct Context {
    const ReportData* data = nullptr;
    int row = -1;           // detail row, or -1
    int page = 0;
    int pages = 0;
    int* filled = nullptr;  // counts the field references that printed a value
};

// Replaces each [name] or [name|format] in the text; brackets cannot nest, and the text between
// matches is copied unchanged. For "Total: [Amount|0.00]" the name is Amount and the format 0.00.
// Names that start with # are built-ins matched without regard to case.
QString expand(const QString& text, const Context& ctx) {
    static const QRegularExpression re(QStringLiteral(R"(\[([^\[\]]+)\])"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString expr = m.captured(1);
        const int bar = expr.indexOf(QLatin1Char('|'));
        const QString name = (bar >= 0 ? expr.left(bar) : expr).trimmed();
        const QString format = bar >= 0 ? expr.mid(bar + 1).trimmed() : QString();
        // #Page is 1-based and comes from the 0-based page index; #Row is empty outside detail
        // rows, and #Date uses yyyy-MM-dd unless a format is given.
        if (name.compare(QStringLiteral("#Page"), Qt::CaseInsensitive) == 0)
            out += QString::number(ctx.page + 1);
        else if (name.compare(QStringLiteral("#Pages"), Qt::CaseInsensitive) == 0)
            out += QString::number(ctx.pages);
        else if (name.compare(QStringLiteral("#Row"), Qt::CaseInsensitive) == 0)
            out += ctx.row >= 0 ? QString::number(ctx.row + 1) : QString();
        else if (name.compare(QStringLiteral("#Date"), Qt::CaseInsensitive) == 0)
            out += ctx.data->printDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
        else if (name.startsWith(QStringLiteral("#Sum:"), Qt::CaseInsensitive))
            out += sumOf(*ctx.data, name.mid(5).trimmed());
        else {
            // A detail row's own column wins; a missing or null row value falls back to the data's
            // field of the same name, so header bands read record fields and detail bands can use
            // them too.
            const QVariant rowValue = ctx.row >= 0 ? ctx.data->rowValue(ctx.row, name) : QVariant();
            const QString value =
                formatReportValue(rowValue.isValid() && !rowValue.isNull() ? rowValue : ctx.data->field(name), format);
            // Only ordinary field references count toward filledFields, and only when they produce
            // non-blank text, so built-ins such as #Page never make a blank record look filled.
            if (ctx.filled && !value.trimmed().isEmpty())
                ++*ctx.filled;
            out += value;
        }
    }
    // The text after the last match; a text without brackets comes back unchanged.
    out += text.mid(last);
    return out;
}

// One item scheduled on a page in the first pass: origin is its band's top-left corner in mm, and
// row is the detail row or -1.
struct Placed {
    const ReportItem* item;
    QPointF origin;  // band origin on the page
    int row;
};

// The item's own family and size override the document's, boldness from either applies, and italic
// comes only from the item. The size is turned into device pixels and back into points at the
// device's dpi: 10 pt on a 300-dpi printer at 11.81 px/mm gives 41.7 px and so 10 pt again, while
// a 1.081 px/mm preview on a 96-dpi screen gets 2.86 pt, so the text scales with the page.
QFont fontFor(const ReportFont& base, const ReportFont& own, double pixelsPerMm, const QPaintDevice* device) {
    QFont f;
    const QString family = !own.family.isEmpty() ? own.family : base.family;
    if (!family.isEmpty())
        f.setFamily(family);
    const double points = own.size > 0 ? own.size : (base.size > 0 ? base.size : 10);
    const double pixels = points * kMmPerPoint * pixelsPerMm;
    const int dpi = device ? device->logicalDpiY() : 96;
    // Clamped to 1 pt so that a very small preview never asks for a zero or negative size; a
    // device that reports no dpi is treated as 96.
    f.setPointSizeF(std::max(1.0, pixels * 72.0 / (dpi > 0 ? dpi : 96)));
    f.setBold(own.bold || base.bold);
    f.setItalic(own.italic);
    // Shaping can put in glyphs the font's character map does not reach (the CJK fonts' digits
    // after letters); the PDF writer cannot name their characters, so a saved PDF would not
    // give back "ZL20261214-0001" when searched or copied. Chinese needs no shaping.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace

// Keys are lowered once here and rowValue lowers the name it is asked for, so detail lookups
// ignore case; when two keys differ only in case, one overwrites the other.
void ReportData::addRow(const QHash<QString, QVariant>& row) {
    QHash<QString, QVariant> lower;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        lower.insert(it.key().toLower(), it.value());
    rows_.push_back(std::move(lower));
}

QVariant ReportData::rowValue(int row, const QString& name) const {
    // Rows out of range, including -1 from non-detail bands, give an invalid QVariant.
    if (row < 0 || row >= rows_.size())
        return {};
    return rows_[row].value(name.toLower());
}

QString formatReportValue(const QVariant& value, const QString& format) {
    // Null and invalid values print as empty text, so they never count as filled.
    if (!value.isValid() || value.isNull())
        return {};
    // Only these three exact formats go through Money; a value Money cannot read keeps its plain
    // text.
    if (format == u"#0.00" || format == u"0.00" || format == u"0") {
        // Through Money, as the grids show amounts: the stored decimal, halves to even.
        const auto amount = Money::fromDb(value);
        return amount ? amount->toText(format == u"0" ? 0 : 2) : value.toString();
    }
    // Dates are tried before numbers, so a date string is formatted rather than shown as it
    // stands.
    const QDateTime dt = asDateTime(value);
    if (dt.isValid()) {
        if (!format.isEmpty()) {
            QString qtFormat = format;
            // The hh:nn token is rewritten to Qt's 24-hour HH:mm; the rest of the format goes to
            // QDateTime::toString unchanged.
            qtFormat.replace(QStringLiteral("hh:nn"), QStringLiteral("HH:mm"));
            return dt.toString(qtFormat);
        }
        // Without a format, midnight values print as a date alone and others with hours and
        // minutes.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// The texts of one page in placement order; lines and rectangles are skipped, and a page out of
// range gives an empty list.
QStringList ReportDocument::pageTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    for (const auto& i : pages[page].items)
        if (i.kind == ReportItem::Kind::Text)
            out << i.text;
    return out;
}

QStringList ReportDocument::allTexts() const {
    QStringList out;
    for (int p = 0; p < pages.size(); ++p)
        out << pageTexts(p);
    return out;
}

ReportDocument renderReport(const ReportTemplate& tpl, const ReportData& data) {
    ReportDocument doc;
    doc.name = tpl.name;
    doc.pageSize = tpl.pageSize;
    doc.font = tpl.font;

    // A band the template lacks is null and is skipped everywhere below.
    const ReportBand* pageHeader = tpl.band(ReportBand::Type::PageHeader);
    const ReportBand* title = tpl.band(ReportBand::Type::Title);
    const ReportBand* columnHeader = tpl.band(ReportBand::Type::ColumnHeader);
    const ReportBand* detail = tpl.band(ReportBand::Type::Detail);
    const ReportBand* summary = tpl.band(ReportBand::Type::Summary);
    const ReportBand* pageFooter = tpl.band(ReportBand::Type::PageFooter);

    const double top = tpl.margins.top();
    const double left = tpl.margins.left();
    const double footerHeight = pageFooter ? pageFooter->height : 0;
    // The footer's height is kept free at the bottom of every page, and footer items are placed at
    // bottomLimit. With a 297 mm page, a 10 mm bottom margin and a 15 mm footer, content must end
    // by 272 mm.
    const double bottomLimit = tpl.pageSize.height() - tpl.margins.bottom() - footerHeight;

    // First pass: where every band goes.
    QVector<QVector<Placed>> pages(1);
    double y = top;
    // Items keep their band-relative rectangles; only the band's origin is recorded, and y then
    // moves down by the band's height.
    auto place = [&](const ReportBand* band, int row) {
        for (const auto& item : band->items)
            pages.back().push_back({&item, QPointF(left, y), row});
        y += band->height;
    };
    // Every page, the first included, starts at the top margin, followed by the page header if
    // there is one.
    auto startPage = [&](bool first) {
        if (!first)
            pages.push_back({});
        y = top;
        if (pageHeader)
            place(pageHeader, -1);
    };
    // The 1e-6 tolerance keeps a band that exactly fills the remaining space on the page despite
    // rounding.
    auto fits = [&](double height) { return y + height <= bottomLimit + 1e-6; };

    startPage(true);
    // The title appears once, on the first page.
    if (title)
        place(title, -1);
    if (detail && data.rowCount() > 0) {
        if (columnHeader)
            place(columnHeader, -1);
        for (int r = 0; r < data.rowCount(); ++r) {
            // A new page starts only when the row does not fit and the page already holds
            // something below its headers, so a detail band taller than the free space is placed
            // anyway rather than opening empty pages without end. With top 10, a 20 mm page header
            // and an 8 mm detail band against a limit of 272, rows sit at 30, 38 and so on, and
            // the row that would start at 270 moves to the next page.
            if (!fits(detail->height) && y > top + (pageHeader ? pageHeader->height : 0) + (columnHeader ? columnHeader->height : 0) + 1e-6) {
                startPage(false);
                // The column header is repeated at the top of each continuation page.
                if (columnHeader)
                    place(columnHeader, -1);
            }
            place(detail, r);
        }
    } else if (columnHeader) {
        // Without detail rows, the column header is still printed once.
        place(columnHeader, -1);
    }
    if (summary) {
        // The summary goes to a fresh page whenever it does not fit below the last band.
        if (!fits(summary->height))
            startPage(false);
        place(summary, -1);
    }
    if (pageFooter) {
        // Footer items go on every page at bottomLimit after all other content, so they are drawn
        // last.
        for (auto& p : pages)
            for (const auto& item : pageFooter->items)
                p.push_back({&item, QPointF(left, bottomLimit), -1});
    }

    // Second pass: the texts, now that the page count is known.
    Context ctx;
    ctx.data = &data;
    // Set before any text is expanded, so [#Pages] shows the final count on every page.
    ctx.pages = pages.size();
    ctx.filled = &doc.filledFields;
    for (int p = 0; p < pages.size(); ++p) {
        RenderedPage page;
        ctx.page = p;
        for (const auto& placed : pages[p]) {
            ctx.row = placed.row;
            RenderedItem out;
            out.kind = placed.item->kind;
            // The rectangle becomes absolute page millimetres; the font stays the item's own and
            // is merged with the document font only when painting.
            out.rect = placed.item->rect.translated(placed.origin);
            out.font = placed.item->font;
            out.align = placed.item->align;
            out.frame = placed.item->frame;
            out.wrap = placed.item->wrap;
            out.penWidth = placed.item->penWidth;
            // Only text items are expanded, so lines and rectangles never affect filledFields.
            if (out.kind == ReportItem::Kind::Text)
                out.text = expand(placed.item->text, ctx);
            page.items.push_back(out);
        }
        doc.pages.push_back(std::move(page));
    }
    return doc;
}

void paintPage(QPainter& painter, const ReportDocument& doc, int pageIndex, const QRectF& target) {
    if (pageIndex < 0 || pageIndex >= doc.pages.size() || doc.pageSize.width() <= 0)
        return;
    // All geometry is in millimetres; px is device pixels per mm, taken from the target's width
    // alone, so the target should have the page's proportions.
    const double px = target.width() / doc.pageSize.width();
    auto toDevice = [&](const QRectF& mm) {
        return QRectF(target.left() + mm.left() * px, target.top() + mm.top() * px, mm.width() * px, mm.height() * px);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& item : doc.pages[pageIndex].items) {
        const QRectF r = toDevice(item.rect);
        QPen pen(Qt::black);
        // Pen widths scale with the page but never drop below half a pixel, so hairlines stay
        // visible in small previews.
        pen.setWidthF(std::max(0.5, item.penWidth * px));
        painter.setPen(pen);
        switch (item.kind) {
        case ReportItem::Kind::Line:
            // A line runs from corner to corner of its rectangle, so a zero-height rectangle gives
            // a horizontal line.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportItem::Kind::Rect:
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case ReportItem::Kind::Text: {
            if (item.frame) {
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            painter.setPen(Qt::black);
            painter.setFont(fontFor(doc.font, item.font, px, painter.device()));
            const int flags = int(item.align) | (item.wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
            // Half a millimetre of padding on each side keeps text off its frame.
            painter.drawText(r.adjusted(0.5 * px, 0, -0.5 * px, 0), flags, item.text);
            break;
        }
        }
    }
    painter.restore();
}

bool printDocument(const ReportDocument& doc, QPrinter& printer) {
    // Sets the printer to the document's page size with no margins, so the full page in pixels
    // matches the layout.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(doc.pageSize, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // painter.end runs only after every page has painted, and it finishes the print job.
    return paintPages(painter, doc, printer) && painter.end();
}

bool paintPages(QPainter& painter, const ReportDocument& doc, QPrinter& printer) {
    // The whole sheet in printer pixels; paintPage scales each page to it.
    const QRectF full = printer.pageLayout().fullRectPixels(printer.resolution());
    for (int p = 0; p < doc.pages.size(); ++p) {
        // Every page after the first needs newPage; a failure stops painting and reports false.
        if (p > 0 && !printer.newPage())
            return false;
        paintPage(painter, doc, p, QRectF(0, 0, full.width(), full.height()));
    }
    return true;
}

namespace {

// The unified ideographs a CJK font draws with the same glyph as a radical (门 and ⻔, 金 and ⾦),
// keyed by the radical.
QHash<uint, uint> radicalEquivalents(const QFont& font) {
    QHash<uint, uint> equivalents;
    const QRawFont raw = QRawFont::fromFont(font);
    // Empty when Qt cannot load the font as a raw font; then nothing is rewritten.
    if (!raw.isValid())
        return equivalents;
    QString ideographs;
    // The whole CJK Unified Ideographs block and the radical blocks, each mapped to glyph indexes
    // in a single call.
    for (uint c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs.append(QChar(c));
    QString radicals;
    for (uint c = 0x2E80; c <= 0x2FDF; ++c)
        radicals.append(QChar(c));
    const QList<quint32> ideographGlyphs = raw.glyphIndexesForString(ideographs);
    const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
    QHash<quint32, uint> byGlyph;
    // The ascending scan with first insert winning keeps the lowest ideograph for each glyph;
    // glyph 0, the missing glyph, is ignored.
    for (qsizetype i = 0; i < ideographGlyphs.size(); ++i)
        if (ideographGlyphs[i] != 0 && !byGlyph.contains(ideographGlyphs[i]))
            byGlyph.insert(ideographGlyphs[i], 0x4E00 + uint(i));
    for (qsizetype i = 0; i < radicalGlyphs.size(); ++i)
        if (const auto it = byGlyph.constFind(radicalGlyphs[i]); radicalGlyphs[i] != 0 && it != byGlyph.constEnd())
            equivalents.insert(0x2E80 + uint(i), *it);
    return equivalents;
}

// The PDF writer names each glyph's character by the lowest code point the font maps to it, so
// a character that shares its glyph with a radical reads back as the radical: "南山门店"
// searched or copied from the PDF is "南⼭⻔店". The character maps it writes are plain text;
// each radical there is replaced by its ideograph, four hex digits for four, so no offset in
// the file moves.
void nameIdeographsNotRadicals(const QString& path, const QFont& font) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    QByteArray pdf = file.readAll();
    // Worked out once a font: a batch prints many documents in the same one.
    static QHash<QString, QHash<uint, uint>> byFont;
    const QString key = font.key();
    if (!byFont.contains(key))
        byFont.insert(key, radicalEquivalents(font));
    const QHash<uint, uint>& equivalents = byFont[key];
    // Matches 4-digit hex codes in the radical range 2E80–2FDF inside angle brackets, the form in
    // which the character maps write them.
    static const QRegularExpression code(QStringLiteral("<(2E[89A-F][0-9A-F]|2F[0-9A-D][0-9A-F])>"),
                                         QRegularExpression::CaseInsensitiveOption);
    bool changed = false;
    for (const QByteArray& begin : {QByteArrayLiteral("beginbfrange"), QByteArrayLiteral("beginbfchar")}) {
        const QByteArray end = begin == "beginbfrange" ? QByteArrayLiteral("endbfrange") : QByteArrayLiteral("endbfchar");
        // Each map block is scanned from its begin keyword to the next end keyword; a block
        // without an end stops the scan of that kind.
        for (qsizetype from = pdf.indexOf(begin); from >= 0; from = pdf.indexOf(begin, from)) {
            const qsizetype to = pdf.indexOf(end, from);
            if (to < 0)
                break;
            // Latin-1 keeps one character per byte, so offsets in this string are offsets into the
            // file's bytes.
            const QString map = QString::fromLatin1(pdf.mid(from, to - from));
            for (auto m = code.globalMatch(map); m.hasNext();) {
                const auto match = m.next();
                const auto it = equivalents.constFind(match.captured(1).toUInt(nullptr, 16));
                if (it == equivalents.constEnd())
                    continue;
                // Four hex digits replace four, so the file length and every cross-reference
                // offset stay the same.
                pdf.replace(from + match.capturedStart(1), 4, QByteArray::number(*it, 16).toUpper().rightJustified(4, '0'));
                changed = true;
            }
            from = to;
        }
    }
    // Written back only when something changed; the size is the same, so overwriting from the
    // start needs no truncation.
    if (changed && file.seek(0))
        file.write(pdf);
}

} // namespace

bool writePdf(const ReportDocument& doc, const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(doc.name);
    writer.setCreator(QStringLiteral("Dorvane"));
    writer.setPageLayout(QPageLayout(QPageSize(doc.pageSize, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF full(0, 0, writer.width(), writer.height());
    // At least one page is written even for a document without pages; paintPage leaves a page out
    // of range blank.
    for (int p = 0; p < std::max<qsizetype>(1, doc.pages.size()); ++p) {
        if (p > 0 && !writer.newPage())
            return false;
        paintPage(painter, doc, p, full);
    }
    if (!painter.end())
        return false;
    // The document's base font selects the radical table; the scale given here does not change the
    // font's key.
    nameIdeographsNotRadicals(path, fontFor(doc.font, {}, 1, nullptr));
    return true;
}

} // namespace platform::report
