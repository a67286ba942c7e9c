#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace finance::server {

// How the deposit of a document was taken, as the settlement and refund dialogs show it
// ("收押方式"): the tenders of the document's deposit receipts net of its deposit refunds, in the
// order they were first used, each as "name:amount" with two decimals, separated by a blank:
// "现金:500.00 银行(工行基本户):300.00". Cash counts as one tender ("现金"), each bank account as
// its own ("银行(account)"), then the customer's balance ("余额"), coupons ("代金券") and other
// items by their name ("其他" when unnamed). Tenders that come to zero are left out; the text is
// empty when nothing is left.
//
// `number` is the document number (CarRepInfo.CarCode) and `kind` the ledger kind (FinSyKind)
// of its receipts: 0 rental ("租赁收押金" / "租赁退押金"), -2 long-term ("长租收押金" /
// "长租退押金"), -1 reservation ("预约收定金" / "预约退定金"). Other kinds have no deposit and
// give an empty text. `flag` is 0 from every caller and changes nothing.
QString fn_ShouKuanTypeInfo(db::Connection& conn, const QString& number, int kind, int flag);

} // namespace finance::server
