#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Xlsx, WrittenCellsReadBackWithTheirTypes) {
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
        EXPECT_TRUE(w.writeDateTime(4, 1, QDateTime(QDate(1999, 12, 31), QTime(0, 0)), true));
        EXPECT_TRUE(w.writeNumber(4, 2, -0.25));
        ASSERT_TRUE(w.close()) << w.errorText().toStdString();
    }
    platform::XlsxReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    ASSERT_EQ(r.sheetNames().size(), 1);
    const auto rows = r.readSheet(0);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][0].toString(), u"租赁信息表"_s);
    EXPECT_TRUE(rows[1].isEmpty());
    EXPECT_EQ(rows[2][0].toString(), u"单号"_s);
    EXPECT_FALSE(rows[2][1].isValid());
    EXPECT_EQ(rows[3][1].typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rows[3][1].toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(14, 30)));
    EXPECT_EQ(rows[3][2].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows[3][2].toDouble(), 1234.5);
    EXPECT_EQ(rows[4][1].toDateTime().date(), QDate(1999, 12, 31));
    EXPECT_DOUBLE_EQ(rows[4][2].toDouble(), -0.25);
}

TEST(Xlsx, ReaderRejectsWhatIsNoWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plain.xlsx"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip file");
    f.close();
    platform::XlsxReader r;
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

quint32 getU32(const QByteArray& bytes, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uchar>(bytes[at + i]);
    return v;
}

// The central directory record of an entry, and the end record.
qsizetype directoryEntry(const QByteArray& zip, const QByteArray& name) {
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, name.size()) == name)
            return at;
    return -1;
}

qsizetype endRecord(const QByteArray& zip) {
    return zip.lastIndexOf("PK\x05\x06");
}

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
             const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
             for (qsizetype i = data + 8; i < data + 40; ++i)
                 z[i] = static_cast<char>(0xA5 ^ i);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        QByteArray bytes = good;
        d.apply(bytes);
        const QString path = dir.filePath(u"damaged.xlsx"_s);
        writeBytes(path, bytes);
        platform::XlsxReader r;
        const bool opened = r.open(path);
        const auto rows = opened ? r.readSheet(0) : QVector<QVector<QVariant>>();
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
    for (int i = 0; i < 65600; ++i) {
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
    ASSERT_EQ(rows.size(), 201);
    EXPECT_EQ(rows[200][0].toString(), u"浙A00200"_s);
}

TEST(Xlsx, CellReferencesAndDateSerials) {
    using P = std::pair<int, int>;
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A1"_s), P(0, 0));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"Z10"_s), P(9, 25));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"AA3"_s), P(2, 26));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZ1"_s), P(0, 701));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"12"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"XFD1048576"_s), P(1048575, 16383));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"XFE1"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZZZZZZ1"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZZZZZZZZZZZZZZZ1"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A1048577"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A4294967297"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::fromSerial(45292.0), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(platform::XlsxReader::fromSerial(45296.5), QDateTime(QDate(2024, 1, 5), QTime(12, 0)));
}

// The program's small workbook with its sheet replaced by the given rows (the XML inside
// <sheetData>).
QString craftedBook(const QTemporaryDir& dir, const QByteArray& sheetData) {
    const QString path = writeBook(dir, u"crafted.xlsx"_s);
    static QByteArray xml; // libzip reads the buffer when the archive is closed
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + sheetData + "</sheetData></worksheet>";
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    EXPECT_NE(zip, nullptr);
    zip_source_t* source = zip_source_buffer(zip, xml.constData(), static_cast<zip_uint64_t>(xml.size()), 0);
    EXPECT_GE(zip_file_add(zip, "xl/worksheets/sheet1.xml", source, ZIP_FL_OVERWRITE), 0);
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

TEST(Xlsx, ReferencesBeyondTheSheetAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        QByteArray sheetData;
        QString named;
    };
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
        ASSERT_TRUE(r.open(craftedBook(dir, c.sheetData))) << r.errorText().toStdString();
        EXPECT_TRUE(r.readSheet(0).isEmpty());
        EXPECT_TRUE(r.errorText().contains(c.named)) << r.errorText().toStdString();
        EXPECT_TRUE(r.errorText().contains(u"XFD1048576"_s)) << r.errorText().toStdString();
    }
}

TEST(Xlsx, MillionEmptyRowsThenTheLastCellRead) {
    QByteArray data;
    data.reserve(20 * 1048576);
    for (int row = 1; row < 1048576; ++row)
        data += "<row r=\"" + QByteArray::number(row) + "\"/>";
    data += R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)";
    QTemporaryDir dir;
    platform::XlsxReader r;
    ASSERT_TRUE(r.open(craftedBook(dir, data))) << r.errorText().toStdString();
    const auto rows = r.readSheet(0);
    ASSERT_EQ(rows.size(), 1048576) << r.errorText().toStdString();
    EXPECT_TRUE(rows[0].isEmpty());
    ASSERT_EQ(rows.last().size(), 16384);
    EXPECT_DOUBLE_EQ(rows.last().last().toDouble(), 7.0);
}

} // namespace
