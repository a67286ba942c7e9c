#include "fleet/CarRecord.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntFixImageInfo.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "core/base/RecordReferences.h"

namespace fleet {

namespace {

QVariant textToDb(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QVariant intToDb(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

QVariant countToDb(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong));
}

std::optional<int> readInt(const db::Query& q, const QString& column) {
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return static_cast<int>(v.toLongLong());
}

std::optional<qint64> readCount(const db::Query& q, const QString& column) {
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

QVariant carDateToDb(const QDate& date) {
    if (!date.isValid() || date < QDate(1901, 1, 2))
        return QVariant(QMetaType(QMetaType::QString));
    return db::dateTimeToDb(QDateTime(date, QTime(0, 0)));
}

QDate carDateFromDb(const QVariant& value) {
    const QDate d = db::dateTimeFromDb(value).date();
    return d.isValid() && d >= QDate(1901, 1, 2) ? d : QDate();
}

std::optional<qint64> parseCarInt(const QString& text) {
    const QString t = text.trimmed();
    if (!core::IsInt(t))
        return std::nullopt;
    return t.toLongLong();
}

std::optional<Money> parseCarMoney(const QString& text) {
    const QString t = text.trimmed();
    if (!core::IsFloat(t))
        return std::nullopt;
    return Money::parse(t);
}

std::optional<CarRecord> CarData::load(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT * FROM CarListInfo WHERE Recnum = ?"));
    q.bind(recnum).exec();
    if (!q.next())
        return std::nullopt;
    CarRecord r;
    r.Recnum = q.integer(QStringLiteral("Recnum"));
    const auto text = [&q](const char* column) { return q.text(QString::fromLatin1(column)); };
    const auto money = [&q](const char* column) { return q.money(QString::fromLatin1(column)); };
    const auto date = [&q](const char* column) { return carDateFromDb(q.value(QString::fromLatin1(column))); };
    const auto integer = [&q](const char* column) { return readInt(q, QString::fromLatin1(column)); };
    const auto count = [&q](const char* column) { return readCount(q, QString::fromLatin1(column)); };
    r.CarCPH = text("CarCPH");
    r.CarName = text("CarName");
    r.CarType = integer("CarType");
    r.CarYanse = text("CarYanse");
    r.RanyouType = integer("RanyouType");
    r.DepartID = integer("DepartID");
    r.CarPailiang = text("CarPailiang");
    r.ZuoweiNumber = count("ZuoweiNumber");
    r.YunyingCode = text("YunyingCode");
    r.FadongCode = text("FadongCode");
    r.DipanCode = text("DipanCode");
    r.ChejiaCode = text("ChejiaCode");
    r.CarPmtype = text("CarPmtype");
    r.XingshiCode = text("XingshiCode");
    r.Lichen = count("Lichen");
    r.BaoxianCode = text("BaoxianCode");
    r.BaoxianGs = text("BaoxianGs");
    r.BaoxianCode2 = text("BaoxianCode2");
    r.BaoxianGs2 = text("BaoxianGs2");
    r.BuyPrice = money("BuyPrice");
    r.BuyDate = date("BuyDate");
    r.InPutDate = date("InPutDate");
    r.NextBaoyangDate = date("NextBaoyangDate");
    r.YearCheckDaoqiDate = date("YearCheckDaoqiDate");
    r.BaoxianDaoqiDate = date("BaoxianDaoqiDate");
    r.BaoxianDaoqiDate2 = date("BaoxianDaoqiDate2");
    r.CarAdder = text("CarAdder");
    r.GpsHttp = text("GpsHttp");
    r.YajinMoneys = money("YajinMoneys");
    r.DayMaxLichen = count("DayMaxLichen");
    r.ChaoliPrice = money("ChaoliPrice");
    r.DuanzuMoneys = money("DuanzuMoneys");
    r.ZCzuMoneys = money("ZCzuMoneys");
    r.CangzuMoneys = money("CangzuMoneys");
    r.CarHourPrice = money("CarHourPrice");
    r.HourBegin = count("HourBegin");
    r.HourCaoPrice = money("HourCaoPrice");
    r.CarMinPrice = money("CarMinPrice");
    r.MinBegin = count("MinBegin");
    r.MinCaoPrice = money("MinCaoPrice");
    r.CarNumPrice = money("CarNumPrice");
    r.BaoMonthYajin = money("BaoMonthYajin");
    r.BaoMonthZujin = money("BaoMonthZujin");
    r.BaoYearYajin = money("BaoYearYajin");
    r.BaoYearZujin = money("BaoYearZujin");
    r.JsyMan = text("JsyMan").trimmed();
    r.CarNotes = text("CarNotes");
    r.InputMan = text("InputMan");
    r.CarFlag = static_cast<int>(q.integer(QStringLiteral("CarFlag")));
    r.GuakaoFlag = static_cast<int>(q.integer(QStringLiteral("GuakaoFlag")));
    r.GuakaoCode = text("GuakaoCode");
    r.GuakaBeginDate = date("GuakaBeginDate");
    r.GuakaEndDate = date("GuakaEndDate");
    r.GuakaoBl = money("GuakaoBl");
    r.GuakaoFee = money("GuakaoFee");
    r.GuakaoCxPrice = money("GuakaoCxPrice");
    return r;
}

std::optional<qint64> CarData::findByPlate(db::Connection& conn, const QString& plate, bool usableOnly) {
    const QString sql = usableOnly
                            ? QStringLiteral("SELECT Recnum FROM CarListInfo WHERE CarCPH = ? AND CarFlag & 1 = 0")
                            : QStringLiteral("SELECT Recnum FROM CarListInfo WHERE CarCPH = ?");
    const QVariant v = conn.scalar(sql, {plate.trimmed()});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

bool CarData::plateTaken(db::Connection& conn, const QString& plate, qint64 recnum) {
    const QVariant v = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CarListInfo WHERE CarCPH = ? AND Recnum <> ?"),
                                   {plate.trimmed(), recnum});
    return v.toLongLong() > 0;
}

std::optional<CarProblem> CarData::check(db::Connection& conn, const CarRecord& r) {
    if (r.CarCPH.trimmed().isEmpty())
        return CarProblem{CarField::Plate, QStringLiteral("车牌号不能为空!")};
    if (plateTaken(conn, r.CarCPH, r.Recnum))
        return CarProblem{CarField::Plate, QStringLiteral("车牌号重复!")};
    if (r.CarName.trimmed().isEmpty())
        return CarProblem{CarField::Name, QStringLiteral("车辆名称不能为空!")};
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

std::vector<std::pair<QString, QVariant>> CarData::editorValues(const CarRecord& r) {
    using V = std::pair<QString, QVariant>;
    const auto t = [](const char* c, const QString& v) { return V(QString::fromLatin1(c), textToDb(v)); };
    const auto i = [](const char* c, const std::optional<int>& v) { return V(QString::fromLatin1(c), intToDb(v)); };
    const auto n = [](const char* c, const std::optional<qint64>& v) { return V(QString::fromLatin1(c), countToDb(v)); };
    const auto m = [](const char* c, const std::optional<Money>& v) { return V(QString::fromLatin1(c), moneyToDb(v)); };
    const auto d = [](const char* c, const QDate& v) { return V(QString::fromLatin1(c), carDateToDb(v)); };
    return {
        t("CarCPH", r.CarCPH),
        t("CarName", r.CarName),
        i("CarType", r.CarType),
        t("CarYanse", r.CarYanse),
        i("RanyouType", r.RanyouType),
        i("DepartID", r.DepartID),
        t("CarPailiang", r.CarPailiang),
        n("ZuoweiNumber", r.ZuoweiNumber),
        t("YunyingCode", r.YunyingCode),
        t("FadongCode", r.FadongCode),
        t("DipanCode", r.DipanCode),
        t("ChejiaCode", r.ChejiaCode),
        t("CarPmtype", r.CarPmtype),
        t("XingshiCode", r.XingshiCode),
        n("Lichen", r.Lichen),
        t("BaoxianCode", r.BaoxianCode),
        t("BaoxianGs", r.BaoxianGs),
        t("BaoxianCode2", r.BaoxianCode2),
        t("BaoxianGs2", r.BaoxianGs2),
        m("BuyPrice", r.BuyPrice),
        d("BuyDate", r.BuyDate),
        d("InPutDate", r.InPutDate),
        d("NextBaoyangDate", r.NextBaoyangDate),
        d("YearCheckDaoqiDate", r.YearCheckDaoqiDate),
        d("BaoxianDaoqiDate", r.BaoxianDaoqiDate),
        d("BaoxianDaoqiDate2", r.BaoxianDaoqiDate2),
        t("CarAdder", r.CarAdder),
        t("GpsHttp", r.GpsHttp),
        m("YajinMoneys", r.YajinMoneys),
        n("DayMaxLichen", r.DayMaxLichen),
        m("ChaoliPrice", r.ChaoliPrice),
        m("DuanzuMoneys", r.DuanzuMoneys),
        m("ZCzuMoneys", r.ZCzuMoneys),
        m("CangzuMoneys", r.CangzuMoneys),
        m("CarHourPrice", r.CarHourPrice),
        n("HourBegin", r.HourBegin),
        m("HourCaoPrice", r.HourCaoPrice),
        m("CarMinPrice", r.CarMinPrice),
        n("MinBegin", r.MinBegin),
        m("MinCaoPrice", r.MinCaoPrice),
        m("CarNumPrice", r.CarNumPrice),
        m("BaoMonthYajin", r.BaoMonthYajin),
        m("BaoMonthZujin", r.BaoMonthZujin),
        m("BaoYearYajin", r.BaoYearYajin),
        m("BaoYearZujin", r.BaoYearZujin),
        t("JsyMan", r.JsyMan),
        t("CarNotes", r.CarNotes),
    };
}

CarSaveResult CarData::save(db::Connection& conn, CarRecord& r, const QString& operatorId) {
    const auto values = editorValues(r);
    QStringList columns;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        params << value;
    }
    try {
        db::Transaction tx(conn);
        if (plateTaken(conn, r.CarCPH, r.Recnum))
            return CarSaveResult::DuplicatePlate;
        if (r.Recnum == 0) {
            columns << QStringLiteral("InputMan");
            params << textToDb(operatorId);
            QStringList marks;
            for (int k = 0; k < columns.size(); ++k)
                marks << QStringLiteral("?");
            const QVariant id = conn.scalar(QStringLiteral("INSERT INTO CarListInfo (%1) VALUES (%2) RETURNING Recnum")
                                                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                            params);
            if (!id.isValid() || id.isNull())
                return CarSaveResult::Failed;
            tx.commit();
            r.Recnum = id.toLongLong();
            r.InputMan = operatorId.trimmed();
        } else {
            QStringList sets;
            for (const auto& c : columns)
                sets << c + QStringLiteral(" = ?");
            params << r.Recnum;
            const int changed = conn.exec(
                QStringLiteral("UPDATE CarListInfo SET %1 WHERE Recnum = ?").arg(sets.join(QStringLiteral(", "))), params);
            if (changed != 1)
                return CarSaveResult::Failed;
            tx.commit();
        }
        r.CarCPH = r.CarCPH.trimmed();
        return CarSaveResult::Saved;
    } catch (const db::Error& e) {
        // Another workstation may have stored the same plate in the meantime.
        try {
            if (plateTaken(conn, r.CarCPH, r.Recnum))
                return CarSaveResult::DuplicatePlate;
        } catch (const db::Error&) {
        }
        core::WriteErrorFile(e, QStringLiteral("CarRecord"), QStringLiteral("CarData::save"), r.CarCPH);
        return CarSaveResult::Failed;
    }
}

QString CarData::referenceOf(db::Connection& conn, const QString& plate) {
    static const QVector<core::ReferenceColumns> refs = {
        {"CarRepInfo", {QStringLiteral("CarCPH")}, QStringLiteral("租赁、预约、长租或挂靠单据")},
        {"CarFuzhuInfo", {QStringLiteral("CarCPH")}, QStringLiteral("车辆事务记录")},
    };
    return core::RecordReferences::firstReference(conn, refs, plate.trimmed());
}

QString CarData::remove(db::Connection& conn, qint64 recnum) {
    db::Transaction tx(conn);
    const QVariant plate = conn.scalar(QStringLiteral("SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"), {recnum});
    if (!plate.isValid())
        return QStringLiteral("该车辆档案已不存在!");
    const QString ref = referenceOf(conn, plate.toString());
    if (!ref.isEmpty())
        return QStringLiteral("该车辆已有%1，不能删除!").arg(ref);
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
    conn.exec(QStringLiteral("DELETE FROM CarListInfo WHERE Recnum = ?"), {recnum});
    tx.commit();
    return {};
}

bool CarData::affiliationToOwn(db::Connection& conn, const QString& plate) {
    const int changed = conn.exec(
        QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = 0, GuakaoCode = NULL, GuakaBeginDate = NULL, "
                       "GuakaEndDate = NULL, GuakaoBl = NULL, GuakaoCxPrice = NULL, GuakaoFee = NULL "
                       "WHERE CarCPH = ? AND GuakaoFlag & 5 = 5"),
        {plate.trimmed()});
    return changed > 0;
}

bool CarData::moveToDepartment(db::Connection& conn, const QStringList& plates, int departId) {
    if (plates.isEmpty())
        return false;
    QStringList distinct;
    for (const QString& plate : plates)
        if (!distinct.contains(plate.trimmed()))
            distinct << plate.trimmed();
    QVariantList params{departId};
    for (const QString& plate : distinct)
        params << plate;
    try {
        // Every plate names one car: the move stands only when all of them were found.
        db::Transaction tx(conn);
        const int changed = conn.exec(QStringLiteral("UPDATE CarListInfo SET DepartID = ? WHERE CarCPH IN (")
                                          + QStringList(distinct.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                                          + QLatin1Char(')'),
                                      params);
        if (changed != distinct.size())
            return false;
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("CarRecord"), QStringLiteral("CarData::moveToDepartment"),
                             distinct.join(QLatin1Char(',')));
        return false;
    }
}

QByteArray CarPhoto::load(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT PrcImge FROM ImgDataInfo WHERE FixNum = ? AND Flag = ? "
                                     "AND PrcImge IS NOT NULL ORDER BY ImgRecNum DESC LIMIT 1"));
    q.bind(recnum).bind(int(core::ImgOwnerVehicle)).exec();
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

void CarPhoto::store(db::Connection& conn, qint64 recnum, const QByteArray& bytes) {
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
    db::Query q(conn, QStringLiteral("INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, ?, ?)"));
    q.bind(recnum).bind(int(core::ImgOwnerVehicle)).bind(QVariant(bytes)).exec();
    tx.commit();
}

void CarPhoto::remove(db::Connection& conn, qint64 recnum) {
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {recnum, int(core::ImgOwnerVehicle)});
}

} // namespace fleet
