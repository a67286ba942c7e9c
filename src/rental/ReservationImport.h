#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace rental {

// What a rental order takes over from the reservation it takes up.
struct ReservationImport {
    QString CarCode; // the reservation's number
    std::optional<int> DepartID;
    QString UserType, CustomCode, UserName, UserAddress, MobilePhone, ZhengjianType, ZhengjianCode, UserTele,
        InfoCome, Yongtu, JieshaoPenson;
    QString CarCPH, QixianType;
    QDateTime CarBeginDate, CarEndDate;
    QString YewuMan, YewuMan2, JSMan; // staff codes
    QString TeshuNote, Notes;
    QString Email, WeixinCode, QQCode, BankInfo, Zhifubao, DanbaoRen, DanbaoTel, DanbaoAdder, DanbaoZJ, DanbaoGs,
        DanbaoZJCode;
    std::optional<Money> CarDayPrice;   // the agreed unit price
    std::optional<Money> ZujinMoneys;   // the agreed rent
    std::optional<Money> YjYajinMoneys; // the expected deposit
    QString QuCarAddress, HuanCarAddress;
    std::optional<int> UsHourBegin, UsMinBegin, UsCarNumber;
    std::optional<Money> UsHourCaoPrice, UsMinCaoPrice;
};

// The open reservation with this number: a reservation (kind 1) neither cancelled nor taken up
// (DanjuFlags & 68 = 0) of the stores in the operator's store filter (`departFilter`, the login's
// DepartFilter condition on DepartID; empty: every store). Nothing when there is none.
std::optional<ReservationImport> ReadReservationForImport(db::Connection& conn, const QString& number,
                                                          const QString& departFilter);

// The reservation picker of the order's YdCarCode: the reservation query over the open
// reservations (neither cancelled nor taken up); the number chosen, empty when none was.
QString PickOpenReservation();

} // namespace rental
