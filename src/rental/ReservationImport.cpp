/*
 * Reads one open reservation in the columns that a rental order takes over, and opens the picker
 * for such a reservation. The query fetches one fixed column list. The reader copies it by
 * position into ReservationImport, trimming the texts and leaving NULL integers unset. The column
 * indexes in the reader must follow the SELECT list exactly.
 */
#include "rental/ReservationImport.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/Reservations.h"

namespace rental {

using documents::server::FlagSealed;
using documents::server::FlagVoid;
using documents::server::KindReservation;
using reservations::ShowYuyueChaXunSelect;
using reservations::YuyuePickNotTakenUp;

namespace {

// A NULL column gives no value. Anything else is read as an integer and narrowed to int.
std::optional<int> optionalInt(const db::Query& q, int column) {
    return q.isNull(column) ? std::nullopt : std::optional<int>(int(q.integer(column)));
}

} // namespace

std::optional<ReservationImport> ReadReservationForImport(db::Connection& conn, const QString& number,
                                                          const QString& departFilter) {
    // The store filter is the login's own condition, made of store ids only.
    const QString stores = departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + departFilter;
    db::Query q(conn, QStringLiteral(
        "SELECT DepartID, UserType, CustomCode, UserName, UserAddress, MobilePhone, ZhengjianType, ZhengjianCode, "
        "UserTele, InfoCome, Yongtu, JieshaoPenson, CarCPH, QixianType, CarBeginDate, CarEndDate, YewuMan, YewuMan2, "
        "JSMan, TeshuNote, Notes, Email, WeixinCode, QQCode, BankInfo, Zhifubao, DanbaoRen, DanbaoTel, DanbaoAdder, "
        "DanbaoZJ, DanbaoGs, DanbaoZJCode, CarDayPrice, ZujinMoneys, YjYajinMoneys, QuCarAddress, HuanCarAddress, "
        "UsHourBegin, UsHourCaoPrice, UsMinBegin, UsMinCaoPrice, UsCarNumber, CarCode "
        "FROM CarRepInfo WHERE CarCode = ? AND FixType = ? AND DanjuFlags & ? = 0") + stores);
    // The number is trimmed before binding. A row is skipped when any bit of the void or sealed
    // mask is set in DanjuFlags.
    q.bind(number.trimmed()).bind(int(KindReservation)).bind(int(FlagVoid | FlagSealed)).exec();
    // Only the first row is read. The query has no ORDER BY, so if several rows match, which one
    // comes back depends on the database.
    if (!q.next())
        return std::nullopt;
    ReservationImport r;
    // Every text column is trimmed, so NULL and blank cells both give an empty string.
    const auto text = [&q](int column) { return q.text(column).trimmed(); };
    r.DepartID = optionalInt(q, 0);
    r.UserType = text(1);
    r.CustomCode = text(2);
    r.UserName = text(3);
    r.UserAddress = text(4);
    r.MobilePhone = text(5);
    r.ZhengjianType = text(6);
    r.ZhengjianCode = text(7);
    r.UserTele = text(8);
    r.InfoCome = text(9);
    r.Yongtu = text(10);
    r.JieshaoPenson = text(11);
    r.CarCPH = text(12);
    r.QixianType = text(13);
    r.CarBeginDate = q.dateTime(14);
    r.CarEndDate = q.dateTime(15);
    r.YewuMan = text(16);
    r.YewuMan2 = text(17);
    r.JSMan = text(18);
    r.TeshuNote = text(19);
    r.Notes = text(20);
    r.Email = text(21);
    r.WeixinCode = text(22);
    r.QQCode = text(23);
    r.BankInfo = text(24);
    r.Zhifubao = text(25);
    r.DanbaoRen = text(26);
    r.DanbaoTel = text(27);
    r.DanbaoAdder = text(28);
    r.DanbaoZJ = text(29);
    r.DanbaoGs = text(30);
    r.DanbaoZJCode = text(31);
    r.CarDayPrice = q.money(32);
    r.ZujinMoneys = q.money(33);
    r.YjYajinMoneys = q.money(34);
    r.QuCarAddress = text(35);
    r.HuanCarAddress = text(36);
    r.UsHourBegin = optionalInt(q, 37);
    r.UsHourCaoPrice = q.money(38);
    r.UsMinBegin = optionalInt(q, 39);
    r.UsMinCaoPrice = q.money(40);
    r.UsCarNumber = optionalInt(q, 41);
    // Column 42 is the reservation's own number, not a car code.
    r.CarCode = text(42);
    return r;
}

QString PickOpenReservation() {
    // Returns the picked reservation's number, or an empty string when the operator chose none.
    return ShowYuyueChaXunSelect(YuyuePickNotTakenUp);
}

} // namespace rental
