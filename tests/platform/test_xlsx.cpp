#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(Xlsx, CellReferencesAndDateSerials) {
    using P = std::pair<int, int>;
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"A1"_s), P(0, 0));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"Z10"_s), P(9, 25));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"AA3"_s), P(2, 26));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"ZZ1"_s), P(0, 701));
    EXPECT_EQ(platform::XlsxReader::cellPosition(u"12"_s), P(-1, -1));
    EXPECT_EQ(platform::XlsxReader::fromSerial(45292.0), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(platform::XlsxReader::fromSerial(45296.5), QDateTime(QDate(2024, 1, 5), QTime(12, 0)));
}

} // namespace
