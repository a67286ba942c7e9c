// The row editors of the organisation and of the documents' tracking notes: staff, partners and
// their categories, work plans, overtime and leave, a document's tracking note.

#include "RowEditorDrivers.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/widgets/TreeRows.h"
#include "documents/UntRepChangeEdit.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntBaseEditClient.h"
#include "organisation/UntPensonInfo.h"
#include "organisation/UntWorkKaoheEdit.h"
#include "organisation/UntWorkPanlEdit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using testsupport::LongestText;
using testsupport::OpenForm;
using testsupport::RowEditorDriver;
using testsupport::RowEditorWorld;
using testsupport::ShownAndSaved;

namespace {

// Six drivers are registered here: the organisation's four editors (staff, partners, partner
// categories, work plans), the overtime and leave editor, and the document's tracking note. Each
// entry names the editor class, the source file whose saves it answers for, the table and its key,
// and then gives a seed that writes the row and an open that loads it and returns its save.
const testsupport::RegisterRowEditorDrivers kOrganisationDrivers({
    {"TFrmPensonInfo", "organisation/StaffData.cpp", "DepartPeson", "C_code",
     [](db::Connection& c, const RowEditorWorld& w) {
         // All of this seed's text columns take their value from LongestText on this table, called
         // through this one helper.
         const auto text = [&c](const char* column) {
             return LongestText(c, u"DepartPeson"_s, QString::fromLatin1(column), 30);
         };
         // A driver of every class who left, of a department no list offers, with a title and
         // post the dictionary no longer holds, a commission kind the list no longer offers and
         // four-decimal pay.
         c.exec(
             u"INSERT INTO DepartPeson (C_code, DepartID, C_name, C_sex, jiguan, DT_birthday, nl, C_sfnumber, "
             u"C_addtel, "
             "qtdianhua, C_commail, C_comyb, QQ, weixin, Xueli, beyexuexiao, C_adder, C_duty, C_dutyS, OnWorkDate, "
             "OffWorkDate, BasicSalary, OntherM, ywtc, C_sremark, I_signed, UserClass, TichengFlag, FlagInt, JszCode, "
             "linzhengrq, daoqirq, ShijiJialin, zhunjiachexing, fazhengjiguan, jianshiqingk, Jiashiticheng, DayMoney) "
             "VALUES ('RT01', ?, ?, '男', ?, '1990-01-01', 36, '440300199001011234', '13800000001', NULL, NULL, NULL, "
             "NULL, NULL, ?, NULL, ?, ?, ?, '2020-03-01', '2026-05-31', 3000.1255, 100.0005, 1.2345, NULL, 0, 31, 7, "
             "0, '440300199001011234', '2010-01-01', '2028-01-01', ?, 'C1', ?, NULL, 2.5555, 50.1255)"_s,
             {w.closedStore, text("C_name"), text("jiguan"), text("Xueli"), text("C_adder"), w.retiredNumber,
              w.retiredNumber, text("ShijiJialin"), text("fazhengjiguan")});
         // The staff key is the code written above rather than a generated number. The tests wrap
         // this single value into a one-item key list when they build their WHERE clause.
         return QVariant(u"RT01"_s);
     },
     [](const QVariant& key, const RowEditorWorld& w) -> RowEditorDriver::Save {
         // The form loads and shows the row before the save is handed back. The other-workstation
         // tests delete or change the row only after this point, so the form holds the row as it
         // was first loaded.
         auto form = OpenForm<organisation::TFrmPensonInfo>(1, w.closedStore, key.toString());
         form->FormShow();
         // An empty text leaves the remark as loaded. The unchanged-save tests pass an empty
         // string and the other tests pass a typed change, so the same save serves both.
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->MemoRemark->setPlainText(typed);
             // The save button is pressed by name, as the operator would press it. The test counts
             // operator actions and fails a save that pressed nothing.
             testsupport::Press(*form, "BtnSave");
         };
     },
     "C_addtel", u"13900000009"_s},
    {"TFrmBaseEditClient", "organisation/PartnerData.cpp", "ClientInfo", "ClientID",
     [](db::Connection& c, const RowEditorWorld&) {
         // Same helper as the staff seed, here applied to the partner table's text columns.
         const auto text = [&c](const char* column) {
             return LongestText(c, u"ClientInfo"_s, QString::fromLatin1(column), 30);
         };
         // A kind the list does not hold, a four-decimal credit line.
         return c.scalar(
             u"INSERT INTO ClientInfo (TypeID, ClientCode, ClientName, Connector, TelePhone, MobilePhone, Fax, "
             "Address, Email, LeixingFlag, KaihuBank, KaihuBankCode, XyMoneys, Chaoqi, Notes) "
             "VALUES (0, 'C9', ?, ?, '0755-1234', NULL, NULL, ?, NULL, 9, ?, '6222000011112222', 10000.1255, 30, "
             "NULL) RETURNING ClientID"_s,
             {text("ClientName"), text("Connector"), text("Address"), text("KaihuBank")});
     },
     ShownAndSaved(&organisation::TFrmBaseEditClient::MemoNotes, "BtnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(0, key.toInt()); }),
     "MobilePhone", u"13900000009"_s},
    {"TFrmBaseClient",
     "organisation/PartnerData.cpp",
     "TYClient",
     "TypeID",
     [](db::Connection& c, const RowEditorWorld&) {
         // A top-level category, ParentID 0, whose generated TypeID becomes the key.
         return c.scalar(u"INSERT INTO TYClient (TypeName, ParentID) VALUES (?, 0) RETURNING TypeID"_s,
                         {LongestText(c, u"TYClient"_s, u"TypeName"_s, 30)});
     },
     [](const QVariant& key, const RowEditorWorld&) -> RowEditorDriver::Save {
         // The category form opens without a key and shows every category in its tree, so the
         // seeded one is found there by its TypeID.
         auto form = OpenForm<organisation::TFrmBaseClient>();
         form->FormShow();
         QTreeWidgetItem* item = core::FindTreeItem(form->TreeView1, key.toInt());
         EXPECT_NE(item, nullptr);
         // The in-place editor commits the name it shows; the name left as it was writes nothing.
         return [form, item](const QString& typed) {
             if (!typed.isEmpty()) {
                 // While the blocker is alive the tree emits no signals, so setting the item's
                 // text triggers nothing. The text then reaches the table only through the
                 // in-place commit below.
                 const QSignalBlocker quiet(form->TreeView1);
                 item->setText(0, typed);
             }
             // The commit runs whether or not a name was typed. An unchanged name therefore goes
             // through the same commit path as a changed one.
             testsupport::CommitInPlace(*form->TreeView1, item);
         };
     },
     "ParentID",
     7,
     {},
     db::RowGone::text(),
     false},
    {"TFrmWorkPanlEdit",
     "organisation/WorkRecords.cpp",
     "Workplan",
     "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // A plan type the dictionary no longer holds, made by and for staff who left, of a
         // department no list offers; not approved, not completed.
         return c.scalar(
             u"INSERT INTO Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, "
             "ZherenMan, Notes, InputMan, ResultFlag, ResultNote, SjWanchengDate) VALUES ('JH-1', "
             "'2026-06-01 09:00:00', ?, ?, '2026-06-02 09:00:00', '2026-06-09 18:00:00', ?, ?, NULL, ?, NULL, NULL, "
             "NULL) RETURNING Recnum"_s,
             {w.retiredNumber, LongestText(c, u"Workplan"_s, u"MailTile"_s, 40), w.closedStore, w.left, w.onDuty});
     },
     ShownAndSaved(&organisation::TFrmWorkPanlEdit::Notes, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong(), 0); }),
     "MailTile",
     u"他人"_s,
     // The save names the operator as its maker.
     {u"InputMan"_s}},
    {"TFrmWorkKaoheEdit",
     "organisation/WorkRecords.cpp",
     "WorkKaohe",
     "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // The hours and money are seeded with four decimals. A save that rounds them to fewer
         // places changes the stored row, and the unchanged-save comparison then fails.
         return c.scalar(
             u"INSERT INTO WorkKaohe (Danhao, InoutType, DanDate, WorkDayType, WorkTimeDuan, C_code, DepartID, "
             "BeginDate, EndDate, HourAmount, BuZhuMoneys, KouMoneys, Notes, InputMan) VALUES ('KH-1', 1, "
             "'2026-06-01 09:00:00', ?, ?, ?, ?, '2026-06-02 09:00:00', '2026-06-02 11:30:00', 2.5555, 12.3456, "
             "1.0001, NULL, ?) RETURNING Recnum"_s,
             {w.retiredNumber, w.retiredNumber, w.left, w.closedStore, w.onDuty});
     },
     ShownAndSaved(&organisation::TFrmWorkKaoheEdit::Notes, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong()); }),
     "BuZhuMoneys",
     9,
     {u"InputMan"_s}},
    {"TFrmFixChangeEdit",
     "documents/ChangeNotes.cpp",
     "CarRepInfo_Change",
     "CjRecnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Written by a staff member who left, of a tracking type the dictionary no longer holds.
         return c.scalar(
             u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag, GenTite, EndEditDate) "
             "VALUES (?, ?, '2026-06-01 09:00:00', ?, 'PC-9', 1, ?, '2026-06-01 09:00:00') RETURNING CjRecnum"_s,
             {w.document, w.left, LongestText(c, u"CarRepInfo_Change"_s, u"Notes"_s), w.retiredText});
     },
     [](const QVariant&, const RowEditorWorld& w) -> RowEditorDriver::Save {
         // The form opens on the document rather than on the note's key: in tracking-notes mode
         // its grid lists that document's notes. The seed writes only one note, so row 0 of the
         // grid is that note.
         auto form = OpenForm<documents::TFrmFixChangeEdit>(w.document, w.documentNumber,
                                                         documents::TFrmFixChangeEdit::ModeTrackingNotes);
         // The form is shown before a row is chosen so that its grid is filled first.
         form->FormShow();
         form->DBGrid1->setCurrentCell(0, 0);
         // Pressing Edit happens before the save is returned, so the form is already editing the
         // loaded note when another workstation deletes or changes it.
         testsupport::Press(*form, "btnEdit");
         return [form](const QString& typed) {
             // An empty text keeps the loaded notes, as in the other drivers.
             if (!typed.isEmpty())
                 form->Notes->setPlainText(typed);
             // The save goes through the form's own button, so the refusal text the form shows for
             // a deleted note is the one the deleted-row test expects.
             testsupport::Press(*form, "btnSave");
         };
     },
     "ZDman",
     u"0001"_s,
     // The computer and the time of the change.
     {u"PcName"_s, u"EndEditDate"_s},
     u"该跟踪信息已被删除，不能保存！"_s},
});

} // namespace
