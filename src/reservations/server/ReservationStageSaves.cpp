#include "reservations/server/ReservationStageSaves.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/StageCall.h"
#include "documents/server/StageTotals.h"

namespace reservations::server {

using documents::server::AddCollection;
using documents::server::AddDepositOut;
using documents::server::AddLastRefund;
using documents::server::AmountToDb;
using documents::server::CheckDepositRefund;
using documents::server::ColumnValue;
using documents::server::DepositRefundPositions;
using documents::server::GateRequest;
using documents::server::Kept;
using documents::server::ReadStoredTotals;
using documents::server::ReadThisTime;
using documents::server::RegisterStageProcedure;
using documents::server::SaveDepositRefund;
using documents::server::StageCall;
using documents::server::StageDocument;
using documents::server::StageDocuments;
using documents::server::StageParameters;
using documents::server::StagePositions;
using documents::server::StoredTotals;
using documents::server::WriteGate;
using documents::server::WritePath;
using documents::server::kDepositTaken;
using documents::server::kRentalKind;
using documents::server::kReservationKind;
using documents::server::kTakenUp;
using documents::server::kVoid;

namespace {

const QString kQuxiao = QStringLiteral("P_RepZulinInfoSave_Quxiao");
const QString kTuiDingJin = QStringLiteral("P_RepZulinInfoSave_TuiDingJin");
const QString kDingjinZy = QStringLiteral("P_RepZulinInfoSave_DingjinZy");

constexpr int kCancelled = 4;

const StagePositions& cancellationPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"BaotingDate", Kept::DateTime},
        {"BaotingMan", Kept::Text},
        {"BaotingNote", Kept::Text},
        {"OnterMoney", Kept::Amount},
        {"SumMoneys", Kept::Amount},
        {"SumShoukMoney", Kept::ServerTotal}, // the server's total
        {"SumQKMoney", Kept::ServerTotal},    // the server's total
        {"YTYajinMoney", Kept::ServerTotal},  // the server's total
        {"SyYajinMoney", Kept::ServerTotal},  // the server's total
        {"BenciSkMoney", Kept::Amount},
        {"BenciTuiyajin", Kept::Amount},
        {"YYTuiyajinDate", Kept::Date},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"LoadedColumns", Kept::LoadedColumns}, // what the cancellation keeps, as loaded
    };
    return p;
}
constexpr int kAmountDue = 7;
constexpr int kCollection = 12;
constexpr int kCancellationRefund = 13;

const StagePositions& transferPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"CBDate", Kept::DateTime},
        {"CBMan", Kept::Text},
        {"CBNote", Kept::Text},
        {"CBSumMoney", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"ZulinCode", Kept::No}, // the rental order receiving the amount
    };
    return p;
}
constexpr int kTransferAmount = 6;
constexpr int kTransferOperator = 7;
constexpr int kTransferComputer = 8;
constexpr int kRentalNumber = 9;

// The reservation's number and whether its deposit was transferred (CBDate set), read under the
// row lock of openDocument().
struct TransferState {
    QString number;
    bool transferred = false;
};

TransferState readTransferState(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT CarCode, CBDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    return {q.text(0).trimmed(), !q.isNull(1)};
}

void saveCancellation(db::ProcCall& call) {
    StageCall stage(call, kQuxiao);
    const StageDocument doc =
        stage.openDocument(cancellationPositions(), WritePath::ReservationCancel, StageDocuments::Reservations);
    const auto [collection, refund] = ReadThisTime(stage, kCollection, kCancellationRefund, StageDocuments::Reservations);
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    if (!refund.isZero())
        CheckDepositRefund(stage, doc, StageDocuments::Reservations, stored, refund);

    std::vector<ColumnValue> values = stage.keptValues(cancellationPositions());
    AddCollection(values, kQuxiao, stored, stage.amount(kAmountDue).value_or(Money()), collection);
    AddDepositOut(values, kQuxiao, doc, stored, refund);
    AddLastRefund(values, kQuxiao, refund);
    stage.gate().update(values);
    stage.gate().updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?"), {kCancelled});
    call.setReturn(0);
}

// The live rental order that took the reservation up (its number in YdCarCode, not void), or 0
// when there is none or `rentalNumber` names no order carrying the reservation. A void order may
// carry the same reservation number from before it was voided: the number given may be its (the
// dialog names the first order carrying the reservation), but the deposit always goes to the live
// one. Read before any lock: the gates check it again.
qint64 takingRental(db::Connection& conn, const QString& rentalNumber, qint64 reservation) {
    if (rentalNumber.isEmpty())
        return 0;
    const QString carrying = QStringLiteral("FROM CarRepInfo o JOIN CarRepInfo r ON r.CarCode = o.YdCarCode AND "
                                            "r.FixType = ? WHERE r.FixNum = ? AND COALESCE(o.FixType, 0) = ? ");
    if (!conn.scalar(QStringLiteral("SELECT 1 ") + carrying + QStringLiteral("AND o.CarCode = ?"),
                     {kReservationKind, reservation, kRentalKind, rentalNumber})
             .isValid())
        return 0;
    return conn
        .scalar(QStringLiteral("SELECT o.FixNum ") + carrying + QStringLiteral("AND (o.DanjuFlags & ?) = 0 "
                                                                          "ORDER BY o.FixNum LIMIT 1"),
                {kReservationKind, reservation, kRentalKind, kVoid})
        .toLongLong();
}

// The number of the order the deposit goes to.
QString numberOf(db::Connection& conn, qint64 fixNum) {
    return conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).toString().trimmed();
}

void addChangeRow(db::Connection& conn, qint64 fixNum, const QString& note, const QVariant& operatorId,
                  const QVariant& computer) {
    conn.exec(QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                             "VALUES (?, ?, ?, ?, ?, 0)"),
              {fixNum, operatorId, db::dateTimeToDb(conn.serverNow()), note, computer});
}

void saveTransfer(db::ProcCall& call) {
    StageCall stage(call, kDingjinZy);
    const QString rentalNumber = call.isNull(kRentalNumber) ? QString() : call.text(kRentalNumber).trimmed();
    // The rental order before its reservation, as every path locks them (an order's save locks the
    // order, then the reservation it takes up): two workstations never wait for each other.
    const qint64 rental = takingRental(stage.conn(), rentalNumber, stage.fixNum());
    std::optional<WriteGate> credit;
    if (rental > 0)
        credit.emplace(stage.conn(), GateRequest{WritePath::DepositToRentCredit, rental,
                                                 call.isNull(kTransferOperator) ? QString() : call.text(kTransferOperator),
                                                 kDingjinZy, {}, std::nullopt});
    const StageDocument doc =
        stage.openDocument(transferPositions(), WritePath::DepositToRent, StageDocuments::Reservations);
    if (!(doc.flags & kDepositTaken))
        stage.refuse(QStringLiteral("未收取定金，不能定金转移租金操作！"));
    const TransferState state = readTransferState(stage.conn(), doc.fixNum);
    if (state.transferred)
        stage.refuse(QStringLiteral("已经转移过了，不能重复转移！"));
    // Under both locks: the order still names this reservation and is still live.
    if (!credit || !(doc.flags & kTakenUp) || takingRental(stage.conn(), rentalNumber, doc.fixNum) != rental)
        stage.refuse(QStringLiteral("未租赁不能转移！"));
    const auto amount = stage.amount(kTransferAmount);
    if (!amount || *amount <= Money())
        stage.refuse(QStringLiteral("转移金额必须大于零！"));
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    if (*amount > stored.remaining(doc))
        stage.refuse(QStringLiteral("转移金额不能大于剩余定金！"));

    std::vector<ColumnValue> values = stage.keptValues(transferPositions());
    AddDepositOut(values, kDingjinZy, doc, stored, *amount);
    stage.gate().update(values);

    // The rental order collected the amount: as a rent collection counts it.
    credit->updateSet(QStringLiteral("SumShoukMoney = COALESCE(SumShoukMoney, 0) + ?, "
                                     "SumQKMoney = COALESCE(SumMoneys, 0) - (COALESCE(SumShoukMoney, 0) + ?)"),
                      {AmountToDb(kDingjinZy, amount), AmountToDb(kDingjinZy, amount)});

    const QString shown = amount->toText2();
    const QVariant operatorId = call.in(kTransferOperator);
    const QVariant computer = call.in(kTransferComputer);
    addChangeRow(stage.conn(), doc.fixNum,
                 QStringLiteral("定金转租金%1元，转入租赁单：%2").arg(shown, numberOf(stage.conn(), rental)), operatorId,
                 computer);
    addChangeRow(stage.conn(), rental,
                 QStringLiteral("预约单%1定金转入租金%2元").arg(state.number, shown), operatorId, computer);
    call.setReturn(0);
}

} // namespace

void registerReservationStageSaves(db::ProcRegistry& registry) {
    RegisterStageProcedure(registry, kQuxiao, cancellationPositions(), &saveCancellation);
    RegisterStageProcedure(registry, kTuiDingJin, DepositRefundPositions(StageDocuments::Reservations),
                           [](db::ProcCall& call) {
                               SaveDepositRefund(call, kTuiDingJin, WritePath::ReservationDepositRefund,
                                                 StageDocuments::Reservations);
                           });
    registry.add(kDingjinZy, StageParameters(transferPositions()), &saveTransfer);
}

} // namespace reservations::server
