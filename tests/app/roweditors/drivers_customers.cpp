// The row editors of the customers: customer, customer type, blacklist entry, complaint, queued
// message and the message settings.

#include "RowEditorDrivers.h"

#include "core/base/Scrambler.h"
#include "core/lists/ListModel.h"
#include "customers/CustomerRecord.h"
#include "customers/UntCustomListEdit.h"
#include "customers/UntCustomType.h"
#include "customers/UntDuanXinEdit.h"
#include "customers/UntHeimingdanEdit.h"
#include "customers/UntKefuToushuEdit.h"
#include "customers/UntMsgSet.h"
#include "customers/server/BlacklistKey.h"
#include "support/DbTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using testsupport::LongestText;
using testsupport::OpenForm;
using testsupport::RowEditorDriver;
using testsupport::RowEditorWorld;
using testsupport::ShownAndSaved;

namespace {

// A customer type of the types list, for records that name one.
QVariant addCustomerType(db::Connection& c) {
    // Each call inserts a fresh type with fixed values and returns its generated CustomType. The
    // customer seeder calls it so that the customer's type column names a type that exists.
    return c.scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) VALUES (0, '金卡', 0.9, 1) "
                    "RETURNING CustomType"_s);
}

// The entries have the same layout as the other driver lists. The trailing fields, where they are
// given, are the text expected when the row has gone, a flag, and the columns whose change stops
// the row being edited.
const testsupport::RegisterRowEditorDrivers kCustomerDrivers({
    {"TFrmCustomListEdit",
     "customers/CustomerRecord.cpp",
     "CustomInfo",
     "CustomID",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Every text column of the customer passes through this helper and is capped at 30
         // characters.
         const auto text = [&c](const char* column) {
             return LongestText(c, u"CustomInfo"_s, QString::fromLatin1(column), 30);
         };
         // A store no store list offers, an identity type no longer in the dictionary, a
         // guarantor's sex the list does not hold; balances written as an opening would be.
         return testsupport::seedScalar(c,
             u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomSex, CustomTel, CustomByTel, "
             "CustomAdder, DepartID, QQ, Weixin, Email, Zhengjian, ZhengjianCode, BirthDate, CustomGs, Faren, "
             "GSRegCode, Zhucezhijin, GSChuZhenCode, GSBankInfo, GSAdder, JszCode, DanbaoRen, DanbaoSex, "
             "DanbaoTel, DanbaoAdder, DanbaoZJ, DanbaoGs, DanbaoZJCode, DisCount, InitJifen, DanJifen, "
             "InitMoneys, DanMoneys, CustomFlag, Notes, InputMan, InPutDate) "
             "VALUES ('K0001', ?, ?, '女', '13800000001', NULL, ?, ?, NULL, NULL, NULL, ?, '440300199001011234', "
             "'1990-01-01', ?, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ?, '不详', NULL, NULL, ?, NULL, NULL, "
             "0.8755, 1.2345, 12.3456, 100.1255, 200.0001, 0, NULL, ?, '2026-01-02 08:00:00') "
             "RETURNING CustomID"_s,
             {text("CustomName"), addCustomerType(c), text("CustomAdder"), w.closedStore, w.retiredText,
              text("CustomGs"), text("DanbaoRen"), w.retiredText, w.left});
     },
     ShownAndSaved(&customers::TFrmCustomListEdit::memNotes, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong(), 0, nullptr); }),
     "CustomTel",
     u"13900000009"_s,
     {},
     customers::CustomerGoneText()},
    {"TFrmCustomType", "customers/CustomTypeData.cpp", "CustomInfo_Type", "CustomType",
     [](db::Connection& c, const RowEditorWorld&) {
         // TypeDis 0.8755 and TypeJifen 0.0055 carry four decimals. TypeFlag 0 matches the 0 the
         // form is opened with below, which the existing trailing comment ties to the form showing
         // only its own list's types.
         return c.scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen, TypeNote) "
                         "VALUES (0, ?, 0.8755, 0.0055, NULL) RETURNING CustomType"_s,
                         {LongestText(c, u"CustomInfo_Type"_s, u"TypeName"_s, 30)});
     },
     [](const QVariant& key, const RowEditorWorld&) -> RowEditorDriver::Save {
         // The form is opened for list 0, and FormShow fills TypeList. The loop chooses each row
         // whose key equals the seeded key under QVariant equality, and it does so before btnEdit
         // so that the edit applies to the seeded type.
         auto form = OpenForm<customers::TFrmCustomType>(0);
         form->FormShow();
         for (int row = 0; row < form->TypeList->rowCount(); ++row)
             if (form->TypeList->key(row) == key)
                 form->ChooseRow(row);
         testsupport::Press(*form, "btnEdit");
         return [form](const QString& typed) {
             if (!typed.isEmpty())
                 form->edtTypeNote->setText(typed);
             testsupport::Press(*form, "btnSave");
         };
     },
     "TypeDis", 0.5, {}, db::RowGone::text(), true,
     {u"TypeFlag"_s}}, // the list the type belongs to: the form opens its own list's types only
    {"TFrmHeimingdanEdit", "customers/BlacklistData.cpp", "CustomInfo_Hmd", "CustomID",
     [](db::Connection& c, const RowEditorWorld& w) {
         // The same identity number feeds both ZhengjianCode and BlacklistKey, so the stored key
         // is the one computed from the stored number.
         const QString number = u"440300199001011234"_s;
         return c.scalar(
             u"INSERT INTO CustomInfo_Hmd (CustomName, ZhengjianCode, ZhengjianKey, FabuMan, FabuDate, Notes, "
             "InputMan, InputDate) VALUES (?, ?, ?, ?, '2026-03-01 00:00:00', ?, ?, '2026-03-01 09:00:00') "
             "RETURNING CustomID"_s,
             {LongestText(c, u"CustomInfo_Hmd"_s, u"CustomName"_s, 30), number, customers::server::BlacklistKey(number),
              LongestText(c, u"CustomInfo_Hmd"_s, u"FabuMan"_s, 30), LongestText(c, u"CustomInfo_Hmd"_s, u"Notes"_s),
              w.left});
     },
     ShownAndSaved(&customers::TFrmHeimingdanEdit::MemoNotes, "BtnSaveClose",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toInt()); }),
     "FabuMan", u"他人"_s},
    {"TFrmKefuToushuEdit",
     "customers/ComplaintData.cpp",
     "Tscl",
     "TsRecnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Recorded by and against staff who left, for a store no list offers; not handled yet.
         return c.scalar(
             u"INSERT INTO Tscl (Tscode, FixCode, TsDate, TsMan, TsTel, TsNote, BToushuMan, ZDMan, DepartID) "
             "VALUES ('TS-1', ?, '2026-06-01 09:30:00', ?, '13800000001', ?, ?, ?, ?) RETURNING TsRecnum"_s,
             {w.documentNumber, LongestText(c, u"Tscl"_s, u"TsMan"_s, 30), LongestText(c, u"Tscl"_s, u"TsNote"_s),
              w.left, w.left, w.closedStore});
     },
     ShownAndSaved(&customers::TFrmKefuToushuEdit::TsNote, "BtnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong(), 0); }),
     "TsTel",
     u"13900000009"_s,
     {},
     u"投诉记录已被删除，不能保存！"_s,
     true,
     {u"ChuliDate"_s, u"ChuliMan"_s}}, // a handled complaint (its handler and day) is no longer edited
    {"TDuanXinEdit",
     "customers/SmsQueue.cpp",
     "dx",
     "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // bh is 5, czy is the operator who left, and nr is capped at 70 characters. dxlx and
         // YewuCode stay NULL.
         return c.scalar(u"INSERT INTO dx (bh, czy, tjrq, haoma, nr, dxlx, YewuCode) "
                         "VALUES (5, ?, '2026-06-01 09:00:00', '13800000001', ?, NULL, NULL) RETURNING Recnum"_s,
                         {w.left, LongestText(c, u"dx"_s, u"nr"_s, 70)});
     },
     ShownAndSaved(&customers::TDuanXinEdit::memNr, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(u"M"_s, key.toLongLong()); }),
     // Who queued it is no column the editor writes: the save keeps it.
     "czy",
     u"0001"_s,
     {},
     u"短信不存在，可能已被删除！"_s,
     true,
     {u"FsFlag"_s, u"fsrq"_s}}, // a message sent is no longer edited
    {"TFrmMsgSet", "customers/SmsQueue.cpp", "SysSetInfo", "Infocode",
     [](db::Connection& c, const RowEditorWorld&) {
         // The first two values belong to DxCode and DxPwr, the first two placeholders. The loop
         // then adds one assignment and one value per message column, which keeps placeholders and
         // values in step.
         QVariantList values{LongestText(c, u"SysSetInfo"_s, u"DxCode"_s, 30), core::ScrambleText(u"口令12345"_s, 0)};
         QString sets;
         for (const char* column :
              {"YuyueDx", "YuyueQxoDx", "ZulinUserDx", "ZulinSjDx", "ZulinJieSDx", "ZulinKehuDx", "ZulinJifenDx",
               "ZulinTixianDx", "ZulinPensonDx", "GuakaoYewuDx", "GuakaoJiesuanDx"}) {
             // For example, YuyueDx appends ", YuyueDx = ?" and its longest text capped at 70
             // characters.
             sets += u", %1 = ?"_s.arg(QLatin1String(column));
             values << LongestText(c, u"SysSetInfo"_s, QString::fromLatin1(column), 70);
         }
         // The fixed part ends just before the appended pairs, since each pair starts with its own
         // comma. The WHERE clause comes last.
         c.exec(u"UPDATE SysSetInfo SET DxCode = ?, DxPwr = ?, DxQianzui = '【租车】', DxHouzui = NULL, Dxqiyong = 1, "
                "Dxshengyu = 300"_s +
                    sets + u" WHERE Infocode = 1"_s,
                values);
         return QVariant(1);
     },
     ShownAndSaved(&customers::TFrmMsgSet::edtDxQianzui, "btnOK",
                   [](const QVariant&, const RowEditorWorld&) { return std::tuple(); }),
     "TonggaoInfo", u"他人"_s},
});

} // namespace
