/*
 * Tests the report module. A JSON template of bands (title, column header, detail, summary, page
 * footer) loads, saves and round-trips. renderReport flows the rows of ReportData over pages and
 * fills placeholders such as [field|format], [#Row], [#Sum:field], [#Page] and [#Pages]. Amounts
 * are rounded halves to even on their decimal text. printReport writes a PDF or hands the rendered
 * document to a print hook, and the preview dialog tells where it saved its PDF or why it could
 * not.
 */
#include "db/Money.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace platform::report;

namespace {

// A list-like template: title, column header, one detail line per row, summary, page footer.
const char* const kTemplate = R"({
  "format": "dorvane-report", "version": 1, "name": "收款明细",
  "page": { "width": 210, "height": 100, "margins": [10, 10, 10, 10] },
  "font": { "size": 10 },
  "bands": [
    { "type": "title", "height": 12, "items": [
      { "type": "text", "x": 0, "y": 0, "w": 190, "h": 10, "text": "收款明细 [DanJucode]", "align": "center",
        "font": { "size": 14, "bold": true } } ] },
    { "type": "columnHeader", "height": 6, "items": [
      { "type": "text", "x": 0, "y": 0, "w": 20, "h": 6, "text": "序号" },
      { "type": "text", "x": 20, "y": 0, "w": 60, "h": 6, "text": "日期" },
      { "type": "line", "x": 0, "y": 6, "w": 190, "h": 0 } ] },
    { "type": "detail", "height": 10, "items": [
      { "type": "text", "x": 0, "y": 0, "w": 20, "h": 6, "text": "[#Row]" },
      { "type": "text", "x": 20, "y": 0, "w": 60, "h": 6, "text": "[SyDate|yyyy-MM-dd]" },
      { "type": "text", "x": 80, "y": 0, "w": 40, "h": 6, "text": "[SyMoney|#0.00]", "align": "right" } ] },
    { "type": "summary", "height": 8, "items": [
      { "type": "text", "x": 0, "y": 0, "w": 120, "h": 6, "text": "合计 [#Sum:SyMoney]", "align": "right" } ] },
    { "type": "pageFooter", "height": 6, "items": [
      { "type": "text", "x": 0, "y": 0, "w": 190, "h": 6, "text": "第[#Page]页/共[#Pages]页" } ] }
  ] })";

// One header field for the title and `rows` detail rows; row i gets day i+1 of January 2024,
// zero-padded, and an amount of 10.125 times i+1, so twelve rows sum to 10.125 × 78 = 789.75.
ReportData sampleData(int rows) {
    ReportData data;
    data.setField(u"DanJucode"_s, u"SK-0001"_s);
    for (int i = 0; i < rows; ++i)
        data.addRow({{u"SyDate"_s, u"2024-01-%1 09:30:00"_s.arg(i + 1, 2, 10, QLatin1Char('0'))},
                     {u"SyMoney"_s, 10.125 * (i + 1)}});
    return data;
}

TEST(ReportTemplate, JsonRoundTripsAndRejectsOtherFiles) {
    const auto tpl = ReportTemplate::fromJson(QByteArray(kTemplate));
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name, u"收款明细"_s);
    EXPECT_EQ(tpl->bands.size(), 5);
    // Heights are counted in thousandths of the page unit: a height of 100 becomes 100000.
    EXPECT_EQ(tpl->pageHeightUnits(), 100000);
    const auto again = ReportTemplate::fromJson(tpl->toJson());
    ASSERT_TRUE(again);
    // The JSON text is compared, so the second parse must write back exactly what the first one
    // wrote.
    EXPECT_EQ(again->toJson(), tpl->toJson());

    QString error;
    // Refused in turn: an object of another format, text that is not JSON, and the right format
    // with an unknown band type.
    EXPECT_FALSE(ReportTemplate::fromJson("{\"format\": \"other\"}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReportTemplate::fromJson("not json", &error));
    EXPECT_FALSE(ReportTemplate::fromJson(R"({"format":"dorvane-report","bands":[{"type":"nonsense"}]})", &error));

    ReportTemplate t = *tpl;
    // Setting units scales back: 93200 thousandths is a page height of 93.2.
    t.setPageHeightUnits(93200);
    EXPECT_DOUBLE_EQ(t.pageSize.height(), 93.2);
    EXPECT_EQ(t.pageHeightUnits(), 93200);
}

TEST(ReportRender, DetailRowsFlowOverPagesWithHeadersAndTotals) {
    const auto tpl = ReportTemplate::fromJson(QByteArray(kTemplate));
    ASSERT_TRUE(tpl);
    // Room per page: 100 - 10 - 10 - 6 (footer) = 74 mm; the first page holds title and header.
    const ReportDocument doc = renderReport(*tpl, sampleData(12));
    ASSERT_EQ(doc.pages.size(), 3);
    const QStringList first = doc.pageTexts(0);
    // The title's [DanJucode] is replaced by the header field, and the title is the first text on
    // the page.
    EXPECT_EQ(first.front(), u"收款明细 SK-0001"_s);
    EXPECT_TRUE(first.contains(u"第1页/共3页"_s));
    EXPECT_TRUE(first.contains(u"2024-01-01"_s));
    // 10.125 has a 2 before its final 5, and 2 is even, so it stays 10.12.
    EXPECT_TRUE(first.contains(u"10.12"_s)); // halves to even
    // Every page repeats the column header; the last one carries the summary.
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(doc.pageTexts(p).contains(u"序号"_s)) << p;
    const QStringList last = doc.pageTexts(2);
    // "12" is the [#Row] number of the last row.
    EXPECT_TRUE(last.contains(u"12"_s));
    EXPECT_TRUE(last.contains(u"合计 789.75"_s));
    EXPECT_TRUE(last.contains(u"第3页/共3页"_s));
    int rows = 0;
    // Counting the formatted dates over all pages checks that no row is lost or printed twice at a
    // page break.
    for (const auto& t : doc.allTexts())
        if (t.startsWith(u"2024-01-"_s))
            ++rows;
    EXPECT_EQ(rows, 12);
}

TEST(ReportRender, ValueFormats) {
    // In the format, "nn" stands for minutes, as the expected 14:05 shows.
    EXPECT_EQ(formatReportValue(u"2024-03-06 14:05:09"_s, u"yyyy-MM-dd hh:nn"_s), u"2024-03-06 14:05"_s);
    // Without a format, a date-time prints as a date when its time is midnight and with hours and
    // minutes otherwise.
    EXPECT_EQ(formatReportValue(QDateTime(QDate(2024, 3, 6), QTime(0, 0)), QString()), u"2024-03-06"_s);
    EXPECT_EQ(formatReportValue(QDateTime(QDate(2024, 3, 6), QTime(8, 1)), QString()), u"2024-03-06 08:01"_s);
    // Text holding a number is formatted as that number, halves to even: 12.345 gives 12.34, and
    // 2.5 with no decimals gives 2.
    EXPECT_EQ(formatReportValue(u"12.345"_s, u"#0.00"_s), u"12.34"_s);
    EXPECT_EQ(formatReportValue(2.5, u"0"_s), u"2"_s);
    // No value gives empty text, and text that is no number passes through unchanged.
    EXPECT_EQ(formatReportValue(QVariant(), u"#0.00"_s), QString());
    EXPECT_EQ(formatReportValue(u"abc"_s, QString()), u"abc"_s);
}

// Amounts as the database hands them over (doubles just under a half, text, Money) print as the
// grids show them: the stored decimal, halves to even.
TEST(ReportRender, HalfCentAmountsRoundLikeTheGrid) {
    // Each case holds a value and its expected text with two decimals and with none.
    struct Case { QVariant value; const char16_t* two; const char16_t* whole; };
    // As doubles, 2.675 and 1.035 lie just below the half, yet they print as 2.68 and 1.04 because
    // the digit before the 5 is odd; 99999999999.995 rounds up into a twelfth whole digit.
    const Case cases[] = {
        {1.015, u"1.02", u"1"},          {2.675, u"2.68", u"3"},        {1.035, u"1.04", u"1"},
        {-1.015, u"-1.02", u"-1"},       {1.005, u"1.00", u"1"},        {0.125, u"0.12", u"0"},
        {0.5, u"0.50", u"0"},            {1.5, u"1.50", u"2"},          {u"10.045"_s, u"10.04", u"10"},
        {QVariant::fromValue(Money::fromRaw(10150)), u"1.02", u"1"}, {99999999999.995, u"100000000000.00", u"100000000000"},
    };
    ReportData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(formatReportValue(c.value, u"#0.00"_s), QString::fromUtf16(c.two));
        EXPECT_EQ(formatReportValue(c.value, u"0"_s), QString::fromUtf16(c.whole));
    }
    // Sums add the stored amounts exactly: 1 + 0.015 = 1.015, shown as 1.02.
    for (const double v : {1.0, 0.015})
        data.addRow({{u"Amount"_s, v}});
    ReportTemplate tpl;
    ReportBand summary;
    summary.type = ReportBand::Type::Summary;
    ReportItem total;
    total.rect = QRectF(0, 0, 50, 6);
    total.text = u"[#Sum:Amount]"_s;
    summary.items << total;
    tpl.bands << summary;
    // The whole render yields exactly one text: the summary's sum, with no detail band in the
    // template.
    EXPECT_EQ(renderReport(tpl, data).allTexts(), QStringList{u"1.02"_s});
}

TEST(ReportPrint, PdfOutputAndThePrintHook) {
    QTemporaryDir dir;
    const auto tpl = ReportTemplate::fromJson(QByteArray(kTemplate));
    ASSERT_TRUE(tpl);
    PrintRequest request;
    request.tpl = *tpl;
    request.data = sampleData(3);
    request.mode = PrintMode::Pdf;
    request.pdfPath = dir.filePath(u"out.pdf"_s);
    // PDF mode writes the rendered pages to pdfPath and reports Exported.
    EXPECT_EQ(printReport(request), PrintOutcome::Exported);
    QFile pdf(request.pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes %PDF.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 500);

    // The hook sees what would be printed and decides how the print ends.
    QStringList seen;
    // With a hook set, printReport gives it the rendered document and the mode, then returns
    // whatever outcome the hook chooses.
    setPrintHook([&](const ReportDocument& doc, PrintMode mode) {
        EXPECT_EQ(mode, PrintMode::Preview);
        seen = doc.allTexts();
        return PrintOutcome::Cancelled;
    });
    request.mode = PrintMode::Preview;
    EXPECT_EQ(printReport(request), PrintOutcome::Cancelled);
    // Cleared so that printReport calls in later tests do not reach this hook.
    setPrintHook({});
    EXPECT_TRUE(seen.contains(u"收款明细 SK-0001"_s));
}

TEST(ReportPrint, ThePreviewSaysWhereItSavedThePdf) {
    QTemporaryDir dir;
    const auto tpl = ReportTemplate::fromJson(QByteArray(kTemplate));
    ASSERT_TRUE(tpl);
    const QString saved = dir.filePath(u"收款明细.pdf"_s);
    const auto preview = [&](const QString& path, QStringList& told) {
        // Instead of waiting for a user, the second argument receives the save dialog, selects
        // path in it and returns Accepted; the fourth collects each message the preview would
        // show.
        auto dialog = std::make_unique<ReportPreviewDialog>(
            renderReport(*tpl, sampleData(2)),
            [path](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(path);
                return int(QDialog::Accepted);
            },
            nullptr, [&told](const QString& text) { told << text; });
        // pdfClick acts as a press of the PDF button, and outcome() then tells how the preview
        // ended.
        dialog->pdfClick();
        return dialog->outcome();
    };
    QStringList told;
    EXPECT_EQ(preview(saved, told), PrintOutcome::Exported);
    // The message shows the path with the platform's native separators.
    EXPECT_EQ(told, QStringList{u"PDF 文件已保存到：\n"_s + QDir::toNativeSeparators(saved)});
    EXPECT_TRUE(QFile::exists(saved));
    told.clear();
    // The folder does not exist, so saving fails: the preview ends Cancelled and gives one failure
    // message naming the file.
    EXPECT_EQ(preview(u"/nonexistent-dir/x.pdf"_s, told), PrintOutcome::Cancelled);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(u"PDF 文件保存失败：\n"_s)) << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(u"x.pdf"_s));
}

TEST(ReportTemplate, EmptyFileIsABlankTemplateAndSaveLoadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"新报表.rmf"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty file loads as a blank template with no bands, not as an error.
    auto blank = ReportTemplate::load(path);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->bands.isEmpty());
    blank->pageSize = QSizeF(210, 150);
    ASSERT_TRUE(blank->save(path));
    const auto back = ReportTemplate::load(path);
    ASSERT_TRUE(back);
    // The saved height 150 reads back as 150000 units.
    EXPECT_EQ(back->pageHeightUnits(), 150000);
    // A file that does not exist, unlike an empty one, gives no template.
    EXPECT_FALSE(ReportTemplate::load(dir.filePath(u"missing.rmf"_s)));
}

} // namespace
