#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// One invoice of the register (FinInvoiceInOut) as the edit dialog reads and writes it.
struct InvoiceRecord {
    qint64 Recnum = 0;
    QString InvoiceCode;
    QDateTime InvoiceDate;
    int InvoiceType = 0;   // 0 普通发票, 1 增值发票, 2 其他发票
    int InvoiceInout = 1;  // 0 收到, 1 开出
    QString Summary;
    std::optional<int> ClientID;
    QString YewuCode;
    QString UserName;
    std::optional<Money> SumMoneys;
    std::optional<int> DepartID;
    QString InputMan;
    QString Notes;
    QDateTime DuizhangDate;
    QDateTime ZuofeiDate;
    qint64 RowVersion = 0; // as read; a save of a row changed since is refused
};

// Why the register refuses to change an invoice.
enum class InvoiceRefusal { None, Missing, Void, Reconciled };

// The register's writes. Each checks the invoice's state in the statement that changes it, so a
// state another workstation set in the meantime is respected.
class InvoiceData {
public:
    static std::optional<InvoiceRecord> load(db::Connection& conn, qint64 recnum);
    // Whether another invoice (not `ownRecnum`) carries the number, compared trimmed.
    static bool numberTaken(db::Connection& conn, const QString& code, qint64 ownRecnum);
    // Inserts (Recnum 0; the entry time is the server's) or updates the invoice with its number
    // trimmed; refuses (db::Refused) a number in use ("发票单号重复!"), a void invoice
    // ("该发票已经作废,不能修改.."), one deleted since it was read (db::RowGone) and one whose
    // edited columns were written since (db::ChangedElsewhere: it no longer carries the record's
    // RowVersion), nothing written (db::updateLoadedRow).
    // Afterwards the record carries the stored RowVersion. Returns the Recnum.
    static qint64 save(db::Connection& conn, InvoiceRecord& r);

    // Void and un-void; false when the invoice was already in that state (or is gone).
    static bool setVoid(db::Connection& conn, qint64 recnum, const QString& operatorId);
    static bool clearVoid(db::Connection& conn, qint64 recnum);
    // Reconcile (again, when already reconciled: the operator and time are renewed) and undo it.
    static bool reconcile(db::Connection& conn, qint64 recnum, const QString& operatorId);
    static bool clearReconcile(db::Connection& conn, qint64 recnum);
    // Deletes an invoice that is neither void nor reconciled; otherwise says why not.
    static InvoiceRefusal remove(db::Connection& conn, qint64 recnum);
};

// The refusal's text for a delete.
QString InvoiceDeleteRefusalText(InvoiceRefusal refusal);

} // namespace finance
