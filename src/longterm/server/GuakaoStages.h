#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace longterm::server {

// An amount paid to an owner: in cents, halves away from zero (199.995 is 200.00, as shown).
Money OwnerCents(Money amount);

// One rental (time-share or long-term order) of an affiliated car as the owner settlement lists
// it, with what the owner is owed for it.
struct GuakaoJsRow {
    qint64 FixNum = 0;
    int FixType = 0;
    std::optional<int> DepartID;
    QString DepartIDName;
    QDateTime CarDate;
    QString CarCode;
    QString UserName;
    QString MobilePhone;
    QString UserAddress;
    QString CarCPH;
    QString CarName;
    QString CarYanse;
    QString QixianType;
    QDateTime CarBeginDate;
    QDateTime CarEndDate;
    QDateTime XuzuEndDate;
    QDateTime HuanCarDate;
    std::optional<qint64> UsCarDay; // as stored; the days counted are in `days`
    qint64 days = 0;
    QString Notes;
    QString JsFlagName; // 固定结算价 or 租赁费比列
    std::optional<Money> GuakaoBl;
    std::optional<Money> GuakaoCxPrice;
    std::optional<Money> FacheLichen;
    std::optional<Money> HuanCarLichen;
    std::optional<Money> DayMaxLichen;
    Money ChaoguoLichen; // mileage over the allowance
    Money CaojiaMoney;   // its amount
    Money ZujinMoney;    // the owner's share of the rent
    Money SumZujinMoney; // share + over-mileage amount
    Money YjZujinMoney;  // paid to the owner so far (GuakaoInputMoney)
    Money SyZujinMoney;  // still owed
};

// The owner's figures of one rental, from its stored columns:
// - share: CBGukaoMoney when the rental carries GuakaoFlag bit 2 (fixed owner amount), else
//   ZujinSJMoneys x GuakaoBl / 100;
// - over-mileage: max(0, (HuanCarLichen - FacheLichen) - DayMaxLichen x days) x GuakaoCxPrice,
//   where days is UsCarDay, or, when the settlement left none (not settled yet, or billed by the
//   hour, minute or use), the chargeable days from the term's begin (CarBeginDate) to the return; a rental without a daily allowance, or
//   without both mileages, has no over-mileage;
// - total = share + over-mileage, in cents (halves up): what the owner is owed is paid in cents,
//   as the list, the payment and the print show it;
// - due = total - GuakaoInputMoney, in cents the same way.
// The share and the over-mileage amount keep four decimals, rounded once with halves to even
// (Money::percent, Money *), so the affiliation analysis, which sums them, never shows a cent apart.
struct GuakaoOwnerFigures {
    Money share;
    Money overMileage;
    Money overAmount;
    Money paid;
    qint64 days = 0;
    Money total() const { return OwnerCents(share + overAmount); }
    Money due() const { return OwnerCents(total() - paid); }
};

// The rows of the owner settlement of contract `number`: its car's rentals and long-term orders
// that name the contract (GuakaoCode), are not void, were returned in [from, toExclusive) and
// are not yet paid in full (GuakaoFlag bit 8 clear), by return time. No contract of that number
// (kind 3): no rows.
// The daily mileage allowance the owner's share counts over-mileage by, for the rental of alias
// `alias`: its contract's allowance, else the rental's own.
QString OwnerAllowanceSql(const QString& alias);

std::vector<GuakaoJsRow> P_GuakaoJsList(db::Connection& conn, const QString& number, const QDate& from,
                                        const QDate& toExclusive);

// The same row for one rental, read as stored now (inside the settlement's transaction); none
// when the rental no longer qualifies for contract `number` (void, paid in full, another
// contract, gone).
std::optional<GuakaoJsRow> GuakaoJsRowOf(db::Connection& conn, const QString& number, qint64 rentalFixNum);
// The same row also when the rental is paid in full: what a settlement just paid, as stored now.
std::optional<GuakaoJsRow> GuakaoJsPaidRowOf(db::Connection& conn, const QString& number, qint64 rentalFixNum);

// The termination of an affiliation contract (P_RepGuakaoInfoSave_Stopend) is registered by
// registerGuakaoStageProcedures (LongTermServer.h).

} // namespace longterm::server
