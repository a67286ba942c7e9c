/*
 * Reads and changes the data dictionary tables. lists and values read SBItem and SBItemValue in
 * key order, and contains compares trimmed text over a list by way of values. addValue,
 * renameValue and deleteValue each open a db::Transaction and call commit only at the end of their
 * success path, so an early return or a thrown error skips the commit.
 */
#include "core/admin/Dictionary.h"

#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowVersion.h"

namespace core::dictionary {

QVector<List> lists(db::Connection& conn) {
    QVector<List> out;
    db::Query q(conn, QStringLiteral("SELECT ItemID, ItemName FROM SBItem ORDER BY ItemID"));
    q.exec();
    while (q.next())
        out.push_back({static_cast<int>(q.integer(0)), q.text(1).trimmed()});
    return out;
}

QVector<Value> values(db::Connection& conn, int itemId) {
    QVector<Value> out;
    db::Query q(conn, QStringLiteral("SELECT ValueOrder, SBValues, RowVersion FROM SBItemValue WHERE ItemID = ? "
                                     "ORDER BY ValueOrder"));
    q.bind(itemId).exec();
    while (q.next())
        out.push_back({static_cast<int>(q.integer(0)), q.text(1), q.integer(2)});
    return out;
}

bool contains(db::Connection& conn, int itemId, const QString& text, int except) {
    const QString wanted = text.trimmed();
    // The whole list is read on every check; `except` skips the value's own order, so a rename to
    // its current text is not reported as a duplicate.
    for (const auto& v : values(conn, itemId))
        if (v.order != except && v.text.trimmed() == wanted)
            return true;
    return false;
}

AddResult addValue(db::Connection& conn, int itemId, const QString& text) {
    db::Transaction tx(conn);
    // Taking the list's row first serialises additions to the same list between workstations.
    const int touched = conn.exec(
        QStringLiteral("UPDATE SBItem SET LastValueOrder = (CASE WHEN COALESCE((SELECT MAX(v.ValueOrder) FROM SBItemValue v "
                       "WHERE v.ItemID = ?), 0) > LastValueOrder THEN COALESCE((SELECT MAX(v.ValueOrder) FROM SBItemValue v "
                       "WHERE v.ItemID = ?), 0) ELSE LastValueOrder END) + 1 WHERE ItemID = ?"),
        {itemId, itemId, itemId});
    // No row updated means no list with this ItemID exists.
    if (touched == 0)
        return {Outcome::NoSuchList, 0};
    // The duplicate check runs after the counter bump; returning here skips the commit, so the
    // bump is not committed.
    if (contains(conn, itemId, text))
        return {Outcome::Duplicate, 0};
    // Reads back the counter this transaction just set; that number becomes the new value's order.
    const int order = conn.scalar(QStringLiteral("SELECT LastValueOrder FROM SBItem WHERE ItemID = ?"), {itemId}).toInt();
    conn.exec(QStringLiteral("INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, ?, 3)"),
              {itemId, text, order});
    tx.commit();
    return {Outcome::Done, order};
}

Outcome renameValue(db::Connection& conn, int itemId, Value& value, const QString& text) {
    db::Transaction tx(conn);
    if (contains(conn, itemId, text, value.order))
        return Outcome::Duplicate;
    // updateLoadedRow matches on ItemID, ValueOrder and the loaded RowVersion; its returned
    // version is written back into the caller's Value so a later rename matches.
    value.rowVersion = db::updateLoadedRow(conn,
                                           {QStringLiteral("SBItemValue"), QStringLiteral("ItemID, ValueOrder"),
                                            QVariantList{itemId, value.order}, value.rowVersion},
                                           QStringLiteral("SBValues = ?"), {text});
    value.text = text;
    tx.commit();
    return Outcome::Done;
}

void deleteValue(db::Connection& conn, int itemId, int order) {
    db::Transaction tx(conn);
    const QVariant text =
        conn.scalar(QStringLiteral("SELECT SBValues FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"), {itemId, order});
    // An invalid result means no such row, so the value is already gone and nothing is done.
    if (!text.isValid())
        return;
    // The usage check runs inside the transaction before the delete; a thrown Refusal skips both
    // the delete and the commit.
    const QString ref = RecordReferences::firstDictionaryReference(conn, itemId, order, text.toString());
    if (!ref.isEmpty())
        throw Refusal(QStringLiteral("“%1”已被%2使用，不能删除！").arg(text.toString().trimmed(), ref));
    conn.exec(QStringLiteral("DELETE FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"), {itemId, order});
    tx.commit();
}

} // namespace core::dictionary
