#include "fleet/CarDisposal.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "fleet/CarRecord.h"

#include <QSqlRecord>

namespace fleet {

namespace {

QVariant textOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QVariant intOrNull(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

QString chuliManNameColumn() {
    return QStringLiteral("COALESCE((SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ChuliMan), "
                          "(SELECT u.C_username FROM Z_sys_user u WHERE u.C_userid = a.ChuliMan)) AS ChuliManName");
}

std::optional<CarDisposal> CarDisposalData::load(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT ChuliFlag, ChuliDepartID, ChuliMan, ChuliName, ChuliDate, ChuliMoneys, ChuliNote "
                                     "FROM CarListInfo WHERE Recnum = ?"));
    q.bind(recnum).exec();
    if (!q.next())
        return std::nullopt;
    CarDisposal d;
    if (!q.isNull(0))
        d.ChuliFlag = static_cast<int>(q.integer(0));
    if (!q.isNull(1))
        d.ChuliDepartID = static_cast<int>(q.integer(1));
    d.ChuliMan = q.text(2).trimmed();
    d.ChuliName = q.text(3);
    d.ChuliDate = carDateFromDb(q.value(4));
    d.ChuliMoneys = q.money(5);
    d.ChuliNote = q.text(6);
    return d;
}

bool CarDisposalData::save(db::Connection& conn, qint64 recnum, bool loadedDisposed, const CarDisposal& d,
                           const QString& operatorId, const QDateTime& now) {
    // Only a car still in the state the editor loaded: a disposal made (or a restore) on another
    // workstation meanwhile is never overwritten.
    const int changed = conn.exec(
        QStringLiteral("UPDATE CarListInfo SET ChuliFlag = ?, ChuliDepartID = ?, ChuliMan = ?, ChuliName = ?, "
                       "ChuliDate = ?, ChuliMoneys = ?, ChuliNote = ?, HFMan = ?, HFDate = ?, "
                       "CarFlag = COALESCE(CarFlag, 0) | 1 WHERE Recnum = ? AND (COALESCE(CarFlag, 0) & 1) = ?"),
        {intOrNull(d.ChuliFlag), intOrNull(d.ChuliDepartID), textOrNull(d.ChuliMan), textOrNull(d.ChuliName),
         carDateToDb(d.ChuliDate), moneyToDb(d.ChuliMoneys), textOrNull(d.ChuliNote), textOrNull(operatorId),
         db::dateTimeToDb(now), recnum, loadedDisposed ? 1 : 0});
    if (changed == 0 && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CarListInfo WHERE Recnum = ?"), {recnum}).toInt() > 0)
        throw core::ChangedElsewhere();
    return changed == 1;
}

bool CarDisposalData::restore(db::Connection& conn, const QString& plate, const QString& operatorId, const QDateTime& now) {
    const int changed = conn.exec(
        QStringLiteral("UPDATE CarListInfo SET CarFlag = COALESCE(CarFlag, 0) - (COALESCE(CarFlag, 0) & 1), ChuliFlag = NULL, ChuliMoneys = NULL, "
                       "ChuliDepartID = NULL, ChuliNote = NULL, HFMan = ?, HFDate = ? WHERE CarCPH = ?"),
        {textOrNull(operatorId), db::dateTimeToDb(now), plate.trimmed()});
    return changed > 0;
}

platform::report::ReportData CarDisposalData::printData(db::Connection& conn, const QString& plate) {
    platform::report::ReportData data;
    db::Query q(conn, QStringLiteral(
        "SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 4 AND x.ValueOrder = a.CarType) AS CarTypeName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 6 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.ChuliDepartID) AS ChuliDepartIDName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 19 AND x.ValueOrder = a.ChuliFlag) AS ChuliFlagName, ")
        + chuliManNameColumn() + QStringLiteral(", a.* FROM CarListInfo a WHERE a.CarCPH = ?"));
    q.bind(plate.trimmed()).exec();
    if (!q.next())
        return data;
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
            shown = d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QString());
        } else if (amounts.contains(name, Qt::CaseInsensitive)) {
            const auto m = Money::fromDb(v);
            shown = m ? QVariant(m->toText2()) : QVariant(QString());
        } else if (v.typeId() == QMetaType::QString) {
            shown = v.toString().trimmed();
        }
        data.setField(name, shown);
    }
    return data;
}

} // namespace fleet
