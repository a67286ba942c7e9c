/*
 * Reads and writes rows of the Department tree, whose Paths chain the ancestor ids between commas.
 * Every SELECT uses one column list and one row reader, so they stay in step by position. Insert,
 * update and remove each run in their own db::Transaction. Each first checks for a code clash or
 * remaining references and throws core::Refusal. The insert writes the row first and then its
 * Paths and ParentID, because the path needs the id the database issued.
 */
#include "core/base/DepartmentData.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"

namespace organisation {

namespace {

// The column order is fixed: readRecord reads by index 0 to 8, so a column added here must be
// added there at the same place.
const QString kColumns =
    QStringLiteral("DepartID, DepartCode, DepartName, PersonFZR, Telephone, DepartFlag, ParentID, Paths, RowVersion");

DepartmentRecord readRecord(const db::Query& q) {
    DepartmentRecord r;
    r.DepartID = static_cast<int>(q.integer(0));
    r.DepartCode = q.text(1).trimmed();
    r.DepartName = q.text(2).trimmed();
    r.PersonFZR = q.text(3).trimmed();
    r.Telephone = q.text(4).trimmed();
    r.DepartFlag = static_cast<int>(q.integer(5));
    // A NULL ParentID leaves the optional empty, which marks a root.
    if (!q.isNull(6))
        r.ParentID = static_cast<int>(q.integer(6));
    r.Paths = q.text(7).trimmed();
    r.RowVersion = q.integer(8);
    return r;
}

} // namespace

QVector<DepartmentRecord> DepartmentData::loadAll(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Department ORDER BY DepartID"));
    q.exec();
    QVector<DepartmentRecord> out;
    while (q.next())
        out << readRecord(q);
    return out;
}

std::optional<DepartmentRecord> DepartmentData::load(db::Connection& conn, int departId) {
    db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Department WHERE DepartID = ?"));
    q.bind(departId).exec();
    if (!q.next())
        return std::nullopt;
    return readRecord(q);
}

bool DepartmentData::codeTaken(db::Connection& conn, const QString& code, int departId) {
    if (code.trimmed().isEmpty())
        return false;
    // Excluding departId lets a department keep its own code on update; insert passes -1.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE DepartCode = ? AND DepartID <> ?"),
                       {code.trimmed(), departId})
               .toInt()
           > 0;
}

namespace {

void refuseTakenCode(db::Connection& conn, const QString& code, int departId) {
    if (DepartmentData::codeTaken(conn, code, departId))
        throw core::Refusal(QStringLiteral("部门编码“") + code.trimmed() + QStringLiteral("”已被其他部门使用，请输入其他编码！"));
}

// An empty code is stored as none, so departments without a code do not clash.
QVariant codeToDb(const QString& code) {
    const QString c = code.trimmed();
    // A typed null variant binds SQL NULL rather than an empty text.
    return c.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c);
}

} // namespace

int DepartmentData::insert(db::Connection& conn, const DepartmentRecord& r, int parentId) {
    db::Transaction tx(conn);
    refuseTakenCode(conn, r.DepartCode, -1);
    // A parentId of -1, or one with no row, yields nullopt and the new row becomes a root.
    const std::optional<DepartmentRecord> parent = parentId >= 0 ? load(conn, parentId) : std::nullopt;
    const int id = conn.scalar(QStringLiteral("INSERT INTO Department (DepartCode, DepartName, PersonFZR, Telephone, "
                                              "DepartFlag) VALUES (?, ?, ?, ?, ?) RETURNING DepartID"),
                               {codeToDb(r.DepartCode), r.DepartName.trimmed(), r.PersonFZR.trimmed(),
                                r.Telephone.trimmed(), r.DepartFlag})
                       .toInt();
    if (parent) {
        QString paths = parent->Paths.trimmed();
        // A parent with empty Paths is treated as a root: its path ",5," is built first, so its
        // new child 9 gets ",5,9,".
        if (paths.isEmpty())
            paths = QLatin1Char(',') + QString::number(parent->DepartID) + QLatin1Char(',');
        conn.exec(QStringLiteral("UPDATE Department SET Paths = ?, ParentID = ? WHERE DepartID = ?"),
                  {paths + QString::number(id) + QLatin1Char(','), parent->DepartID, id});
    } else {
        // A root's path holds only itself: id 7 gives ",7,".
        conn.exec(QStringLiteral("UPDATE Department SET Paths = ? WHERE DepartID = ?"),
                  {QLatin1Char(',') + QString::number(id) + QLatin1Char(','), id});
    }
    tx.commit();
    return id;
}

qint64 DepartmentData::update(db::Connection& conn, const DepartmentRecord& r) {
    db::Transaction tx(conn);
    // The code is checked inside the transaction, so the test and the write see the same rows.
    refuseTakenCode(conn, r.DepartCode, r.DepartID);
    const qint64 version =
        db::updateLoadedRow(conn, {QStringLiteral("Department"), QStringLiteral("DepartID"), r.DepartID, r.RowVersion},
                            QStringLiteral("DepartCode = ?, DepartName = ?, PersonFZR = ?, Telephone = ?, DepartFlag = ?"),
                            {codeToDb(r.DepartCode), r.DepartName.trimmed(), r.PersonFZR.trimmed(),
                             r.Telephone.trimmed(), r.DepartFlag});
    tx.commit();
    return version;
}

QString DepartmentData::referenceOf(db::Connection& conn, int departId) {
    return core::RecordReferences::firstReference(conn, core::RecordKind::Department, departId);
}

void DepartmentData::remove(db::Connection& conn, int departId) {
    db::Transaction tx(conn);
    // The references are read inside the same transaction as the delete, so the check and the
    // delete go together.
    const QString ref = referenceOf(conn, departId);
    if (!ref.isEmpty())
        throw core::Refusal(QStringLiteral("该部门下还有") + ref + QStringLiteral("，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM Department WHERE DepartID = ?"), {departId});
    tx.commit();
}

QString DepartmentData::branchPattern(int departId) {
    // For 12 the pattern is "%,12,%". A LIKE on Paths matches ",7,12," and ",7,12,30," with it,
    // but not ",7,112,".
    return QStringLiteral("%,") + QString::number(departId) + QStringLiteral(",%");
}

} // namespace organisation
