#pragma once

#include "db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

// The vehicle register CarListInfo: one row per car, addressed by Recnum, named everywhere else
// by its plate CarCPH (unique in the database as well as checked by the editor).
namespace fleet {

// Bit 1 of CarFlag: the car is disposed (清理); usable cars have CarFlag & 1 = 0.
inline constexpr int kCarDisposed = 1;
// GuakaoFlag bits: 1 affiliated, 2 settled at a fixed price, 4 affiliation ended.
inline constexpr int kGuakaoAffiliated = 1;
inline constexpr int kGuakaoFixedPrice = 2;
inline constexpr int kGuakaoEnded = 4;

// Dictionary lists the register uses.
inline constexpr int kDictCarType = 4;
inline constexpr int kDictCarColour = 5;
inline constexpr int kDictFuel = 6;
inline constexpr int kDictDisposalWay = 19;
inline constexpr int kDictParking = 30;

// One row of the register as the record editor keeps it. Empty texts, amounts and numbers
// that were not entered are NULL in the table; dates before 1901-01-02 count as empty.
struct CarRecord {
    qint64 Recnum = 0; // 0: not stored yet
    qint64 RowVersion = 0; // as read; a save of a row changed since is refused

    // Written by the editor, in the order it writes them.
    QString CarCPH;
    QString CarName;
    std::optional<int> CarType;
    QString CarYanse;
    std::optional<int> RanyouType;
    std::optional<int> DepartID;
    QString CarPailiang;
    std::optional<qint64> ZuoweiNumber;
    QString YunyingCode;
    QString FadongCode;
    QString DipanCode;
    QString ChejiaCode;
    QString CarPmtype;
    QString XingshiCode;
    std::optional<qint64> Lichen;
    QString BaoxianCode;
    QString BaoxianGs;
    QString BaoxianCode2;
    QString BaoxianGs2;
    std::optional<Money> BuyPrice;
    QDate BuyDate;
    QDate InPutDate;
    QDate NextBaoyangDate;
    QDate YearCheckDaoqiDate;
    QDate BaoxianDaoqiDate;
    QDate BaoxianDaoqiDate2;
    QString CarAdder;
    QString GpsHttp;
    std::optional<Money> YajinMoneys;
    std::optional<qint64> DayMaxLichen;
    std::optional<Money> ChaoliPrice;
    std::optional<Money> DuanzuMoneys;
    std::optional<Money> ZCzuMoneys;
    std::optional<Money> CangzuMoneys;
    std::optional<Money> CarHourPrice;
    std::optional<qint64> HourBegin;
    std::optional<Money> HourCaoPrice;
    std::optional<Money> CarMinPrice;
    std::optional<qint64> MinBegin;
    std::optional<Money> MinCaoPrice;
    std::optional<Money> CarNumPrice;
    std::optional<Money> BaoMonthYajin;
    std::optional<Money> BaoMonthZujin;
    std::optional<Money> BaoYearYajin;
    std::optional<Money> BaoYearZujin;
    QString JsyMan; // staff code of the driver; empty: none
    QString CarNotes;

    // Read only: kept by the insert, the disposal and the affiliation contract.
    QString InputMan;
    int CarFlag = 0;
    int GuakaoFlag = 0;
    QString GuakaoCode;
    QDate GuakaBeginDate;
    QDate GuakaEndDate;
    std::optional<Money> GuakaoBl;
    std::optional<Money> GuakaoFee;
    std::optional<Money> GuakaoCxPrice;

    bool isAffiliated() const { return (GuakaoFlag & kGuakaoAffiliated) != 0; }
};

// The controls of the record editor that a check can point at.
enum class CarField { Plate, Name, Type, Colour, Fuel, Department };

struct CarProblem {
    CarField field;
    QString text;
};

// Outcome of storing a record. PlateInUse: the plate of a car that documents or records name was
// changed (they name a car by its plate). ChangedElsewhere and Gone: the car was changed or
// deleted since the record was loaded.
// StoreOutside: the car is given a store outside the operator's stores.
enum class CarSaveResult { Saved, DuplicatePlate, PlateInUse, ChangedElsewhere, Gone, Failed, StoreOutside };

// What the operator is told of a car deleted since it was loaded.
inline QString CarGoneText() {
    return QStringLiteral("该车辆档案已不存在!");
}

// Dates the register keeps as dates: stored at 00:00:00, read back as the date; NULL and dates
// before 1901-01-02 are empty.
QVariant carDateToDb(const QDate& date);
QDate carDateFromDb(const QVariant& value);

// Texts the editor types into a number field: the value when IsInt / IsFloat accept the text,
// else nothing (stored as NULL).
std::optional<qint64> parseCarInt(const QString& text);
std::optional<Money> parseCarMoney(const QString& text);

class CarData {
public:
    // The row of a car, or nothing when there is none. Errors propagate (db::Error).
    static std::optional<CarRecord> load(db::Connection& conn, qint64 recnum);
    // Plates compare as NormalizePlate spells them: letter case and blanks around do not matter.
    // The Recnum of the car with this plate, when there is one (usable cars only on request).
    static std::optional<qint64> findByPlate(db::Connection& conn, const QString& plate, bool usableOnly);

    // True when another car than `recnum` (0: any car) already has this plate.
    static bool plateTaken(db::Connection& conn, const QString& plate, qint64 recnum);

    // The editor's checks, in its order, stopping at the first: plate empty, plate taken (not
    // counting the record itself), the plate of a stored car that documents or records name
    // changed (renameRefusal), name, type, colour, fuel, department.
    static std::optional<CarProblem> check(db::Connection& conn, const CarRecord& record);

    // Documents and records name a car by its plate and keep it: the stored car's plate cannot
    // change while anything names it ("该车辆已有<what>，不能修改车牌号!"). Empty when the record
    // is new, keeps its plate, or nothing names the car.
    static QString renameRefusal(db::Connection& conn, const CarRecord& record);

    // Stores the record in one transaction: a new one (Recnum 0) is inserted with InputMan =
    // `operatorId` and its new Recnum is put into the record; an existing one is updated, its
    // plate kept while anything names the car (PlateInUse, checked with the car's row locked). The
    // register's uniqueness of plates decides between two workstations saving the same plate.
    // Database errors are turned into the result (the caller shows the text); the engine's
    // message goes to the error file.
    static CarSaveResult save(db::Connection& conn, CarRecord& record, const QString& operatorId);

    // What refers to the car (documents or event records); empty when it may be deleted.
    static QString referenceOf(db::Connection& conn, const QString& plate);
    // Deletes the car with its photo in one transaction, unless something refers to it; returns
    // the refusal text (empty when deleted). Errors propagate.
    static QString remove(db::Connection& conn, qint64 recnum);

    // The affiliation-to-own reset of a car whose affiliation has ended: clears the affiliation
    // block. The disposed bit stays as it is. False when no such car was changed.
    static bool affiliationToOwn(db::Connection& conn, const QString& plate);

    // Moves cars to another store in one transaction; false (and nothing changed) when any of
    // them could not be moved. A database error's message goes to the error file.
    static bool moveToDepartment(db::Connection& conn, const QStringList& plates, int departId);
};

// The vehicle's photo: one picture of ImgDataInfo under the vehicle owner kind, never a
// document's picture with the same number.
class CarPhoto {
public:
    static QByteArray load(db::Connection& conn, qint64 recnum);
    // Replaces the car's photo with these bytes (one row).
    static void store(db::Connection& conn, qint64 recnum, const QByteArray& bytes);
    static void remove(db::Connection& conn, qint64 recnum);
};

} // namespace fleet
