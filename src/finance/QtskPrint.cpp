/*
 * Prints one income or expense document and records the print. PrintQtskDocument reads the print
 * data, picks the template by InOutType, adjusts its height with ApplyReportHeight and prints on
 * the default printer. Only after a print that was not cancelled does it record the print and
 * write the log row. A failing height lookup is logged and only skips the adjustment.
 */
#include "finance/QtskPrint.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Error.h"
#include "finance/QtskDocument.h"
#include "finance/QtskKinds.h"
#include "platform/report/ReportPrint.h"

namespace finance {

namespace {

// Pages higher than this (0.001 mm) take the height set for their template.
constexpr int kA4HeightUnits = 296999;

void printFailed() {
    core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("打印出现错误，请检查原因！"), ui::Icon::Information);
}

} // namespace

void ApplyReportHeight(platform::report::ReportTemplate& tpl, int heightUnits) {
    const int page = tpl.pageHeightUnits();
    if (page > kA4HeightUnits && heightUnits > 0) {
        QMarginsF m = tpl.margins;
        // For example, page 297500 with set height 250000 adds (297500 − 250000) / 1000 = 47.5 to
        // the bottom margin.
        m.setBottom(m.bottom() + (page - heightUnits) / 1000.0);
        tpl.margins = m;
    }
}

bool PrintQtskDocument(qint64 id) {
    auto& dm = *core::DM_data;
    std::optional<platform::report::ReportData> data;
    try {
        data = QtskPrintData(dm.conn(), id);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("QtskPrint"), QStringLiteral("PrintQtskDocument"), QString::number(id));
    }
    if (!data) {
        printFailed();
        return false;
    }
    const QtskKindInfo& info = qtskKind(data->field(QStringLiteral("InOutType")).toInt());
    const QString caption = info.captionText();
    const QString number = data->field(QStringLiteral("Skcode")).toString();
    const QString templateName = QString::fromUtf16(info.templateName);
    core::InstallShippedReports();
    auto tpl = core::LoadReportTemplate(templateName);
    // Without a template nothing prints, and no message is shown here.
    if (!tpl)
        return false;
    try {
        ApplyReportHeight(*tpl, core::GetReportGao(templateName));
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("QtskPrint"), QStringLiteral("GetReportGao"), templateName);
    }
    platform::report::PrintRequest request;
    request.tpl = *tpl;
    request.data = *data;
    request.mode = platform::report::PrintMode::DefaultPrinter;
    request.runModal = core::ReportModalRunner();
    request.notify = core::ReportNotifier();
    // A cancelled print records nothing, so the printed bit and count stay unchanged.
    if (platform::report::printReport(request) == platform::report::PrintOutcome::Cancelled)
        return false;
    try {
        RecordQtskPrint(dm.conn(), id, dm.LoginUserID, core::GetServerDateTime());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("QtskPrint"), QStringLiteral("RecordQtskPrint"), number);
        // A document that printed but was not recorded returns false and writes no log row.
        return false;
    }
    core::write_sys_log(dm.LoginUserID, caption, QStringLiteral("打印") + caption + QStringLiteral("单号：") + number);
    return true;
}

} // namespace finance
