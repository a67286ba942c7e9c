#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
template <class R>
class RecordMap;
} // namespace db

namespace documents::server {

// A rental-family document (CarRepInfo) as its window opens it and its save writes it: identity,
// customer with the further contacts and guarantor, car, period and billing, the prices and
// amounts agreed at opening, staff, notes and addresses. The stage groups (pickup, extension,
// return, settlement...) are not part of it: each stage writes its own columns. Every kind's
// window fills the same record; the columns a kind does not use stay empty.
struct DocumentRecord {
    qint64 FixNum = -1; // -1 while new
    QString CarCode;    // issued by the save
    int FixType = 0;
    QDateTime CarDate;
    QString InputMan;   // the operator who made it (written once)
    QString YdCarCode;  // rental: the reservation taken up; long-term/affiliation: contract number
    std::optional<int> DepartID;

    QString UserType, CustomCode, UserName, UserAddress, MobilePhone, ZhengjianType, ZhengjianCode, UserTele,
        InfoCome, Yongtu, JieshaoPenson;
    QString Email, QQCode, WeixinCode, BankInfo, Zhifubao, DanbaoRen, DanbaoTel, DanbaoAdder, DanbaoZJ, DanbaoGs,
        DanbaoZJCode;

    QString CarCPH, CarPmtype, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, SuicarFujian;

    QString QixianType;
    QDateTime CarBeginDate, CarEndDate;
    std::optional<int> UsHourBegin, UsMinBegin, UsCarNumber;
    std::optional<Money> UsHourCaoPrice, UsMinCaoPrice;
    std::optional<Money> DayMaxLichen, LichenPrice;

    std::optional<Money> CarDayPrice, ZujinMoneys, DaijiaPrice, DaijiaMoney, YajinMoneys, YjYajinMoneys, KDSumMoney;

    QString YewuMan, YewuMan2, JSMan, DaijiaMan, DaijiaMan2; // staff codes
    QString TeshuNote, Notes, QuCarAddress, HuanCarAddress;

    // Kept by the server and the actions; read with the record, never written through it.
    int DanjuFlags = 0;
    int GuakaoFlag = 0;
    QString GuakaoCode;
    // The row version read with the document; a save of a document changed since is refused.
    qint64 RowVersion = 0;
};


// The document by its key, or nothing.
std::optional<DocumentRecord> LoadDocument(db::Connection& conn, qint64 fixNum);

// The columns a whole-row save of a document window writes (the record's declared columns but its
// key, kind, number, maker, bits and row version): what the windows' write paths may write.
QStringList DocumentWindowColumns();

} // namespace documents::server
