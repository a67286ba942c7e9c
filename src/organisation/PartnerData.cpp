/*
 * Reads and writes the partners of ClientInfo and their category tree in TYClient. Partner rows go
 * through one column map for load, insert and update, while duplicates and references are found by
 * separate queries. Category changes use direct SQL, a stored procedure for the insert and a
 * versioned update for the rename. Each delete checks its refusals inside the same transaction as
 * the delete, so the check and the delete see the same rows.
 */
#include "organisation/PartnerData.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"

namespace organisation {

namespace {

// ClientInfo as the partner dialog reads and writes it; the category is set on insert only
// (moves change it). LeixingFlag -1 (no type) is stored as -1.
const db::RecordMap<PartnerRecord>& partnerMap() {
    using P = PartnerRecord;
    // TypeID is written on insert only, so updating a loaded record never moves the partner;
    // moveToCategory is the path for that.
    static const db::RecordMap<P> map = db::RecordMap<P>("ClientInfo", "ClientID")
        .integer("ClientID", &P::ClientID)
        .rowVersion("RowVersion", &P::RowVersion)
        .integer("TypeID", &P::TypeID, db::InsertOnly)
        .text("ClientCode", &P::ClientCode)
        .text("ClientName", &P::ClientName)
        .text("Connector", &P::Connector)
        .text("TelePhone", &P::TelePhone)
        .text("MobilePhone", &P::MobilePhone)
        .text("Fax", &P::Fax)
        .text("Address", &P::Address)
        .text("Email", &P::Email)
        .integer("LeixingFlag", &P::LeixingFlag, db::NullReadsMinusOne)
        .text("KaihuBank", &P::KaihuBank)
        .text("KaihuBankCode", &P::KaihuBankCode)
        .money("XyMoneys", &P::XyMoneys)
        .money("Chaoqi", &P::Chaoqi)
        .text("Notes", &P::Notes);
    return map;
}

} // namespace

QStringList PartnerKindNames() {
    return {QStringLiteral("供应商"), QStringLiteral("门店"),   QStringLiteral("保险公司"), QStringLiteral("保养公司"),
            QStringLiteral("加油站"), QStringLiteral("车管所"), QStringLiteral("其他")};
}

std::optional<PartnerRecord> PartnerData::load(db::Connection& conn, int clientId) {
    return partnerMap().load(conn, clientId);
}

PartnerData::Duplicate PartnerData::findDuplicate(db::Connection& conn, const PartnerRecord& r) {
    // The record's own id is excluded so an edited partner does not match itself, and a new
    // record's -1 excludes no stored row. The code is checked first, so a partner that clashes on
    // both reports Code.
    if (conn.scalar(QStringLiteral("SELECT ClientID FROM ClientInfo WHERE ClientCode = ? AND ClientID <> ? LIMIT 1"),
                    {r.ClientCode.trimmed(), r.ClientID})
            .isValid())
        return Duplicate::Code;
    if (conn.scalar(QStringLiteral("SELECT ClientID FROM ClientInfo WHERE ClientName = ? AND ClientID <> ? LIMIT 1"),
                    {r.ClientName.trimmed(), r.ClientID})
            .isValid())
        return Duplicate::Name;
    return Duplicate::None;
}

int PartnerData::save(db::Connection& conn, const PartnerRecord& record) {
    // A copy, because insert writes the new id into the record it is given, and that id is
    // returned.
    PartnerRecord r = record;
    if (r.ClientID < 0) {
        partnerMap().insert(conn, r);
        return r.ClientID;
    }
    partnerMap().update(conn, r);
    return r.ClientID;
}

void PartnerData::remove(db::Connection& conn, int clientId) {
    db::Transaction tx(conn);
    // The reference lookup runs inside the transaction and before the delete, so a refusal leaves
    // the row as it was.
    const QString ref = core::RecordReferences::firstReference(conn, core::RecordKind::Partner, clientId);
    if (!ref.isEmpty())
        throw core::Refusal(QStringLiteral("该往来单位还有相关的") + ref + QStringLiteral("，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM ClientInfo WHERE ClientID = ?"), {clientId});
    tx.commit();
}

int PartnerData::moveToCategory(db::Connection& conn, const QStringList& codes, int typeId) {
    // The codes become the key values of a single all-or-none update that sets TypeID.
    return db::updateEveryRow(conn, QStringLiteral("ClientInfo"), QStringLiteral("ClientCode"),
                              QVariantList(codes.begin(), codes.end()), QStringLiteral("TypeID = ?"), {typeId});
}

QVector<core::TreeRow> PartnerData::categories(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT TypeID, ParentID, TypeName, RowVersion FROM TYClient ORDER BY TypeID"));
    q.exec();
    QVector<core::TreeRow> out;
    while (q.next())
        out << core::TreeRow{static_cast<int>(q.integer(0)), static_cast<int>(q.integer(1)), q.text(2).trimmed(),
                             q.integer(3)};
    return out;
}

int PartnerData::addCategory(db::Connection& conn, const QString& name, int parentId) {
    db::StoredProc proc(conn, QStringLiteral("TypeInsProc"));
    // Parameters are set by position, so their list is fetched from the procedure first; the new
    // id is read from position 4 after exec.
    proc.refreshParameters();
    proc.setValue(1, name);
    proc.setValue(2, parentId);
    // Position 3 gets a value only for a top-level category and is left unset under a parent.
    if (parentId == 0)
        proc.setValue(3, QStringLiteral(",0,"));
    proc.exec();
    return proc.value(4).toInt();
}

qint64 PartnerData::renameCategory(db::Connection& conn, int typeId, qint64 loadedVersion, const QString& name) {
    // The update matches both the id and the version the tree loaded; the returned version
    // replaces the loaded one for a later rename.
    return db::updateLoadedRow(conn, {QStringLiteral("TYClient"), QStringLiteral("TypeID"), typeId, loadedVersion},
                               QStringLiteral("TypeName = ?"), {name});
}

void PartnerData::removeCategory(db::Connection& conn, int typeId) {
    db::Transaction tx(conn);
    // Sub-categories are checked before partners, so a category that has both reports its
    // sub-categories.
    if (conn.scalar(QStringLiteral("SELECT 1 FROM TYClient WHERE ParentID = ? LIMIT 1"), {typeId}).isValid())
        throw core::Refusal(QStringLiteral("该目录下还有子目录，不能删除！"));
    if (conn.scalar(QStringLiteral("SELECT 1 FROM ClientInfo WHERE TypeID = ? LIMIT 1"), {typeId}).isValid())
        throw core::Refusal(QStringLiteral("该目录下还有往来单位，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM TYClient WHERE TypeID = ?"), {typeId});
    tx.commit();
}

} // namespace organisation
