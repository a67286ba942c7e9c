/*
 * Writes an open list's rows into an .xlsx workbook. Each entry point first checks the list and,
 * where needed, the export right, then asks for a path through AskSaveFileName. It writes the
 * title, subtitle and captions in sheet rows 0–2, then uses writeRows to write each list row from
 * row 3. If anything fails, the partly written file is removed and the operator is told. Whether a
 * grid needs the export right is read from a property set by MarkExportGuarded on the grid or on
 * the nearest parent widget that has it.
 */
#include "core/lists/ExcelExport.h"

#include "core/base/ActionRight.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/DateTimeText.h"
#include "platform/ProgramLauncher.h"
#include "platform/XlsxWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <functional>

namespace core {

namespace {

// Maps 1 to 'A' and 26 to 'Z'; other values give no letter of the alphabet, so callers keep n
// within 1..26.
QString letter(int n) {
    return QString(QChar(u'A' + n - 1));
}

// Writes the list's rows from the fourth sheet row on, one call of writeRow per row; false when
// the sheet is full or reading the rows failed.
bool writeRows(ListModel* model, const std::function<void(int row, const RowRecord&)>& writeRow) {
    bool ok = true;
    // Zero-based row 3 is the fourth sheet row, below the title, subtitle and captions.
    int row = 3;
    try {
        model->forEachRow([&](const RowRecord& r) {
            // From the first row at kMaxRows on, ok stays false and the callback returns false
            // without writing, so no row past the sheet's limit is written.
            if (row >= platform::XlsxWriter::kMaxRows) {
                ok = false;
                return false;
            }
            writeRow(row, r);
            ++row;
            return true;
        });
    } catch (const std::exception&) {
        ok = false;
    }
    return ok;
}

void writeTyped(platform::XlsxWriter& xlsx, int row, int col, const QVariant& v, FieldKind kind) {
    if (!v.isValid() || v.isNull())
        return;
    // A value Money cannot read falls through to the text write at the end, and the same happens
    // to an invalid date.
    if (isNumericKind(kind)) {
        if (const auto m = Money::fromDb(v)) {
            xlsx.writeNumber(row, col, static_cast<double>(m->raw()) / Money::Scale);
            return;
        }
    } else if (isDateKind(kind)) {
        const QDateTime dt = db::dateTimeFromDb(v);
        if (dt.isValid()) {
            // The last argument asks for a date without a time only when the field's kind is Date.
            xlsx.writeDateTime(row, col, dt, kind == FieldKind::Date);
            return;
        }
    } else if (kind == FieldKind::Unknown) {
        // With no declared kind, the variant's own runtime type decides between a number, a date
        // and text.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            xlsx.writeNumber(row, col, v.toDouble());
            return;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            xlsx.writeDateTime(row, col, db::dateTimeFromDb(v), v.typeId() == QMetaType::QDate);
            return;
        default:
            break;
        }
    }
    xlsx.writeText(row, col, v.toString());
}

QString withSuffix(QString path) {
    // The check ignores case, so "a.XLSX" is kept as it is, while "a" becomes "a.xlsx".
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}

} // namespace

void ExcelColName(int n, QString& out) {
    // For two letters, 28 gives 28/26=1 and 28%26=2, so "AB". 52 has remainder 0, so it gives
    // letter(52/26-1)+"Z", which is "AZ". 702 gives letter(26)+"Z", which is "ZZ". Numbers outside
    // 1..702 leave out unchanged.
    if (n >= 1 && n <= 26)
        out = letter(n);
    else if (n > 26 && n <= 702)
        out = n % 26 != 0 ? letter(n / 26) + letter(n % 26) : letter(n / 26 - 1) + QStringLiteral("Z");
}

QString ExcelColName(int n) {
    QString out;
    ExcelColName(n, out);
    return out;
}

QString AskSaveFileName(const QString& defaultName, const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    platform::PrepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(defaultName);
    // A cancelled dialog, or one that returns no file, yields an empty string, which every caller
    // treats as "no export".
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return withSuffix(dialog.selectedFiles().constFirst());
}

namespace {

const char* const kExportGuarded = "dorvaneExportGuarded";

// Every export asks for the export right when it runs, whatever its button showed: a right
// revoked at another desk since the window opened holds at once.
bool MayExport() {
    return MayRun({rightFlagId(QxExport), kNoActionRight});
}

bool writeGridWorkbook(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle);

bool exportGuarded(const QWidget* w) {
    // The nearest widget that has the property decides, so a form marked false inside one marked
    // true is not guarded. With no mark anywhere, the export is not guarded.
    for (; w; w = w->parentWidget()) {
        const QVariant marked = w->property(kExportGuarded);
        if (marked.isValid())
            return marked.toBool();
    }
    return false;
}

} // namespace

void MarkExportGuarded(QWidget* form, bool guarded) {
    form->setProperty(kExportGuarded, guarded);
}

bool ExportGridToExcel(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle) {
    // An empty or closed list returns false before any dialog. The right is asked only when the
    // grid sits on a guarded form.
    if (!model || !model->isOpen() || model->rowCount() == 0 || (exportGuarded(grid) && !MayExport()))
        return false;
    return writeGridWorkbook(model, grid, title, subtitle);
}

namespace {

// The export itself, its right asked already.
bool writeGridWorkbook(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle) {
    const QString path = AskSaveFileName(title.isEmpty() ? QStringLiteral("导出") : title, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return false;

    // The exported columns: shown, of non-zero width and bound to a field, in grid order.
    grid->syncFromView();
    struct Out {
        QString field;
        QString caption;
        FieldKind kind;
    };
    QVector<Out> out;
    for (const auto& c : grid->columns())
        if (c.visible && c.width != 0 && !c.fieldName.trimmed().isEmpty())
            out.push_back({c.fieldName, ColumnTitle(c), model->fieldKind(c.fieldName)});

    bool ok = true;
    {
        platform::XlsxWriter xlsx(path);
        ok = xlsx.isOpen();
        if (ok) {
            xlsx.writeText(0, 0, title);
            xlsx.writeText(1, 0, subtitle);
            for (int i = 0; i < out.size(); ++i)
                xlsx.writeText(2, i, out[i].caption);
            ok = writeRows(model, [&](int row, const RowRecord& r) {
                for (int i = 0; i < out.size(); ++i)
                    writeTyped(xlsx, row, i, r.value(out[i].field), out[i].kind);
            });
            // close() runs even when the rows failed, and a failed close also fails the export.
            ok = xlsx.close() && ok;
        }
    }
    if (!ok) {
        // Deletes whatever part of the workbook was written, so no partial file stays behind.
        QFile::remove(path);
        ShowInfo(QStringLiteral("Excel 文件保存失败!"));
        return false;
    }
    const QString where = QDir::toNativeSeparators(path);
    // The workbook counts as written whether or not a program opens it; only the message differs.
    if (platform::openDocument(path))
        ShowInfo(QStringLiteral("Excel 文件已导出到：\n%1").arg(where));
    else
        ShowInfo(QStringLiteral("Excel 文件已导出到：\n%1\n本机没有能打开此文件的程序。").arg(where));
    return true;
}

} // namespace

bool ExportListIfAllowed(ListModel* model, DataGrid* grid, const QString& title) {
    // Asks for the export right every time, whatever the form's mark, and needs a non-null model.
    if (!model->isOpen() || model->rowCount() == 0 || !MayExport())
        return false;
    return writeGridWorkbook(model, grid, title, QString());
}

bool WriteDatasetToExcel(ListModel* model, DataGrid* grid, const QString& title, const QString& subtitle) {
    if (!model || !model->isOpen() || !MayExport())
        return false;
    const QString path = AskSaveFileName(QStringLiteral("操作日志表"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // Skips the list's first field. The values are placed by position after it, while the captions
    // come from every grid column.
    const QStringList fields = model->fieldNames().mid(1);
    bool ok = true;
    {
        platform::XlsxWriter xlsx(path);
        ok = xlsx.isOpen();
        if (ok) {
            xlsx.writeText(0, 0, title);
            xlsx.writeText(1, 0, subtitle);
            const auto& cols = grid->columns();
            for (int i = 0; i < cols.size(); ++i)
                xlsx.writeText(2, i, ColumnTitle(cols[i]));
            ok = writeRows(model, [&](int row, const RowRecord& r) {
                for (int i = 0; i < fields.size(); ++i)
                    xlsx.writeText(row, i, model->formatValue(fields[i], r.value(fields[i])));
            });
            ok = xlsx.close() && ok;
        }
    }
    if (!ok) {
        QFile::remove(path);
        ShowInfo(QStringLiteral("Excel 文件保存失败!"));
        return false;
    }
    // Unlike writeGridWorkbook, this only reports where the file was saved and does not open it.
    ShowInfo(QStringLiteral("Excel 文件保存成功：\n%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace core
