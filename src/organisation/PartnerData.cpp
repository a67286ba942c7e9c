#include "organisation/PartnerData.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"

namespace organisation {

namespace {

const QString kColumns = QStringLiteral(
    "ClientID, TypeID, ClientCode, ClientName, Connector, TelePhone, MobilePhone, Fax, Address, Email, LeixingFlag, "
    "KaihuBank, KaihuBankCode, XyMoneys, Chaoqi, Notes");

QVariantList writtenValues(const PartnerRecord& r) {
    return {r.ClientCode.trimmed(),  r.ClientName.trimmed(), r.Connector.trimmed(), r.TelePhone.trimmed(),
            r.MobilePhone.trimmed(), r.Fax.trimmed(),        r.Address.trimmed(),   r.Email.trimmed(),
            r.LeixingFlag,           r.KaihuBank.trimmed(),  r.KaihuBankCode.trimmed(), moneyToDb(r.XyMoneys),
            moneyToDb(r.Chaoqi),     r.Notes.trimmed()};
}

const QString kWritten = QStringLiteral(
    "ClientCode, ClientName, Connector, TelePhone, MobilePhone, Fax, Address, Email, LeixingFlag, KaihuBank, "
    "KaihuBankCode, XyMoneys, Chaoqi, Notes");

} // namespace

QStringList PartnerKindNames() {
    return {QStringLiteral("供应商"), QStringLiteral("门店"),   QStringLiteral("保险公司"), QStringLiteral("保养公司"),
            QStringLiteral("加油站"), QStringLiteral("车管所"), QStringLiteral("其他")};
}

std::optional<PartnerRecord> PartnerData::load(db::Connection& conn, int clientId) {
    db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ClientInfo WHERE ClientID = ?"));
    q.bind(clientId).exec();
    if (!q.next())
        return std::nullopt;
    PartnerRecord r;
    r.ClientID = static_cast<int>(q.integer(0));
    r.TypeID = static_cast<int>(q.integer(1));
    r.ClientCode = q.text(2).trimmed();
    r.ClientName = q.text(3).trimmed();
    r.Connector = q.text(4).trimmed();
    r.TelePhone = q.text(5).trimmed();
    r.MobilePhone = q.text(6).trimmed();
    r.Fax = q.text(7).trimmed();
    r.Address = q.text(8).trimmed();
    r.Email = q.text(9).trimmed();
    r.LeixingFlag = q.isNull(10) ? -1 : static_cast<int>(q.integer(10));
    r.KaihuBank = q.text(11).trimmed();
    r.KaihuBankCode = q.text(12).trimmed();
    r.XyMoneys = q.money(13);
    r.Chaoqi = q.money(14);
    r.Notes = q.text(15).trimmed();
    return r;
}

PartnerData::Duplicate PartnerData::findDuplicate(db::Connection& conn, const PartnerRecord& r) {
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

int PartnerData::save(db::Connection& conn, const PartnerRecord& r) {
    QVariantList values = writtenValues(r);
    if (r.ClientID < 0) {
        values.prepend(r.TypeID);
        return conn
            .scalar(QStringLiteral("INSERT INTO ClientInfo (TypeID, ") + kWritten
                        + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ClientID"),
                    values)
            .toInt();
    }
    values << r.ClientID;
    const int changed = conn.exec(
        QStringLiteral("UPDATE ClientInfo SET ClientCode = ?, ClientName = ?, Connector = ?, TelePhone = ?, "
                       "MobilePhone = ?, Fax = ?, Address = ?, Email = ?, LeixingFlag = ?, KaihuBank = ?, "
                       "KaihuBankCode = ?, XyMoneys = ?, Chaoqi = ?, Notes = ? WHERE ClientID = ?"),
        values);
    if (changed != 1)
        throw db::Error(QStringLiteral("PartnerData::save"), QStringLiteral("no partner %1").arg(r.ClientID));
    return r.ClientID;
}

void PartnerData::remove(db::Connection& conn, int clientId) {
    db::Transaction tx(conn);
    const QString ref = core::RecordReferences::firstReference(conn, core::RecordReferences::partner(), clientId);
    if (!ref.isEmpty())
        throw core::Refusal(QStringLiteral("该往来单位还有相关的") + ref + QStringLiteral("，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM ClientInfo WHERE ClientID = ?"), {clientId});
    tx.commit();
}

void PartnerData::moveToCategory(db::Connection& conn, const QStringList& codes, int typeId) {
    if (codes.isEmpty())
        return;
    QVariantList params{typeId};
    for (const QString& code : codes)
        params << code;
    conn.exec(QStringLiteral("UPDATE ClientInfo SET TypeID = ? WHERE ClientCode IN (")
                  + QStringList(codes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
              params);
}

QVector<core::TreeRow> PartnerData::categories(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT TypeID, ParentID, TypeName FROM TYClient ORDER BY TypeID"));
    q.exec();
    QVector<core::TreeRow> out;
    while (q.next())
        out << core::TreeRow{static_cast<int>(q.integer(0)), static_cast<int>(q.integer(1)), q.text(2).trimmed()};
    return out;
}

int PartnerData::addCategory(db::Connection& conn, const QString& name, int parentId) {
    db::StoredProc proc(conn, QStringLiteral("TypeInsProc"));
    proc.refreshParameters();
    proc.setValue(1, name);
    proc.setValue(2, parentId);
    if (parentId == 0)
        proc.setValue(3, QStringLiteral(",0,"));
    proc.exec();
    return proc.value(4).toInt();
}

void PartnerData::renameCategory(db::Connection& conn, int typeId, const QString& name) {
    conn.exec(QStringLiteral("UPDATE TYClient SET TypeName = ? WHERE TypeID = ?"), {name, typeId});
}

void PartnerData::removeCategory(db::Connection& conn, int typeId) {
    db::Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT 1 FROM TYClient WHERE ParentID = ? LIMIT 1"), {typeId}).isValid())
        throw core::Refusal(QStringLiteral("该目录下还有子目录，不能删除！"));
    if (conn.scalar(QStringLiteral("SELECT 1 FROM ClientInfo WHERE TypeID = ? LIMIT 1"), {typeId}).isValid())
        throw core::Refusal(QStringLiteral("该目录下还有往来单位，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM TYClient WHERE TypeID = ?"), {typeId});
    tx.commit();
}

} // namespace organisation
