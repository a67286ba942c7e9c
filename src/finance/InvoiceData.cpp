/*
 * Reads and writes invoice register rows in FinInvoiceInOut. save checks the number and text
 * widths, inserts or updates the row in one transaction, then rereads its RowVersion. The void and
 * reconcile calls set or clear their operator and server time with a single update whose
 * changed-row count gives the result. remove deletes only a row neither voided nor reconciled and,
 * when it cannot, reloads the row to say why; InvoiceDeleteRefusalText turns that reason into the
 * message.
 */
#include "finance/InvoiceData.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "db/RecordMap.h"

namespace finance {

namespace {

const QString kSave = QStringLiteral("InvoiceData::save");

// An empty or non-positive id is written as a typed NULL instead of 0.
QVariant optionalId(const std::optional<int>& id) {
    return id && *id > 0 ? QVariant(*id) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

std::optional<InvoiceRecord> InvoiceData::load(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT Recnum, InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, Summary, ClientID, "
                                     "YewuCode, UserName, SumMoneys, DepartID, InputMan, Notes, DuizhangDate, ZuofeiDate, RowVersion "
                                     "FROM FinInvoiceInOut WHERE Recnum = ?"));
    q.bind(recnum).exec();
    if (!q.next())
        return std::nullopt;
    InvoiceRecord r;
    r.Recnum = q.integer(0);
    r.InvoiceCode = q.text(1);
    r.InvoiceDate = q.dateTime(2);
    r.InvoiceType = static_cast<int>(q.integer(3));
    r.InvoiceInout = static_cast<int>(q.integer(4));
    r.Summary = q.text(5);
    if (!q.isNull(6))
        r.ClientID = static_cast<int>(q.integer(6));
    r.YewuCode = q.text(7);
    r.UserName = q.text(8);
    r.SumMoneys = q.money(9);
    if (!q.isNull(10))
        r.DepartID = static_cast<int>(q.integer(10));
    r.InputMan = q.text(11);
    r.Notes = q.text(12);
    r.DuizhangDate = q.dateTime(13);
    r.ZuofeiDate = q.dateTime(14);
    r.RowVersion = q.integer(15);
    return r;
}

bool InvoiceData::numberTaken(db::Connection& conn, const QString& code, qint64 ownRecnum) {
    // The row's own Recnum is excluded, so saving an invoice under its own number is not a clash;
    // a new invoice passes Recnum 0.
    return conn.scalar(QStringLiteral("SELECT Recnum FROM FinInvoiceInOut WHERE InvoiceCode = ? AND Recnum <> ? LIMIT 1"),
                       {code.trimmed(), ownRecnum})
        .isValid();
}

qint64 InvoiceData::save(db::Connection& conn, InvoiceRecord& r) {
    // The trimmed number is kept in the record, so the check, the write and the caller all see the
    // same text.
    r.InvoiceCode = r.InvoiceCode.trimmed();
    db::Transaction tx(conn);
    if (numberTaken(conn, r.InvoiceCode, r.Recnum))
        throw db::Refused(kSave, QStringLiteral("发票单号重复!"));
    // A text longer than its column is refused alike on both engines (the editor names the field).
    for (const auto& [column, text] : {std::pair{"InvoiceCode", &r.InvoiceCode}, std::pair{"Summary", &r.Summary},
                                       std::pair{"YewuCode", &r.YewuCode}, std::pair{"UserName", &r.UserName},
                                       std::pair{"Notes", &r.Notes}})
        db::checkTextWidth(conn, QStringLiteral("FinInvoiceInOut"), QString::fromLatin1(column), text->trimmed());
    // This order matches the columns of both the INSERT and the UPDATE; on insert InputDate is
    // bound after them.
    const QVariantList values{r.InvoiceCode,
                              db::dateTimeToDb(r.InvoiceDate),
                              r.InvoiceType,
                              r.InvoiceInout,
                              r.Summary.trimmed(),
                              optionalId(r.ClientID),
                              r.YewuCode.trimmed(),
                              r.UserName.trimmed(),
                              moneyToDb(r.SumMoneys),
                              optionalId(r.DepartID),
                              r.InputMan,
                              r.Notes.trimmed()};
    if (r.Recnum == 0) {
        db::Query q(conn, QStringLiteral("INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, Summary, "
                                         "ClientID, YewuCode, UserName, SumMoneys, DepartID, InputMan, Notes, InputDate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Recnum"));
        // InputDate takes the server's time.
        q.bindAll(values).bind(conn.serverNow()).exec();
        if (!q.next())
            throw db::Error(kSave, QStringLiteral("no key returned"));
        // The new key goes into the record, so the next save of it updates instead of inserting.
        r.Recnum = q.integer(0);
    } else {
        // The update is keyed by Recnum and the RowVersion as loaded, and it refuses a voided
        // invoice with its own message.
        db::updateLoadedRow(conn, {QStringLiteral("FinInvoiceInOut"), QStringLiteral("Recnum"), r.Recnum, r.RowVersion},
                            QStringLiteral("InvoiceCode = ?, InvoiceDate = ?, InvoiceType = ?, InvoiceInout = ?, "
                                           "Summary = ?, ClientID = ?, YewuCode = ?, UserName = ?, SumMoneys = ?, "
                                           "DepartID = ?, InputMan = ?, Notes = ?"),
                            values, {QStringLiteral("ZuofeiDate IS NULL"), {}, QStringLiteral("该发票已经作废,不能修改..")});
    }
    // The RowVersion is reread after either path, so the record can be saved again without being
    // refused as changed elsewhere.
    r.RowVersion = conn.scalar(QStringLiteral("SELECT RowVersion FROM FinInvoiceInOut WHERE Recnum = ?"), {r.Recnum}).toLongLong();
    tx.commit();
    return r.Recnum;
}

bool InvoiceData::setVoid(db::Connection& conn, qint64 recnum, const QString& operatorId) {
    // Only a row not yet voided changes, so voiding twice returns false and keeps the first
    // operator and time.
    return conn.exec(QStringLiteral("UPDATE FinInvoiceInOut SET ZuofeiMan = ?, ZuofeiDate = ? WHERE Recnum = ? AND ZuofeiDate IS NULL"),
                     {operatorId, db::dateTimeToDb(conn.serverNow()), recnum})
        == 1;
}

bool InvoiceData::clearVoid(db::Connection& conn, qint64 recnum) {
    return conn.exec(QStringLiteral("UPDATE FinInvoiceInOut SET ZuofeiMan = NULL, ZuofeiDate = NULL "
                                    "WHERE Recnum = ? AND ZuofeiDate IS NOT NULL"),
                     {recnum})
        == 1;
}

bool InvoiceData::reconcile(db::Connection& conn, qint64 recnum, const QString& operatorId) {
    // Reconciling has no guard: an invoice already reconciled gets the new operator and time, and
    // false comes only when nothing changed.
    return conn.exec(QStringLiteral("UPDATE FinInvoiceInOut SET DuizhangMan = ?, DuizhangDate = ? WHERE Recnum = ?"),
                     {operatorId, db::dateTimeToDb(conn.serverNow()), recnum})
        == 1;
}

bool InvoiceData::clearReconcile(db::Connection& conn, qint64 recnum) {
    return conn.exec(QStringLiteral("UPDATE FinInvoiceInOut SET DuizhangMan = NULL, DuizhangDate = NULL WHERE Recnum = ?"), {recnum})
        == 1;
}

InvoiceRefusal InvoiceData::remove(db::Connection& conn, qint64 recnum) {
    db::Transaction tx(conn);
    // Both conditions sit in the DELETE itself, so an invoice voided or reconciled at this moment
    // by another workstation stays.
    const int n = conn.exec(QStringLiteral("DELETE FROM FinInvoiceInOut WHERE Recnum = ? AND ZuofeiDate IS NULL AND DuizhangDate IS NULL"),
                            {recnum});
    if (n == 1) {
        tx.commit();
        return InvoiceRefusal::None;
    }
    // When nothing was deleted the transaction is not committed, and the row is reloaded only to
    // tell missing, voided and reconciled apart; voided is reported when both dates are set.
    const auto r = load(conn, recnum);
    if (!r)
        return InvoiceRefusal::Missing;
    return r->ZuofeiDate.isValid() ? InvoiceRefusal::Void : InvoiceRefusal::Reconciled;
}

QString InvoiceDeleteRefusalText(InvoiceRefusal refusal) {
    switch (refusal) {
    case InvoiceRefusal::Void:
        return QStringLiteral("该发票已经作废,不能删除..");
    case InvoiceRefusal::Reconciled:
        return QStringLiteral("该发票已经对账,不能删除..");
    case InvoiceRefusal::Missing:
        return QStringLiteral("该发票已经删除..");
    case InvoiceRefusal::None:
        break;
    }
    // None gives an empty text.
    return {};
}

} // namespace finance
