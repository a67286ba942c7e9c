/*
 * Tests for the administration dialogs: system settings, interface colours, the company header,
 * the switch list, user feedback and the announcement. Each test starts from the fixture's
 * database with the settings file read and ADMIN logged in. It drives the dialog's widgets and
 * slots directly, then checks the stored rows, the settings file, dm() and the operation log.
 * Message boxes and colour dialogs are answered by ScriptedUi, which is told the title and text of
 * each box, or the name of each dialog, that the action is expected to raise.
 */
#include "core/widgets/DockForm.h"
#include "core/lists/ListModel.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/MoneyEdit.h"
#include "core/base/Scrambler.h"
#include "core/admin/UntCONSet.h"
#include "core/admin/UntSys.h"
#include "core/admin/UntSysInfoSet.h"
#include "core/admin/UntTonggao.h"
#include "core/admin/UntUserFeedback.h"
#include "support/AppTest.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class SettingsDbTest : public AppDbTest {
protected:
    // Settings are read before each dialog is built so that colours and flags come from the
    // settings file. Logging in as ADMIN gives the rights checks and the log rows an operator.
    void SetUp() override {
        AppDbTest::SetUp();
        dm().readSettings(SysIni());
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // Counts log rows for one module and remark; the tests use it to show that opening and closing
    // each log exactly once.
    int logRows(const QString& module, const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s, {module, remark}).toInt();
    }
};

TEST_F(SettingsDbTest, ANewInstallationShowsTheProgramsNameAndTheDataVersion) {
    TFrmSysInfoSet dlg;
    // With no branch name stored, the read-only name field shows the program name alone. Compare
    // the branch suffix checked further down.
    EXPECT_EQ(dlg.edtSoftName->text(), u"Kestrova新能源汽车分时长租租车管理系统2020.1"_s);
    EXPECT_EQ(dlg.edtDatabaseDate->text(), u"2.0.200306"_s);
    dlg.btnClose->click();
}

TEST_F(SettingsDbTest, SystemSettingsLoadAndSaveTheRow) {
    // DayFlag = 1 is what selects rbKuayue. The GPS password is stored the way the dialog reads
    // it: scrambled with direction 0, which direction 1 reverses further down. SoftName carries
    // spaces to show they are trimmed.
    exec(u"UPDATE SysSetInfo SET DayFlag = 1, Day1 = 26, Day2 = 25, PenFen5 = 20, HfFee5 = -10, GpsPwr = ?, "
         "GpsuserName = 'fleet', SoftName = ' 总店 '"_s,
         {ScrambleText(u"s3cret"_s, 0)});
    {
        TFrmSysInfoSet dlg;
        EXPECT_TRUE(dlg.rbKuayue->isChecked()); // the commission period is loaded, not assumed
        EXPECT_EQ(dlg.edtDay1->value(), 26);
        // The arrays are zero-based, so index 4 is the fifth field (PenFen5, HfFee5). Money is
        // shown with two decimals, so 20 appears as 20.00 and -10 as -10.00.
        EXPECT_EQ(dlg.edtPenFen[4]->text(), u"20.00"_s);
        EXPECT_EQ(dlg.edtHfFee[4]->text(), u"-10.00"_s);
        EXPECT_EQ(dlg.edtGpsPwr->text(), u"s3cret"_s);
        EXPECT_EQ(dlg.edtGpsPwr->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dlg.edtSoftName->isReadOnly());
        // The stored branch name is trimmed and appended after one space: ' 总店 ' becomes '… 2020.1
        // 总店'.
        EXPECT_EQ(dlg.edtSoftName->text(), u"Kestrova新能源汽车分时长租租车管理系统2020.1 总店"_s);
        // isVisibleTo is used because the dialog is never shown. The defaults button only appears
        // on page index 2.
        EXPECT_FALSE(dlg.btnDefault->isVisibleTo(&dlg));
        dlg.pages->setCurrentIndex(2);
        EXPECT_TRUE(dlg.btnDefault->isVisibleTo(&dlg));

        // Saving keeps the row as shown: saving unchanged does not turn the period into 本月.
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功！"_s);
        // Saving with nothing changed must keep DayFlag at 1. A save that read the radio buttons
        // wrongly would write 0 (本月).
        dlg.btnSaveClick();
        EXPECT_EQ(scalar(u"SELECT DayFlag FROM SysSetInfo"_s).toInt(), 1);

        dlg.rbBenyue->setChecked(true);
        dlg.edtDay2->setValue(20);
        dlg.edtPenFen[0]->setText(u"-5.5"_s);
        // Clearing a money field stores NULL rather than zero, as the HfFee5 check shows.
        dlg.edtHfFee[4]->clear();
        // The spaces around the new password are trimmed before scrambling; the stored text
        // unscrambles to 'n3w'.
        dlg.edtGpsPwr->setText(u" n3w "_s);
        ui.expectBox(u"提示"_s, u"保存成功！"_s);
        dlg.btnSaveClick();
        dlg.btnClose->click();
    }
    // The dialog has been destroyed by the end of the block, so every value below is read back
    // from the row.
    EXPECT_EQ(scalar(u"SELECT DayFlag FROM SysSetInfo"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT Day2 FROM SysSetInfo"_s).toInt(), 20);
    // Money keeps four decimal places in raw form: -5.5 × 10000 = -55000.
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT PenFen1 FROM SysSetInfo"_s)), Money::fromRaw(-55000));
    EXPECT_TRUE(scalar(u"SELECT HfFee5 FROM SysSetInfo"_s).isNull());
    const QString stored = scalar(u"SELECT GpsPwr FROM SysSetInfo"_s).toString();
    EXPECT_NE(stored, u"n3w"_s);
    EXPECT_EQ(ScrambleText(stored, 1), u"n3w"_s);
    // Both log rows appear once even though the dialog saved twice, so saving writes no entry or
    // exit row.
    EXPECT_EQ(logRows(u"系统设置"_s, u"进入系统设置"_s), 1);
    EXPECT_EQ(logRows(u"系统设置"_s, u"退出系统设置"_s), 1);

    // An empty password is stored empty.
    TFrmSysInfoSet dlg;
    // An emptied password field is stored as the empty string, not as the scrambled form of an
    // empty text.
    dlg.edtGpsPwr->clear();
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功！"_s);
    dlg.btnSaveClick();
    EXPECT_EQ(scalar(u"SELECT GpsPwr FROM SysSetInfo"_s).toString(), QString());
}

// Colours are written both to the settings file and to dm(), so open forms and later runs agree.
TEST_F(SettingsDbTest, InterfaceColoursGoToTheSettingsFileAndTheDataModule) {
    TFrmSysInfoSet dlg;
    const int edit = static_cast<int>(UiColor::EditColor);
    {
        ScriptedUi ui;
        // The first colour dialog is accepted with 0x12,0x34,0x56 and the second is cancelled.
        // Both take the object name ColorDialog1.
        ui.expectDialog(u"ColorDialog1"_s, [](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
            return int(QDialog::Accepted);
        });
        ui.expectDialog(u"ColorDialog1"_s, [](QDialog&) { return int(QDialog::Rejected); });
        dlg.btnColorClick(edit);
        // The cancelled pick leaves FsColor at its previous value, checked below.
        dlg.btnColorClick(static_cast<int>(UiColor::FsColor)); // cancelled: unchanged
        ui.expectBox(u"提示"_s, u"保存成功！"_s);
        dlg.btnSaveClick();
    }
    // The settings text is '$00' followed by blue, green and red in hex. For red 0x12, green 0x34,
    // blue 0x56 this gives $00563412.
    EXPECT_EQ(SysIni().colorText(UiColor::EditColor), u"$00563412"_s);
    EXPECT_EQ(dm().color(UiColor::EditColor), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(SysIni().colorText(UiColor::FsColor), u"$00C8FFFF"_s);

    ScriptedUi ui;
    // Restoring defaults writes at once and reports with the title 保存, not 提示.
    ui.expectBox(u"保存"_s, u"恢复默认成功！"_s);
    dlg.btnDefaultClick();
    // Defaults are written as named colours (clWhite, clBtnShadow) rather than hex, and dm() is
    // updated to match.
    EXPECT_EQ(SysIni().colorText(UiColor::EditColor), u"clWhite"_s);
    EXPECT_EQ(SysIni().colorText(UiColor::SetGridLinsColor), u"clBtnShadow"_s);
    EXPECT_EQ(dm().color(UiColor::EditColor), QColor(Qt::white));
    // The swatch panels are refreshed too: SetColor's panel shows the default hex parsed by
    // colorFromIni.
    EXPECT_EQ(dlg.panelColor(UiColor::SetColor), colorFromIni(u"$00F6E5C3"_s));
}

TEST_F(SettingsDbTest, CompanyHeaderIsStoredAsTypedAndFailuresAreReported) {
    {
        TFrmsys dlg;
        // The apostrophe checks that the name reaches the row intact. The surrounding spaces are
        // trimmed on save.
        dlg.edtCOMname->setText(u"  O'Brien 汽车租赁 "_s);
        dlg.edttel->setText(u"0755-1234"_s);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"设置成功!"_s);
        dlg.btnOKClick();
    }
    // The company header lives in the sysinfo row whose userID is '9999'.
    EXPECT_EQ(scalar(u"SELECT COMname FROM sysinfo WHERE userID = '9999'"_s).toString(), u"O'Brien 汽车租赁"_s);
    {
        TFrmsys dlg;
        EXPECT_EQ(dlg.edtCOMname->text(), u"O'Brien 汽车租赁"_s);
        // edtYBnum accepts at most six characters.
        EXPECT_EQ(dlg.edtYBnum->maxLength(), 6);
    }
    // refuseWrites makes every write to sysinfo fail with 'disk full'. The dialog answers with its
    // failure box instead of letting the error out.
    refuseWrites(u"sysinfo"_s, u"disk full"_s);
    TFrmsys dlg;
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"设置失败!"_s);
    dlg.btnOKClick();
}

TEST_F(SettingsDbTest, SwitchListFiltersEditsAndSaves) {
    // DockForm opens the list as a docked form and returns it as a base pointer, hence the cast.
    auto* list = static_cast<TFrm_CONSet*>(DockForm<TFrm_CONSet>());
    const int named = scalar(u"SELECT COUNT(*) FROM Sysbase WHERE Name IS NOT NULL"_s).toInt();
    // Only Sysbase rows with a Name are listed; rows with a NULL Name are left out.
    EXPECT_EQ(list->ADOQuery1->totalRows(), named);
    // The export button follows the QxExport right, which ADMIN holds and the operator added at
    // the end does not.
    EXPECT_TRUE(list->btnExport->isEnabled()); // ADMIN holds QxExport

    // The filter applies as soon as the text changes. It matches Name or Note, as the expected
    // count and the per-row check below confirm.
    list->edtFilter->setText(u"短信"_s);
    const int sms = scalar(u"SELECT COUNT(*) FROM Sysbase WHERE Name LIKE '%短信%' OR Note LIKE '%短信%'"_s).toInt();
    ASSERT_GT(sms, 0);
    EXPECT_EQ(list->ADOQuery1->totalRows(), sms);
    for (int r = 0; r < sms; ++r) {
        const QString text = list->ADOQuery1->value(r, u"Name"_s).toString() + list->ADOQuery1->value(r, u"Note"_s).toString();
        EXPECT_TRUE(text.contains(u"短信"_s)) << text.toStdString();
    }
    list->edtFilter->clear();
    EXPECT_EQ(list->ADOQuery1->totalRows(), named);

    // Only 配置值 can be edited, and only to a whole number.
    const auto cell = [&](int row, int column) { return list->ADOQuery1->index(row, column); };
    // Column 1 is read-only. Column 2 (配置值) is the only editable one.
    EXPECT_FALSE(list->ADOQuery1->flags(cell(0, 1)) & Qt::ItemIsEditable);
    // Row 11 is assumed to be SysID 12 in the seeded order; the assertion stops the test if the
    // seed changes.
    ASSERT_EQ(list->ADOQuery1->value(11, u"SysID"_s).toInt(), 12);
    // setData refuses text that is not a whole number. It accepts '15' but only keeps it as a
    // pending value.
    EXPECT_FALSE(list->ADOQuery1->setData(cell(11, 2), u"x"_s));
    EXPECT_TRUE(list->ADOQuery1->setData(cell(11, 2), u"15"_s));
    // Refreshing reloads from the table and drops pending edits, so SysID 12 still holds its
    // seeded 7.
    list->btnRefreshClick(); // the edit is lost
    EXPECT_TRUE(list->pendingValues().empty());
    EXPECT_EQ(scalar(u"SELECT ValueInt FROM Sysbase WHERE SysID = 12"_s).toInt(), 7);

    EXPECT_TRUE(list->ADOQuery1->setData(cell(11, 2), u"15"_s));
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功！"_s);
        // Saving writes the pending value to ValueInt and reports success.
        list->btnSaveClick();
    }
    EXPECT_EQ(scalar(u"SELECT ValueInt FROM Sysbase WHERE SysID = 12"_s).toInt(), 15);
    // Closing writes the exit log row and removes the form from the dock.
    list->close();
    // The entry and exit rows are logged under different menu names, and each is checked by its
    // own text.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '参数配置值' AND c_remarks = '进入参数配置值'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '系统参数配置值' AND c_remarks = '退出参数配置值'"_s).toInt(), 1);
    EXPECT_EQ(FindDockedForm(u"core::TFrm_CONSet"_s), nullptr);

    // Operator 1001 holds only right 102030, not the export right, so the list opens with export
    // disabled.
    addOperator(u"1001"_s, u"张三"_s, 0, {102030});
    loginAs(u"1001"_s, u"张三"_s);
    auto* again = static_cast<TFrm_CONSet*>(DockForm<TFrm_CONSet>());
    EXPECT_FALSE(again->btnExport->isEnabled());
    again->close();
}

TEST_F(SettingsDbTest, FeedbackNeedsCompanyAndPhoneAndIsOfferedOnce) {
    TFrmUserFeedback dlg;
    dlg.edtClientName->setText(u"甲公司"_s);
    {
        ScriptedUi ui;
        // With a company name but no phone number, the phone number is reported as missing and
        // nothing is stored.
        ui.expectBox(u"提示"_s, u"联系电话不能为空"_s);
        dlg.btnOKClick();
    }
    EXPECT_EQ(countRows(u"UserFeedback"_s), 0);
    dlg.edtClientName->clear();
    dlg.edtTelePhone->setText(u"138"_s);
    {
        ScriptedUi ui;
        // The company name is checked as well, so either empty field blocks the save.
        ui.expectBox(u"提示"_s, u"公司名称不能为空"_s);
        dlg.btnOKClick();
    }
    // The spaces are trimmed on save, as the stored ClientName shows.
    dlg.edtClientName->setText(u" 甲公司 "_s);
    dlg.edtQQ->setText(u"wx-1"_s);
    dlg.memNotes->setPlainText(u"希望增加报表"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"非常感谢您的意见，我们将尽快联系您.."_s);
        // The first 确定 stores the feedback and accepts the dialog. The second finds the dialog
        // already done and adds no row, so only one box is expected.
        dlg.btnOKClick();
        // A second 确定 (pressed again before the form was gone) stores nothing more.
        dlg.btnOKClick();
    }
    EXPECT_EQ(countRows(u"UserFeedback"_s), 1);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(scalar(u"SELECT ClientName FROM UserFeedback"_s).toString(), u"甲公司"_s);
    EXPECT_EQ(scalar(u"SELECT Notes FROM UserFeedback"_s).toString(), u"希望增加报表"_s);
    // A stored feedback sets the flag to '1' both in the settings file and in dm(), so feedback is
    // not offered again.
    EXPECT_EQ(SysIni().feedbackFlag(), u"1"_s);
    EXPECT_EQ(dm().FeedbackFlag, u"1"_s);
}

TEST_F(SettingsDbTest, AnnouncementIsEditedInItsDialog) {
    // The announcement is kept in SysSetInfo.TonggaoInfo and loaded into the memo when the dialog
    // opens.
    exec(u"UPDATE SysSetInfo SET TonggaoInfo = '旧通告'"_s);
    TFrmTonggao dlg;
    EXPECT_EQ(dlg.memTonggao->toPlainText(), u"旧通告"_s);
    dlg.memTonggao->setPlainText(u"  五一假期正常营业  "_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功！"_s);
    dlg.btnSaveClick();
    // LoadTonggao reads back the saved text with its surrounding spaces trimmed.
    EXPECT_EQ(LoadTonggao(conn()), u"五一假期正常营业"_s);
}

} // namespace
