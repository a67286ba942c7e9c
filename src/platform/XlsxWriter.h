#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <memory>

namespace platform {

// Writes one .xlsx workbook with one sheet, row after row (rows and columns count from 0).
// Numbers are written as numbers and date-times as Excel dates; every cell of the sheet gets
// the same font colour. Nothing reaches the file before close().
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path, const QColor& fontColor = QColor(0, 0, 255));
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool isOpen() const;
    bool writeText(int row, int column, const QString& text);
    bool writeNumber(int row, int column, double value);
    // A date (dateOnly) or a date and time, shown "yyyy-mm-dd" or "yyyy-mm-dd hh:mm".
    bool writeDateTime(int row, int column, const QDateTime& value, bool dateOnly = false);

    // Writes the file; false (with errorText) when it could not be written.
    bool close();
    QString errorText() const { return error_; }

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxTextLength = 32767;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString error_;
};

} // namespace platform
