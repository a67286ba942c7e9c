#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace platform {

// Reads the cells of .xlsx workbooks: text as QString, numbers as double, cells with a date
// format as QDateTime, booleans as bool; empty cells are invalid QVariants. Rows and columns
// count from 0; each row is as long as its last filled cell.
class XlsxReader {
public:
    XlsxReader();
    ~XlsxReader();

    // Opens a workbook; false (with errorText) when it is no readable .xlsx file, damaged or
    // truncated ones included.
    bool open(const QString& path);
    QStringList sheetNames() const;
    // The cells of one sheet; empty (with errorText) when it cannot be read or a row or cell lies
    // beyond the worksheet's size.
    QVector<QVector<QVariant>> readSheet(int index);
    QString errorText() const { return error_; }

    // The size of a worksheet: rows 1 to 1,048,576, columns A to XFD.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // "A1" -> (0, 0); (-1, -1) for anything else, a reference beyond XFD1048576 included.
    static std::pair<int, int> cellPosition(const QString& reference);
    // An Excel date serial (1900 system) as a date-time, to the second.
    static QDateTime fromSerial(double serial);

private:
    // A part of the workbook's archive; a missing optional part reads as empty. False (with
    // errorText) when a required part is missing or a part is damaged.
    bool readPart(const QString& name, QByteArray& out, bool required);

    struct Impl;
    std::unique_ptr<Impl> d_;
    QString error_;
};

} // namespace platform
