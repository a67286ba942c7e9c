#pragma once

#include "platform/report/ReportPrint.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace core {

// Printing a document records the print on it (print count, first printer and time, printed
// bit where the record has one, log rows) and prints its layout through the report engine.
// The print is recorded only when it was printed or saved, never when the operator cancelled.

// How one kind of document prints: its template in the Report folder (the built-in layout of
// the record's fields when none is given or the file is missing), the text that names it in the
// log, and the data it is fed with (the record's own row when none is given).
struct PrintLayout {
    QString templateFile;
    QString moduleText;
    std::function<platform::report::ReportData(const QVariant& key)> data;
    // Page height from ReportSet (GetReportGao) rather than the template's own.
    bool heightFromReportSet = false;
};

// What printing one kind of record records on it, registered by the subsystem that owns the
// table: the key column the record is found by, the column of the document number the title
// and the log name (the rental-family table; a PrintDanju kind is named by its key), the printed
// bit where the record has one, and the rows recorded together with the printed one (every row
// sharing `groupColumn` with it; only the printed row when empty).
// Every such record counts its prints in PrintNum and keeps its first PrintMan and PrintDate.
struct PrintKind {
    QString name; // as the print's title names it ("车辆信息单")
    QString table;
    QString keyColumn;
    bool integerKey = false;
    QString numberColumn;
    QString printedBitsColumn;
    qint64 printedBit = 1;
    QString groupColumn;
    // A table holding several kinds of record numbered independently: the kind's column and
    // value, so a number names only the record of this kind (empty column: the key alone).
    QString kindColumn = {};
    QVariant kindValue = {};
    // Run after the print was recorded, e.g. a change-log row; its failure must not stop the print.
    std::function<void(const QVariant& key, const QString& module, const QDateTime& now)> afterPrint = {};
    // Counts the print on the record in place of the generic statement, for a table whose rows
    // are written by their own code.
    std::function<void(const QVariant& key, const QDateTime& now)> record = {};
};

// The table of the rental-family documents (PrintFixDanju) and the PrintDanju kinds.
void RegisterFixDanjuDocument(PrintKind document);
void RegisterDanjuKind(int kind, PrintKind printKind);

// Layouts of the PrintFixDanjuKind kinds (rental family, CarRepInfo) and the PrintDanjuKind kinds.
void RegisterFixDanjuLayout(int kind, PrintLayout layout);
void RegisterDanjuLayout(int kind, PrintLayout layout);

// The kinds registered so far, each with the template it prints with (empty: the built-in
// layout of the record's fields). A rental-family kind counts once its layout is registered.
QMap<int, QString> RegisteredFixDanjuTemplates();
QMap<int, QString> RegisteredDanjuTemplates();

// Prints a rental-family document of CarRepInfo in a layout kind (0 rental contract ... 31
// deposit-to-rent transfer). Returns whether it was printed and recorded. Database errors are
// written to the error file and shown. PrintMode::Pdf writes the file `pdfPath`.
bool PrintFixDanju(qint64 fixNum, int kind,
                   platform::report::PrintMode mode = platform::report::PrintMode::Preview,
                   const QString& pdfPath = {});
// Prints another printable record (0 vehicle by plate, 3-9 vehicle event by number, 10-11
// customer ledger, 12 work plan, 13 overtime or leave, 14-15 ledger row, 16 transfer, 17 invoice).
bool PrintDanju(const QString& key, int kind,
                platform::report::PrintMode mode = platform::report::PrintMode::Preview,
                const QString& pdfPath = {});

// A template's page height in the engine's unit (ten-thousandths of a centimetre): the whole
// centimetres of ReportSet.ReportGao times 10000, or 93200 without a row or with 0.
int GetReportGao(const QString& reportName);

// The data folder's Report folder (created when missing), and a template in it.
QString ReportFolder();
QString ReportPath(const QString& fileName);
// Copies the templates shipped with the program (":/reports") into the Report folder when missing.
void InstallShippedReports();
// A template of the Report folder; the engine's message is shown when it cannot be loaded.
std::optional<platform::report::ReportTemplate> LoadReportTemplate(const QString& fileName);

// The program's modal routine, for the report engine's dialogs.
platform::report::ModalRunner ReportModalRunner();
// The program's information box, for what the print preview tells the operator.
platform::report::Notifier ReportNotifier();

// The data of a printed record: every column of one row.
platform::report::ReportData RecordReportData(const QString& sql, const QVariantList& params);

// The layout used when a kind has no template: a title and the record's non-empty fields.
platform::report::ReportTemplate DefaultRecordTemplate(const QString& title);

} // namespace core
