/*
 * Tests the XLSX reader and writer. Typed cells written by XlsxWriter read back with their types,
 * and damaged or crafted workbooks end in an error text instead of a crash. Zip64 archives open,
 * and cell references and date serials convert exactly. Most cases start from the small workbook
 * writeBook makes, then either patch its ZIP bytes directly or replace its sheet part through
 * libzip in craftedBook. The memory cases run the reader in a forked child under an address-space
 * limit, so a reader that grows per cell or per row reports "out of memory" instead of exhausting
 * the test process.
 */
#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"
#include "support/TimeZone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// In the users' zone, whose offset in 1899 was not its offset now.
TEST(Xlsx, WrittenCellsReadBackWithTheirTypes) {
    const testsupport::LocalTimeZone local("Asia/Shanghai");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    {
        platform::XlsxWriter w(path);
        ASSERT_TRUE(w.isOpen());
        EXPECT_TRUE(w.writeText(0, 0, u"租赁信息表"_s));
        EXPECT_TRUE(w.writeText(2, 0, u"单号"_s));
        EXPECT_TRUE(w.writeText(2, 2, u"金额"_s));
        EXPECT_TRUE(w.writeText(3, 0, u"ZL20240105-0001"_s));
        EXPECT_TRUE(w.writeDateTime(3, 1, QDateTime(QDate(2024, 1, 5), QTime(14, 30))));
        EXPECT_TRUE(w.writeNumber(3, 2, 1234.5));
        // Only the date of this cell is checked below.
        EXPECT_TRUE(w.writeDateTime(4, 1, QDateTime(QDate(1999, 12, 31), QTime(0, 0)), true));
        EXPECT_TRUE(w.writeNumber(4, 2, -0.25));
        ASSERT_TRUE(w.close()) << w.errorText().toStdString();
    }
    platform::XlsxReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    ASSERT_EQ(r.sheetNames().size(), 1);
    const auto rows = r.readSheet(0);
    // Five rows, 0 to 4, although row 1 has no cell; three columns because of column 2.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.columnCount(), 3);
    EXPECT_EQ(rows.cell(0, 0).toString(), u"租赁信息表"_s);
    // Cells never written read as invalid QVariants, both in an empty row and in a gap within a
    // row.
    EXPECT_FALSE(rows.cell(1, 0).isValid());
    EXPECT_EQ(rows.cell(2, 0).toString(), u"单号"_s);
    EXPECT_FALSE(rows.cell(2, 1).isValid());
    // Date-times come back as QDateTime and numbers as double, not as text.
    EXPECT_EQ(rows.cell(3, 1).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rows.cell(3, 1).toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(14, 30)));
    EXPECT_EQ(rows.cell(3, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows.cell(3, 2).toDouble(), 1234.5);
    EXPECT_EQ(rows.cell(4, 1).toDateTime().date(), QDate(1999, 12, 31));
    EXPECT_DOUBLE_EQ(rows.cell(4, 2).toDouble(), -0.25);
}

TEST(Xlsx, ReaderRejectsWhatIsNoWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plain.xlsx"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip file");
    f.close();
    platform::XlsxReader r;
    // A file that is no ZIP archive fails to open with an error text, and so does a file that does
    // not exist.
    EXPECT_FALSE(r.open(path));
    EXPECT_FALSE(r.errorText().isEmpty());
    EXPECT_FALSE(r.open(dir.filePath(u"missing.xlsx"_s)));
}

// A small workbook of one sheet, as the program writes it.
QString writeBook(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    platform::XlsxWriter w(path);
    EXPECT_TRUE(w.writeText(0, 0, u"车牌号"_s));
    for (int row = 1; row <= 200; ++row)
        EXPECT_TRUE(w.writeText(row, 0, u"浙A%1"_s.arg(row, 5, 10, QLatin1Char('0'))));
    EXPECT_TRUE(w.close()) << w.errorText().toStdString();
    return path;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file gives empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Writes value little-endian, as ZIP stores its numbers: byte at+i gets bits 8i to 8i+7.
void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads four bytes little-endian, starting from the most significant byte at at+3.
quint32 getU32(const QByteArray& bytes, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uchar>(bytes[at + i]);
    return v;
}

// The central directory record of an entry, and the end record.
qsizetype directoryEntry(const QByteArray& zip, const QByteArray& name) {
    // ZIP central directory records begin with PK\x01\x02 and hold the file name from offset 46;
    // the first record whose name matches is returned, or −1 if none does.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, name.size()) == name)
            return at;
    return -1;
}

qsizetype endRecord(const QByteArray& zip) {
    // PK\x05\x06 starts the ZIP end of central directory record; the last one in the file is
    // taken.
    return zip.lastIndexOf("PK\x05\x06");
}

// A named way of spoiling a copy of a good workbook's bytes.
struct Damage {
    const char* name;
    std::function<void(QByteArray&)> apply;
};

TEST(Xlsx, DamagedWorkbooksGiveAMessageNeverACrash) {
    QTemporaryDir dir;
    const QByteArray good = fileBytes(writeBook(dir, u"good.xlsx"_s));
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    ASSERT_GE(directoryEntry(good, sheet), 0);
    const std::vector<Damage> damages = {
        {"cut in half", [](QByteArray& z) { z.truncate(z.size() / 2); }},
        {"cut inside the end record", [](QByteArray& z) { z.chop(5); }},
        {"only the first bytes", [](QByteArray& z) { z.truncate(30); }},
        {"directory offset past the end", [](QByteArray& z) { putU32(z, endRecord(z) + 16, 0xFFFFFF00u); }},
        {"directory size past the end", [](QByteArray& z) { putU32(z, endRecord(z) + 12, 0x7FFFFFF0u); }},
        {"sheet claims 4 GiB", [&](QByteArray& z) { putU32(z, directoryEntry(z, sheet) + 24, 0xFFFFFFF0u); }},
        {"sheet compressed size past the end",
         [&](QByteArray& z) { putU32(z, directoryEntry(z, sheet) + 20, 0x7FFFFFF0u); }},
        {"sheet header offset past the end",
         [&](QByteArray& z) { putU32(z, directoryEntry(z, sheet) + 42, 0x7FFFFFF0u); }},
        {"sheet data overwritten",
         [&](QByteArray& z) {
             const qsizetype local = getU32(z, directoryEntry(z, sheet) + 42);
             const auto u16 = [&](qsizetype at) { return static_cast<uchar>(z[at]) | (static_cast<uchar>(z[at + 1]) << 8); };
             // The data begins after the 30-byte local header, the file name (length at offset 26)
             // and the extra field (length at offset 28).
             const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
             // Bytes 8 to 39 of the compressed data are replaced by a pattern that depends on
             // position, while every size and offset stays valid.
             for (qsizetype i = data + 8; i < data + 40; ++i)
                 z[i] = static_cast<char>(0xA5 ^ i);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each damage starts from a fresh copy of the same good bytes.
        QByteArray bytes = good;
        d.apply(bytes);
        const QString path = dir.filePath(u"damaged.xlsx"_s);
        writeBytes(path, bytes);
        platform::XlsxReader r;
        const bool opened = r.open(path);
        // A reader that refuses at open skips readSheet; either way the rows must be empty and an
        // error text must be set.
        const auto rows = opened ? r.readSheet(0) : platform::XlsxSheet();
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_FALSE(r.errorText().isEmpty());
    }
}

TEST(Xlsx, Zip64WorkbookReads) {
    // More than 65535 entries make libzip write the zip64 end records.
    QTemporaryDir dir;
    const QString path = writeBook(dir, u"big.xlsx"_s);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_NE(zip, nullptr);
    // 65600 entries push the count above 65535, the most a classic end record can hold.
    for (int i = 0; i < 65600; ++i) {
        // A zero-length source, stored rather than deflated, so each entry adds little but its
        // headers.
        zip_source_t* empty = zip_source_buffer(zip, nullptr, 0, 0);
        const zip_int64_t index = zip_file_add(zip, QByteArray("pad/" + QByteArray::number(i)).constData(), empty, 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
    ASSERT_GE(fileBytes(path).lastIndexOf("PK\x06\x06"), 0); // the zip64 end record

    platform::XlsxReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    const auto rows = r.readSheet(0);
    // The padding entries do not disturb the sheet: it still has its 201 rows.
    ASSERT_EQ(rows.rowCount(), 201);
    EXPECT_EQ(rows.cell(200, 0).toString(), u"浙A00200"_s);
}

TEST(Xlsx, CellReferencesAndDateSerials) {
    using P = std::pair<int, int>;
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A1"_s), P(0, 0));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"Z10"_s), P(9, 25));
    // Columns count in base 26 with A as 1: AA is 26 + 1 = 27, index 26; ZZ is 26 × 26 + 26 = 702,
    // index 701.
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"AA3"_s), P(2, 26));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZ1"_s), P(0, 701));
    // A reference without letters is refused.
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"12"_s), P(-1, -1));
    // XFD is 24 × 676 + 6 × 26 + 4 = 16384 columns and 1048576 is the last row, so this is the
    // largest reference accepted; one column or one row more is refused.
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"XFD1048576"_s), P(1048575, 16383));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"XFE1"_s), P(-1, -1));
    // Seven letters reach about 8 × 10^9, past 32 bits, and sixteen letters pass 64 bits, so these
    // cases check overflow as well as the limit.
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZZZZZZ1"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZZZZZZZZZZZZZZZ1"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A1048577"_s), P(-1, -1));
    // 4294967297 is 2^32 + 1, which would wrap to row 1 in 32 bits.
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A4294967297"_s), P(-1, -1));
}

// A serial is a day on the calendar and a time on the wall clock, whatever the workstation's zone:
// the users' own (whose offset in 1899 was not its offset now), one with summer time, and UTC.
TEST(Xlsx, DateSerialsAreTheWallClockTimesInEveryZone) {
    struct Case {
        double serial;
        QDateTime wallClock;
    };
    // The cases put serial 0 at 1899-12-30: serial 2 is 1900-01-01, and −0.25 is six hours before
    // serial 0. The fraction is the part of the day: 0.5 is noon, 0.125 is 03:00 and 0.75 is
    // 18:00.
    const Case cases[] = {
        {36525.0, QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {45292.0, QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {45296.5, QDateTime(QDate(2024, 1, 5), QTime(12, 0))},
        {45361.125, QDateTime(QDate(2024, 3, 10), QTime(3, 0))},  // the morning summer time starts in New York
        {45474.75, QDateTime(QDate(2024, 7, 1), QTime(18, 0))},
        {2.0, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {-0.25, QDateTime(QDate(1899, 12, 29), QTime(18, 0))},
    };
    for (const char* zone : {"Asia/Shanghai", "America/New_York", "UTC"}) {
        // The inner loop runs once under each zone, so the same serials must give the same
        // wall-clock times under all three.
        const testsupport::LocalTimeZone local(zone);
        for (const Case& c : cases)
            EXPECT_EQ(platform::XlsxReader::fromSerial(c.serial), c.wallClock) << zone << " " << c.serial;
    }
}

// The program's small workbook with its sheet replaced by the given rows (the XML inside
// <sheetData>), and with the given shared texts (the XML inside <sst>) when there are any.
QString craftedBook(const QTemporaryDir& dir, const QByteArray& sheetData, const QByteArray& sharedTexts = {}) {
    const QString path = writeBook(dir, u"crafted.xlsx"_s);
    // libzip reads the buffers when the archive is closed, below.
    const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + sheetData + "</sheetData></worksheet>";
    const QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        + sharedTexts + "</sst>";
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    EXPECT_NE(zip, nullptr);
    const auto put = [&](const char* name, const QByteArray& bytes) {
        // The last argument 0 leaves the buffer owned by the caller, so sheet and shared must
        // outlive zip_close.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        // ZIP_FL_OVERWRITE replaces the entry of that name written by writeBook instead of failing
        // on the duplicate name.
        const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1); // the quickest
    };
    put("xl/worksheets/sheet1.xml", sheet);
    // With no shared texts given, the workbook's shared strings part, if it has one, stays as
    // writeBook wrote it.
    if (!sharedTexts.isEmpty())
        put("xl/sharedStrings.xml", shared);
    // zip_close writes the changed archive back to path.
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

TEST(Xlsx, ReferencesBeyondTheSheetAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        QByteArray sheetData;
        QString named;
    };
    // Each case points past the last cell, XFD1048576, by a column, by a cell's row or by a row
    // element's number; the refusal must name both the bad reference and that limit.
    const Case cases[] = {
        {"overlong column", R"(<row r="1"><c r="ZZZZZZZ1" t="inlineStr"><is><t>x</t></is></c></row>)", u"ZZZZZZZ1"_s},
        {"column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", u"XFE1"_s},
        {"huge cell row", R"(<row r="1"><c r="A2000000000"><v>1</v></c></row>)", u"A2000000000"_s},
        {"huge row element", R"(<row r="4294967297"><c><v>1</v></c></row>)", u"4294967297"_s},
        {"row past the last", R"(<row r="1048577"><c><v>1</v></c></row>)", u"1048577"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        platform::XlsxReader r;
        // Opening succeeds; the refusal must come from readSheet.
        ASSERT_TRUE(r.open(craftedBook(dir, c.sheetData))) << r.errorText().toStdString();
        EXPECT_TRUE(r.readSheet(0).isEmpty());
        EXPECT_TRUE(r.errorText().contains(c.named)) << r.errorText().toStdString();
        EXPECT_TRUE(r.errorText().contains(u"XFD1048576"_s)) << r.errorText().toStdString();
    }
}

TEST(Xlsx, MillionEmptyRowsThenTheLastCellRead) {
    QByteArray data;
    // Each empty row element is at most 18 bytes, so one reservation holds them all.
    data.reserve(20 * 1048576);
    // Rows 1 to 1048575 are present but empty; only the last row has a cell, in the last column.
    for (int row = 1; row < 1048576; ++row)
        data += "<row r=\"" + QByteArray::number(row) + "\"/>";
    data += R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)";
    QTemporaryDir dir;
    platform::XlsxReader r;
    ASSERT_TRUE(r.open(craftedBook(dir, data))) << r.errorText().toStdString();
    const auto rows = r.readSheet(0);
    ASSERT_EQ(rows.rowCount(), 1048576) << r.errorText().toStdString();
    // One stored cell although the sheet spans 1048576 by 16384 positions: empty rows must not
    // fill memory with empty cells.
    EXPECT_EQ(rows.cellCount(), 1);
    EXPECT_FALSE(rows.cell(0, 0).isValid());
    ASSERT_EQ(rows.columnCount(), 16384);
    EXPECT_DOUBLE_EQ(rows.cell(1048575, 16383).toDouble(), 7.0);
}

// Runs `read` in a child process whose address space may grow by `budget` bytes at most and
// returns what it reported; "out of memory" when an allocation failed, "killed" when it did not
// finish within two minutes or died otherwise.
QString readUnderMemoryLimit(const std::function<QString()>& read, qint64 budget) {
    // The report travels from the child to the parent through this pipe.
    int fds[2];
    if (pipe(fds) != 0)
        return u"no pipe"_s;
    const pid_t child = fork();
    if (child == 0) {
        // The child only writes, so it closes the read end.
        close(fds[0]);
        long pages = 0;
        // On Linux, the first number in /proc/self/statm is the process's whole address-space size
        // in pages.
        if (FILE* statm = fopen("/proc/self/statm", "r")) {
            if (fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            fclose(statm);
        }
        // The limit is what the child already uses plus budget, so mappings inherited from the
        // test process do not count against the budget.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(budget);
        const rlimit rl{limit, limit};
        QByteArray report;
        // If the child cannot measure its size or set the limit, it does not run read and says so;
        // that text matches no expected result.
        if (pages <= 0 || setrlimit(RLIMIT_AS, &rl) != 0) {
            report = "no memory limit";
        } else {
            try {
                report = read().toUtf8();
            } catch (const std::bad_alloc&) {
                report = "out of memory";
            }
        }
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        // _exit ends the forked child without running the test process's exit handlers and
        // destructors; a short write gives status 1.
        _exit(written == report.size() ? 0 : 1);
    }
    close(fds[1]);
    QByteArray report;
    pollfd p{fds[0], POLLIN, 0};
    char buffer[4096];
    // Each poll waits up to 120000 ms; the loop ends after a silence that long, at end of file
    // once the child has exited and closed its end, or on a read error.
    while (poll(&p, 1, 120000) > 0) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    close(fds[0]);
    kill(child, SIGKILL); // still running after the wait: it counts as killed
    int status = 0;
    // waitpid reaps the child, whether it exited by itself or was ended by the kill.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return report.isEmpty() ? u"killed"_s : QString::fromUtf8(report);
    return QString::fromUtf8(report);
}

// What reading the crafted workbook's sheet gave: the number of cells and the last one, or the
// refusal.
QString readReport(const QString& path) {
    platform::XlsxReader r;
    if (!r.open(path))
        return u"not opened: "_s + r.errorText();
    const platform::XlsxSheet sheet = r.readSheet(0);
    if (sheet.isEmpty())
        return u"refused: "_s + r.errorText();
    // The last cell is the sheet's bottom-right corner, at its last row and last column.
    return u"read %1 cells, last %2"_s.arg(sheet.cellCount())
        .arg(sheet.cell(sheet.rowCount() - 1, sheet.columnCount() - 1).toString());
}

// Rows with one value in their last column: a reader that keeps rows dense asks 512 KB of each
// (a 6 KB sheet of a few thousand such rows grows it by more than a gigabyte).
QByteArray rowsWithTheLastColumn(int rows) {
    QByteArray data;
    data.reserve(qsizetype(rows) * 44);
    for (int row = 1; row <= rows; ++row) {
        const QByteArray n = QByteArray::number(row);
        // Row 7, for example, gives <row r="7"><c r="XFD7"><v>7</v></c></row>.
        data += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    return data;
}

// Crafted sheets are read sparsely within a modest memory budget, or refused with a message at
// the workbook limits before their cells fill memory.
TEST(Xlsx, CraftedSheetsReadInLittleMemoryOrAreRefused) {
    QByteArray manyCells;
    const QByteArray twentyCells = QByteArray("<c><v>1</v></c>").repeated(20);
    // Rows run from 0 to kMaxCells/20 inclusive, which is one row and twenty cells past the limit;
    // the case name and message give 50001 rows and 1000000 cells.
    for (int row = 0; row <= platform::XlsxReader::kMaxCells / 20; ++row)
        manyCells += "<row>" + twentyCells + "</row>";
    struct Case {
        const char* name;
        QByteArray sheetData;
        QString expected;
    };
    const Case cases[] = {
        {"a value in column XFD of each of 3000 rows", rowsWithTheLastColumn(3000), u"read 3000 cells, last 3000"_s},
        {"a value in column XFD of more rows than the limit",
         rowsWithTheLastColumn(platform::XlsxReader::kMaxFilledRows + 1),
         u"refused: 工作表 Sheet1 有数据的行超过 100000 行，请分成几个较小的工作表再导入"_s},
        {"twenty values in each of 50001 rows", manyCells,
         u"refused: 工作表 Sheet1 有数据的单元格超过 1000000 个，请分成几个较小的工作表再导入"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = craftedBook(dir, c.sheetData);
        // 512 MiB is the growth allowed over what the child already uses; 3000 dense rows of 512
        // KB each would need about 1.5 GB.
        EXPECT_EQ(readUnderMemoryLimit([&] { return readReport(path); }, qint64(512) << 20), c.expected);
    }
}

// A part whose uncompressed size passes the limit is refused from the archive's directory,
// before anything of it is unpacked.
TEST(Xlsx, APartLargerThanTheLimitIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    QByteArray bytes = fileBytes(craftedBook(dir, "<row r=\"1\"><c><v>1</v></c></row>"));
    const qsizetype entry = directoryEntry(bytes, "xl/worksheets/sheet1.xml");
    ASSERT_GE(entry, 0);
    // The size in the directory and in the part's own header, which libzip compares.
    const quint32 size = quint32(platform::XlsxReader::kMaxPartBytes + 1);
    putU32(bytes, entry + 24, size);
    // The local header keeps the uncompressed size at offset 22, and the header's start is read
    // from offset 42 of the directory record.
    putU32(bytes, getU32(bytes, entry + 42) + 22, size);
    const QString path = dir.filePath(u"large.xlsx"_s);
    writeBytes(path, bytes);
    // The 64 MiB budget is below the size claimed, so the part must be refused from the sizes
    // before any unpacking; the message shows kMaxPartBytes + 1 as 129 MB against 128 MB.
    EXPECT_EQ(readUnderMemoryLimit([&] { return readReport(path); }, qint64(64) << 20),
              u"refused: 工作簿的 xl/worksheets/sheet1.xml 解压后有 129 MB，超过 128 MB，请分成几个较小的工作簿再导入"_s);
}

// A cell of shared text names one of the workbook's texts by its position; a name that is no
// position of one refuses the sheet, naming the cell, instead of reading another text.
TEST(Xlsx, ASharedTextCellNamesAnExistingText) {
    // Two shared texts, at positions 0 and 1.
    const QByteArray texts = "<si><t>甲</t></si><si><t>乙</t></si>";
    struct Case {
        const char* name;
        QByteArray index;
        QString expected;
    };
    const Case cases[] = {
        {"the second text", "1", u"乙"_s},
        {"not a number", "abc", u"工作表 Sheet1 的单元格 B2 引用的共享文本“abc”不存在，工作簿已损坏"_s},
        {"past the last text", "2", u"工作表 Sheet1 的单元格 B2 引用的共享文本“2”不存在，工作簿已损坏"_s},
        {"negative", "-1", u"工作表 Sheet1 的单元格 B2 引用的共享文本“-1”不存在，工作簿已损坏"_s},
        {"empty", "", u"工作表 Sheet1 的单元格 B2 引用的共享文本“”不存在，工作簿已损坏"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        platform::XlsxReader r;
        // Row 2 has two cells without references. The first, a shared-text cell with no value,
        // takes column A and must not be refused itself. The second takes column B, so messages
        // name B2 and the value is read at (1, 1).
        ASSERT_TRUE(r.open(craftedBook(dir, "<row r=\"2\"><c t=\"s\"/><c t=\"s\"><v>" + c.index + "</v></c></row>", texts)))
            << r.errorText().toStdString();
        const platform::XlsxSheet sheet = r.readSheet(0);
        // A refused sheet is empty, so the error text is compared in place of the cell.
        EXPECT_EQ(sheet.isEmpty() ? r.errorText() : sheet.cell(1, 1).toString(), c.expected);
    }
}

} // namespace
