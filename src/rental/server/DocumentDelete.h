#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace rental::server {

// Deletes a rental-family document for good, in one transaction (a savepoint inside the
// caller's): the CarRepInfo row, its change and tracking-note rows (CarRepInfo_Change), the list
// actions' change rows (FixRepInfo_Change), its pictures (ImgDataInfo of the document owner kind,
// FixRepInfo_Img), and an operation-log row naming the document. A rental order that took up a
// reservation gives it back: the reservation's taken-up bit 64 is cleared unless another rental
// order still names it.
// Refuses (db::Refused, nothing changed): a document that does not exist
// ("单据不存在，可能已被删除！"), a sealed one ("已经封单不能删除！") and one with ledger rows of its own in
// FinSyInfo, its kind's receipts and payments ("单据已有收付款记录，不能删除，请作废！").
void P_RepZulinInfoDel(db::Connection& conn, qint64 fixNum, const QString& operatorId);

} // namespace rental::server
