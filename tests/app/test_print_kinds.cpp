// Every print kind the program registers prints its own shipped layout on a fresh data folder,
// and the printed page carries the document's number, customer, plate and amounts.

#include "app/Features.h"
#include "core/print/PrintBookkeeping.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;
using platform::report::PrintMode;
using platform::report::PrintOutcome;
using platform::report::ReportDocument;

namespace {

// The record a kind prints (its key) and what its page must show.
struct PrintCase {
    // The key the print call takes: a FixNum for the rental family, a code or record number for
    // the other kinds.
    QString key;
    // Each text must appear in the printed text and, when pdftotext is found, in the PDF's text as
    // well.
    QStringList shows;
};

// The text of a PDF as a reader extracts it; null when no extractor is installed.
QString pdfText(const QString& path) {
    // Without pdftotext on the PATH the result is a null string, which check() takes as no PDF
    // check; -raw keeps content order and - writes to stdout.
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {u"-raw"_s, path, u"-"_s});
    // Waits up to 30 seconds; whatever the tool wrote by then is read.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintKindsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        app::registerAllFeatures();
        addOperator(u"1001"_s, u"张三"_s, 1);
        loginAs(u"1001"_s, u"张三"_s);
        // Removes the report folder so each run starts as on a fresh data folder.
        QDir(core::ReportFolder()).removeRecursively();
        // Every print goes to this hook instead of a printer: it keeps the laid-out texts in
        // printed and writes print.pdf in the temporary directory, overwritten by each print.
        platform::report::setPrintHook([this](const ReportDocument& doc, PrintMode) {
            // What the PDF holds, as laid out for it.
            printed = doc.allTexts().join(u'\n');
            EXPECT_TRUE(platform::report::writePdf(doc, pdf.filePath(u"print.pdf"_s)));
            return PrintOutcome::Exported;
        });
    }
    void TearDown() override {
        // The hook captures this, so it is removed before the fixture goes away.
        platform::report::setPrintHook({});
        AppDbTest::TearDown();
    }

    QString printed;
    QTemporaryDir pdf;
};

TEST_F(PrintKindsDbTest, EveryRegisteredKindPrintsItsShippedLayoutWithTheDocument) {
    testsupport::ScriptedUi ui; // no box expected
    // The layouts name no font: they print in the desktop's, a CJK font on a Chinese desktop.
    const QFont desktopFont = QApplication::font();
    // The scope guard restores the desktop font even when the test returns early.
    QApplication::setFont(QFont(u"Noto Sans CJK SC"_s));
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    // One rental-family document serves every layout of the family: each shows its own amount.
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, UserName, MobilePhone, CarCPH, CarName, CarDayPrice, "
         "ZujinMoneys, YajinMoneys, SumMoneys, SumShoukMoney, SyYajinMoney, ZujinXZMoneys, BaotingJMMoneys, "
         "JiuyuanMoneys, CBSumMoney, GuakaoInputMoney, DanjuFlags, InputMan) VALUES ('ZL20260101-0001', 0, "
         "'2026-01-01 09:00:00', '王五', '13800000000', '粤B12345', '比亚迪秦', 188.5, 376, 3000, 520, 500, 2800, 377, 45, "
         "150, 66, 88, 8, 'ADMIN')"_s);
    // The only document, so its FixNum needs no condition.
    const QString fix = scalar(u"SELECT FixNum FROM CarRepInfo"_s).toString();
    const QStringList doc{u"ZL20260101-0001"_s, u"王五"_s, u"粤B12345"_s};
    std::map<int, PrintCase> fixCases;
    // Each rental-family kind maps to the amount its layout shows, with two decimals: CarDayPrice
    // 188.5 shows as 188.50 for kinds 0, 2 and 28.
    for (const auto& [kind, amount] : std::map<int, QString>{
             {0, u"188.50"_s},  {1, u"520.00"_s},  {2, u"188.50"_s},  {3, u"377.00"_s},  {4, u"45.00"_s},
             {5, u"150.00"_s},  {6, u"2800.00"_s}, {7, u"66.00"_s},   {20, u"3000.00"_s}, {21, u"520.00"_s},
             {22, u"2800.00"_s}, {23, u"376.00"_s}, {24, u"520.00"_s}, {25, u"150.00"_s}, {26, u"2800.00"_s},
             {27, u"66.00"_s},  {28, u"188.50"_s}, {29, u"500.00"_s}, {30, u"88.00"_s},  {31, u"66.00"_s}})
        fixCases[kind] = {fix, doc + QStringList{amount}};
    // The contract names who made it, also the operator without a staff row.
    fixCases[0].shows << u"系统管理员"_s;

    // The car that kind 0 of PrintDanju prints, keyed by its plate.
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, BuyPrice, ChuliName, ChuliMoneys) "
         "VALUES ('粤B54321', '比亚迪汉', 200000, '赵六', 56000)"_s);
    exec(u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('KH001', '钱七')"_s);
    const QVariant customer = scalar(u"SELECT CustomID FROM CustomInfo"_s);
    // A recharge of 600 on 100: kind 10 shows 600.00 and 100 + 600 = 700.00.
    exec(u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, OldCzMoneys, CzMoneys) VALUES ('CZ-1', 0, ?, 100, 600)"_s,
         {customer});
    // An exchange of -50 points from 200: kind 11 shows 200 - 50 = 150.
    exec(u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, OldJifen, Jifen, DhGoodsName) "
         "VALUES ('DH-1', 1, ?, 200, -50, '洗车券')"_s,
         {customer});
    exec(u"INSERT INTO Workplan (JihuaCode, MailTile, Notes) VALUES ('JH-1', '月度盘点', '盘点全部车辆')"_s);
    exec(u"INSERT INTO WorkKaohe (Danhao, InoutType, C_code, BuZhuMoneys) VALUES ('KQ-1', 1, '1001', 35)"_s);
    // Two accounts, T01 and T02; the transfer shows each as code-name.
    exec(u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName) VALUES (1, 2, 'T01', '测试现金'), "
         "(2, 3, 'T02', '测试银行')"_s);
    const QVariant cash = scalar(u"SELECT KemuID FROM CanshuInit WHERE KemuCode = 'T01'"_s);
    const QVariant bank = scalar(u"SELECT KemuID FROM CanshuInit WHERE KemuCode = 'T02'"_s);
    // ZZ-1 is two rows of 250, cash on one side and bank on the other, so one code names two
    // ledger rows.
    exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, CarCode, UserName, SumMoneys, CashID, CashMoney) VALUES "
         "('SK-1', 0, 0, 'ZL20260101-0001', '王五', 500, ?, 500), ('FK-1', 1, 0, 'ZL20260101-0001', '王五', 200, ?, 200), "
         "('ZZ-1', 1, 200, NULL, NULL, 250, ?, 250)"_s,
         {cash, cash, cash});
    exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, SumMoneys, BankID, BankMoney) VALUES ('ZZ-1', 0, 200, 250, ?, 250)"_s,
         {bank});
    // Kinds 14 to 16 are keyed by a ledger row's SyRecnum; MIN picks one row where a code has two.
    const auto recnum = [&](const char* code) {
        return scalar(u"SELECT MIN(SyRecnum) FROM FinSyInfo WHERE DanJucode = ?"_s, {QString::fromLatin1(code)}).toString();
    };
    exec(u"INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceType, InvoiceInout, UserName, SumMoneys) "
         "VALUES ('FP-1', 0, 1, '王五', 880)"_s);
    std::map<int, PrintCase> danjuCases{
        {0, {u"粤B54321"_s, {u"粤B54321"_s, u"赵六"_s, u"56000.00"_s}}},
        {10, {u"CZ-1"_s, {u"CZ-1"_s, u"钱七"_s, u"600.00"_s, u"700.00"_s}}},
        {11, {u"DH-1"_s, {u"DH-1"_s, u"钱七"_s, u"洗车券"_s, u"150"_s}}},
        {12, {u"JH-1"_s, {u"JH-1"_s, u"月度盘点"_s, u"盘点全部车辆"_s}}},
        {13, {u"KQ-1"_s, {u"KQ-1"_s, u"请假单"_s, u"张三"_s, u"35.00"_s}}},
        {14, {recnum("SK-1"), {u"SK-1"_s, u"王五"_s, u"ZL20260101-0001"_s, u"500.00"_s, u"测试现金"_s}}},
        {15, {recnum("FK-1"), {u"FK-1"_s, u"付款单"_s, u"王五"_s, u"200.00"_s}}},
        {16, {recnum("ZZ-1"), {u"ZZ-1"_s, u"T01-测试现金"_s, u"T02-测试银行"_s, u"250.00"_s}}},
        {17, {scalar(u"SELECT Recnum FROM FinInvoiceInOut"_s).toString(), {u"FP-1"_s, u"王五"_s, u"880.00"_s, u"开出"_s}}},
    };
    // The vehicle records (3 internal use ... 9 accident) show their number, car and amount.
    for (int kind = 3; kind <= 9; ++kind) {
        // Kinds 3 to 9 are stored with DanjuType kind - 3, so kind 3 is DanjuType 0 and kind 9 is
        // DanjuType 6, each numbered CL-kind.
        const QString number = u"CL-%1"_s.arg(kind);
        exec(u"INSERT INTO CarFuzhuInfo (Danhao, DanjuType, CarCPH, DanPrice, DanMoney) VALUES (?, ?, '粤B54321', 321, 321)"_s,
             {number, kind - 3});
        danjuCases[kind] = {number, {number, u"粤B54321"_s, u"321.00"_s}};
    }

    // Runs one kind: it requires a case for the kind, prints through print, then looks for every
    // expected text in what the hook captured.
    const auto check = [&](const char* family, int kind, const QString& templateFile, const std::map<int, PrintCase>& cases,
                           const std::function<bool(const QString&, const QString&)>& print) {
        SCOPED_TRACE(std::string(family) + " kind " + std::to_string(kind));
        EXPECT_FALSE(templateFile.isEmpty()) << "no layout of its own";
        const auto c = cases.find(kind);
        ASSERT_NE(c, cases.end()) << "a registered kind without a case here";
        // Cleared so a print that never reaches the hook cannot pass on the previous kind's texts.
        printed.clear();
        const QString path = pdf.filePath(u"%1-%2.pdf"_s.arg(QString::fromLatin1(family)).arg(kind));
        EXPECT_TRUE(print(c->second.key, path));
        for (const QString& text : c->second.shows)
            EXPECT_TRUE(printed.contains(text)) << "missing " << qPrintable(text) << " in:\n" << qPrintable(printed);
        // The saved PDF gives the same back as text (searching, copying).
        const QString inPdf = pdfText(pdf.filePath(u"print.pdf"_s));
        if (!inPdf.isNull()) {
            for (const QString& text : c->second.shows)
                EXPECT_TRUE(inPdf.contains(text)) << qPrintable(text) << " not in the PDF's text:\n" << qPrintable(inPdf);
        }
        // The kind's layout file must exist in the report folder after it printed.
        EXPECT_TRUE(QFile::exists(core::ReportPath(templateFile))) << "template not installed";
    };
    // Kinds come from the program's registrations, so a kind registered without a case here stops
    // at the ASSERT in check.
    const auto fixKinds = core::RegisteredFixDanjuTemplates();
    // it is captured by reference in the print lambda, which check calls before the loop moves on.
    for (auto it = fixKinds.cbegin(); it != fixKinds.cend(); ++it)
        check("PrintFixDanju", it.key(), it.value(), fixCases, [&](const QString& key, const QString& path) {
            return core::PrintFixDanju(key.toLongLong(), it.key(), PrintMode::Pdf, path);
        });
    const auto danjuKinds = core::RegisteredDanjuTemplates();
    for (auto it = danjuKinds.cbegin(); it != danjuKinds.cend(); ++it)
        check("PrintDanju", it.key(), it.value(), danjuCases, [&](const QString& key, const QString& path) {
            return core::PrintDanju(key, it.key(), PrintMode::Pdf, path);
        });
    // With the ASSERT in check, equal sizes make the cases here and the registered kinds the same
    // set.
    EXPECT_EQ(fixKinds.size(), int(fixCases.size())) << "a case here for a kind nobody registers";
    EXPECT_EQ(danjuKinds.size(), int(danjuCases.size())) << "a case here for a kind nobody registers";
    // Every print was recorded once.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo"_s).toInt(), int(fixCases.size()));
}

} // namespace
