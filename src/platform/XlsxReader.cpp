/*
 * Reads cell values from .xlsx workbooks. ZipArchive opens the package with libzip and extracts
 * parts with size and checksum checks. XlsxReader::open reads the sheet list, relationships,
 * shared texts and cell styles into Impl, and readSheet then parses one worksheet's XML into
 * cells. open must succeed before readSheet, which relies on those shared texts and date styles;
 * every failure leaves a message in error_. Limits on part size, row and column numbers, filled
 * rows and cell count stop a large file early with a message.
 */
#include "platform/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <zip.h>

namespace platform {

namespace {

// Whether a number format shows a date or time.
bool isDateFormat(int id, const QString& code) {
    // Formats with these ids count as dates even when the workbook gives no format code for them.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    // Quoted text and bracketed parts are dropped and the rest is lowercased; any y, d, h, m or s
    // left then means a date. "[Red]0.00" leaves "0.00", not a date. "[h]:mm" leaves ":mm", a
    // date.
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (const QChar ch : code) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('['))
            ++bracket;
        else if (!quoted && ch == QLatin1Char(']'))
            bracket = std::max(0, bracket - 1);
        else if (!quoted && bracket == 0)
            plain += ch.toLower();
    }
    for (const QChar ch : plain)
        if (ch == QLatin1Char('y') || ch == QLatin1Char('d') || ch == QLatin1Char('h') || ch == QLatin1Char('m')
            || ch == QLatin1Char('s'))
            return true;
    return false;
}

// The text of a string item: its <t> elements, runs included, without phonetic runs.
QString readStringItem(QXmlStreamReader& xml, const QString& endName) {
    QString text;
    // Counts open phonetic run elements; any <t> text inside one is skipped.
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++skipDepth;
            else if (xml.name() == u"t" && skipDepth == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --skipDepth;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// The parts of a workbook, read through libzip, which checks the archive's directory, sizes and
// checksums; a damaged archive gives an error text, never a read outside the file.
class ZipArchive {
public:
    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() {
        if (zip_)
            zip_discard(zip_);
    }

    bool open(const QString& path, QString& error) {
        int code = 0;
        // ZIP_CHECKCONS makes libzip check the archive's consistency when it opens. A failure code
        // is turned into libzip's error text.
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (zip_)
            return true;
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }

    // Matches the part name exactly.
    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }

    // The uncompressed size the archive's directory gives a part; -1 (with the reason) when it
    // cannot tell.
    qint64 size(const QString& name, QString& error) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = QString::fromUtf8(zip_strerror(zip_));
            return -1;
        }
        // A size too large for qint64 is capped, so readPart's limit still refuses it.
        return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                          : qint64(st.size);
    }

    // The uncompressed bytes of a part of `size` bytes (as size() gave it).
    bool read(const QString& name, qint64 size, QByteArray& out, QString& error) const {
        out.clear();
        zip_file_t* file = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!file) {
            error = QString::fromUtf8(zip_strerror(zip_));
            return false;
        }
        // The buffer is sized from the archive's directory, and the part must have exactly that
        // length.
        out.resize(static_cast<qsizetype>(size));
        zip_int64_t done = 0;
        zip_int64_t n = 0;
        // Reads to the end, one byte past the size, so that libzip checks the part's checksum.
        char probe = 0;
        while (done < out.size() && (n = zip_fread(file, out.data() + done, static_cast<zip_uint64_t>(out.size() - done))) > 0)
            done += n;
        // After the buffer is full, one more read must return 0 (end of data). A part longer than
        // its stated size returns 1 here and fails; a shorter one leaves the loop with done below
        // the size and also fails.
        if (n >= 0 && done == out.size())
            n = zip_fread(file, &probe, 1);
        const bool ok = n == 0 && done == out.size();
        if (!ok)
            error = n < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QStringLiteral("长度不符");
        zip_fclose(file);
        // On failure no partial bytes are returned.
        if (!ok)
            out.clear();
        return ok;
    }

private:
    zip_t* zip_ = nullptr;
};

} // namespace

// names and paths run in parallel by sheet index. shared holds texts in file order, indexed by the
// numbers in shared-text cells. dateStyles holds one flag per cellXfs entry, indexed by a cell's
// style number.
struct XlsxReader::Impl {
    ZipArchive zip;
    QStringList names;
    QStringList paths;
    QStringList shared;
    QVector<bool> dateStyles;
};

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

std::pair<int, int> XlsxReader::cellPosition(const QString& ref) {
    // Counted in 64 bits and stopped past the last column, so no reference can wrap around.
    qint64 col = 0;
    int i = 0;
    // Only ASCII letters count as column letters, read in base 26 from 1: "AB12" gives column 28
    // and row 12, returned as {11, 27}.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Counting stops as soon as the column passes the limit, so long runs of letters cannot
        // overflow.
        if (col > kMaxColumns)
            return {-1, -1};
        ++i;
    }
    bool ok = false;
    const qint64 row = ref.mid(i).toLongLong(&ok);
    // No letters, no valid row number, or a row out of range gives {-1, -1}.
    if (i == 0 || !ok || row < 1 || row > kMaxRows)
        return {-1, -1};
    return {int(row - 1), int(col - 1)};
}

// A serial counts days from 1899-12-30 and the day's fraction, both on the wall clock: counted on a
// clock that never changes its offset (UTC), so neither the zone's offset of 1899 nor summer time
// moves the date or the hour the workbook shows, then given back as the workstation's local time.
QDateTime XlsxReader::fromSerial(double serial) {
    const QDateTime wallClock =
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(std::llround(serial * 86400.0));
    // The same date and time are rebuilt without a zone, which makes a local time showing the same
    // wall clock.
    return QDateTime(wallClock.date(), wallClock.time());
}

bool XlsxReader::open(const QString& path) {
    // Each open starts from a fresh Impl, so data from an earlier workbook is gone even when this
    // open fails.
    d_ = std::make_unique<Impl>();
    error_.clear();
    QString why;
    if (!d_->zip.open(path, why)) {
        error_ = QStringLiteral("%1 不是 xlsx 工作簿或文件已损坏：%2").arg(path, why);
        return false;
    }
    QByteArray workbook, rels, shared, styles;
    // The workbook part is required; the relationships part is optional.
    if (!readPart(QStringLiteral("xl/workbook.xml"), workbook, true)
        || !readPart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, false))
        return false;
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), xml.attributes().value(QLatin1String("Target")).toString());
        }
    }
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                d_->names << xml.attributes().value(QLatin1String("name")).toString();
                QString rid;
                // The sheet's relationship id sits in a prefixed namespace, so it is found by its
                // local name "id".
                for (const auto& a : xml.attributes())
                    if (a.name() == u"id")
                        rid = a.value().toString();
                // When the id has no relationship, the path falls back to worksheets/sheetN.xml,
                // where N is the sheet's position counted from 1.
                QString target = targets.value(rid, QStringLiteral("worksheets/sheet%1.xml").arg(d_->names.size()));
                // A leading '/' is taken from the package root; anything else is relative to xl/.
                // For example, "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
                if (target.startsWith(QLatin1Char('/')))
                    target = target.mid(1);
                else
                    target = QStringLiteral("xl/") + target;
                d_->paths << target;
            }
        }
    }
    if (!readPart(QStringLiteral("xl/sharedStrings.xml"), shared, false)
        || !readPart(QStringLiteral("xl/styles.xml"), styles, false))
        return false;
    {
        QXmlStreamReader xml(shared);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                // The limit is checked before each text is added.
                if (d_->shared.size() >= kMaxCells) {
                    error_ = QStringLiteral("工作簿的共享文本超过 %1 条，请分成几个较小的工作簿再导入").arg(kMaxCells);
                    return false;
                }
                d_->shared << readStringItem(xml, QStringLiteral("si"));
            }
        }
    }
    {
        QHash<int, QString> formats;
        QXmlStreamReader xml(styles);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // Only codes from numFmt elements met before an xf are known when it is
                // classified. Ids without a code fall back to the id ranges in isDateFormat.
                if (xml.name() == u"numFmt")
                    formats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(), xml.attributes().value(QLatin1String("formatCode")).toString());
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == u"xf") {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    // One flag is added per xf, so its position is the style number.
                    d_->dateStyles << isDateFormat(id, formats.value(id));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    }
    return true;
}

bool XlsxReader::readPart(const QString& name, QByteArray& out, bool required) {
    out.clear();
    // A missing optional part reads as empty and counts as success.
    if (!required && !d_->zip.has(name))
        return true;
    QString why;
    const qint64 size = d_->zip.size(name, why);
    // The stated size is refused before anything is decompressed. A size of -1 falls through and
    // fails at the read below.
    if (size > kMaxPartBytes) {
        error_ = QStringLiteral("工作簿的 %1 解压后有 %2 MB，超过 %3 MB，请分成几个较小的工作簿再导入")
                     .arg(name)
                     .arg((size + (1 << 20) - 1) >> 20)
                     .arg(kMaxPartBytes >> 20);
        return false;
    }
    if (size >= 0 && d_->zip.read(name, size, out, why))
        return true;
    error_ = QStringLiteral("工作簿已损坏，无法读取 %1：%2").arg(name, why);
    return false;
}

QStringList XlsxReader::sheetNames() const {
    return d_ ? d_->names : QStringList();
}

namespace {

// "A", "B", ... "XFD" for columns 0, 1, ... 16383.
QString columnLetters(int column) {
    QString letters;
    // Counts in base 26 with no zero digit: column 27 gives n = 28, which yields 'B', then n = 1,
    // which yields 'A', for "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

XlsxSheet XlsxReader::readSheet(int index) {
    error_.clear();
    if (!d_ || index < 0 || index >= d_->paths.size()) {
        error_ = QStringLiteral("no sheet %1").arg(index);
        return {};
    }
    QByteArray data;
    // The sheet's part must exist.
    if (!readPart(d_->paths[index], data, true))
        return {};
    const QString sheetName = d_->names.value(index);
    // Records the message and returns an empty sheet, so each check can refuse in one return.
    const auto refuse = [&](const QString& text) {
        error_ = text;
        return XlsxSheet();
    };
    const auto beyondSheet = [&](const QString& what) {
        return refuse(QStringLiteral("工作表 %3 的%4超出工作表范围（最多 %1 行、%2 列，到 XFD%1）")
                          .arg(kMaxRows)
                          .arg(kMaxColumns)
                          .arg(sheetName, what));
    };
    QXmlStreamReader xml(data);
    std::vector<XlsxSheet::Cell> cells;
    int filledRows = 0;
    int lastFilledRow = -1;
    int nextRow = 0;
    int currentRow = -1;
    int nextCol = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            // A row with no number follows the previous row.
            if (r.isEmpty()) {
                currentRow = nextRow;
            } else {
                bool ok = false;
                const qint64 number = r.toLongLong(&ok);
                if (!ok || number < 1 || number > kMaxRows)
                    return beyondSheet(QStringLiteral("行号 %1").arg(r.left(20)));
                currentRow = int(number - 1);
            }
            // Catches a numberless row that would follow the last allowed row.
            if (currentRow >= kMaxRows)
                return beyondSheet(QStringLiteral("第 %1 行").arg(qint64(currentRow) + 1));
            nextRow = currentRow + 1;
            nextCol = 0;
            continue;
        }
        // Cells met before any row element are ignored.
        if (xml.name() != u"c" || currentRow < 0)
            continue;
        const auto attrs = xml.attributes();
        const QString ref = attrs.value(QLatin1String("r")).toString();
        auto [row, col] = cellPosition(ref);
        // A reference that is present but unreadable or out of range refuses the sheet. A cell
        // with no reference takes the current row and the next column.
        if (row < 0 && !ref.isEmpty())
            return beyondSheet(QStringLiteral("单元格 %1").arg(ref.left(20)));
        if (row < 0) {
            row = currentRow;
            col = nextCol;
            if (col >= kMaxColumns)
                return beyondSheet(QStringLiteral("第 %1 行的单元格").arg(row + 1));
        }
        // The next cell without a reference follows this one.
        nextCol = col + 1;
        const QString type = attrs.value(QLatin1String("t")).toString();
        // A missing style number reads as 0, the first cell style.
        const int style = attrs.value(QLatin1String("s")).toInt();
        QString raw;
        bool haveValue = false;
        // Reads to the cell's end tag, taking a <v> value or an inline string; if both appear, the
        // last one wins.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"v") {
                raw = xml.readElementText();
                haveValue = true;
            } else if (xml.isStartElement() && xml.name() == u"is") {
                raw = readStringItem(xml, QStringLiteral("is"));
                haveValue = true;
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        // Cells with no value, such as styled empty cells, are skipped.
        if (!haveValue)
            continue;
        QVariant value;
        // "s" is an index into the shared texts; "str", "inlineStr" and "e" are text; "b" is true
        // only for "1". Anything else is a number, read as a date when its style is a date style
        // and kept as text when it does not parse.
        if (type == u"s") {
            // A shared text is named by its position; anything else is a damaged cell, never
            // another cell's text.
            bool ok = false;
            const int i = raw.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= d_->shared.size())
                return refuse(QStringLiteral("工作表 %1 的单元格 %2 引用的共享文本“%3”不存在，工作簿已损坏")
                                  .arg(sheetName, columnLetters(col) + QString::number(row + 1), raw.left(20)));
            value = d_->shared[i];
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            value = raw;
        } else if (type == u"b") {
            value = raw == u"1";
        } else {
            bool ok = false;
            const double number = raw.toDouble(&ok);
            if (!ok)
                value = raw;
            else if (style >= 0 && style < d_->dateStyles.size() && d_->dateStyles[style])
                value = fromSerial(number);
            else
                value = number;
        }
        // Counts each change of row between consecutive value cells as a new filled row.
        if (row != lastFilledRow) {
            lastFilledRow = row;
            if (++filledRows > kMaxFilledRows)
                return refuse(QStringLiteral("工作表 %1 有数据的行超过 %2 行，请分成几个较小的工作表再导入")
                                  .arg(sheetName)
                                  .arg(kMaxFilledRows));
        }
        // The cap is checked before the cell is added.
        if (static_cast<qsizetype>(cells.size()) >= kMaxCells)
            return refuse(QStringLiteral("工作表 %1 有数据的单元格超过 %2 个，请分成几个较小的工作表再导入")
                              .arg(sheetName)
                              .arg(kMaxCells));
        cells.push_back({row, col, std::move(value)});
    }
    // XML that fails to parse refuses the whole sheet, even after cells were read.
    if (xml.hasError())
        return refuse(xml.errorString());
    // The constructor sorts the cells and removes duplicates.
    return XlsxSheet(std::move(cells));
}

XlsxSheet::XlsxSheet(const QVector<QVector<QVariant>>& rows) {
    // Cells are added in row-major order, so they are already sorted. Invalid QVariants are not
    // stored.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].isValid())
                cells_.push_back({r, c, rows[r][c]});
    for (const Cell& cell : cells_) {
        // The sheet's size is one past the highest used row and column.
        rows_ = std::max(rows_, cell.row + 1);
        columns_ = std::max(columns_, cell.column + 1);
    }
}

XlsxSheet::XlsxSheet(std::vector<Cell> cells) : cells_(std::move(cells)) {
    const auto before = [](const Cell& a, const Cell& b) { return std::pair(a.row, a.column) < std::pair(b.row, b.column); };
    // Finds any neighbouring pair that is not strictly increasing, which catches both cells out of
    // order and two cells at one place.
    const bool strictlyOrdered =
        std::adjacent_find(cells_.begin(), cells_.end(), [&](const Cell& a, const Cell& b) { return !before(a, b); })
        == cells_.end();
    if (!strictlyOrdered) {
        // A stable sort keeps cells at one place in file order, so the later one replaces the
        // earlier in the loop below.
        std::stable_sort(cells_.begin(), cells_.end(), before);
        // Of two cells at one place the later one stands, as it would when written over.
        std::vector<Cell> unique;
        unique.reserve(cells_.size());
        for (Cell& cell : cells_) {
            if (!unique.empty() && unique.back().row == cell.row && unique.back().column == cell.column)
                unique.back() = std::move(cell);
            else
                unique.push_back(std::move(cell));
        }
        cells_ = std::move(unique);
    }
    for (const Cell& cell : cells_) {
        rows_ = std::max(rows_, cell.row + 1);
        columns_ = std::max(columns_, cell.column + 1);
    }
}

QVariant XlsxSheet::cell(int row, int column) const {
    // Binary search that depends on the row and column order both constructors establish. A place
    // with no cell gives an invalid QVariant.
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair(row, column),
                                     [](const Cell& c, const std::pair<int, int>& at) { return std::pair(c.row, c.column) < at; });
    if (it == cells_.end() || it->row != row || it->column != column)
        return {};
    return it->value;
}

} // namespace platform
