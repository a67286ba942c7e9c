#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace platform {

// The filled cells of one worksheet, kept sparsely: an empty cell takes no memory, however far
// to the right or down the sheet's last cell lies. Rows and columns count from 0.
class XlsxSheet {
public:
    XlsxSheet() = default;
    // A sheet of the given rows (a table built in code); invalid values are empty cells.
    XlsxSheet(const QVector<QVector<QVariant>>& rows); // NOLINT: a table converts implicitly

    // One past the last row, and one past the last column, that hold a cell; 0 when empty.
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    bool isEmpty() const { return cells_.empty(); }
    qsizetype cellCount() const { return static_cast<qsizetype>(cells_.size()); }
    // The value of a cell; an invalid QVariant for an empty one.
    QVariant cell(int row, int column) const;

private:
    friend class XlsxReader;
    struct Cell {
        int row;
        int column;
        QVariant value;
    };
    // Cells in any order; the later of two cells at one place wins.
    explicit XlsxSheet(std::vector<Cell> cells);

    std::vector<Cell> cells_; // by row, then column
    int rows_ = 0;
    int columns_ = 0;
};

// Reads the cells of .xlsx workbooks: text as QString, numbers as double, cells with a date
// format as QDateTime, booleans as bool.
class XlsxReader {
public:
    XlsxReader();
    ~XlsxReader();

    // Opens a workbook; false (with errorText) when it is no readable .xlsx file, damaged or
    // truncated ones included, or a part of it is larger than kMaxPartBytes.
    bool open(const QString& path);
    QStringList sheetNames() const;
    // The cells of one sheet; empty (with errorText) when it cannot be read, a row or cell lies
    // beyond the worksheet's size, a cell names a shared text the workbook does not have, or the
    // sheet holds more than kMaxCells cells or kMaxFilledRows rows with cells.
    XlsxSheet readSheet(int index);
    QString errorText() const { return error_; }

    // The size of a worksheet: rows 1 to 1,048,576, columns A to XFD.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // What one workbook may hold to be read here: the uncompressed size of each of its parts,
    // the filled cells of a sheet and its rows that hold cells. A larger workbook is refused
    // before its cells are read into memory.
    static constexpr qint64 kMaxPartBytes = qint64(128) << 20;
    static constexpr qsizetype kMaxCells = 1000000;
    static constexpr int kMaxFilledRows = 100000;

    // "A1" -> (0, 0); (-1, -1) for anything else, a reference beyond XFD1048576 included.
    static std::pair<int, int> cellPosition(const QString& reference);
    // An Excel date serial (1900 system) as a date-time, to the second.
    static QDateTime fromSerial(double serial);

private:
    // A part of the workbook's archive; a missing optional part reads as empty. False (with
    // errorText) when a required part is missing, a part is damaged or too large.
    bool readPart(const QString& name, QByteArray& out, bool required);

    struct Impl;
    std::unique_ptr<Impl> d_;
    QString error_;
};

} // namespace platform
