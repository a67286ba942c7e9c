/*
 * Reads and writes the blacklist table CustomInfo_Hmd. load and save go through one shared column
 * map. Duplicate checks and lookups compare numbers by ZhengjianKey, the key that
 * server::BlacklistKey derives from a number. save writes that key after every insert or update,
 * within the same transaction, so contains and isDuplicate find rows saved through it. listQuery
 * only builds filter SQL with positional parameters; running the query is left to the caller.
 */
#include "customers/BlacklistData.h"

#include "core/lists/ListQuery.h"
#include "customers/server/BlacklistKey.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/RecordMap.h"

namespace customers {

namespace {

// CustomInfo_Hmd as the entry dialog reads and writes it; the comparison key is written by
// save() beside the number.
const db::RecordMap<BlacklistEntry>& entryMap() {
    using E = BlacklistEntry;
    // Built once, on first use, and shared by load, insert and update; CustomID is named as the
    // key column.
    static const db::RecordMap<E> map = db::RecordMap<E>("CustomInfo_Hmd", "CustomID")
        .integer("CustomID", &E::CustomID)
        .text("CustomName", &E::CustomName)
        .text("ZhengjianCode", &E::ZhengjianCode)
        .text("FabuMan", &E::FabuMan)
        .dateTime("FabuDate", &E::FabuDate)
        .text("Notes", &E::Notes)
        .text("InputMan", &E::InputMan, db::InsertOnly)
        .dateTime("InputDate", &E::InputDate, db::InsertOnly)
        .rowVersion("RowVersion", &E::RowVersion);
    return map;
}

} // namespace

std::optional<BlacklistEntry> BlacklistData::load(db::Connection& conn, int id) {
    return entryMap().load(conn, id);
}

bool BlacklistData::isDuplicate(db::Connection& conn, const BlacklistEntry& e) {
    // CustomID <> ? leaves the entry itself out, so saving an existing entry without changes is
    // not reported as a duplicate of itself. Any matching id yields a valid QVariant.
    return conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo_Hmd WHERE ZhengjianKey = ? AND CustomName = ? "
                                      "AND CustomID <> ? LIMIT 1"),
                       {server::BlacklistKey(e.ZhengjianCode), e.CustomName.trimmed(), e.CustomID})
        .isValid();
}

int BlacklistData::save(db::Connection& conn, const BlacklistEntry& entry, const QString& operatorId, const QDateTime& now) {
    BlacklistEntry e = entry;
    db::Transaction tx(conn);
    // A negative id marks an unsaved entry, and only then are the operator and time stamped. The
    // key update and the returned id below both read e.CustomID after the insert.
    if (e.CustomID < 0) {
        e.InputMan = operatorId;
        e.InputDate = now;
        entryMap().insert(conn, e);
    } else {
        entryMap().update(conn, e);
    }
    // The key is rewritten on every save, so an edited number keeps ZhengjianKey in step. This
    // runs before commit, so the row change and its key are committed together.
    conn.exec(QStringLiteral("UPDATE CustomInfo_Hmd SET ZhengjianKey = ? WHERE CustomID = ?"),
              {server::BlacklistKey(e.ZhengjianCode), e.CustomID});
    tx.commit();
    return e.CustomID;
}

bool BlacklistData::remove(db::Connection& conn, int id) {
    // exec returns the number of affected rows; zero means no row had that id.
    return conn.exec(QStringLiteral("DELETE FROM CustomInfo_Hmd WHERE CustomID = ?"), {id}) > 0;
}

bool BlacklistData::contains(db::Connection& conn, const QString& number) {
    const QString key = server::BlacklistKey(number);
    // An empty key is never looked up, so it cannot match stored rows whose key is also empty.
    if (key.isEmpty())
        return false;
    return conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo_Hmd WHERE ZhengjianKey = ? LIMIT 1"), {key}).isValid();
}

BlacklistQuery BlacklistData::listQuery(const BlacklistFilter& f) {
    BlacklistQuery q;
    // WHERE 1 = 1 lets every filter append " and ..." without checking whether it is the first.
    // The subquery adds the operator's name from DepartPeson.
    q.sql = QStringLiteral(
        "SELECT a.CustomID, a.CustomName, a.ZhengjianCode, a.FabuMan, a.FabuDate, a.Notes, a.InputMan, a.InputDate, a.RowVersion, "
        "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.InputMan LIMIT 1) AS InputManName "
        "FROM CustomInfo_Hmd a WHERE 1 = 1");
    // Each non-blank text becomes a contains test on its column, with the trimmed text as its
    // parameter.
    const std::pair<const QString*, const char*> texts[] = {
        {&f.name, "a.CustomName"}, {&f.number, "a.ZhengjianCode"}, {&f.body, "a.FabuMan"}, {&f.reason, "a.Notes"}};
    for (const auto& [text, column] : texts)
        if (!text->trimmed().isEmpty())
            core::AppendContains({QString::fromLatin1(column)}, text->trimmed(), q.sql, q.params);
    // The day range is half-open. From the 1st to the 3rd gives FabuDate >= the 1st 00:00 and <
    // the 4th 00:00, so the whole last day counts. If either date is invalid, no date filter is
    // added.
    if (f.dateChecked && f.from.isValid() && f.to.isValid()) {
        q.sql += QStringLiteral(" and a.FabuDate >= ? and a.FabuDate < ?");
        q.params << db::dateTimeToDb(QDateTime(f.from, QTime(0, 0))) << db::dateTimeToDb(QDateTime(f.to.addDays(1), QTime(0, 0)));
    }
    return q;
}

} // namespace customers
