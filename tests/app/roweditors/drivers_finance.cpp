// The row editors of finance: the invoice register, the income and expense documents and the
// cash coupons.

#include "RowEditorDrivers.h"

#include "finance/QtskKinds.h"
#include "finance/UntCashCouponInfoEdit.h"
#include "finance/UntInvoiceEdit.h"
#include "finance/UntQtskEdit.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using testsupport::LongestText;
using testsupport::OpenForm;
using testsupport::RowEditorDriver;
using testsupport::RowEditorWorld;
using testsupport::ShownAndSaved;

namespace {

const testsupport::RegisterRowEditorDrivers kFinanceDrivers({
    {"TFrmInvoiceEdit", "finance/InvoiceData.cpp", "FinInvoiceInOut", "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         const auto text = [&c](const char* column) {
             return LongestText(c, u"FinInvoiceInOut"_s, QString::fromLatin1(column));
         };
         // Handled by a staff member who left, for a store no list offers, of an invoice type the list
         // no longer offers.
         return c.scalar(u"INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, Summary, "
                         "ClientID, YewuCode, UserName, SumMoneys, DepartID, InputMan, InputDate, Notes) VALUES (?, "
                         "'2026-05-01 10:00:00', 7, 1, ?, ?, ?, ?, 100.1255, ?, ?, '2026-05-01 10:00:00', NULL) "
                         "RETURNING Recnum"_s,
                         {text("InvoiceCode"), text("Summary"), w.partner, text("YewuCode"), text("UserName"),
                          w.closedStore, w.left});
     },
     ShownAndSaved(&finance::TFrmInvoiceEdit::Notes, "BtnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong()); }),
     "Summary", u"他人"_s, {}, db::RowGone::text(), true,
     {u"ZuofeiDate"_s}}, // a void invoice is no longer edited
    {"TFrmQtskEdit", "finance/QtskDocument.cpp", "qtsk", "SkRecnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // A reimbursement of an item and a payment way the dictionary no longer holds, applied
         // for and made by staff who left, for a store no list offers; not approved.
         return c.scalar(
             u"INSERT INTO qtsk (Skcode, InOutType, InOutDate, SKtite, SkNote, SKMoneys, DikouMoneys, SjbxMoneys, "
             "Danjutype, SKtype, DepartID, ClientID, SellMan, ZDMan, Note, InOutFlags) VALUES ('BX-1', ?, "
             "'2026-05-01 10:00:00', ?, ?, 100.1255, 20.0005, 80.125, NULL, ?, ?, NULL, ?, ?, NULL, 0) "
             "RETURNING SkRecnum"_s,
             {int(finance::QtskReimbursement), w.retiredText, LongestText(c, u"qtsk"_s, u"SkNote"_s), w.retiredNumber,
              w.closedStore, w.left, w.left});
     },
     ShownAndSaved(&finance::TFrmQtskEdit::Note, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) {
                       return std::tuple(int(finance::QtskReimbursement), key.toLongLong());
                   }),
     "SkNote", u"他人"_s, {}, db::RowGone::text(), true,
     {u"CheckDate"_s, u"InOutFlags"_s}}, // an approved document is no longer edited
    {"TFrmCashCouponInfoEdit",
     "finance/CouponData.cpp",
     "CashCouponInfo",
     "DjRecnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Handled by a staff member who left, issued by a store no list offers.
         return c.scalar(
             u"INSERT INTO CashCouponInfo (DjCode, FabuDate, Moneys, DepartID, JsrMan, Notes, BeginDate, EndDate, "
             "InputMan, DjFlag) VALUES (?, '2026-05-01 00:00:00', 50.1255, ?, ?, NULL, '2026-05-01 00:00:00', "
             "'2027-04-30 00:00:00', ?, 0) RETURNING DjRecnum"_s,
             {LongestText(c, u"CashCouponInfo"_s, u"DjCode"_s), w.closedStore, w.left, w.onDuty});
     },
     ShownAndSaved(&finance::TFrmCashCouponInfoEdit::MemoNotes, "BtnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toInt()); }),
     "Moneys",
     9,
     // The operator who saved the coupon last.
     {u"InputMan"_s},
     db::RowGone::text(),
     true,
     {u"DjFlag"_s}}, // a used or void coupon is no longer edited
});

} // namespace
