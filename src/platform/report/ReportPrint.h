#pragma once

#include "platform/report/ReportRenderer.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace platform::report {

// How a print ended: printed on a printer, saved as a PDF file, or cancelled.
enum class PrintOutcome { Cancelled, Printed, Exported };

enum class PrintMode {
    Preview,    // the preview, from which the operator prints or saves a PDF
    Printer,    // the print dialog, then the printer
    Pdf,        // straight into the file given
    DefaultPrinter, // straight to the default printer, without preview or print dialog
};

// Runs a dialog modally (the program passes its own routine so tests can drive dialogs).
using ModalRunner = std::function<int(QDialog&)>;
// Tells the operator something (the program passes its message routine; nothing when empty).
using Notifier = std::function<void(const QString& text)>;

struct PrintRequest {
    ReportTemplate tpl;
    ReportData data;
    PrintMode mode = PrintMode::Preview;
    QString pdfPath;           // PrintMode::Pdf
    ModalRunner runModal;      // QDialog::exec when empty
    Notifier notify;           // the preview says where it saved a PDF
    // A record's print: when no field of the data reached the page, this is told instead and
    // nothing is printed (a blank form must not pass for the document).
    QString nothingPrintedMessage;
};

// Lays the report out and prints it as the request asks. With a print hook set, the hook gets
// the laid-out document instead and says how the print ended. A record's print that shows none
// of its data ends Cancelled.
PrintOutcome printReport(const PrintRequest& request);

// Test seam: sees every document that would be printed (an empty hook restores printing).
using PrintHook = std::function<PrintOutcome(const ReportDocument& doc, PrintMode mode)>;
void setPrintHook(PrintHook hook);

// The print preview: zoom, pages, page set-up, print, save as PDF (telling where, or that it
// failed), close.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(ReportDocument doc, ModalRunner runModal, QWidget* parent = nullptr, Notifier notify = {});
    ~ReportPreviewDialog() override;

    PrintOutcome outcome() const { return outcome_; }
    void printClick();
    void pdfClick();

    QPrintPreviewWidget* preview = nullptr;

private:
    int runModal(QDialog& dialog);

    ReportDocument doc_;
    ModalRunner runModal_;
    Notifier notify_;
    std::unique_ptr<QPrinter> printer_;
    PrintOutcome outcome_ = PrintOutcome::Cancelled;
    QLabel* pageLabel_ = nullptr;
};

// A preview widget that paints the first page of a document, scaled to fit (the designer).
class PagePreview : public QWidget {
    Q_OBJECT
public:
    explicit PagePreview(QWidget* parent = nullptr);
    void setDocument(ReportDocument doc);
    const ReportDocument& document() const { return doc_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReportDocument doc_;
};

} // namespace platform::report
