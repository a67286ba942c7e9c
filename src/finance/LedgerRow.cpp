/*
 * Writes one ledger row into FinSyInfo and returns its number, its SyRecnum, its amount and its
 * next collection date. InsertLedgerRow decides the document number first, then insertRow binds
 * the receipt's fields in the order of the column list. A row whose series yields no number gets
 * its SyRecnum as its number in a second statement.
 */
#include "finance/LedgerRow.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Query.h"

#include <QVariantList>

namespace finance {

namespace {

QVariant nullableInt(const std::optional<int>& v) {
    // A missing value becomes a NULL typed as Int, not an invalid QVariant.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

QVariant nullableText(const QString& text) {
    const QString t = text.trimmed();
    // Whitespace is trimmed, so text of blanks alone is stored as NULL.
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QVariantList tenderValues(const AccountTender& t) {
    // Both the amount and an account id above 0 are needed. Otherwise the slot is written as a
    // NULL account with moneyToDb of no amount, so an amount typed without its account is dropped.
    if (t.amount && t.accountId && *t.accountId > 0)
        return {*t.accountId, t.amount->toDb()};
    return {QVariant(QMetaType(QMetaType::Int)), moneyToDb(std::nullopt)};
}

qint64 insertRow(db::Connection& conn, const Receipt& r, const QString& number, const QDateTime& now) {
    // A transfer moves money between accounts and belongs to no document, so its FixNum is a NULL
    // typed as LongLong.
    const QVariant fixNum = r.kind == SyKindTransfer ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(r.businessId);
    QVariantList values{nullableText(number), r.inout, r.kind, fixNum, nullableText(r.carCode),
                        nullableText(r.customCode), nullableText(r.userName), nullableInt(r.departId),
                        nullableInt(r.clientId),
                        nullableText(r.syMan), nullableText(r.inputMan), db::dateTimeToDb(now),
                        db::dateTimeToDb(r.syDate.isValid() ? r.syDate : now), nullableText(r.notes),
                        moneyToDb(r.sumMoneys)};
    // Four tenders are written: cash, then the three bank slots, each adding an id and an amount.
    // With the first 15 values and the last 7 this gives the 30 placeholders.
    for (const AccountTender* t : {&r.cash, &r.bank, &r.bank2, &r.bank3})
        values += tenderValues(*t);
    values += QVariantList{moneyToDb(r.hyMoney), nullableText(r.couponList()), moneyToDb(r.couponMoney),
                           nullableText(r.otherName), moneyToDb(r.otherMoney), r.comeNote,
                           nullableText(r.clientKey)};
    db::Query q(conn, QStringLiteral(
        "INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, UserName, DepartID, "
        "ClientID, SyMan, InputMan, InputDate, SyDate, Notes, SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, "
        "BankMoney2, BankID3, BankMoney3, HYMoney, DJQCodeList, DJQMoney, OnthName, OnthMoney, ComeNote, ClientKey) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING SyRecnum"));
    // RETURNING gives back one row, and next() moves onto it so that column 0 reads the new
    // SyRecnum.
    q.bindAll(values).exec();
    q.next();
    return q.integer(0);
}

} // namespace

WrittenReceipt InsertLedgerRow(db::Connection& conn, const Receipt& row, const QDateTime& now, const QString& number) {
    db::SanctionedWrites mark(conn); // the ledger's one inserter
    WrittenReceipt written;
    written.amount = row.sumMoneys.value_or(Money());
    written.nextCollectionDate = row.nextCollectionDate;
    // An empty `number` makes the series issue one here, for example when no number was booked
    // ahead.
    written.danJucode = number.isEmpty() ? core::server::fn_GetDanCode(conn, now, row.numberSeries) : number;
    written.syRecnum = insertRow(conn, row, written.danJucode, now);
    // When the series issued no number, the row is first written with DanJucode NULL and then
    // given its own SyRecnum, for example 1234 becomes "1234".
    if (written.danJucode.isEmpty()) {
        written.danJucode = QString::number(written.syRecnum);
        conn.exec(QStringLiteral("UPDATE FinSyInfo SET DanJucode = ? WHERE SyRecnum = ?"),
                  {written.danJucode, written.syRecnum});
    }
    return written;
}

} // namespace finance
