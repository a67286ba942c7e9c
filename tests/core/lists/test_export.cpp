/*
 * Tests the Excel export of list forms against a seeded test database. The checks cover which
 * columns reach the workbook and with what cell types, which message follows the save, and when
 * the export stops before writing anything. Each database test logs in as ADMIN, routes file
 * opening through recordOpen, and inserts two rental rows of store 1, one with no customer and no
 * rent. TearDown removes that starter before the base teardown runs. ScriptedUi answers the save
 * dialog and message boxes in the order each test expects them, and the log variant calls
 * WriteDatasetToExcel directly on a model and grid.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/ListModel.h"
#include "core/lists/QueryListForm.h"
#include "platform/ProgramLauncher.h"
#include "platform/XlsxReader.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

QStringList g_opened;
bool g_canOpen = true; // whether this computer has a program for the file
// Installed by SetUp as the program starter: it notes the path the export asked to open and
// returns g_canOpen, which decides whether the saved message gains the line about no program.
bool recordOpen(const QString& path, const QStringList&) {
    g_opened << path;
    return g_canOpen;
}

TEST(ExcelColName, LettersOfColumnNumbers) {
    // Worked numbers: 27 carries past Z to AA, 52 is 2×26 and gives AZ, and 702 is 26×27, the last
    // two-letter name ZZ.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
    for (const auto& [n, letters] : cases)
        EXPECT_EQ(ExcelColName(n), QString::fromLatin1(letters)) << n;
    QString out = u"keep"_s;
    // 703 is one past ZZ, and the overload that writes into a string must then leave that string
    // as it was.
    ExcelColName(703, out);
    EXPECT_EQ(out, u"keep"_s);
}

class ExportDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        g_opened.clear();
        g_canOpen = true;
        platform::setStarterForTests(&recordOpen);
        exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (1, '一号店', 0)"_s);
        // ZL-2 has NULL customer and rent, so its rent cell must come out empty. ZL-1 has the
        // later date, and the test expects it first in the descending CarDate order.
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, UserName, ZujinMoneys) VALUES "
             "('ZL-1', 0, '2024-03-05 14:30:00', 1, '张三', 1234.5), ('ZL-2', 0, '2024-03-04 09:00:00', 1, NULL, NULL)"_s);
    }
    void TearDown() override {
        platform::setStarterForTests(nullptr);
        AppDbTest::TearDown();
    }

    // Only the 租赁日期, 租赁单号 and 应收租金 captions reach the sheet. The caption-less first column and the
    // 门店 column, built with the trailing false, do not appear among the exported captions.
    static ListDefinition list() {
        ListDefinition d;
        d.formName = u"TFrmExportTest"_s;
        d.title = u"租赁查询"_s;
        d.baseSql = u"select a.*, (select x.DepartName from Department x where x.DepartID = a.DepartID) AS DepartName "
                    "from CarRepInfo a where a.FixType = 0"_s;
        d.keyField = u"FixNum"_s;
        d.codeField = u"CarCode"_s;
        d.order = {{u"CarDate"_s, false}};
        d.exportTitle = u"租赁信息表"_s;
        d.dateKinds = {{u"租赁日期"_s, u"a.CarDate"_s}};
        d.dateChecked = false;
        d.columns = {{QString(), u"选择"_s, 32},         {u"DepartName"_s, u"门店"_s, 80, FieldKind::Unknown, {}, 9, false},
                     {u"CarDate"_s, u"租赁日期"_s, 120}, {u"CarCode"_s, u"租赁单号"_s, 110},
                     {u"UserName"_s, u"客户姓名"_s, 80}, {u"ZujinMoneys"_s, u"应收租金"_s, 80}};
        return d;
    }
};

TEST_F(ExportDbTest, WorkbookHoldsTitleCaptionsAndTypedValuesOfTheShownColumns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"导出.xlsx"_s);
    QueryListForm form(list());
    form.FormShow();
    form.BtnQueryClick();
    // Index 4 is 客户姓名, which leaves three exported columns: date, code and rent.
    form.DBGrid1->setColumnWidth(4, 0); // a column of width 0 stays out
    {
        ScriptedUi ui;
        ui.expectDialog(u"SaveDialog"_s, [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            // The file name the dialog proposes contains exportTitle, not the form's title.
            EXPECT_TRUE(fd.selectedFiles().value(0).contains(u"租赁信息表"_s));
            fd.selectFile(path);
            return int(QDialog::Accepted);
        });
        ui.expectBox(u"提示"_s, u"Excel 文件已导出到：\n"_s + QDir::toNativeSeparators(path));
        form.TbExportClick();
    }
    EXPECT_EQ(g_opened, QStringList{path});
    platform::XlsxReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    const auto rows = reader.readSheet(0);
    // Row 0 holds the title, row 2 the captions, and rows 3 and 4 the two orders; row 1 is not
    // checked here.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.cell(0, 0).toString(), u"租赁信息表"_s);
    // There is no fourth caption, so neither the selection column nor 门店 was exported.
    EXPECT_FALSE(rows.cell(2, 3).isValid());
    EXPECT_EQ(rows.cell(2, 0).toString(), u"租赁日期"_s);
    EXPECT_EQ(rows.cell(2, 1).toString(), u"租赁单号"_s);
    EXPECT_EQ(rows.cell(2, 2).toString(), u"应收租金"_s);
    // The date stays a date-time and the rent a Double, instead of being written as display text.
    EXPECT_EQ(rows.cell(3, 0).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rows.cell(3, 0).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(rows.cell(3, 1).toString(), u"ZL-1"_s);
    EXPECT_EQ(rows.cell(3, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows.cell(3, 2).toDouble(), 1234.5);
    EXPECT_EQ(rows.cell(4, 1).toString(), u"ZL-2"_s);
    EXPECT_FALSE(rows.cell(4, 2).isValid());
}

TEST_F(ExportDbTest, WithoutAProgramForWorkbooksTheOperatorIsToldWhereTheFileIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"租赁.xlsx"_s);
    // The starter now reports failure, and the file is still written.
    g_canOpen = false;
    QueryListForm form(list());
    form.FormShow();
    form.BtnQueryClick();
    ScriptedUi ui;
    ui.expectDialog(u"SaveDialog"_s, [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    ui.expectBox(u"提示"_s, u"Excel 文件已导出到：\n"_s + QDir::toNativeSeparators(path) + u"\n本机没有能打开此文件的程序。"_s);
    form.TbExportClick();
    EXPECT_TRUE(QFile::exists(path));
}

// The export right is asked when the export runs: revoked at another desk after the list opened
// with 导出 enabled, the export is refused and no file is asked for.
TEST_F(ExportDbTest, AnExportRightRevokedMeanwhileIsRefusedAtTheClick) {
    // Power 104020 is the right this test treats as the export right; the operator holds it at
    // login, so 导出 starts enabled.
    addOperator(u"0001"_s, u"张三"_s, 1, {104020});
    loginAs(u"0001"_s, u"张三"_s);
    QueryListForm form(list());
    form.FormShow();
    form.BtnQueryClick();
    ASSERT_TRUE(form.TbExport->isEnabled());
    otherWorkstation().exec(u"DELETE FROM UserPower WHERE UserID = '0001' AND PowerID = 104020"_s);
    {
        ScriptedUi ui;
        // Only this box is scripted, so the export must stop before the save dialog.
        ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
        form.TbExportClick();
    }
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(ExportDbTest, NothingHappensWithoutRowsOrWhenTheFileIsNotChosen) {
    QueryListForm form(list());
    form.FormShow();
    {
        // Before BtnQueryClick the list has no rows, and this ScriptedUi expects nothing, so any
        // dialog or box would fail the test.
        ScriptedUi ui; // never queried
        form.TbExportClick();
    }
    form.BtnQueryClick();
    {
        ScriptedUi ui;
        ui.expectDialog(u"SaveDialog"_s, [](QDialog&) { return int(QDialog::Rejected); });
        form.TbExportClick();
    }
    EXPECT_TRUE(g_opened.isEmpty());
    // A file that cannot be written.
    {
        ScriptedUi ui;
        ui.expectDialog(u"SaveDialog"_s, [](QDialog& d) {
            // The folder does not exist, so writing fails and the starter is never called.
            static_cast<QFileDialog&>(d).selectFile(u"/nonexistent-dir/x.xlsx"_s);
            return int(QDialog::Accepted);
        });
        ui.expectBox(u"提示"_s, u"Excel 文件保存失败!"_s);
        form.TbExportClick();
    }
    EXPECT_TRUE(g_opened.isEmpty());
}

// Calls WriteDatasetToExcel directly. The key field i_id is not written, and dt_date comes out as
// a string whose text starts with the stored time.
TEST_F(ExportDbTest, LogVariantWritesEveryFieldAfterTheKeyAsText) {
    exec(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES "
         "('2024-03-05 08:00:00', 'ADMIN', '租赁查询', '进入租赁查询', '')"_s);
    ListModel model;
    model.setColumns({{u"dt_date"_s, u"时间"_s}, {u"c_userid"_s, u"操作员"_s}, {u"c_menu"_s, u"模块"_s},
                      {u"c_remarks"_s, u"说明"_s}});
    model.setKeyField(u"i_id"_s);
    model.setStatement(u"select i_id, dt_date, c_userid, c_menu, c_remarks from z_sys_log"_s, {});
    model.open();
    DataGrid grid;
    grid.setListModel(&model);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.xlsx"_s);
    {
        ScriptedUi ui;
        ui.expectDialog(u"SaveDialog"_s, [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            // The proposed file name is the given title 操作日志 followed by 表.
            EXPECT_TRUE(fd.selectedFiles().value(0).contains(u"操作日志表"_s));
            fd.selectFile(path);
            return int(QDialog::Accepted);
        });
        // This variant's message reads 保存成功, unlike the form export's 已导出到.
        ui.expectBox(u"提示"_s, u"Excel 文件保存成功：\n"_s + QDir::toNativeSeparators(path));
        EXPECT_TRUE(WriteDatasetToExcel(&model, &grid, u"操作日志"_s, u"2024-03"_s));
    }
    platform::XlsxReader reader;
    ASSERT_TRUE(reader.open(path));
    const auto rows = reader.readSheet(0);
    ASSERT_GE(rows.rowCount(), 4);
    // The fourth argument lands in row 1, below the title.
    EXPECT_EQ(rows.cell(1, 0).toString(), u"2024-03"_s);
    EXPECT_EQ(rows.cell(2, 3).toString(), u"说明"_s);
    EXPECT_EQ(rows.cell(3, 0).typeId(), QMetaType::QString);
    EXPECT_TRUE(rows.cell(3, 0).toString().startsWith(u"2024-03-05 08:00"_s));
    EXPECT_EQ(rows.cell(3, 3).toString(), u"进入租赁查询"_s);
}

} // namespace
