/*
 * Tests the print path for documents. Rentals are printed by kind through PrintFixDanju and other
 * records by key through PrintDanju; report heights come from ReportSet, and TFrmRepEdit edits the
 * templates. The fixture logs in operator 1001 and empties the report folder. It installs a print
 * hook that keeps each document's texts, counts the calls and writes a numbered PDF whenever the
 * scripted outcome is Printed. Each test then reads the database to see whether a print was
 * recorded: print count, printer, date, flag bits, change rows and log rows. TearDown removes the
 * hook before the base class tears down.
 */
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/print/UntRepEdit.h"
#include "db/DateTimeText.h"
#include "platform/report/ReportDesigner.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace core;
using platform::report::PrintMode;
using platform::report::PrintOutcome;
using platform::report::ReportDocument;
using testsupport::ScriptedUi;

namespace {

class PrintDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"1001"_s, u"张三"_s, 1);
        addOperator(u"1002"_s, u"李四"_s, 1);
        loginAs(u"1001"_s, u"张三"_s);
        // Emptying the folder keeps templates written by one test (坏.rmf, 空白.rmf) out of another
        // test's ReportSet rows and file counts.
        QDir(ReportFolder()).removeRecursively();
        // The hook stands in for the printer dialog. Returning `outcome` lets a test act out a
        // cancelled print, while `printed` and `prints` show what reached the printer.
        platform::report::setPrintHook([this](const ReportDocument& doc, PrintMode) {
            printed << doc.allTexts();
            ++prints;
            if (outcome == PrintOutcome::Printed) {
                // Files are numbered by the running count, so the first print of a test writes
                // print1.pdf, which the first test reads back.
                EXPECT_TRUE(platform::report::writePdf(doc, pdf.filePath(u"print%1.pdf"_s.arg(prints))));
            }
            return outcome;
        });
    }
    void TearDown() override {
        // An empty hook restores the default print path. PdfModeWritesTheFileAndRecordsThePrint
        // clears it itself to reach the real PDF writer.
        platform::report::setPrintHook({});
        AppDbTest::TearDown();
    }

    // Inserts one rental with DanjuFlags 8 and returns its FixNum. The FixNum is looked up by
    // CarCode, so each call needs a code of its own.
    qint64 addRental(const QString& code) {
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, UserName, CarCPH, DanjuFlags) "
             "VALUES (?, 0, '2024-03-05 10:00:00', '王五', '粤B12345', 8)"_s,
             {code});
        return scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {code}).toLongLong();
    }

    // Holds every PDF the hook writes, under names print1.pdf, print2.pdf and so on.
    QTemporaryDir pdf;
    QStringList printed;
    int prints = 0;
    // Printed by default; tests set Cancelled to make the hook report a refused print.
    PrintOutcome outcome = PrintOutcome::Printed;
};

// Two operators print the same rental an hour apart. Both prints are counted, but PrintMan and
// PrintDate keep the first printer and the first time.
TEST_F(PrintDbTest, PrintingARentalTwiceCountsAndKeepsTheFirstPrinter) {
    const qint64 fix = addRental(u"ZL20240305-0001"_s);
    const QDateTime first(QDate(2024, 3, 5), QTime(11, 0));
    // A fixed clock makes the stored print date exact. The second print at 12:00 must leave the
    // 11:00 date in place.
    db::Connection::setFixedClock(first);
    EXPECT_TRUE(PrintFixDanju(fix, 0));
    loginAs(u"1002"_s, u"李四"_s);
    db::Connection::setFixedClock(first.addSecs(3600));
    EXPECT_TRUE(PrintFixDanju(fix, 0));

    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT PrintMan FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toString(), u"1001"_s);
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT PrintDate FROM CarRepInfo WHERE FixNum = ?"_s, {fix})), first);
    // The starting flags 8 gain the bit of value 1: 8 | 1 = 9.
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toInt(), 9);
    // Each print writes its own change row with a note starting 打印 and a machine name, so two
    // prints make two rows.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo_Change WHERE FixNum = ? AND SFlag = 0 AND Notes LIKE '打印%' "
                     "AND PcName IS NOT NULL"_s,
                     {fix})
                  .toInt(),
              2);
    // The log remark carries the rental's code, one row per print.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '打印单号:ZL20240305-0001'"_s).toInt(), 2);
    // What was printed: the document's layout with its data, as PDF.
    EXPECT_TRUE(printed.contains(u"ZL20240305-0001"_s));
    EXPECT_TRUE(printed.contains(u"王五"_s));
    QFile file(pdf.filePath(u"print1.pdf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every PDF file starts with the bytes %PDF.
    EXPECT_TRUE(file.read(4) == "%PDF");
}

// The hook runs once, but a Cancelled outcome leaves the count NULL, the flags at 8 and no change
// or log rows.
TEST_F(PrintDbTest, ACancelledPrintIsNotRecorded) {
    const qint64 fix = addRental(u"ZL-C"_s);
    outcome = PrintOutcome::Cancelled;
    EXPECT_FALSE(PrintFixDanju(fix, 1));
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).isNull());
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toInt(), 8);
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '打印%'"_s).toInt(), 0);
    // An unknown document prints nothing.
    outcome = PrintOutcome::Printed;
    // FixNum + 100 names no rental. The call returns false before reaching the hook, so `prints`
    // stays 1.
    EXPECT_FALSE(PrintFixDanju(fix + 100, 0));
    EXPECT_EQ(prints, 1);
}

// The print is dated by the server; without its clock the print is not recorded at all.
TEST_F(PrintDbTest, APrintIsNotRecordedWhenTheServerTimeCannotBeRead) {
    const qint64 fix = addRental(u"ZL-N"_s);
    // An invalid QDateTime as the fixed clock makes the server time unreadable. The print stops
    // with an error box and nothing is written.
    db::Connection::setFixedClock(QDateTime());
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, u"获取系统时间错误！"_s);
    EXPECT_FALSE(PrintFixDanju(fix, 0));
    EXPECT_TRUE(scalar(u"SELECT PrintDate FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).isNull());
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).isNull());
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toInt(), 8);
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
}

// A JSON template with the placeholders [CarCode] and [Extra] is written and registered for kind
// 7. Its data function adds the Extra field to the record's own fields.
TEST_F(PrintDbTest, ARegisteredLayoutPrintsFromItsTemplate) {
    const qint64 fix = addRental(u"ZL-T"_s);
    QFile tpl(ReportPath(u"租赁成本单.rmf"_s));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(R"({"format":"dorvane-report","name":"租赁成本单","page":{"width":210,"height":140},
      "bands":[{"type":"title","height":10,"items":[{"type":"text","x":0,"y":0,"w":100,"h":8,
      "text":"成本单 [CarCode] [Extra]"}]}]})");
    tpl.close();
    // The registration gives the template file, a caption and a data function. The caption returns
    // in the change note as 打印租赁成本 and as the log's c_menu.
    RegisterFixDanjuLayout(7, {u"租赁成本单.rmf"_s, u"租赁成本"_s, [](const QVariant& key) {
                                   auto data = RecordReportData(u"SELECT * FROM CarRepInfo WHERE FixNum = ?"_s, {key});
                                   data.setField(u"Extra"_s, u"附加"_s);
                                   return data;
                               }});
    EXPECT_TRUE(PrintFixDanju(fix, 7));
    // Only the template's one text item is printed, with both placeholders filled: CarCode from
    // the record and Extra from the data function.
    EXPECT_EQ(printed, QStringList{u"成本单 ZL-T 附加"_s});
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {fix}).toString(), u"打印租赁成本"_s);
    EXPECT_EQ(scalar(u"SELECT c_menu FROM z_sys_log WHERE c_remarks = '打印单号:ZL-T'"_s).toString(), u"租赁成本"_s);
}

// Records other than rentals are printed by key and kind. The key is a Danhao for kind 6 and a
// SyRecnum as text for kinds 14 and 16.
TEST_F(PrintDbTest, OtherRecordsCountTheirPrintsAndBits) {
    exec(u"INSERT INTO CarFuzhuInfo (Danhao, DanjuType, CarCPH, DanjuFlag) VALUES ('WB-1', 3, '粤B1', 2)"_s);
    EXPECT_TRUE(PrintDanju(u"WB-1"_s, 6));
    // Printing sets the bit of value 1 on the existing flag: 2 becomes 3.
    EXPECT_EQ(scalar(u"SELECT DanjuFlag FROM CarFuzhuInfo WHERE Danhao = 'WB-1'"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarFuzhuInfo WHERE Danhao = 'WB-1'"_s).toInt(), 1);

    exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, SumMoneys) VALUES ('SK-1', 0, 0, 100), "
         "('ZZ-1', 1, 200, 50), ('ZZ-1', 0, 200, 50)"_s);
    const qint64 receipt = scalar(u"SELECT SyRecnum FROM FinSyInfo WHERE DanJucode = 'SK-1'"_s).toLongLong();
    EXPECT_TRUE(PrintDanju(QString::number(receipt), 14));
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {receipt}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT PrintMan FROM FinSyInfo WHERE SyRecnum = ?"_s, {receipt}).toString(), u"1001"_s);
    // The sum stays 0 only if SyInout, SyType and msgflag are all still 0 after the print.
    EXPECT_EQ(scalar(u"SELECT SyInout + SyType + msgflag FROM FinSyInfo WHERE SyRecnum = ?"_s, {receipt}).toInt(), 0);

    const qint64 oneLeg = scalar(u"SELECT MIN(SyRecnum) FROM FinSyInfo WHERE DanJucode = 'ZZ-1'"_s).toLongLong();
    EXPECT_TRUE(PrintDanju(QString::number(oneLeg), 16));
    // After printing the lower-numbered leg once, the PrintNum values of the two ZZ-1 rows add up
    // to 2.
    EXPECT_EQ(scalar(u"SELECT SUM(PrintNum) FROM FinSyInfo WHERE DanJucode = 'ZZ-1'"_s).toInt(), 2);

    // A key that names no record prints and records nothing.
    EXPECT_FALSE(PrintDanju(u"none"_s, 0));
    // Three prints reached the hook; the unknown key "none" did not.
    EXPECT_EQ(prints, 3);
}

// A name with no row, a height of 0 or a NULL height gives 93200. A stored height is multiplied by
// 10000 with the fraction dropped, so 15.7 gives 150000, the same as 15.
TEST_F(PrintDbTest, ReportHeightsFromTheRegister) {
    EXPECT_EQ(GetReportGao(u"其他收入单.rmf"_s), 93200);
    exec(u"INSERT INTO ReportSet (ReportName, ReportGao) VALUES ('a.rmf', 15), ('b.rmf', 0), ('c.rmf', 15.7), "
         "('d.rmf', NULL)"_s);
    EXPECT_EQ(GetReportGao(u"a.rmf"_s), 150000);
    EXPECT_EQ(GetReportGao(u"b.rmf"_s), 93200);
    EXPECT_EQ(GetReportGao(u"c.rmf"_s), 150000);
    EXPECT_EQ(GetReportGao(u"d.rmf"_s), 93200);
}

TEST_F(PrintDbTest, TemplateWindowRegistersNewFilesAndStoresTheDesignedHeight) {
    for (const auto& name : {u"其他收入单.rmf"_s, u"其他支出单.rmf"_s}) {
        QFile f(ReportPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // 其他支出单 already has a row with height 12, so opening the window must not add a second row for
    // it.
    exec(u"INSERT INTO ReportSet (ReportName, ReportGao, PxFlag) VALUES ('其他支出单.rmf', 12, 1)"_s);
    db::Connection::setFixedClock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    {
        TFrmRepEdit window;
        // Every template of the folder (with those the program ships) has its row.
        const int files = QDir(ReportFolder()).entryList({u"*.rmf"_s}, QDir::Files).size();
        EXPECT_GE(files, 2);
        EXPECT_EQ(countRows(u"ReportSet"_s), files);
        // A row added by the window for a new file starts with a NULL height.
        EXPECT_TRUE(scalar(u"SELECT ReportGao FROM ReportSet WHERE ReportName = '其他收入单.rmf'"_s).isNull());
        EXPECT_EQ(window.ADOQuery1->rowCount(), files);
        window.EditFilter->setText(u"收入"_s);
        ASSERT_EQ(window.ADOQuery1->rowCount(), 1);
        EXPECT_EQ(window.ADOQuery1->value(0, u"ReportName"_s).toString(), u"其他收入单.rmf"_s);

        // The designer edits the blank template; its saved page height becomes the register's.
        ScriptedUi ui;
        // The scripted designer sets a 150 mm page, saves and closes. Saving alone must store
        // 150000 both in the register and in the template file, with EditDate set from the fixed
        // clock.
        ui.expectDialog(u"ReportDesignerDialog"_s, [](QDialog& d) {
            auto& designer = static_cast<platform::report::ReportDesignerDialog&>(d);
            designer.setPageHeightMm(150);
            EXPECT_TRUE(designer.saveClick());
            designer.reject();
            return int(QDialog::Rejected);
        });
        // The design button opens the designer on the row under the filter's selection, which here
        // is 其他收入单.rmf.
        window.BtnDesignClick();
        EXPECT_EQ(GetReportGao(u"其他收入单.rmf"_s), 150000);
        EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT EditDate FROM ReportSet WHERE ReportName = '其他收入单.rmf'"_s)),
                  QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        const auto saved = platform::report::ReportTemplate::load(ReportPath(u"其他收入单.rmf"_s));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->pageHeightUnits(), 150000);

        // The height column is edited in the grid and stored at once.
        window.EditFilter->clear();
        const int row = window.ADOQuery1->locate(u"ReportName"_s, u"其他支出单.rmf"_s, true);
        ASSERT_GE(row, 0);
        // In the grid, column 1 (height) takes a number and refuses text, and column 0 (the name)
        // refuses any edit.
        EXPECT_TRUE(window.ADOQuery1->setData(window.ADOQuery1->index(row, 1), u"9.5"_s));
        EXPECT_FALSE(window.ADOQuery1->setData(window.ADOQuery1->index(row, 1), u"abc"_s));
        EXPECT_FALSE(window.ADOQuery1->setData(window.ADOQuery1->index(row, 0), u"x.rmf"_s));
    }
    // Read after the window is gone: the edited height was stored when the cell was set, as the
    // money value 9.5.
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT ReportGao FROM ReportSet WHERE ReportName = '其他支出单.rmf'"_s)),
              Money::parse(u"9.5"_s));
    // Opening and leaving the window logs 进入报表设计 and 退出报表设计 under the 报表设计 menu, one row each.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '报表设计' AND c_remarks IN "
                     "('进入报表设计', '退出报表设计')"_s)
                  .toInt(),
              2);
}

TEST_F(PrintDbTest, AnUnreadableTemplateIsReportedAndChangesNothing) {
    QFile f(ReportPath(u"坏.rmf"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not a template");
    f.close();
    QString message;
    // Loading the broken file fails and fills `message`, which the window is expected to show word
    // for word.
    ASSERT_FALSE(platform::report::ReportTemplate::load(ReportPath(u"坏.rmf"_s), &message));
    TFrmRepEdit window;
    window.EditFilter->setText(u"坏"_s);
    ASSERT_EQ(window.ADOQuery1->rowCount(), 1);
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, message); // the engine's own message
    window.BtnDesignClick();
    // The failed design leaves the row's height NULL.
    EXPECT_TRUE(scalar(u"SELECT ReportGao FROM ReportSet WHERE ReportName = '坏.rmf'"_s).isNull());
}

} // namespace

namespace {

// Half-cent amounts: where a double lies just under the half, printing through doubles rounded
// the other way from the grid.
TEST_F(PrintDbTest, PrintedAmountsAndSumsMatchTheGrid) {
    const char16_t* amounts[] = {u"1.015", u"2.675", u"1.035", u"0.125", u"1.005", u"-1.015", u"0.005",
                                 u"10.0450", u"99999999999.995", u"0.0150"};
    for (const char16_t* a : amounts)
        exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, SumMoneys) VALUES ('PR-1', 0, 0, ?)"_s,
             {QVariant::fromValue(*Money::parse(QString::fromUtf16(a)))});
    ListModel grid;
    grid.setConnection(&conn());
    grid.setStatement(u"select a.SyRecnum, a.SumMoneys from FinSyInfo a where a.DanJucode = 'PR-1'"_s, {});
    grid.setDefaultOrder({{u"SyRecnum"_s, true}});
    grid.setSumFields({u"SumMoneys"_s});
    grid.setDisplayFormat(u"SumMoneys"_s, u"#0.00"_s);
    grid.open();
    ASSERT_EQ(grid.rowCount(), int(std::size(amounts)));

    // The report rows are built from the grid's own values, so the report and the grid format the
    // same data.
    platform::report::ReportData data;
    for (int r = 0; r < grid.rowCount(); ++r)
        data.addRow({{u"SumMoneys"_s, grid.value(r, u"SumMoneys"_s)}});
    platform::report::ReportTemplate tpl;
    platform::report::ReportBand detail;
    detail.type = platform::report::ReportBand::Type::Detail;
    detail.height = 6;
    platform::report::ReportItem cell;
    cell.rect = QRectF(0, 0, 60, 6);
    // A detail cell formats each amount with #0.00. The summary cell below uses [#Sum:SumMoneys]
    // for the column total.
    cell.text = u"[SumMoneys|#0.00]"_s;
    detail.items << cell;
    platform::report::ReportBand summary;
    summary.type = platform::report::ReportBand::Type::Summary;
    summary.height = 6;
    platform::report::ReportItem total;
    total.rect = QRectF(0, 0, 60, 6);
    total.text = u"[#Sum:SumMoneys]"_s;
    summary.items << total;
    tpl.bands << detail << summary;
    const QStringList printedTexts = platform::report::renderReport(tpl, data).allTexts();

    QStringList shown;
    for (int r = 0; r < grid.rowCount(); ++r)
        shown << grid.displayText(r, u"SumMoneys"_s);
    shown << grid.sums()[0].toText2();
    // Each printed row and the printed total must match the grid text. The first three show
    // half-cents rounded up: 1.015 to 1.02, 2.675 to 2.68, 1.035 to 1.04.
    EXPECT_EQ(printedTexts, shown);
    EXPECT_EQ(shown.mid(0, 3), QStringList({u"1.02"_s, u"2.68"_s, u"1.04"_s}));
}

TEST_F(PrintDbTest, PdfModeWritesTheFileAndRecordsThePrint) {
    // With no hook, PrintMode::Pdf goes to the real writer and the file at `path`.
    platform::report::setPrintHook({});
    exec(u"INSERT INTO CarFuzhuInfo (Danhao, DanjuType, CarCPH, DanjuFlag) VALUES ('WB-P', 3, '粤B1', 0)"_s);
    const QString path = pdf.filePath(u"维保单.pdf"_s);
    EXPECT_TRUE(PrintDanju(u"WB-P"_s, 6, PrintMode::Pdf, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarFuzhuInfo WHERE Danhao = 'WB-P'"_s).toInt(), 1);
    // The flag starts at 0 and ends at 1, since printing sets the bit of value 1.
    EXPECT_EQ(scalar(u"SELECT DanjuFlag FROM CarFuzhuInfo WHERE Danhao = 'WB-P'"_s).toInt(), 1);
    // Without a file there is nothing to write, and nothing is recorded.
    EXPECT_FALSE(PrintDanju(u"WB-P"_s, 6, PrintMode::Pdf));
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarFuzhuInfo WHERE Danhao = 'WB-P'"_s).toInt(), 1);
}

} // namespace

namespace {

// Writes raw JSON under the file name in the report folder. The file closes when `f` leaves scope,
// before the caller prints.
void writeTemplate(const QString& file, const QByteArray& json) {
    QFile f(ReportPath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
}

// A print that shows nothing of the document, or whose template exists nowhere, tells the
// operator why and is not counted as printed.
TEST_F(PrintDbTest, APrintWithoutTheDocumentIsReportedAndNotRecorded) {
    const qint64 fix = addRental(u"ZL-E"_s);
    // The only text refers to a field the rental lacks, so the rendered page holds none of the
    // document's data.
    writeTemplate(u"空白.rmf"_s, R"({"format":"dorvane-report","name":"空白","page":{"width":210,"height":140},
      "bands":[{"type":"title","height":10,"items":[{"type":"text","x":0,"y":0,"w":100,"h":8,
      "text":"租赁合同 [NoSuchField]"}]}]})");
    // Both layouts have an empty data function. Kind 6 has a template that prints nothing of the
    // record, and kind 5 names a file that is not in the folder.
    RegisterFixDanjuLayout(6, {u"空白.rmf"_s, u"空白"_s, {}});
    RegisterFixDanjuLayout(5, {u"不存在.rmf"_s, u"不存在"_s, {}});
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"报表“空白”没有打印出单据的任何内容，请在 基础设置-报表设计 中检查它的字段！"_s);
        EXPECT_FALSE(PrintFixDanju(fix, 6));
        ui.expectBox(u"系统提示"_s, u"报表模板“不存在.rmf”不存在，请在 基础设置-报表设计 中设计或把模板放入报表文件夹："_s
                                      + QDir::toNativeSeparators(ReportFolder()));
        // The missing-file box ends with the report folder's native path, so the operator sees
        // where to put the template.
        EXPECT_FALSE(PrintFixDanju(fix, 5));
    }
    // Neither failure reached the hook, and the rental stays unprinted: NULL count, flags 8, no
    // change rows.
    EXPECT_EQ(prints, 0);
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).isNull());
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fix}).toInt(), 8);
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);

    // A kind without a template of its own lists the record's fields.
    EXPECT_TRUE(PrintFixDanju(fix, 4));
    const QString text = printed.join(u'\n');
    EXPECT_TRUE(text.contains(u"王五"_s) && text.contains(u"粤B12345"_s)) << qPrintable(text);
}

} // namespace
