/*
 * Maps the vehicle register table CarListInfo to CarRecord. It also implements the register's
 * reads, checks and writes on a db::Connection, plus the vehicle's photo in ImgDataInfo. One
 * static column map drives load, insert and update, so each column's null and read-only rules are
 * declared once. Plates are normalized before they are compared or stored, and every refusal of a
 * plate change or deletion asks referenceOf what still names the car by its plate. Multi-step
 * writes run inside a db::Transaction and commit only at the end of their successful path.
 */
#include "fleet/CarRecord.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntFixImageInfo.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "db/RowVersion.h"
#include "core/base/RecordReferences.h"
#include "fleet/PlateText.h"
#include "db/Error.h"

namespace fleet {

namespace {

// Column flags shared by the map and the date helpers: dates that count as empty become NULL,
// empty texts become NULL, and kKept marks the columns the editor's update leaves alone.
constexpr unsigned kDate = db::OldDateAsNull;
constexpr unsigned kText = db::EmptyAsNull;
constexpr unsigned kKept = db::ReadOnly;

// The register row as the record editor reads and writes it, in the editor's order; the
// columns after JsyMan/CarNotes are kept by the insert, the disposal and the affiliation.
const db::RecordMap<CarRecord>& carMap() {
    using C = CarRecord;
    // Built once on the first call (a function-local static) and reused by every later load,
    // insert and update. Recnum is the key of the row, and RowVersion carries the version that
    // lets a save of a row changed since its load be refused.
    static const db::RecordMap<C> map = db::RecordMap<C>("CarListInfo", "Recnum")
        .integer("Recnum", &C::Recnum)
        .rowVersion("RowVersion", &C::RowVersion)
        .text("CarCPH", &C::CarCPH, kText)
        .text("CarName", &C::CarName, kText)
        .integer("CarType", &C::CarType)
        .text("CarYanse", &C::CarYanse, kText)
        .integer("RanyouType", &C::RanyouType)
        .integer("DepartID", &C::DepartID)
        .text("CarPailiang", &C::CarPailiang, kText)
        .integer("ZuoweiNumber", &C::ZuoweiNumber)
        .text("YunyingCode", &C::YunyingCode, kText)
        .text("FadongCode", &C::FadongCode, kText)
        .text("DipanCode", &C::DipanCode, kText)
        .text("ChejiaCode", &C::ChejiaCode, kText)
        .text("CarPmtype", &C::CarPmtype, kText)
        .text("XingshiCode", &C::XingshiCode, kText)
        .integer("Lichen", &C::Lichen)
        .text("BaoxianCode", &C::BaoxianCode, kText)
        .text("BaoxianGs", &C::BaoxianGs, kText)
        .text("BaoxianCode2", &C::BaoxianCode2, kText)
        .text("BaoxianGs2", &C::BaoxianGs2, kText)
        .money("BuyPrice", &C::BuyPrice)
        .dateTime("BuyDate", &C::BuyDate, kDate)
        .dateTime("InPutDate", &C::InPutDate, kDate)
        .dateTime("NextBaoyangDate", &C::NextBaoyangDate, kDate)
        .dateTime("YearCheckDaoqiDate", &C::YearCheckDaoqiDate, kDate)
        .dateTime("BaoxianDaoqiDate", &C::BaoxianDaoqiDate, kDate)
        .dateTime("BaoxianDaoqiDate2", &C::BaoxianDaoqiDate2, kDate)
        .text("CarAdder", &C::CarAdder, kText)
        .text("GpsHttp", &C::GpsHttp, kText)
        .money("YajinMoneys", &C::YajinMoneys)
        .integer("DayMaxLichen", &C::DayMaxLichen)
        .money("ChaoliPrice", &C::ChaoliPrice)
        .money("DuanzuMoneys", &C::DuanzuMoneys)
        .money("ZCzuMoneys", &C::ZCzuMoneys)
        .money("CangzuMoneys", &C::CangzuMoneys)
        .money("CarHourPrice", &C::CarHourPrice)
        .integer("HourBegin", &C::HourBegin)
        .money("HourCaoPrice", &C::HourCaoPrice)
        .money("CarMinPrice", &C::CarMinPrice)
        .integer("MinBegin", &C::MinBegin)
        .money("MinCaoPrice", &C::MinCaoPrice)
        .money("CarNumPrice", &C::CarNumPrice)
        .money("BaoMonthYajin", &C::BaoMonthYajin)
        .money("BaoMonthZujin", &C::BaoMonthZujin)
        .money("BaoYearYajin", &C::BaoYearYajin)
        .money("BaoYearZujin", &C::BaoYearZujin)
        .text("JsyMan", &C::JsyMan, kText)
        .text("CarNotes", &C::CarNotes, kText)
        .text("InputMan", &C::InputMan, kText | db::InsertOnly)
        .integer("CarFlag", &C::CarFlag, kKept)
        .integer("GuakaoFlag", &C::GuakaoFlag, kKept)
        .text("GuakaoCode", &C::GuakaoCode, kKept)
        .dateTime("GuakaBeginDate", &C::GuakaBeginDate, kKept | kDate)
        .dateTime("GuakaEndDate", &C::GuakaEndDate, kKept | kDate)
        .money("GuakaoBl", &C::GuakaoBl, kKept)
        .money("GuakaoFee", &C::GuakaoFee, kKept)
        .money("GuakaoCxPrice", &C::GuakaoCxPrice, kKept);
    return map;
}

} // namespace

// Goes through the DateTime column rules with kDate, so an empty or too-old date is written as
// NULL, like the mapped date columns.
QVariant carDateToDb(const QDate& date) {
    return db::mapping::dateToDb(date, db::ColumnKind::DateTime, kDate);
}

// Applies the same empty rule on the way back and drops the time of day, so a stored timestamp
// returns as its calendar date.
QDate carDateFromDb(const QVariant& value) {
    return db::mapping::dateTimeFromDb(value, kDate).date();
}

// Blanks around the number are ignored: "  42 " gives 42, while "4x" or an empty text gives
// nothing, which the map stores as NULL.
std::optional<qint64> parseCarInt(const QString& text) {
    const QString t = text.trimmed();
    if (!core::IsInt(t))
        return std::nullopt;
    return t.toLongLong();
}

// Same rule for amounts: IsFloat must accept the trimmed text before Money::parse sees it.
std::optional<Money> parseCarMoney(const QString& text) {
    const QString t = text.trimmed();
    if (!core::IsFloat(t))
        return std::nullopt;
    return Money::parse(t);
}

// Gives nothing when no row has this Recnum; errors from the map's load propagate to the caller.
std::optional<CarRecord> CarData::load(db::Connection& conn, qint64 recnum) {
    return carMap().load(conn, recnum);
}

// The database upper-cases the stored plate and compares it with the normalized input. With
// usableOnly, cars whose disposed bit (CarFlag & 1) is set are skipped. No row, or a NULL result,
// gives nothing.
std::optional<qint64> CarData::findByPlate(db::Connection& conn, const QString& plate, bool usableOnly) {
    const QString sql = usableOnly
                            ? QStringLiteral("SELECT Recnum FROM CarListInfo WHERE UPPER(CarCPH) = ? AND CarFlag & 1 = 0")
                            : QStringLiteral("SELECT Recnum FROM CarListInfo WHERE UPPER(CarCPH) = ?");
    const QVariant v = conn.scalar(sql, {NormalizePlate(plate)});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// Counts the rows with this plate other than recnum; passing 0 counts every stored car, since 0
// marks a record not yet stored.
bool CarData::plateTaken(db::Connection& conn, const QString& plate, qint64 recnum) {
    const QVariant v = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CarListInfo WHERE UPPER(CarCPH) = ? AND Recnum <> ?"),
                                   {NormalizePlate(plate), recnum});
    return v.toLongLong() > 0;
}

// Stops at the first failing rule, so the control it names is the first one the operator must fix.
// Only the duplicate and rename checks read the database.
std::optional<CarProblem> CarData::check(db::Connection& conn, const CarRecord& r) {
    if (r.CarCPH.trimmed().isEmpty())
        return CarProblem{CarField::Plate, QStringLiteral("车牌号不能为空!")};
    if (!PlateHasProvince(r.CarCPH))
        return CarProblem{CarField::Plate, QStringLiteral("车牌号须以省份简称开头!")};
    if (plateTaken(conn, r.CarCPH, r.Recnum))
        return CarProblem{CarField::Plate, QStringLiteral("车牌号重复!")};
    if (const QString refusal = renameRefusal(conn, r); !refusal.isEmpty())
        return CarProblem{CarField::Plate, refusal};
    if (r.CarName.trimmed().isEmpty())
        return CarProblem{CarField::Name, QStringLiteral("车辆名称不能为空!")};
    // `!r.CarType` tests the optional, so only a type never chosen fails; any chosen value passes.
    if (!r.CarType)
        return CarProblem{CarField::Type, QStringLiteral("车辆类型不能为空!")};
    if (r.CarYanse.trimmed().isEmpty())
        return CarProblem{CarField::Colour, QStringLiteral("车辆颜色不能为空!")};
    if (!r.RanyouType)
        return CarProblem{CarField::Fuel, QStringLiteral("燃油类型不能为空!")};
    if (!r.DepartID)
        return CarProblem{CarField::Department, QStringLiteral("部门不能为空!")};
    return std::nullopt;
}

QString CarData::renameRefusal(db::Connection& conn, const CarRecord& r) {
    // A new record has no stored plate to protect.
    if (r.Recnum == 0)
        return {};
    const QVariant stored = conn.scalar(QStringLiteral("SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"), {r.Recnum});
    // The stored plate is read fresh from the row. When the row is gone, or the normalized plate
    // is unchanged, there is nothing to refuse.
    if (!stored.isValid() || stored.toString().trimmed() == NormalizePlate(r.CarCPH))
        return {};
    // References are looked up under the stored, old plate, because that is the name the documents
    // and records keep.
    const QString reference = referenceOf(conn, stored.toString());
    return reference.isEmpty() ? QString() : QStringLiteral("该车辆已有%1，不能修改车牌号!").arg(reference);
}

CarSaveResult CarData::save(db::Connection& conn, CarRecord& r, const QString& operatorId) {
    r.CarCPH = NormalizePlate(r.CarCPH); // as every other table names the car
    try {
        // Every early return below leaves the transaction without a commit, so nothing is stored
        // on those paths.
        db::Transaction tx(conn);
        if (plateTaken(conn, r.CarCPH, r.Recnum))
            return CarSaveResult::DuplicatePlate;
        // The store the car has now. It stays empty for a new record or a row without a store, and
        // mayKeepOrUseStore decides with both the old and the new store.
        std::optional<int> storedStore;
        if (r.Recnum != 0) {
            const QVariant v = conn.scalar(QStringLiteral("SELECT DepartID FROM CarListInfo WHERE Recnum = ?"), {r.Recnum});
            if (v.isValid() && !v.isNull())
                storedStore = v.toInt();
        }
        if (!core::server::mayKeepOrUseStore(conn, operatorId, r.DepartID, storedStore))
            return CarSaveResult::StoreOutside;
        if (r.Recnum == 0) {
            // The insert works on a copy, so r gets its new Recnum and InputMan only after the
            // commit succeeds. A throwing insert or commit leaves r a new record, which a retry
            // inserts again.
            CarRecord stored = r;
            stored.InputMan = operatorId.trimmed();
            carMap().insert(conn, stored);
            tx.commit();
            r.Recnum = stored.Recnum;
            r.InputMan = stored.InputMan;
        } else {
            // The row locked first: a save that books the car waits, and one done finds the plate named.
            db::lockRow(conn, QStringLiteral("CarListInfo"), QStringLiteral("Recnum"), r.Recnum);
            // Repeated under the lock, because the check made by the editor ran before the row was
            // locked.
            if (!renameRefusal(conn, r).isEmpty())
                return CarSaveResult::PlateInUse;
            carMap().update(conn, r);
            // Reads back the version the update left, so saving the same record again is not
            // refused as changed elsewhere.
            r.RowVersion = carMap().storedVersion(conn, r);
            tx.commit();
        }
        r.CarCPH = r.CarCPH.trimmed();
        return CarSaveResult::Saved;
    } catch (const db::ChangedElsewhere&) {
        return CarSaveResult::ChangedElsewhere;
    } catch (const db::RowGone&) {
        return CarSaveResult::Gone;
    } catch (const db::Error& e) {
        // Another workstation may have stored the same plate in the meantime.
        try {
            // An error from this recheck is swallowed, so the error that is logged is the original
            // one.
            if (plateTaken(conn, r.CarCPH, r.Recnum))
                return CarSaveResult::DuplicatePlate;
        } catch (const db::Error&) {
        }
        // Reached only when the failure was not a duplicate plate; the plate goes to the error
        // file as context.
        core::WriteErrorFile(e, QStringLiteral("CarRecord"), QStringLiteral("CarData::save"), r.CarCPH);
        return CarSaveResult::Failed;
    }
}

QString CarData::referenceOf(db::Connection& conn, const QString& plate) {
    return core::RecordReferences::firstReference(conn, core::RecordKind::Car, plate.trimmed());
}

// Returns refusal text on failure and an empty string on success; database errors are not caught
// here.
QString CarData::remove(db::Connection& conn, qint64 recnum) {
    db::Transaction tx(conn);
    const QVariant plate = conn.scalar(QStringLiteral("SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"), {recnum});
    // An invalid result means no row has this Recnum, so the operator gets the deleted-car text
    // instead of a refusal.
    if (!plate.isValid())
        return CarGoneText();
    const QString ref = referenceOf(conn, plate.toString());
    if (!ref.isEmpty())
        return QStringLiteral("该车辆已有%1，不能删除!").arg(ref);
    // The photo rows go first, in the same transaction. They are selected by the vehicle owner
    // kind, so a document picture with the same number stays.
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
    conn.exec(QStringLiteral("DELETE FROM CarListInfo WHERE Recnum = ?"), {recnum});
    tx.commit();
    return {};
}

bool CarData::affiliationToOwn(db::Connection& conn, const QString& plate) {
    db::Transaction tx(conn);
    // The affiliation columns are kept out of the map's update (kKept), so they change only
    // through statements such as this one.
    db::SanctionedWrites mark(conn); // a sanctioned writer of the affiliation block (db/WriteGuard.h)
    // GuakaoFlag & 5 = 5 needs both the affiliated bit (1) and the ended bit (4): flags 5 and 7
    // match, while 1 and 3 do not. CarFlag is not touched.
    const int changed = conn.exec(
        QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = 0, GuakaoCode = NULL, GuakaBeginDate = NULL, "
                       "GuakaEndDate = NULL, GuakaoBl = NULL, GuakaoCxPrice = NULL, GuakaoFee = NULL "
                       "WHERE CarCPH = ? AND GuakaoFlag & 5 = 5"),
        {plate.trimmed()});
    tx.commit();
    // Zero changed rows means no car with this exact plate had an ended affiliation.
    return changed > 0;
}

bool CarData::moveToDepartment(db::Connection& conn, const QStringList& plates, int departId) {
    // An empty list never reaches the database and reports false.
    if (plates.isEmpty())
        return false;
    // The plates are only trimmed; updateEveryRow gets one key per list entry.
    QVariantList distinct;
    for (const QString& plate : plates)
        distinct << plate.trimmed();
    try {
        // Every plate names one car: the move stands only when all of them were found.
        db::updateEveryRow(conn, QStringLiteral("CarListInfo"), QStringLiteral("CarCPH"), distinct,
                           QStringLiteral("DepartID = ?"), {departId});
        return true;
    } catch (const db::Error& e) {
        // The joined plates are written to the error file together with the error.
        core::WriteErrorFile(e, QStringLiteral("CarRecord"), QStringLiteral("CarData::moveToDepartment"),
                             plates.join(QLatin1Char(',')));
        return false;
    }
}

// The newest picture wins: the highest ImgRecNum with non-null bytes. A car without a photo gives
// an empty array.
QByteArray CarPhoto::load(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT PrcImge FROM ImgDataInfo WHERE FixNum = ? AND Flag = ? "
                                     "AND PrcImge IS NOT NULL ORDER BY ImgRecNum DESC LIMIT 1"));
    q.bind(recnum).bind(int(core::ImgOwnerVehicle)).exec();
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

void CarPhoto::store(db::Connection& conn, qint64 recnum, const QByteArray& bytes) {
    db::Transaction tx(conn);
    // Deleting first, inside the transaction, leaves exactly one photo row for the car after the
    // commit.
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
    db::Query q(conn, QStringLiteral("INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, ?, ?)"));
    q.bind(recnum).bind(int(core::ImgOwnerVehicle)).bind(QVariant(bytes)).exec();
    tx.commit();
}

void CarPhoto::remove(db::Connection& conn, qint64 recnum) {
    // A single statement with no transaction of its own; a car without a photo deletes zero rows.
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
}

} // namespace fleet
