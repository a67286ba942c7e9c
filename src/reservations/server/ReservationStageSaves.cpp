#include "reservations/server/ReservationStageSaves.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/StageCall.h"
#include "documents/server/StageTotals.h"

namespace rental::server {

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
        {"SumShoukMoney", Kept::No}, // the server's total
        {"SumQKMoney", Kept::No},    // the server's total
        {"YTYajinMoney", Kept::No},  // the server's total
        {"SyYajinMoney", Kept::No},  // the server's total
        {"BenciSkMoney", Kept::Amount},
        {"BenciTuiyajin", Kept::Amount},
        {"YYTuiyajinDate", Kept::Date},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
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
    const StageDocument doc = stage.openDocument(cancellationPositions(), StageDocuments::Reservations);
    if (doc.flags & kTakenUp)
        stage.refuse(QStringLiteral("已经租赁不能取消！"));
    if (doc.flags & kCancelled)
        stage.refuse(QStringLiteral("预约单已取消，不能重复取消！"));
    const auto [collection, refund] = ReadThisTime(stage, kCollection, kCancellationRefund, StageDocuments::Reservations);
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    if (!refund.isZero())
        CheckDepositRefund(stage, doc, StageDocuments::Reservations, stored, refund);

    std::vector<ColumnValue> values = stage.keptValues(cancellationPositions());
    AddCollection(values, kQuxiao, stored, stage.amount(kAmountDue).value_or(Money()), collection);
    AddDepositOut(values, kQuxiao, doc, stored, refund);
    AddLastRefund(values, kQuxiao, refund);
    UpdateDocument(stage.conn(), doc.fixNum, values);
    stage.conn().exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ? WHERE FixNum = ?"),
                      {kCancelled, doc.fixNum});
    call.setReturn(0);
}

// The rental order that took the reservation up and carries the number given, locked; its
// FixNum, or 0 when there is none.
qint64 lockTakingRental(db::Connection& conn, const QString& rentalNumber, const QString& reservationNumber,
                        int* flags) {
    db::Query q(conn, QStringLiteral("SELECT FixNum, DanjuFlags FROM CarRepInfo WHERE CarCode = ? AND "
                                     "COALESCE(FixType, 0) = ? AND YdCarCode = ?"));
    q.bind(rentalNumber).bind(kRentalKind).bind(reservationNumber).exec();
    if (!q.next())
        return 0;
    const qint64 id = q.integer(0);
    *flags = int(q.integer(1));
    LockDocument(conn, id);
    return id;
}

void addChangeRow(db::Connection& conn, qint64 fixNum, const QString& note, const QVariant& operatorId,
                  const QVariant& computer) {
    conn.exec(QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                             "VALUES (?, ?, ?, ?, ?, 0)"),
              {fixNum, operatorId, db::dateTimeToDb(conn.serverNow()), note, computer});
}

void saveTransfer(db::ProcCall& call) {
    StageCall stage(call, kDingjinZy);
    const StageDocument doc = stage.openDocument(transferPositions(), StageDocuments::Reservations);
    if (!(doc.flags & kDepositTaken))
        stage.refuse(QStringLiteral("未收取定金，不能定金转移租金操作！"));
    const TransferState state = readTransferState(stage.conn(), doc.fixNum);
    if (state.transferred)
        stage.refuse(QStringLiteral("已经转移过了，不能重复转移！"));
    const QString rentalNumber = call.isNull(kRentalNumber) ? QString() : call.text(kRentalNumber).trimmed();
    int rentalFlags = 0;
    const qint64 rental = (doc.flags & kTakenUp) && !rentalNumber.isEmpty()
                              ? lockTakingRental(stage.conn(), rentalNumber, state.number, &rentalFlags)
                              : 0;
    if (rental == 0)
        stage.refuse(QStringLiteral("未租赁不能转移！"));
    if (rentalFlags & kCancelled)
        stage.refuse(QStringLiteral("租赁单已作废，不能转移！"));
    const auto amount = stage.amount(kTransferAmount);
    if (!amount || *amount <= Money())
        stage.refuse(QStringLiteral("转移金额必须大于零！"));
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    if (*amount > stored.remaining(doc))
        stage.refuse(QStringLiteral("转移金额不能大于剩余定金！"));

    std::vector<ColumnValue> values = stage.keptValues(transferPositions());
    AddDepositOut(values, kDingjinZy, doc, stored, *amount);
    UpdateDocument(stage.conn(), doc.fixNum, values);

    // The rental order collected the amount: as a rent collection counts it.
    stage.conn().exec(QStringLiteral("UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + ?, "
                                     "SumQKMoney = COALESCE(SumMoneys, 0) - (COALESCE(SumShoukMoney, 0) + ?) "
                                     "WHERE FixNum = ?"),
                      {AmountToDb(kDingjinZy, amount), AmountToDb(kDingjinZy, amount), rental});

    const QString shown = amount->toText2();
    const QVariant operatorId = call.in(kTransferOperator);
    const QVariant computer = call.in(kTransferComputer);
    addChangeRow(stage.conn(), doc.fixNum,
                 QStringLiteral("定金转租金%1元，转入租赁单：%2").arg(shown, rentalNumber), operatorId, computer);
    addChangeRow(stage.conn(), rental,
                 QStringLiteral("预约单%1定金转入租金%2元").arg(state.number, shown), operatorId, computer);
    call.setReturn(0);
}

} // namespace

void registerReservationStageSaves(db::ProcRegistry& registry) {
    registry.add(kQuxiao, StageParameters(cancellationPositions()), &saveCancellation);
    registry.add(kTuiDingJin, StageParameters(DepositRefundPositions(StageDocuments::Reservations)),
                 [](db::ProcCall& call) { SaveDepositRefund(call, kTuiDingJin, StageDocuments::Reservations); });
    registry.add(kDingjinZy, StageParameters(transferPositions()), &saveTransfer);
}

} // namespace rental::server
