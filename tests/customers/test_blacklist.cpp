/*
 * Database-backed tests of the blacklist: BlacklistData's look-up and save, the warning
 * CheckHeimingdan, the entry dialog TFrmHeimingdanEdit, the list TFrmHeimingdan with its filters,
 * rights and delete, the workbook import, and the schema upgrade that fills comparison keys. The
 * fixture logs in an operator with rights 300600, 300701, 300702 and 300703. It turns switch 20 on
 * and pins the connection clock, so dates written by the code are predictable. TearDown releases
 * the clock before the base teardown. Message boxes and nested dialogs are answered in order
 * through ScriptedUi.
 */
#include "core/admin/UntExcelInsertList.h"
#include "core/base/OperationLog.h"
#include "core/lists/ListModel.h"
#include "core/widgets/DateEdit.h"
#include "customers/BlacklistCheck.h"
#include "customers/BlacklistData.h"
#include "customers/BlacklistImport.h"
#include "customers/UntHeimingdan.h"
#include "customers/UntHeimingdanEdit.h"
#include "app/ServerCatalog.h"
#include "db/Schema.h"
#include "support/AppTest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using customers::BlacklistData;
using customers::BlacklistEntry;
using testsupport::ScriptedUi;
namespace xi = core::excelimport;

class BlacklistDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // Registered for every test, so the import machinery handles CustomInfo_Hmd.
        customers::RegisterBlacklistImport();
        addOperator(u"0001"_s, u"张三"_s, 0, {300600, 300701, 300702, 300703});
        // Switch 20 enables the blacklist warning; the warning test turns it off to show that no
        // look-up happens then.
        setSwitch(20, 1);
        loginAs(u"0001"_s);
        // The pinned time matches the input time addEntry passes to save, and the dates the dialog
        // and list tests check.
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Saves through BlacklistData::save with a fixed publisher, notes and input time. An invalid
    // published falls back to a fixed day. Returns the id save gives back.
    int addEntry(const QString& name, const QString& number, const QDateTime& published = {}) {
        BlacklistEntry e;
        e.CustomName = name;
        e.ZhengjianCode = number;
        e.FabuMan = u"行业协会"_s;
        e.FabuDate = published.isValid() ? published : QDateTime(QDate(2024, 8, 1), QTime(0, 0));
        e.Notes = u"逾期不还车"_s;
        return BlacklistData::save(conn(), e, u"0001"_s, QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }
};

// The number is compared trimmed and without letter case, however it was stored.
TEST_F(BlacklistDbTest, LookUpIgnoresSpacesAndLetterCase) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    // Stored with surrounding spaces and a lower-case x, so the look-up must ignore both in the
    // stored value as well as the typed one.
    addEntry(u"赵六"_s, u" 11010119900101123x "_s);
    struct Case {
        const char16_t* typed;
        bool listed;
    };
    // A missing character or an inner space is no match, and empty or blank input never matches.
    const Case cases[] = {
        {u"44010119800101123x", true}, {u" 44010119800101123X  ", true}, {u"11010119900101123X", true},
        {u"44010119800101123", false}, {u"4401011980010112 3X", false},  {u"", false}, {u"   ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlacklistData::contains(conn(), QString::fromUtf16(c.typed)), c.listed) << QString::fromUtf16(c.typed).toStdString();
    // The stored number is trimmed but keeps the letter case it was given.
    EXPECT_EQ(scalar(u"SELECT ZhengjianCode FROM CustomInfo_Hmd WHERE CustomName = '赵六'"_s).toString(),
              u"11010119900101123x"_s);
}

// As an order window calls it when its identity-number field is left: a warning for a listed
// number, silence otherwise, and no look-up at all with the switch off.
TEST_F(BlacklistDbTest, CheckHeimingdanWarnsAsTheOrderWindowsCallIt) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"请注意，本客户为黑名单.."_s);
        // A listed number returns true and raises the one scripted box. Unlisted or blank numbers
        // return false without one.
        EXPECT_TRUE(customers::CheckHeimingdan(u"44010119800101123x"_s));
        EXPECT_FALSE(customers::CheckHeimingdan(u"44010119800101999X"_s));
        EXPECT_FALSE(customers::CheckHeimingdan(u"  "_s));
    }
    setSwitch(20, 0);
    // Logs in again after the switch change, as the fixture does after setting it.
    loginAs(u"0001"_s);
    // With the check switched off the table is not even read.
    conn().execScript(u"ALTER TABLE CustomInfo_Hmd RENAME TO CustomInfo_Hmd_gone"_s);
    ScriptedUi silent;
    EXPECT_FALSE(customers::CheckHeimingdan(u"44010119800101123X"_s));
    conn().execScript(u"ALTER TABLE CustomInfo_Hmd_gone RENAME TO CustomInfo_Hmd"_s);
}

// Name and number are required; the same name with the same number (in any letter case) is
// refused, the same number under another name is a new entry; 保存|新增 starts the next entry.
TEST_F(BlacklistDbTest, EntryDialogChecksAndSaves) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    ScriptedUi ui;
    // The boxes are scripted in the order the four saves raise them.
    ui.expectBox(u"提示"_s, u"姓名单位不能为空!"_s)
        .expectBox(u"提示"_s, u"证件号码不能为空!"_s)
        .expectBox(u"提示"_s, u"信息重复，不能保存!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s);
    // Id 0 opens the dialog for a new entry; the publication date starts at the pinned clock's
    // day.
    customers::TFrmHeimingdanEdit dlg(0);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"黑名单基础信息添加"_s);
    EXPECT_EQ(dlg.EdtFabuDate->date(), QDate(2024, 8, 8));
    EXPECT_FALSE(dlg.SaveEntry());
    dlg.EdtName->setText(u" 王五 "_s);
    EXPECT_FALSE(dlg.SaveEntry());
    // The name differs from the stored one only by spaces and the number only by letter case, so
    // this save is refused as a duplicate.
    dlg.EdtCode->setText(u"44010119800101123x"_s);
    EXPECT_FALSE(dlg.SaveEntry());
    dlg.EdtName->setText(u"王六"_s);
    dlg.EdtFabuMan->setText(u"二号店"_s);
    dlg.MemoNotes->setPlainText(u"损坏车辆 "_s);
    // Save-and-new stores the entry and clears the fields, and entryId goes back to 0 for the next
    // entry.
    dlg.BtnSaveNew->click();
    EXPECT_TRUE(dlg.EdtName->text().isEmpty());
    EXPECT_TRUE(dlg.EdtCode->text().isEmpty());
    EXPECT_EQ(dlg.entryId(), 0);
    // The row keeps the number as typed, an upper-cased ZhengjianKey, trimmed notes, the dialog's
    // day at midnight as FabuDate, and the pinned clock as InputDate.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo_Hmd WHERE CustomName = '王六' AND ZhengjianCode = '44010119800101123x' "
                     "AND ZhengjianKey = '44010119800101123X' AND Notes = '损坏车辆' AND FabuMan = '二号店' "
                     "AND InputMan = '0001' AND FabuDate = ? AND InputDate = ?"_s,
                     {QDateTime(QDate(2024, 8, 8), QTime(0, 0)), QDateTime(QDate(2024, 8, 8), QTime(10, 30))})
                  .toInt(),
              1);
}

// An entry opened for editing keeps its key and creator; without 300702 it is shown read-only.
TEST_F(BlacklistDbTest, EditingNeedsTheRight) {
    const int id = addEntry(u"王五"_s, u"44010119800101123X"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        customers::TFrmHeimingdanEdit dlg(id);
        dlg.FormShow();
        EXPECT_EQ(dlg.windowTitle(), u"黑名单基础信息修改"_s);
        EXPECT_EQ(dlg.EdtCode->text(), u"44010119800101123X"_s);
        EXPECT_EQ(dlg.EdtFabuDate->date(), QDate(2024, 8, 1));
        // Changing the number updates the same row and its key: there is still one row, and only
        // the new number is found.
        dlg.EdtCode->setText(u"440101198001011234"_s);
        dlg.BtnSaveClose->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 1);
    EXPECT_TRUE(BlacklistData::contains(conn(), u"440101198001011234"_s));
    EXPECT_FALSE(BlacklistData::contains(conn(), u"44010119800101123X"_s));

    // This operator holds 300600 but not 300702, so the dialog is read-only, both save buttons are
    // disabled and SaveEntry refuses.
    addOperator(u"0002"_s, u"李四"_s, 0, {300600});
    loginAs(u"0002"_s);
    customers::TFrmHeimingdanEdit dlg(id);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"黑名单基础信息(无权限修改)"_s);
    EXPECT_FALSE(dlg.BtnSaveClose->isEnabled());
    EXPECT_FALSE(dlg.BtnSaveNew->isEnabled());
    EXPECT_FALSE(dlg.SaveEntry());
}

// The list's filters, newest publication first, no store filter; delete asks, logs and requeries.
TEST_F(BlacklistDbTest, ListFiltersAndDeletes) {
    // An operator limited to one store still sees the whole blacklist.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', 7, 0)"_s);
    // Logged in again so the DataGuanxia row limiting the operator to department 7 applies; the
    // list must still show all three entries.
    loginAs(u"0001"_s);
    addEntry(u"王五"_s, u"44010119800101123X"_s, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    addEntry(u"赵六"_s, u"110101199001011234"_s, QDateTime(QDate(2022, 1, 1), QTime(0, 0)));
    // The percent sign and underscore in this name let the name filter be checked against LIKE
    // wildcards.
    addEntry(u"100%_租车公司"_s, u"91440101MA5"_s, QDateTime(QDate(2024, 8, 1), QTime(0, 0)));

    customers::TFrmHeimingdan list;
    list.FormShow();
    // The newest FabuDate comes first, so the most recently published entry is row 0.
    ASSERT_EQ(list.GoodsInfo->rowCount(), 3);
    EXPECT_EQ(list.GoodsInfo->value(0, u"CustomName"_s).toString(), u"100%_租车公司"_s);
    EXPECT_EQ(list.GoodsInfo->value(0, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：3"_s);

    auto* number = qobject_cast<QLineEdit*>(list.filterControl(u"EdtCode"_s));
    auto* name = qobject_cast<QLineEdit*>(list.filterControl(u"EdtName"_s));
    // 123x matches the end of 44010119800101123X; the other two numbers hold no x.
    number->setText(u"123x"_s); // letters in any case
    list.BtnQuery->click();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(list.GoodsInfo->value(0, u"CustomName"_s).toString(), u"王五"_s);
    number->clear();
    name->setText(u"%_"_s); // matched as typed, not as wildcards
    list.BtnQuery->click();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 1);
    name->clear();
    // CBZhidan turns on the publication-date range, and only one entry was published inside it.
    list.CBZhidan->setChecked(true);
    list.DTPBegin->setDate(QDate(2024, 7, 1));
    list.DTPEnd->setDate(QDate(2024, 7, 31));
    list.BtnQuery->click();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(list.GoodsInfo->value(0, u"CustomName"_s).toString(), u"王五"_s);

    ScriptedUi ui;
    // The first delete is answered No and all three rows stay. The second is answered Yes: the
    // selected row is deleted, logged to z_sys_log and the list requeried.
    ui.expectBox(u"询问"_s, u"您是否确定要删除信息？"_s, QMessageBox::No)
        .expectBox(u"询问"_s, u"您是否确定要删除信息？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"删除成功!"_s);
    list.TbDelete->click();
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 3);
    list.TbDelete->click();
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 2);
    // The requery keeps the date filter, whose only match is gone, so the list is empty and delete
    // is disabled with no row.
    EXPECT_EQ(list.GoodsInfo->rowCount(), 0);
    EXPECT_FALSE(list.TbDelete->isEnabled());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '黑名单' AND c_remarks = '删除黑名单 姓名单位：王五'"_s).toInt(), 1);
}

// The buttons follow the rights; a click without the right is refused when it runs.
TEST_F(BlacklistDbTest, ListButtonsFollowTheRights) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    // This operator holds the edit right 300702 only, so add, import and delete are disabled while
    // edit is enabled.
    addOperator(u"0002"_s, u"李四"_s, 0, {300600, 300702});
    loginAs(u"0002"_s);
    customers::TFrmHeimingdan list;
    list.FormShow();
    EXPECT_FALSE(list.TbAdd->isEnabled());
    EXPECT_FALSE(list.TbImport->isEnabled());
    EXPECT_TRUE(list.TbEdit->isEnabled());
    EXPECT_FALSE(list.TbDelete->isEnabled());
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"你没有权限删除！"_s);
    // Calling the slot directly gets past the disabled button, and the slot itself refuses with
    // the scripted box.
    list.TbDeleteClick();
    EXPECT_EQ(countRows(u"CustomInfo_Hmd"_s), 1);
}

// 新增 opens the dialog and the list shows the new entry afterwards.
TEST_F(BlacklistDbTest, AddFromTheListRequeries) {
    customers::TFrmHeimingdan list;
    list.FormShow();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 0);
    ScriptedUi ui;
    // The scripted handler gets the dialog when it opens, fills it and clicks save-and-close. It
    // returns the dialog's result so the list sees it accepted and requeries.
    ui.expectDialog(u"TFrmHeimingdanEdit"_s, [](QDialog& d) {
          auto& e = static_cast<customers::TFrmHeimingdanEdit&>(d);
          e.EdtName->setText(u"王五"_s);
          e.EdtCode->setText(u"44010119800101123X"_s);
          e.BtnSaveClose->click();
          return d.result();
      })
        .expectBox(u"提示"_s, u"保存成功!"_s);
    list.TbAdd->click();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 1);
}

// The workbook import through the core's import: required fields, duplicates in any letter
// case refused, keys written so the warning finds imported numbers.
TEST_F(BlacklistDbTest, ImportWritesEntriesTheWarningFinds) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    auto map = xi::loadMap(conn(), u"CustomInfo_Hmd"_s);
    const QStringList fields = {u"CustomName"_s, u"ZhengjianCode"_s, u"FabuMan"_s, u"FabuDate"_s, u"Notes"_s};
    // Each field in fields maps to the column letter at its position (CustomName to A,
    // ZhengjianCode to B, and so on); any other field is deselected.
    for (auto& m : map) {
        const int at = fields.indexOf(m.field);
        m.selected = at >= 0;
        m.column = at >= 0 ? QString(QChar(u'A' + at)) : QString();
    }
    xi::Options options;
    options.operatorId = u"0001"_s;
    options.now = QDateTime(QDate(2024, 8, 8), QTime(10, 30));
    const QVector<QVector<QVariant>> cells = {
        {u"姓名单位"_s, u"证件号码"_s, u"发布机构"_s, u"发布日期"_s, u"黑名事由"_s},
        {u"赵六"_s, u"11010119900101123x"_s, u"协会"_s, u"2024-05-06"_s, u"欠费"_s},
        {u"王五"_s, u"44010119800101123x"_s, {}, {}, {}},
        {{}, u"123"_s, {}, {}, {}},
        {u"孙七"_s, {}, {}, {}, {}},
    };
    // The first row of cells holds headers; the run is given 2 through cells.size(), so the four
    // data rows are read.
    const auto report = xi::ImportRun(conn(), u"CustomInfo_Hmd"_s, map, options).run(cells, 2, int(cells.size()));
    // One row goes in. The rest are refused in sheet order: a duplicate differing only in letter
    // case, a missing name, then a missing number.
    EXPECT_EQ(report.imported, 1);
    ASSERT_EQ(report.refused.size(), 3u);
    EXPECT_TRUE(report.refused[0].reason.startsWith(u"信息重复，不能保存!"_s));
    EXPECT_EQ(report.refused[1].reason, u"姓名单位不能为空!"_s);
    EXPECT_EQ(report.refused[2].reason, u"证件号码不能为空!"_s);
    // The imported key is upper-cased, so a look-up with upper-case X finds a number stored with
    // lower-case x.
    EXPECT_TRUE(BlacklistData::contains(conn(), u"11010119900101123X"_s));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo_Hmd WHERE CustomName = '赵六' AND InputMan = '0001' AND FabuDate = ?"_s,
                     {QDateTime(QDate(2024, 5, 6), QTime(0, 0))})
                  .toInt(),
              1);
    EXPECT_TRUE(xi::importOffered(u"CustomInfo_Hmd"_s));
}

// A database of the version before gets the comparison keys of the entries it holds.
TEST_F(BlacklistDbTest, UpgradeFillsTheComparisonKeys) {
    addEntry(u"王五"_s, u"44010119800101123X"_s);
    // Inserted with raw SQL, so this row starts with no key and keeps its surrounding spaces.
    exec(u"INSERT INTO CustomInfo_Hmd (CustomName, ZhengjianCode) VALUES ('赵六', ' 11010119900101123x ')"_s);
    // Dropping the key index and column and setting the version to 2 leaves the database as it was
    // before version 3.
    conn().execScript(u"DROP INDEX ix_CustomInfo_Hmd_ZhengjianKey"_s);
    conn().execScript(u"ALTER TABLE CustomInfo_Hmd DROP COLUMN ZhengjianKey"_s);
    exec(u"UPDATE SchemaVersion SET Version = 2"_s); // the comparison keys came with version 3
    // Cached column types are dropped so the connection sees the altered table.
    conn().forgetColumnTypes();
    // prepareDatabase must raise the stored version to kSchemaVersion and fill keys for both rows,
    // including the raw one with spaces and lower-case x.
    app::prepareDatabase(conn());
    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    EXPECT_TRUE(BlacklistData::contains(conn(), u"11010119900101123X"_s));
    EXPECT_TRUE(BlacklistData::contains(conn(), u"44010119800101123x"_s));
}
