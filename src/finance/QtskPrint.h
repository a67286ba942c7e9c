#pragma once

#include <QtGlobal>

namespace platform::report {
class ReportTemplate;
}

namespace finance {

// The page height rule of the document sheets: a template whose page is A4 high or higher
// prints on the height set for it (ReportSet, `heightUnits` in the engine's unit) by growing
// its bottom margin by the difference; other templates, or no height, leave it unchanged.
void ApplyReportHeight(platform::report::ReportTemplate& tpl, int heightUnits);

// Prints an income or expense document from its stored row, in its kind's template, on the
// default printer, and records the print (printed bit, printer, count, time, log row "打印" +
// caption + "单号：" + number). A document whose values cannot be read shows
// "打印出现错误，请检查原因！" and prints nothing. True when it was printed.
bool PrintQtskDocument(qint64 id);

} // namespace finance
