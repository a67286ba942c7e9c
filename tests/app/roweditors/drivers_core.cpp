// The row editors of the application core: cash and bank accounts and their categories, regions,
// dictionary values, departments, the company and system settings, the announcement, the switches,
// the permitted computers and the import columns.

#include "RowEditorDrivers.h"

#include "core/admin/UntBJSZ.h"
#include "core/admin/UntCONSet.h"
#include "core/admin/UntCanshuInit.h"
#include "core/admin/UntCanshuInitEdit.h"
#include "core/admin/UntDiquSX.h"
#include "core/admin/UntExcelInsertList.h"
#include "core/admin/UntSys.h"
#include "core/admin/UntSysInfoSet.h"
#include "core/admin/UntTonggao.h"
#include "core/admin/UntZhongduan.h"
#include "core/base/Scrambler.h"
#include "core/base/UiHooks.h"
#include "core/lists/ListModel.h"
#include "core/lists/UntInsert.h"
#include "core/widgets/MoneyEdit.h"
#include "organisation/UntDepartmentSX.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;
using testsupport::LongestText;
using testsupport::OpenForm;
using testsupport::RowEditorDriver;
using testsupport::RowEditorWorld;
using testsupport::ShownAndSaved;

namespace {

// Walks every item of the tree, nested ones included, and returns the first whose column-0
// UserRole data equals the id under QVariant equality. It returns nullptr when nothing matches,
// and the caller only records that as a failed expectation.
QTreeWidgetItem* treeItemHolding(QTreeWidget* tree, const QVariant& id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole) == id)
            return *it;
    return nullptr;
}

// The row of a list whose field holds the value.
int listRow(const core::ListModel* list, const QString& field, const QVariant& value) {
    // Both sides are compared as strings, so a key in one variant type still matches a list value
    // held in another; for example 900 and "900" both compare as "900". The first matching row
    // wins.
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->value(row, field).toString() == value.toString())
            return row;
    // The result is -1 both for an empty list and for a value no row holds.
    return -1;
}

// The entries are registered while statics are initialised. Each entry gives the form class, a
// source path, the table and its key columns, a seeder that writes an awkward row and returns its
// key, and a factory for the save. The trailing fields follow the order of the RowEditorDriver
// aggregate, and entries that leave them out take its defaults.
const testsupport::RegisterRowEditorDrivers kCoreDrivers({
    {"TFrmCanshuInitEdit", "core/admin/UntCanshuInit.cpp", "CanshuInit", "KemuID",
     [](db::Connection& c, const RowEditorWorld&) {
         // KemuCode is capped at 20 characters, while KemuName takes LongestText's default length.
         // InitMoney carries four decimal places.
         return c.scalar(
             u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName, InitMoney) "
             "VALUES (1, 2, ?, ?, 100.1255) RETURNING KemuID"_s,
             {LongestText(c, u"CanshuInit"_s, u"KemuCode"_s, 20), LongestText(c, u"CanshuInit"_s, u"KemuName"_s)});
     },
     ShownAndSaved(&core::TFrmCanshuInitEdit::memNotes, "btnSaveClose",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(2, 1, key.toInt(), nullptr); }),
     "InitMoney", 55.5},
    {"TFrmCanshuInit", "core/admin/UntCanshuInit.cpp", "CanshuMulu", "TypeID",
     [](db::Connection& c, const RowEditorWorld&) {
         // The seeded type has ParentID 0. Its generated TypeID is the value that treeItemHolding
         // looks for in the items' UserRole data.
         return c.scalar(u"INSERT INTO CanshuMulu (TypeName, ParentID, TypeFlag) VALUES (?, 0, 3) RETURNING TypeID"_s,
                         {LongestText(c, u"CanshuMulu"_s, u"TypeName"_s, 30)});
     },
     [](const QVariant& key, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmCanshuInit>();
         // FormShow runs before the lookup so that the tree holds the seeded type when it is
         // searched.
         form->FormShow();
         QTreeWidgetItem* item = treeItemHolding(form->TreeView1, key);
         // A missing item only records a failure, and the save returned below would then run with
         // a null item.
         EXPECT_NE(item, nullptr);
         // The in-place editor commits the name it shows, typed or not, and the tree tells the form.
         return [form, item](const QString& typed) {
             if (!typed.isEmpty()) {
                 // Blocking the tree's signals keeps the rename from reaching the form as an item
                 // change. The form then hears of the name only through the commit, and an empty
                 // typed value leaves the shown name untouched.
                 const QSignalBlocker quiet(form->TreeView1);
                 item->setText(0, typed);
             }
             testsupport::CommitInPlace(*form->TreeView1, item);
         };
     },
     "ParentID", 7},
    {"TFrmDiquSX", "core/admin/UntDiqu.cpp", "Diqu", "AddID",
     [](db::Connection& c, const RowEditorWorld&) {
         // The code is capped at 20 characters and the name at 40.
         return c.scalar(u"INSERT INTO Diqu (AddCode, AddName) VALUES (?, ?) RETURNING AddID"_s,
                         {LongestText(c, u"Diqu"_s, u"AddCode"_s, 20), LongestText(c, u"Diqu"_s, u"AddName"_s, 40)});
     },
     ShownAndSaved(&core::TFrmDiquSX::edtAddName, "btnOK",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(1, key.toInt()); }),
     "Paths", u",77,"_s},
    {"TFrm_BJSZ",
     "core/admin/Dictionary.cpp",
     "SBItemValue",
     "ItemID, ValueOrder",
     [](db::Connection& c, const RowEditorWorld&) {
         // SBItemValue has no generated key, so the seeder fixes ItemID 27 and ValueOrder 50
         // itself. The returned list follows the order of the key columns "ItemID, ValueOrder".
         c.exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (27, ?, 50, 3)"_s,
                {LongestText(c, u"SBItemValue"_s, u"SBValues"_s, 40)});
         return QVariant(QVariantList{27, 50});
     },
     [](const QVariant&, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrm_BJSZ>();
         // The dictionary item 27 is selected first, because the value list is searched for order
         // 50 right afterwards. If several top-level items held 27, the last one would stay
         // current.
         for (int i = 0; i < form->RzTreeView1->topLevelItemCount(); ++i)
             if (form->RzTreeView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 27)
                 form->RzTreeView1->setCurrentItem(form->RzTreeView1->topLevelItem(i));
         for (int i = 0; i < form->ListBox1->count(); ++i)
             if (form->ListBox1->item(i)->data(Qt::UserRole).toInt() == 50)
                 form->ListBox1->setCurrentRow(i);
         // A value row that was not found only records a failure.
         EXPECT_NE(form->ListBox1->currentItem(), nullptr);
         // 修改 asks for the text in the input dialog, which the operator confirms.
         return [form](const QString& typed) {
             // The hook answers the modal input dialog. It casts the dialog to TFrmInsert, which
             // throws std::bad_cast for any other dialog class, fills Edit1 only when text was
             // given, and presses BtnOk. If OK leaves the dialog unaccepted, the dialog is
             // rejected, and the hook returns the dialog's result code.
             ui::setDialogHook([typed](QDialog& d) {
                 auto& input = dynamic_cast<core::TFrmInsert&>(d);
                 if (!typed.isEmpty())
                     input.Edit1->setText(typed);
                 testsupport::Press(input, "BtnOk");
                 if (d.result() != QDialog::Accepted)
                     d.reject();
                 return d.result();
             });
             testsupport::Press(*form, "BtnEdit");
             // After the press, the hook is replaced by one that rejects every dialog, so that the
             // text captured here answers no later dialog.
             ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
         };
     },
     "ValueFlags",
     0,
     {},
     db::RowGone::text(),
     false},
    {"TFrmsys", "core/admin/UntSys.cpp", "sysinfo", "userID",
     [](db::Connection& c, const RowEditorWorld&) {
         // The eight texts are gathered in the same order as the placeholders of the UPDATE below,
         // and the two must stay aligned.
         QVariantList texts;
         for (const char* column : {"COMname", "LXpen", "tel", "adder", "CZnum", "YBnum", "Email", "ZYinfo"})
             texts << LongestText(c, u"sysinfo"_s, QString::fromLatin1(column));
         // The row with userID '9999' is updated rather than inserted, so it must already exist.
         // The string '9999' is returned as its key.
         c.exec(u"UPDATE sysinfo SET COMname = ?, LXpen = ?, tel = ?, adder = ?, CZnum = ?, YBnum = ?, Email = ?, "
                "ZYinfo = ? WHERE userID = '9999'"_s,
                texts);
         return QVariant(u"9999"_s);
     },
     [](const QVariant&, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmsys>();
         return [form](const QString& typed) {
             // With an empty typed value, the button saves the fields exactly as the form shows
             // them.
             if (!typed.isEmpty())
                 form->edttel->setText(typed);
             testsupport::Press(*form, "btnOK");
         };
     },
     "DxCode", u"他人"_s},
    {"TFrmSysInfoSet", "core/admin/UntSysInfoSet.cpp", "SysSetInfo", "Infocode",
     [](db::Connection& c, const RowEditorWorld&) {
         // The settings row Infocode 1 is filled with boundary amounts: four-decimal values,
         // 0.0001, negatives, NULLs and 99999.9999. GpsPwr is stored as ScrambleText applied to a
         // fixed password with a second argument of 0.
         c.exec(u"UPDATE SysSetInfo SET DayFlag = 3, Day1 = 25, Day2 = 24, PenFen1 = 12.3456, PenFen2 = 0.0001, "
                "PenFen3 = NULL, PenFen4 = -12.3456, PenFen5 = 99999.9999, HfFee1 = 12.3455, HfFee2 = 0.0005, "
                "HfFee3 = NULL, HfFee4 = -0.0001, HfFee5 = 1.2345, GpsCode = ?, GpsuserName = NULL, GpsPwr = ?, "
                "GpsType = 1 WHERE Infocode = 1"_s,
                {LongestText(c, u"SysSetInfo"_s, u"GpsCode"_s, 30), core::ScrambleText(u"口令12345"_s, 0)});
         return QVariant(1);
     },
     [](const QVariant&, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmSysInfoSet>();
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->edtGpsCode->setText(typed);
             testsupport::Press(*form, "btnSave");
         };
     },
     "TonggaoInfo", u"他人"_s},
    {"TFrmTonggao", "core/admin/UntTonggao.cpp", "SysSetInfo", "Infocode",
     [](db::Connection& c, const RowEditorWorld&) {
         // The announcement is capped at 200 characters and goes into the same settings row,
         // Infocode 1, that the settings form uses.
         c.exec(u"UPDATE SysSetInfo SET TonggaoInfo = ? WHERE Infocode = 1"_s,
                {LongestText(c, u"SysSetInfo"_s, u"TonggaoInfo"_s, 200)});
         return QVariant(1);
     },
     [](const QVariant&, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmTonggao>();
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->memTonggao->setPlainText(typed);
             testsupport::Press(*form, "btnSave");
         };
     },
     "GpsCode", u"他人"_s},
    {"TFrm_CONSet",
     "core/admin/UntCONSet.cpp",
     "Sysbase",
     "SysID",
     [](db::Connection& c, const RowEditorWorld&) {
         // SysID 900 is fixed by the seeder rather than generated, and the same value is returned
         // as the key.
         c.exec(u"INSERT INTO Sysbase (SysID, Name, ValueInt, Note) VALUES (900, ?, 7, NULL)"_s,
                {LongestText(c, u"Sysbase"_s, u"Name"_s, 40)});
         return QVariant(900);
     },
     [](const QVariant& key, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrm_CONSet>();
         // The row is located by SysID in the form's list model. A result of -1 only records a
         // failure.
         const int row = listRow(form->ADOQuery1, u"SysID"_s, key);
         EXPECT_GE(row, 0);
         // The value is typed into the list's own copy of the row until 保存.
         return [form, row](const QString& typed) {
             if (!typed.isEmpty())
                 form->ADOQuery1->setData(form->ADOQuery1->index(row, 2), u"8"_s);
             testsupport::Press(*form, "btnSave");
         };
     },
     "Note",
     u"他人"_s,
     {},
     db::RowGone::text(),
     false},
    {"TFrmZhongduanQx", "core/admin/UntZhongduan.cpp", "UserSysOk", "SyRecnum",
     [](db::Connection& c, const RowEditorWorld&) {
         // The three texts take LongestText's default length, and Notes stays NULL.
         return c.scalar(
             u"INSERT INTO UserSysOk (Zhongduan, IP, UserList, Notes) VALUES (?, ?, ?, NULL) RETURNING SyRecnum"_s,
             {LongestText(c, u"UserSysOk"_s, u"Zhongduan"_s), LongestText(c, u"UserSysOk"_s, u"IP"_s),
              LongestText(c, u"UserSysOk"_s, u"UserList"_s)});
     },
     [](const QVariant& key, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmZhongduanQx>();
         // FormShow loads the list, BrowseRow moves to the seeded row, and TbEdit enters editing
         // before the closure is returned. The closure therefore only types the notes and presses
         // TbSave. If the row is missing, BrowseRow receives -1.
         form->FormShow();
         form->BrowseRow(listRow(form->ADOQuery1, u"SyRecnum"_s, key));
         testsupport::Press(*form, "TbEdit");
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->EdtNotes->setText(typed);
             testsupport::Press(*form, "TbSave");
         };
     },
     "IP", u"10.0.0.9"_s},
    {"TFrmExcelInsertList",
     "core/admin/UntExcelInsertList.cpp",
     "ExcelInsertList",
     "LRecnum",
     [](db::Connection& c, const RowEditorWorld&) {
         // TableName 'RoundTrip' ties the seeded column to the form opened below for that same
         // table.
         return c.scalar(
             u"INSERT INTO ExcelInsertList (TableName, LCaption, LField, LExcel, msgflag, LType, LNote, PX, "
             "ZDCodeFlag) VALUES ('RoundTrip', ?, 'CustomName', 'AB', 1, 2, NULL, 1, NULL) RETURNING LRecnum"_s,
             {LongestText(c, u"ExcelInsertList"_s, u"LCaption"_s, 40)});
     },
     [](const QVariant&, const RowEditorWorld&) -> RowEditorDriver::Save {
         auto form = OpenForm<core::TFrmExcelInsertList>(u"RoundTrip"_s, u"导入"_s, 0);
         form->FormShow();
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->SetColumn(0, u"C"_s);
             testsupport::Press(*form, "BtnSaveSet");
         };
     },
     "LNote",
     u"他人"_s,
     {},
     db::RowGone::text(),
     false},
    {"TFrmDepartmentSX", "core/base/DepartmentData.cpp", "Department", "DepartID",
     [](db::Connection& c, const RowEditorWorld& w) {
         // An attribute the dictionary no longer holds.
         return c.scalar(
             u"INSERT INTO Department (DepartCode, DepartName, PersonFZR, Telephone, DepartFlag, ParentID, Paths) "
             "VALUES (?, ?, ?, NULL, ?, NULL, ',9,') RETURNING DepartID"_s,
             {LongestText(c, u"Department"_s, u"DepartCode"_s, 20),
              LongestText(c, u"Department"_s, u"DepartName"_s, 40), LongestText(c, u"Department"_s, u"PersonFZR"_s, 20),
              w.retiredNumber});
     },
     ShownAndSaved(&organisation::TFrmDepartmentSX::EdtTel, "BtnOK",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(1, key.toInt()); }),
     "Paths", u",77,"_s},
});

} // namespace
