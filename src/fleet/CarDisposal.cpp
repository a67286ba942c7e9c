/*
 * Reads, writes and undoes a car's disposal block in CarListInfo, and builds the printed disposal
 * sheet. disposalFrom turns any by-name column reader into a CarDisposal, so load reads the block
 * from a query and shownState from a list row, both through the names in kDisposalColumns. save
 * writes through db::updateLoadedRow against the editor's loaded row version. restore locks the
 * row inside a transaction and compares the stored DisposalState with the one the list showed
 * before it clears anything. printData formats every column of the car with a given plate for a
 * report.
 */
#include "fleet/CarDisposal.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "fleet/CarRecord.h"

#include <QSqlRecord>

namespace fleet {

namespace {

// Trims the text. A blank or whitespace-only text becomes a typed null, so the column is stored as
// NULL and not as an empty string: "  " gives NULL, " A1 " gives "A1".
QVariant textOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// An absent value binds as a null of type Int, so the column becomes NULL rather than 0.
QVariant intOrNull(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

// The disposal block's columns, as disposalFrom reads them.
const QString kDisposalColumns =
    QStringLiteral("ChuliFlag, ChuliDepartID, ChuliMan, ChuliName, ChuliDate, ChuliMoneys, ChuliNote");

// The disposal block from a row's columns, read by name.
CarDisposal disposalFrom(const std::function<QVariant(const QString&)>& field) {
    // A NULL column stays absent rather than reading as 0, so a stored ChuliFlag of NULL and one
    // of 0 stay distinct.
    const auto optionalInt = [&field](const QString& column) {
        const QVariant v = field(column);
        return v.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(v.toLongLong()));
    };
    CarDisposal d;
    d.ChuliFlag = optionalInt(QStringLiteral("ChuliFlag"));
    d.ChuliDepartID = optionalInt(QStringLiteral("ChuliDepartID"));
    // Only ChuliMan is trimmed here; ChuliName and ChuliNote keep their stored spacing.
    d.ChuliMan = field(QStringLiteral("ChuliMan")).toString().trimmed();
    d.ChuliName = field(QStringLiteral("ChuliName")).toString();
    d.ChuliDate = carDateFromDb(field(QStringLiteral("ChuliDate")));
    d.ChuliMoneys = Money::fromDb(field(QStringLiteral("ChuliMoneys")));
    d.ChuliNote = field(QStringLiteral("ChuliNote")).toString();
    return d;
}

} // namespace

QString chuliManNameColumn() {
    return QStringLiteral("COALESCE((SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ChuliMan), "
                          "(SELECT u.C_username FROM Z_sys_user u WHERE u.C_userid = a.ChuliMan)) AS ChuliManName");
}

std::optional<CarDisposal> CarDisposalData::load(db::Connection& conn, qint64 recnum) {
    // Reads only the disposal columns; whether the car exists is decided by whether a row comes
    // back.
    db::Query q(conn, QStringLiteral("SELECT ") + kDisposalColumns + QStringLiteral(" FROM CarListInfo WHERE Recnum = ?"));
    q.bind(recnum).exec();
    if (!q.next())
        return std::nullopt;
    return disposalFrom([&q](const QString& column) { return q.value(column); });
}

DisposalState CarDisposalData::shownState(const std::function<QVariant(const QString&)>& field) {
    DisposalState s;
    // The disposed bit is bit 0 of CarFlag, and a NULL CarFlag reads as 0: CarFlag 3 is disposed,
    // CarFlag 2 is not.
    s.disposed = (field(QStringLiteral("CarFlag")).toLongLong() & 1) != 0;
    s.disposal = disposalFrom(field);
    s.HFMan = field(QStringLiteral("HFMan")).toString().trimmed();
    s.HFDate = db::dateTimeFromDb(field(QStringLiteral("HFDate")));
    return s;
}

qint64 CarDisposalData::save(db::Connection& conn, qint64 recnum, qint64 loadedVersion, const CarDisposal& d,
                             const QString& operatorId, const QDateTime& now) {
    // Only the car as the editor loaded it: a disposal made (or a restore) on another
    // workstation meanwhile is never overwritten.
    try {
        // The SET ORs in bit 0 and keeps the other bits, so CarFlag 2 becomes 3 and NULL becomes
        // 1. The parameter list follows the order of the placeholders in the SET text.
        return db::updateLoadedRow(conn, {QStringLiteral("CarListInfo"), QStringLiteral("Recnum"), recnum, loadedVersion},
                            QStringLiteral("ChuliFlag = ?, ChuliDepartID = ?, ChuliMan = ?, ChuliName = ?, "
                                           "ChuliDate = ?, ChuliMoneys = ?, ChuliNote = ?, HFMan = ?, HFDate = ?, "
                                           "CarFlag = COALESCE(CarFlag, 0) | 1"),
                            {intOrNull(d.ChuliFlag), intOrNull(d.ChuliDepartID), textOrNull(d.ChuliMan),
                             textOrNull(d.ChuliName), carDateToDb(d.ChuliDate), moneyToDb(d.ChuliMoneys),
                             textOrNull(d.ChuliNote), textOrNull(operatorId), db::dateTimeToDb(now)},
                            {}, {QStringLiteral("ChuliDate")});
    } catch (const db::RowGone& gone) {
        // Throws again with the car's own text, keeping the operation of the original refusal.
        throw db::RowGone(gone.operation(), CarGoneText());
    }
}

bool CarDisposalData::restore(db::Connection& conn, qint64 recnum, const DisposalState& shown, const QString& operatorId,
                              const QDateTime& now) {
    // The lock, the comparison and the update all run in this one transaction, so no other write
    // can fall between the check and the clear.
    db::Transaction tx(conn);
    // When lockRow gives false, restore returns false before anything is read.
    if (!db::lockRow(conn, QStringLiteral("CarListInfo"), QStringLiteral("Recnum"), recnum))
        return false;
    // Only the disposal the list showed is undone: one saved, or a restore made, on another
    // workstation since is kept. A print or a change of the car's other columns is no reason
    // to refuse.
    db::Query q(conn, QStringLiteral("SELECT CarFlag, HFMan, HFDate, ") + kDisposalColumns
                          + QStringLiteral(" FROM CarListInfo WHERE Recnum = ?"));
    q.bind(recnum).exec();
    if (!q.next())
        return false;
    // The stored row goes through the same shownState as the list row, so both sides are read and
    // trimmed alike and operator== compares like with like.
    const DisposalState stored = shownState([&q](const QString& column) { return q.value(column); });
    // Any difference refuses the restore, including HFMan and HFDate, which a save and a restore
    // both rewrite. A change made on another workstation is therefore caught even if the disposal
    // block matches.
    if (!stored.disposed || stored != shown)
        throw core::ChangedElsewhere();
    // Clears bit 0 by subtraction: 3 becomes 2, 2 stays 2, NULL becomes 0. ChuliName, ChuliMan and
    // ChuliDate are left as stored.
    conn.exec(QStringLiteral("UPDATE CarListInfo SET CarFlag = COALESCE(CarFlag, 0) - (COALESCE(CarFlag, 0) & 1), "
                             "ChuliFlag = NULL, ChuliMoneys = NULL, ChuliDepartID = NULL, ChuliNote = NULL, HFMan = ?, "
                             "HFDate = ? WHERE Recnum = ?"),
              {textOrNull(operatorId), db::dateTimeToDb(now), recnum});
    // Commits only after the update; the early returns and the throw leave without reaching this
    // line.
    tx.commit();
    return true;
}

platform::report::ReportData CarDisposalData::printData(db::Connection& conn, const QString& plate) {
    platform::report::ReportData data;
    // Each name comes from a subquery, so a missing dictionary entry or department gives NULL
    // rather than dropping the car.
    db::Query q(conn, QStringLiteral(
        "SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 4 AND x.ValueOrder = a.CarType) AS CarTypeName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 6 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.ChuliDepartID) AS ChuliDepartIDName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 19 AND x.ValueOrder = a.ChuliFlag) AS ChuliFlagName, ")
        + chuliManNameColumn() + QStringLiteral(", a.* FROM CarListInfo a WHERE a.CarCPH = ?"));
    // The plate is trimmed. If several cars share it, only the first row returned is printed.
    q.bind(plate.trimmed()).exec();
    if (!q.next())
        return data;
    // The field names are matched case-insensitively, so a difference in case from the record's
    // field names still selects the format.
    static const QStringList dates = {QStringLiteral("BuyDate"), QStringLiteral("InPutDate"), QStringLiteral("ChuliDate"),
                                      QStringLiteral("NextBaoyangDate"), QStringLiteral("YearCheckDaoqiDate"),
                                      QStringLiteral("BaoxianDaoqiDate"), QStringLiteral("BaoxianDaoqiDate2")};
    static const QStringList amounts = {QStringLiteral("BuyPrice"), QStringLiteral("ChuliMoneys")};
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        const QVariant v = q.value(i);
        QVariant shown = v;
        if (dates.contains(name, Qt::CaseInsensitive)) {
            const QDate d = carDateFromDb(v);
            // An invalid or missing date prints as an empty text, not as a null.
            shown = d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QString());
        } else if (amounts.contains(name, Qt::CaseInsensitive)) {
            const auto m = Money::fromDb(v);
            // A missing amount prints as an empty text.
            shown = m ? QVariant(m->toText2()) : QVariant(QString());
        } else if (v.typeId() == QMetaType::QString) {
            // Any other text is trimmed; numbers and other types pass through unchanged.
            shown = v.toString().trimmed();
        }
        data.setField(name, shown);
    }
    return data;
}

} // namespace fleet
