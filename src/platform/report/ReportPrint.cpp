/*
 * Turns a print request into a printed page, a PDF file or an interactive preview, and provides
 * the two preview widgets. printReport renders the template with its data once, applies the
 * blank-record check, then hands the finished document either to the test hook or to the path its
 * mode selects. In preview mode it builds a ReportPreviewDialog, whose outcome becomes the result.
 * Every modal dialog goes through runWith, so a caller-supplied runner can stand in for exec. The
 * preview dialog owns one high-resolution printer that its preview widget, page set-up and print
 * button share, while PagePreview paints page one of a document scaled into itself.
 */
#include "platform/report/ReportPrint.h"

#include <QDir>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::report {

namespace {
// Process-wide; while it is non-empty, printReport sends every rendered document here instead of
// to a printer, file or preview.
PrintHook g_hook;

// An empty runner falls back to the dialog's own exec; either way the dialog's result code is
// returned.
int runWith(const ModalRunner& runner, QDialog& dialog) {
    return runner ? runner(dialog) : dialog.exec();
}

// The file name offered in the save dialog: the document name, or a generic one when the template
// has none, plus the extension.
QString pdfName(const ReportDocument& doc) {
    return (doc.name.isEmpty() ? QStringLiteral("report") : doc.name) + QStringLiteral(".pdf");
}

} // namespace

void setPrintHook(PrintHook hook) {
    g_hook = std::move(hook);
}

PrintOutcome printReport(const PrintRequest& request) {
    const ReportDocument doc = renderReport(request.tpl, request.data);
    // The check runs only when a message is given; a document in which no field reference produced
    // non-blank text is refused before the hook or any printer sees it.
    if (!request.nothingPrintedMessage.isEmpty() && doc.filledFields == 0) {
        if (request.notify)
            request.notify(request.nothingPrintedMessage);
        return PrintOutcome::Cancelled;
    }
    // The hook takes precedence over every mode, Preview included, so tests get the laid-out
    // document without any dialog.
    if (g_hook)
        return g_hook(doc, request.mode);
    switch (request.mode) {
    case PrintMode::Pdf:
        // A path writePdf cannot write makes it fail, and that failure is reported as Cancelled.
        return writePdf(doc, request.pdfPath) ? PrintOutcome::Exported : PrintOutcome::Cancelled;
    case PrintMode::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        // Anything but Accepted from the print dialog, including a runner that returns some other
        // code, cancels without printing.
        if (runWith(request.runModal, dialog) != QDialog::Accepted)
            return PrintOutcome::Cancelled;
        return printDocument(doc, printer) ? PrintOutcome::Printed : PrintOutcome::Cancelled;
    }
    case PrintMode::DefaultPrinter: {
        QPrinter printer(QPrinter::HighResolution);
        return printDocument(doc, printer) ? PrintOutcome::Printed : PrintOutcome::Cancelled;
    }
    // Preview leaves the switch and reaches the shared code below.
    case PrintMode::Preview:
        break;
    }
    ReportPreviewDialog preview(doc, request.runModal, nullptr, request.notify);
    runWith(request.runModal, preview);
    // Cancelled unless the operator printed or saved a PDF from inside the preview.
    return preview.outcome();
}

ReportPreviewDialog::ReportPreviewDialog(ReportDocument doc, ModalRunner runModal, QWidget* parent, Notifier notify)
    : QDialog(parent), doc_(std::move(doc)), runModal_(std::move(runModal)), notify_(std::move(notify)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(QStringLiteral("打印预览") + (doc_.name.isEmpty() ? QString() : QStringLiteral(" - ") + doc_.name));
    resize(900, 720);
    // Full page, zero margins and the document's own page size, so the preview pages use the same
    // page mapping that printDocument sets up.
    printer_->setFullPage(true);
    printer_->setPageLayout(QPageLayout(QPageSize(doc_.pageSize, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));

    auto* bar = new QToolBar(this);
    auto add = [&](const QString& name, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    QToolButton* zoomIn = add(QStringLiteral("TbZoomIn"), QStringLiteral("放大"));
    QToolButton* zoomOut = add(QStringLiteral("TbZoomOut"), QStringLiteral("缩小"));
    QToolButton* fitWidth = add(QStringLiteral("TbFitWidth"), QStringLiteral("页宽"));
    QToolButton* fitPage = add(QStringLiteral("TbFitPage"), QStringLiteral("整页"));
    QToolButton* prior = add(QStringLiteral("TbPrior"), QStringLiteral("上一页"));
    QToolButton* next = add(QStringLiteral("TbNext"), QStringLiteral("下一页"));
    QToolButton* setup = add(QStringLiteral("TbSetup"), QStringLiteral("页面设置"));
    QToolButton* print = add(QStringLiteral("TbPrint"), QStringLiteral("打印"));
    QToolButton* pdf = add(QStringLiteral("TbPdf"), QStringLiteral("保存PDF"));
    QToolButton* close = add(QStringLiteral("TbClose"), QStringLiteral("关闭"));
    pageLabel_ = new QLabel(bar);
    bar->addWidget(pageLabel_);

    preview = new QPrintPreviewWidget(printer_.get(), this);
    preview->setObjectName(QStringLiteral("preview"));
    // The preview widget asks for pages whenever it lays itself out again, for example after page
    // set-up; each time, the whole document is painted onto its printer through paintPages.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        paintPages(painter, doc_, *printer);
    });
    // Shows the current page and the page count; it runs on every preview change and also right
    // after stepping pages.
    auto updatePage = [this] {
        pageLabel_->setText(QStringLiteral("  第 %1 / %2 页").arg(preview->currentPage()).arg(preview->pageCount()));
    };
    connect(preview, &QPrintPreviewWidget::previewChanged, this, updatePage);
    connect(zoomIn, &QToolButton::clicked, preview, [this] { preview->zoomIn(); });
    connect(zoomOut, &QToolButton::clicked, preview, [this] { preview->zoomOut(); });
    connect(fitWidth, &QToolButton::clicked, preview, &QPrintPreviewWidget::fitToWidth);
    connect(fitPage, &QToolButton::clicked, preview, &QPrintPreviewWidget::fitInView);
    connect(prior, &QToolButton::clicked, this, [this, updatePage] {
        preview->setCurrentPage(preview->currentPage() - 1);
        updatePage();
    });
    connect(next, &QToolButton::clicked, this, [this, updatePage] {
        preview->setCurrentPage(preview->currentPage() + 1);
        updatePage();
    });
    // Page set-up edits the shared printer, and the preview is repainted with it only when the
    // dialog is accepted.
    connect(setup, &QToolButton::clicked, this, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        if (this->runModal(dialog) == QDialog::Accepted)
            preview->updatePreview();
    });
    connect(print, &QToolButton::clicked, this, &ReportPreviewDialog::printClick);
    connect(pdf, &QToolButton::clicked, this, &ReportPreviewDialog::pdfClick);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(preview, 1);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

// Routes nested dialogs through the same runner as the preview itself, so a test driver sees them
// too.
int ReportPreviewDialog::runModal(QDialog& dialog) {
    return runWith(runModal_, dialog);
}

void ReportPreviewDialog::printClick() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // If printing fails, the dialog stays open; only a completed print records Printed and closes
    // it.
    if (printDocument(doc_, *printer_)) {
        outcome_ = PrintOutcome::Printed;
        accept();
    }
}

void ReportPreviewDialog::pdfClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    platform::PrepareFileDialog(dialog);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(pdfName(doc_));
    // A cancelled dialog or an empty selection leaves the preview open with nothing written.
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const bool written = writePdf(doc_, path);
    // The operator is told the result either way, with the path in native separators; only success
    // closes the preview, so a failed save can be tried again.
    if (notify_)
        notify_((written ? QStringLiteral("PDF 文件已保存到：\n%1") : QStringLiteral("PDF 文件保存失败：\n%1"))
                    .arg(QDir::toNativeSeparators(path)));
    if (written) {
        outcome_ = PrintOutcome::Exported;
        accept();
    }
}

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PagePreview"));
    // The gray background shows around the white page that paintEvent fills.
    setMinimumSize(240, 320);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
}

void PagePreview::setDocument(ReportDocument doc) {
    doc_ = std::move(doc);
    update();
}

void PagePreview::paintEvent(QPaintEvent*) {
    // A page size without a positive width and height paints nothing, which keeps the scale below
    // from dividing by zero or flipping the page.
    if (doc_.pageSize.width() <= 0 || doc_.pageSize.height() <= 0)
        return;
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    // Fits the page inside an 8-pixel border and keeps its proportions: in a 256×337 widget the
    // area is 240×321, and a 210×297 mm page gets scale min(1.143, 1.081) = 1.081. It is drawn
    // about 227×321 pixels, centred horizontally at left 14.5 and held at the top.
    const double scale = std::min(area.width() / doc_.pageSize.width(), area.height() / doc_.pageSize.height());
    const QSizeF size(doc_.pageSize.width() * scale, doc_.pageSize.height() * scale);
    const QRectF page(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height());
    painter.fillRect(page, Qt::white);
    // Only page 0 is shown; paintPage takes its millimetre-to-pixel factor from the width of this
    // rectangle alone.
    paintPage(painter, doc_, 0, page);
}

} // namespace platform::report
