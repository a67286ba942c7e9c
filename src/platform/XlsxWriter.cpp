/*
 * Creates one .xlsx workbook through libxlsxwriter and fills its single worksheet cell by cell.
 * The constructor opens the workbook in constant-memory mode and builds three formats that share
 * one font colour: plain, date and date-time. Each write call hands its cell to the library and
 * keeps the first failure in Impl::firstError instead of stopping. close() writes the file and
 * reports that first write failure ahead of any error from closing; the destructor calls close()
 * when it has not run yet.
 */
#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>

namespace platform {

// The library handles for the open workbook. firstError holds the first failed write, so close()
// can still report it after later writes succeeded.
struct XlsxWriter::Impl {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* plain = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_error firstError = LXW_NO_ERROR;
};

XlsxWriter::XlsxWriter(const QString& path, const QColor& fontColor) : d_(std::make_unique<Impl>()) {
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes out each row once a later row is started, so
    // cells must arrive row after row.
    options.constant_memory = LXW_TRUE;
    // The UTF-8 bytes live in a named array so constData() stays valid for the whole
    // workbook_new_opt call.
    const QByteArray file = path.toUtf8();
    d_->workbook = workbook_new_opt(file.constData(), &options);
    if (!d_->workbook) {
        error_ = QStringLiteral("cannot create the workbook");
        return;
    }
    d_->sheet = workbook_add_worksheet(d_->workbook, nullptr);
    // QRgb is 0xAARRGGBB and the library wants 0xRRGGBB, so the alpha byte is masked off: opaque
    // blue 0xFF0000FF becomes 0x0000FF.
    const lxw_color_t color = static_cast<lxw_color_t>(fontColor.rgb() & 0xFFFFFF);
    d_->plain = workbook_add_format(d_->workbook);
    format_set_font_color(d_->plain, color);
    d_->date = workbook_add_format(d_->workbook);
    format_set_font_color(d_->date, color);
    format_set_num_format(d_->date, "yyyy-mm-dd");
    d_->dateTime = workbook_add_format(d_->workbook);
    format_set_font_color(d_->dateTime, color);
    format_set_num_format(d_->dateTime, "yyyy-mm-dd hh:mm");
    // Every cell of the sheet, also the empty ones, shows in the font colour.
    worksheet_set_column(d_->sheet, 0, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, d_->plain);
}

// Writes the file if close() was never called; close()'s result is lost here, so callers that need
// it call close() themselves.
XlsxWriter::~XlsxWriter() {
    if (d_ && d_->workbook)
        close();
}

bool XlsxWriter::isOpen() const {
    return d_->workbook && d_->sheet;
}

namespace {
// Only the first error sticks: failures A then B leave first at A. The return value still tells
// whether this one call succeeded.
bool record(lxw_error e, lxw_error& first) {
    if (e != LXW_NO_ERROR && first == LXW_NO_ERROR)
        first = e;
    return e == LXW_NO_ERROR;
}
} // namespace

bool XlsxWriter::writeText(int row, int column, const QString& text) {
    if (!isOpen())
        return false;
    // Text is cut to kMaxTextLength QChars before it is converted to UTF-8.
    const QByteArray utf8 = text.left(kMaxTextLength).toUtf8();
    return record(worksheet_write_string(d_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         utf8.constData(), d_->plain),
                  d_->firstError);
}

bool XlsxWriter::writeNumber(int row, int column, double value) {
    if (!isOpen())
        return false;
    return record(worksheet_write_number(d_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                         d_->plain),
                  d_->firstError);
}

bool XlsxWriter::writeDateTime(int row, int column, const QDateTime& value, bool dateOnly) {
    if (!isOpen())
        return false;
    // An invalid date-time leaves the cell empty and still counts as success.
    if (!value.isValid())
        return true;
    lxw_datetime dt{};
    dt.year = value.date().year();
    dt.month = value.date().month();
    dt.day = value.date().day();
    // With dateOnly the time fields are zeroed, so the cell holds midnight of that day and shows
    // in the date-only format.
    dt.hour = dateOnly ? 0 : value.time().hour();
    dt.min = dateOnly ? 0 : value.time().minute();
    dt.sec = dateOnly ? 0 : value.time().second();
    return record(worksheet_write_datetime(d_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &dt,
                                           dateOnly ? d_->date : d_->dateTime),
                  d_->firstError);
}

bool XlsxWriter::close() {
    if (!d_->workbook)
        return false;
    const lxw_error e = workbook_close(d_->workbook);
    // The handles are cleared before the results are checked, so a second close() or the
    // destructor finds no workbook and does nothing.
    d_->workbook = nullptr;
    d_->sheet = nullptr;
    // A write failure is reported ahead of a close failure because it was the earlier cause.
    if (d_->firstError != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(d_->firstError));
        return false;
    }
    if (e != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}

} // namespace platform
