/*
 * Queues an SMS to the owner of an affiliated car as a row of dx, using a message template filled
 * from one order or contract row. QueueGuakaoMsg does the work and returns a notice instead of
 * showing it. The Send wrappers tell that notice at once, and QueueGuakaoMsgAfterSave first checks
 * that the saved order is due. GuakaoFlag bit 128 carries two marks: on a contract it means the
 * owner has no mobile, on a rental it means the owner was told.
 */
#include "documents/OwnerMessages.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "customers/SmsMessages.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/DocumentMarks.h"

namespace documents {

namespace {

// System switch read with GetSysbaseValue: any nonzero value enables QueueGuakaoMsg, while the
// after-save path needs exactly 1.
constexpr int kOwnerSmsSwitch = 24;

using customers::SmsPlaceholder;
using F = customers::SmsValueForm;

// Masks per SMS kind: bit 11 (2048) marks business placeholders and bit 12 (4096) settlement ones.
// A placeholder with both bits is offered to either template.
constexpr unsigned kBusiness = 1u << kOwnerBusinessSms;
constexpr unsigned kSettlement = 1u << kOwnerSettlementSms;

// The columns are those of the two statements below.
const SmsPlaceholder kOwnerPlaceholders[] = {
    {kBusiness, u"租赁单号", "CarCode"},
    {kBusiness, u"客户姓名", "UserName"},
    {kBusiness, u"租赁日期", "CarDate", F::LongDate},
    {kBusiness, u"租赁期限", "CarBeginDate", F::LongPeriod, "CarEndDate"},
    {kBusiness, u"租赁单价", "CarDayPrice", F::Number},
    {kSettlement, u"本次结算金额", "LastShouMoney", F::Number},
    {kSettlement, u"累计结算金额", "SumShoukMoney", F::Number},
    {kSettlement, u"结算日期", "JiesuanDate", F::LongDate},
    {kBusiness | kSettlement, u"挂靠单号", "GuakaoCode"},
    {kBusiness | kSettlement, u"车主姓名", "CarSelfName"},
    {kBusiness | kSettlement, u"车牌号", "CarCPH"},
    {kBusiness | kSettlement, u"车辆名称", "CarName"},
};

// The rental with the owner's mobile and name from the contract its GuakaoCode names (document
// numbers are unique, so at most one contract joins); the end is the extended one.
const char* const kBusinessRow =
    "SELECT a.CarCode, a.CarDate, a.UserName, a.CarDayPrice, a.CarBeginDate, "
    "COALESCE(a.XuzuEndDate, a.CarEndDate) AS CarEndDate, a.GuakaoCode, a.CarCPH, a.CarName, "
    "g.MobilePhone AS CarSelfPhone, g.UserName AS CarSelfName, g.FixNum AS ContractId, g.GuakaoFlag AS ContractFlags "
    "FROM CarRepInfo a LEFT JOIN CarRepInfo g ON g.CarCode = a.GuakaoCode AND g.FixType = 3 WHERE a.FixNum = ?";
const char* const kSettlementRow =
    "SELECT a.CarCode AS GuakaoCode, a.CarCode, a.UserName AS CarSelfName, a.MobilePhone AS CarSelfPhone, "
    "a.CarCPH, a.CarName, a.SumShoukMoney, a.JiesuanDate, a.LastShouMoney, a.FixNum AS ContractId, "
    "a.GuakaoFlag AS ContractFlags FROM CarRepInfo a WHERE a.FixNum = ?";

// On the contract: its owner has no mobile and the operator has been told so.
constexpr int kOwnerNoPhone = 128; // of a contract
// Same value as kOwnerNoPhone, but set on the rental row, not on the contract.
constexpr int kOwnerTold = 128;    // of a rental

} // namespace

OwnerNotice QueueGuakaoMsg(db::Connection& conn, int kind, int fixNum) {
    if (core::GetSysbaseValue(kOwnerSmsSwitch) == 0)
        return OwnerNotice::None;
    // Any kind other than 11 is handled as a settlement message read from a contract row.
    const bool business = kind == kOwnerBusinessSms;
    const int templateKind = business ? kOwnerBusinessSms : kOwnerSettlementSms;
    const QString text = customers::ReadSmsTemplate(conn, templateKind);
    customers::SmsTextFiller filler(conn, kOwnerPlaceholders, templateKind, customers::ReadSmsCompany(conn));

    db::Query row(conn, QString::fromLatin1(business ? kBusinessRow : kSettlementRow));
    row.bind(fixNum).exec();
    const bool found = row.next();
    // A missing row also counts as having no phone.
    const QString phone = found ? row.text(QStringLiteral("CarSelfPhone")).trimmed() : QString();
    if (phone.isEmpty()) {
        // Said once per contract: the contract is marked, and the messages of its car's rentals
        // are skipped silently while the owner has no mobile (the contract's save clears the mark).
        const bool contract = found && !row.isNull(QStringLiteral("ContractId"));
        // Already marked: stay silent and queue nothing.
        if (contract && (row.integer(QStringLiteral("ContractFlags")) & kOwnerNoPhone))
            return OwnerNotice::None;
        if (contract)
            server::MarkOwnerMessage(conn, row.integer(QStringLiteral("ContractId")), core::DM_data->LoginUserID,
                                     kOwnerNoPhone);
        return OwnerNotice::NoPhone;
    }
    // CarCode of the row read: the rental's number, or the contract's own for a settlement. An
    // empty value is stored as NULL.
    const QString number = row.text(QStringLiteral("CarCode")).trimmed();
    const QSqlRecord record = row.record();
    const QString message = filler.fill(
        text, [&](const QString& f) { return row.value(f); }, [&](const QString& f) { return record.indexOf(f) >= 0; });

    // The server time is read before the transaction opens and is stored as the dx time.
    const QDateTime now = conn.serverNow();
    db::Transaction tx(conn);
    db::Query insert(conn, QStringLiteral("INSERT INTO dx (czy, tjrq, haoma, nr, dxlx, YewuCode) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.bind(core::DM_data->LoginUserID)
        .bind(now)
        .bind(phone)
        .bind(message)
        .bind(kind)
        .bind(number.isEmpty() ? QVariant() : QVariant(number))
        .exec();
    // Only business messages mark the rental. Once bit 128 is set, the (GuakaoFlag & 129) = 1 test
    // below no longer selects that order.
    if (business)
        server::MarkOwnerMessage(conn, fixNum, core::DM_data->LoginUserID, kOwnerTold);
    tx.commit();
    return OwnerNotice::None;
}

void TellOwnerNotice(OwnerNotice notice) {
    if (notice == OwnerNotice::NoPhone)
        core::ShowInfo(QStringLiteral("没有电话号码不能发送.."));
}

void SendGuakaoMsg(db::Connection& conn, int kind, int fixNum) {
    TellOwnerNotice(QueueGuakaoMsg(conn, kind, fixNum));
}

void SendGuakaoMsg(int kind, int fixNum) {
    SendGuakaoMsg(core::DM_data->conn(), kind, fixNum);
}

void SendGuakaoMsgAfterSave(int fixNum) {
    SendGuakaoMsgAfterSave(core::DM_data->conn(), fixNum);
}

void SendGuakaoMsgAfterSave(db::Connection& conn, int fixNum) {
    TellOwnerNotice(QueueGuakaoMsgAfterSave(conn, fixNum));
}

OwnerNotice QueueGuakaoMsgAfterSave(db::Connection& conn, int fixNum) {
    if (core::GetSysbaseValue(kOwnerSmsSwitch) != 1)
        return OwnerNotice::None;
    // Requires bit 1 set and bit 128 clear: flags 1 match, 129 and 0 do not. A row that does not
    // match gives an invalid QVariant.
    const QVariant due =
        conn.scalar(QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE FixNum = ? AND (GuakaoFlag & 129) = 1"), {fixNum});
    return due.isValid() ? QueueGuakaoMsg(conn, kOwnerBusinessSms, fixNum) : OwnerNotice::None;
}

} // namespace documents
