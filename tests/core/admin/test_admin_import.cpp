/*
 * Exercises the Excel import dialog TFrmExcelInsertList and its converter excelimport::ImportRun
 * against a test database. Workbooks are written with platform::XlsxWriter into a temporary
 * directory; the writer counts rows and columns from 0, while the dialog and its messages use
 * Excel's row numbers from 1 and column letters. A typical test opens the dialog for a table,
 * points EdtPath at a file and calls OpenWorkbook to fill the sheet and row fields. It then maps
 * each field to a column and clicks import, with ScriptedUi answering the boxes. The clock is
 * fixed and the administrator logged in before each test.
 */
#include "core/admin/UntExcelInsertList.h"
#include "db/DateTimeText.h"
#include "platform/XlsxWriter.h"
#include "support/AppTest.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QGroupBox>
#include <QLineEdit>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// Set as the connection's fixed clock in SetUp, so time read through the connection is the same on
// every run.
const QDateTime kNow(QDate(2026, 3, 6), QTime(9, 30));

class ImportDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        db::Connection::setFixedClock(kNow);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // Writes five headed columns and data rows that Excel numbers 2 to 7: a complete 张三, 李四
    // without a number, 王五 with a bad date, 张三 again, an empty row 6, and 赵六 with a numeric id and
    // a slash date. The report expected by the first test follows from this layout.
    QString blacklistBook() {
        const QString path = dir_.filePath(u"hmd.xlsx"_s);
        platform::XlsxWriter x(path);
        const QStringList head = {u"姓名"_s, u"证件号码"_s, u"发布机构"_s, u"发布日期"_s, u"事由"_s};
        for (int c = 0; c < head.size(); ++c)
            x.writeText(0, c, head[c]);
        x.writeText(1, 0, u"张三"_s);
        x.writeText(1, 1, u"110101199001011234"_s);
        x.writeText(1, 2, u"租车协会"_s);
        x.writeDateTime(1, 3, QDateTime(QDate(2025, 12, 1), QTime(0, 0)), true);
        x.writeText(1, 4, u"逃费"_s);
        x.writeText(2, 0, u"李四"_s); // no number
        x.writeText(3, 0, u"王五"_s);
        x.writeText(3, 1, u"330101"_s);
        x.writeText(3, 3, u"not a date"_s);
        x.writeText(4, 0, u"张三"_s); // entered above already
        x.writeText(4, 1, u"110101199001011234"_s);
        x.writeText(6, 0, u"赵六"_s); // row 6 (Excel) is empty
        x.writeNumber(6, 1, 123456);
        x.writeText(6, 3, u"2025/11/30"_s);
        EXPECT_TRUE(x.close());
        return path;
    }
    // Maps field r to letter r, A to E, which matches the book's column order, and toggles each
    // field on. The fields start unticked, as the save-settings test shows by toggling field 4
    // back off.
    void mapBlacklist(TFrmExcelInsertList& dlg) {
        const QStringList letters = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        for (int r = 0; r < static_cast<int>(dlg.map().size()); ++r) {
            dlg.SetColumn(r, letters.value(r));
            dlg.ToggleSelected(r);
        }
    }
    QTemporaryDir dir_;
};

TEST_F(ImportDbTest, ImportsABlacklistWorkbookAndReportsTheRefusedRows) {
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    // For the blacklist table the mode and code groups stay hidden; the rental table shows them.
    EXPECT_FALSE(dlg.GroupMode->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GroupCode->isVisibleTo(&dlg));
    ASSERT_EQ(dlg.map().size(), 5u);
    dlg.EdtPath->setText(blacklistBook());
    ASSERT_TRUE(dlg.OpenWorkbook());
    ASSERT_EQ(dlg.CBSheet->count(), 1);
    // The heading is in row 1 and the last data in row 7, so the begin row becomes 2 and the end
    // row 7.
    EXPECT_EQ(dlg.EdtEndRow->text(), u"7"_s);
    EXPECT_EQ(dlg.EdtBeginRow->text(), u"2"_s);
    EXPECT_EQ(dlg.columnChoices(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
    mapBlacklist(dlg);

    ScriptedUi ui;
    // Rows 2 and 7 import, and rows 3, 4 and 5 are refused under their Excel row numbers. Empty
    // row 6 is skipped without a line in the report.
    ui.expectBox(u"提示"_s, u"导入完成，共导入 2 条记录。\n未导入 3 条："
                            "\n第 3 行：证件号码不能为空!"
                            "\n第 4 行：“发布日期”不是有效日期：not a date"
                            "\n第 5 行：信息重复，不能保存!"_s);
    dlg.BtnImportClick();
    EXPECT_EQ(dlg.lastReport().imported, 2);
    EXPECT_EQ(dlg.ProgressBar1->value(), dlg.ProgressBar1->maximum());
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 2);
    // The number 123456, written into a text field, is stored as 123456 with no decimals.
    EXPECT_EQ(scalar(u"SELECT ZhengjianCode FROM CustomInfo_Hmd WHERE CustomName = '赵六'"_s).toString(), u"123456"_s);
    EXPECT_EQ(scalar(u"SELECT InputMan FROM CustomInfo_Hmd WHERE CustomName = '张三'"_s).toString(), u"ADMIN"_s);
    EXPECT_EQ(scalar(u"SELECT FabuMan FROM CustomInfo_Hmd WHERE CustomName = '张三'"_s).toString(), u"租车协会"_s);
    EXPECT_EQ(db::dateFromDb(scalar(u"SELECT FabuDate FROM CustomInfo_Hmd WHERE CustomName = '赵六'"_s)),
              QDate(2025, 11, 30));
    // The map was used as ticked on screen, not stored.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = 'CustomInfo_Hmd' AND msgflag = 1"_s).toInt(), 0);
}

// The right the opener asked is asked again as 执行导入 writes: revoked at another desk while the
// dialog was open (or the account deleted), nothing is imported and the right's refusal is said.
TEST_F(ImportDbTest, TheOpenersRightIsAskedAsTheImportWrites) {
    // Each pass makes operator H01 with right 300701 and opens the dialog as H01. It then removes
    // either the right or the whole account before clicking import. The dialog must check again at
    // write time and show the message given to setWriteRight. The deletes at the end clear H01 so
    // the next pass can add it again.
    for (const bool deleteAccount : {false, true}) {
        SCOPED_TRACE(deleteAccount ? "account deleted" : "right revoked");
        exec(u"DELETE FROM CustomInfo_Hmd"_s);
        addOperator(u"H01"_s, u"导入员"_s, 0, {300701});
        loginAs(u"H01"_s, u"导入员"_s);
        TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
        dlg.setWriteRight({300701, u"你没有权限导入！"});
        dlg.FormShow();
        dlg.EdtPath->setText(blacklistBook());
        ASSERT_TRUE(dlg.OpenWorkbook());
        mapBlacklist(dlg);
        exec(deleteAccount ? u"DELETE FROM z_sys_user WHERE UPPER(c_userid) = 'H01'"_s
                           : u"DELETE FROM UserPower WHERE UserID = 'H01'"_s);
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"你没有权限导入！"_s);
            dlg.BtnImportClick();
        }
        EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 0);
        exec(u"DELETE FROM UserPower WHERE UserID = 'H01'"_s);
        exec(u"DELETE FROM z_sys_user WHERE UPPER(c_userid) = 'H01'"_s);
        exec(u"DELETE FROM DepartPeson WHERE C_code = 'H01'"_s);
    }
}

TEST_F(ImportDbTest, TheMapIsStoredOnlyBySaveSettings) {
    {
        TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
        dlg.FormShow();
        mapBlacklist(dlg);
        // Unticks field 4 after mapBlacklist ticked it. This first dialog closes without saving,
        // so no stored row may have a column.
        dlg.ToggleSelected(4); // 黑名事由 unticked again
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ExcelInsertList WHERE LExcel <> ''"_s).toInt(), 0);
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    mapBlacklist(dlg);
    dlg.ToggleSelected(4);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功"_s);
        // Only this click stores the map. The next dialog then loads column B for field 1 and
        // field 4 still unticked.
        dlg.BtnSaveSetClick();
    }
    TFrmExcelInsertList again(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    again.FormShow();
    EXPECT_EQ(again.map()[1].column, u"B"_s);
    EXPECT_TRUE(again.map()[1].selected);
    EXPECT_FALSE(again.map()[4].selected);
    // Select-all ticks every field, and 初始化列 with no workbook open leaves every column empty.
    // Clear-all then unticks the fields.
    again.BtnSelectAllClick();
    again.BtnInitColClick();
    for (const auto& m : again.map()) {
        EXPECT_TRUE(m.selected);
        EXPECT_TRUE(m.column.isEmpty());
    }
    again.BtnClearAllClick();
    EXPECT_FALSE(again.map()[0].selected);
}

TEST_F(ImportDbTest, RentalRecordsShowTheirOptionGroups) {
    TFrmExcelInsertList dlg(u"CarRepInfo"_s, u"租赁数据导入"_s, 0);
    dlg.FormShow();
    EXPECT_TRUE(dlg.GroupMode->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.RBAdd->isChecked());
    EXPECT_TRUE(dlg.GroupCode->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.RBSkip->isChecked());
    EXPECT_EQ(dlg.windowTitle(), u"租赁数据导入"_s);
}

TEST_F(ImportDbTest, AWideSheetOffersColumnsPastZ) {
    const QString path = dir_.filePath(u"wide.xlsx"_s);
    {
        platform::XlsxWriter x(path);
        // Thirty headings run from A to AD: index 25 is Z, and the four after it take two letters.
        for (int c = 0; c < 30; ++c)
            x.writeText(0, c, u"c"_s + QString::number(c));
        ASSERT_TRUE(x.close());
    }
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    dlg.EdtPath->setText(path);
    ASSERT_TRUE(dlg.OpenWorkbook());
    const QStringList letters = dlg.columnChoices();
    ASSERT_EQ(letters.size(), 30);
    EXPECT_EQ(letters[25], u"Z"_s);
    EXPECT_EQ(letters.mid(26), (QStringList{u"AA"_s, u"AB"_s, u"AC"_s, u"AD"_s}));
}

TEST_F(ImportDbTest, CancellingTheFileDialogEmptiesThePath) {
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    dlg.EdtPath->setText(u"/some/old.xlsx"_s);
    ScriptedUi ui;
    // The file dialog is answered Rejected, and the old path is expected to be cleared, not kept.
    ui.expectDialog(u"OpenExcelDialog"_s, [](QDialog&) { return int(QDialog::Rejected); });
    dlg.BtnBrowseClick();
    EXPECT_TRUE(dlg.EdtPath->text().isEmpty());
}

TEST_F(ImportDbTest, CellsAreConvertedByTheirType) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name, I_signed) VALUES ('P01', '陈司机', 1)"_s);
    // A run for the blacklist table with an empty map and empty options is enough to call convert
    // on single fields. The DepartPeson row makes 陈司机 the staff member P01, so staff names and
    // codes can resolve.
    excelimport::ImportRun run(conn(), u"CustomInfo_Hmd"_s, {}, {});
    struct Case {
        const char* name;
        int type;
        QVariant cell;
        bool ok;
        QVariant expected; // the value, or the refusal when not ok (empty: any naming the field)
    };
    // Money keeps its text form and is refused when written with thousands separators. The bound
    // ±99,999,999,999.9999 is inclusive and is checked for typed text and numeric cells alike.
    // Staff fields turn a name into its code, and an unknown name is refused.
    const Case cases[] = {
        {"text from a number", excelimport::TypeText, 42.0, true, u"42"_s},
        {"text trimmed", excelimport::TypeText, u" 甲 "_s, true, u"甲"_s},
        {"empty cell", excelimport::TypeNumber, QVariant(), true, QVariant()},
        {"number from text", excelimport::TypeNumber, u"12.5"_s, true, 12.5},
        {"not a number", excelimport::TypeNumber, u"十二"_s, false, QVariant()},
        {"money", excelimport::TypeMoney, 1234.5, true, u"1234.5"_s},
        {"money text", excelimport::TypeMoney, u"-0.01"_s, true, u"-0.01"_s},
        {"not money", excelimport::TypeMoney, u"1,000"_s, false, u"“字段”不是金额：1,000"_s},
        {"money at the bound", excelimport::TypeMoney, u"-99999999999.9999"_s, true, u"-99999999999.9999"_s},
        {"money past the bound", excelimport::TypeMoney, u"123456789012345"_s, false,
         u"“字段”超出金额范围（须在 ±99,999,999,999.9999 之内）：123456789012345"_s},
        {"money cell past the bound", excelimport::TypeMoney, 123456789012345.0, false,
         u"“字段”超出金额范围（须在 ±99,999,999,999.9999 之内）：123456789012345"_s},
        {"date text", excelimport::TypeDate, u"2025-12-01 08:30"_s, true, QDateTime(QDate(2025, 12, 1), QTime(8, 30))},
        {"date serial", excelimport::TypeDate, 45992.0, true, QDateTime(QDate(2025, 12, 1), QTime(0, 0))},
        {"staff by name", excelimport::TypeStaff, u"陈司机"_s, true, u"P01"_s},
        {"service staff by code", excelimport::TypeServiceStaff, u"P01"_s, true, u"P01"_s},
        {"unknown staff", excelimport::TypeStaff, u"无名"_s, false, QVariant()},
        {"document number", 6, u"ZL0001"_s, true, u"ZL0001"_s},
    };
    for (const auto& c : cases) {
        excelimport::MapRow field;
        field.caption = u"字段"_s;
        field.type = c.type;
        QVariant out;
        QString reason;
        // convert returns whether the cell was accepted. On success out holds the typed value.
        // Otherwise reason names the field by its caption in quotes, and where a case gives the
        // full refusal it must match exactly.
        EXPECT_EQ(run.convert(field, c.cell, out, reason), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.name;
        } else if (c.expected.isValid()) {
            EXPECT_EQ(reason, c.expected.toString()) << c.name;
        } else {
            EXPECT_TRUE(reason.startsWith(u"“字段”"_s)) << c.name;
        }
    }
}

// 初始化列 maps each field to the column whose heading (the row above the first row imported)
// is the field's caption; a field without such a heading is left unmapped.
TEST_F(ImportDbTest, InitialiseColumnsMapsTheHeadingsToTheCaptions) {
    const QString path = dir_.filePath(u"headed.xlsx"_s);
    {
        platform::XlsxWriter x(path);
        // Row 1 holds a title and row 2 the headings, so begin row 3 makes row 2 the heading row.
        // The padded 姓名单位 still matches after trimming, and the hand-picked E of 发布机构 is cleared
        // because no heading names that field.
        x.writeText(0, 0, u"租赁黑名单"_s); // a title above the heading
        const QStringList heading = {u"证件号码"_s, u"备注"_s, u" 姓名单位 "_s, u"黑名事由"_s};
        for (int c = 0; c < heading.size(); ++c)
            x.writeText(1, c, heading[c]);
        x.writeText(2, 0, u"110101199001011234"_s);
        ASSERT_TRUE(x.close());
    }
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    dlg.SetColumn(2, u"E"_s); // 发布机构, picked by hand before
    dlg.EdtPath->setText(path);
    ASSERT_TRUE(dlg.OpenWorkbook());
    dlg.EdtBeginRow->setText(u"3"_s);
    dlg.BtnInitColClick();
    QStringList columns;
    for (const auto& m : dlg.map())
        columns << m.caption + u'=' + m.column;
    EXPECT_EQ(columns, (QStringList{u"姓名单位=C"_s, u"证件号码=A"_s, u"发布机构="_s, u"发布日期="_s, u"黑名事由=D"_s}));
}

// A workbook that cannot be read is told in Chinese (the libraries' English reasons go to the
// error file only), and 执行导入 on a worksheet that could not be read says so instead of
// reporting an import of nothing.
TEST_F(ImportDbTest, AnUnreadableWorkbookIsToldInChineseAndNotImported) {
    // Flags text that has two Latin words of at least two letters side by side, the shape an
    // English library message would take.
    const auto english = [](const QString& text) {
        static const QRegularExpression words(u"[A-Za-z]{2,} [A-Za-z]{2,}"_s);
        return text.contains(words);
    };
    // Not an archive at all.
    const QString notAZip = dir_.filePath(u"notazip.xlsx"_s);
    {
        QFile f(notAZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with no zip structure must make OpenWorkbook fail with exactly one 错误 box.
        f.write("this is no workbook");
    }
    {
        TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
        dlg.FormShow();
        dlg.EdtPath->setText(notAZip);
        ScriptedUi ui;
        ui.expectBoxTitled(u"错误"_s);
        EXPECT_FALSE(dlg.OpenWorkbook());
        ASSERT_EQ(ui.shown().size(), 1u);
        const QString told = ui.shown()[0].text;
        EXPECT_TRUE(told.startsWith(u"Excel 文件打开失败!\n"_s)) << told.toStdString();
        EXPECT_FALSE(english(told)) << told.toStdString();
    }

    // A workbook whose worksheet is damaged: the archive opens, the sheet's data fails its check.
    const QString damaged = blacklistBook();
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const QByteArray name = "xl/worksheets/sheet1.xml";
        // The sheet's local header: signature, 26 bytes, its name and extra field, then its data.
        qsizetype local = -1;
        // Walks each local file header signature until it finds the one whose name, starting 30
        // bytes in, is the sheet's path. The name length is the little-endian 16-bit value at
        // offsets 26 and 27, and the extra field length is at 28 and 29.
        for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4)) {
            const auto nameLength = quint8(bytes[at + 26]) | quint8(bytes[at + 27]) << 8;
            if (bytes.mid(at + 30, nameLength) == name) {
                local = at;
                break;
            }
        }
        ASSERT_GE(local, 0);
        const auto nameLength = quint8(bytes[local + 26]) | quint8(bytes[local + 27]) << 8;
        const auto extraLength = quint8(bytes[local + 28]) | quint8(bytes[local + 29]) << 8;
        const qsizetype data = local + 30 + nameLength + extraLength;
        // Flips ten bytes of the sheet's stored data and leaves the rest of the archive as
        // written, so the file still opens but the sheet fails to read.
        for (qsizetype i = data + 2; i < data + 12; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
        f.seek(0);
        f.write(bytes);
    }
    TFrmExcelInsertList dlg(u"CustomInfo_Hmd"_s, u"黑名单导入"_s, 0);
    dlg.FormShow();
    mapBlacklist(dlg);
    dlg.EdtPath->setText(damaged);
    {
        ScriptedUi ui;
        ui.expectBoxTitled(u"错误"_s);
        // OpenWorkbook returns true here because the archive opened, but it must report the sheet
        // failure in one box.
        ASSERT_TRUE(dlg.OpenWorkbook());
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_TRUE(ui.shown()[0].text.startsWith(u"Excel 工作表读取失败!\n"_s)) << ui.shown()[0].text.toStdString();
        EXPECT_FALSE(english(ui.shown()[0].text)) << ui.shown()[0].text.toStdString();
    }
    ScriptedUi ui;
    ui.expectBoxTitled(u"错误"_s);
    // The end row is typed by hand so the import has rows to try. It must then say the file can't
    // be read and write nothing.
    dlg.EdtEndRow->setText(u"7"_s);
    dlg.BtnImportClick();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_TRUE(ui.shown()[0].text.startsWith(u"Excel 文件无法读取，没有导入任何数据!"_s)) << ui.shown()[0].text.toStdString();
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 0);
}

} // namespace
