#include "finance/TransferWriter.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/LedgerRow.h"
#include "finance/Receipt.h"

namespace finance {

namespace {

const int kTransferSeries = 23;
const int kCashAccount = 2;

// The account's KemuFlag; refused with `pickText` when it is not a picked, existing account.
int accountFlag(db::Connection& conn, const std::optional<int>& account, const QString& pickText) {
    if (!account || *account <= 0)
        throw core::Refusal(pickText);
    db::Query q(conn, QStringLiteral("SELECT KemuFlag FROM CanshuInit WHERE KemuID = ?"));
    q.bind(*account).exec();
    if (!q.next())
        throw core::Refusal(pickText);
    return int(q.integer(0));
}

// The ledger rows' keys of a transfer's action.
QString outgoingKey(const Transfer& t) {
    return t.clientKey;
}

QString incomingKey(const Transfer& t) {
    return t.clientKey.isEmpty() ? QString() : t.clientKey + QStringLiteral("/in");
}

Receipt transferRow(const Transfer& t, int inout, int account, int flag, const QString& defaultNote) {
    Receipt r;
    r.clientKey = inout == SyPayment ? outgoingKey(t) : incomingKey(t);
    r.inout = inout;
    r.kind = SyKindTransfer;
    r.departId = t.departId;
    r.syMan = t.syMan;
    r.inputMan = t.inputMan;
    r.syDate = t.syDate;
    r.notes = t.notes;
    r.sumMoneys = t.amount;
    (flag == kCashAccount ? r.cash : r.bank) = {account, t.amount};
    r.comeNote = t.summary.trimmed().isEmpty() ? defaultNote : t.summary.trimmed();
    r.numberSeries = kTransferSeries;
    return r;
}

// The rows an earlier attempt of this transfer booked, found by the action's key.
std::optional<WrittenTransfer> bookedTransfer(db::Connection& conn, const Transfer& t) {
    if (t.clientKey.isEmpty())
        return std::nullopt;
    db::Query q(conn, QStringLiteral("SELECT o.SyRecnum, i.SyRecnum, o.DanJucode FROM FinSyInfo o "
                                     "JOIN FinSyInfo i ON i.ClientKey = ? WHERE o.ClientKey = ?"));
    q.bind(incomingKey(t)).bind(outgoingKey(t)).exec();
    if (!q.next())
        return std::nullopt;
    return WrittenTransfer{q.integer(0), q.integer(1), q.text(2)};
}

WrittenTransfer writeTransferOnce(db::Connection& conn, const Transfer& t) {
    db::Transaction tx(conn);
    // A retry of a transfer whose commit went through without its answer books nothing again.
    if (const auto booked = bookedTransfer(conn, t))
        return *booked;
    const int outFlag = accountFlag(conn, t.outAccount, QStringLiteral("请选择转出科目！"));
    const int inFlag = accountFlag(conn, t.inAccount, QStringLiteral("请选择转入科目！"));
    const QDateTime now = conn.serverNow();
    const WrittenReceipt out = InsertLedgerRow(
        conn, transferRow(t, SyPayment, *t.outAccount, outFlag, QStringLiteral("账务转出")), now);
    const WrittenReceipt in = InsertLedgerRow(
        conn, transferRow(t, SyReceipt, *t.inAccount, inFlag, QStringLiteral("账务转入")), now, out.danJucode);
    tx.commit();
    return {out.syRecnum, in.syRecnum, out.danJucode};
}

} // namespace

WrittenTransfer WriteTransfer(db::Connection& conn, const Transfer& t) {
    if (!t.amount)
        throw core::Refusal(QStringLiteral("请输入转移金额！"));
    const bool ownCommit = conn.transactionDepth() == 0;
    try {
        return writeTransferOnce(conn, t);
    } catch (const db::TransactionLost&) {
        // Lost whole (a deadlock the server broke): runs once more, its keys book it once.
        if (!ownCommit)
            throw;
        return writeTransferOnce(conn, t);
    } catch (const db::Error&) {
        if (!ownCommit)
            throw;
        // The connection may have dropped with the commit's answer: once it is open again, the
        // action's rows tell whether the commit went through.
        std::optional<WrittenTransfer> booked;
        try {
            booked = bookedTransfer(conn, t);
        } catch (const db::Error&) {
        }
        if (booked)
            return *booked;
        throw;
    }
}

std::optional<Money> AccountBalance(db::Connection& conn, int accountId) {
    // The month totals the ledger keeps per account (FinSyAccountMonth) hold every movement.
    db::Query q(conn, QStringLiteral("SELECT COALESCE(k.InitMoney, 0) + COALESCE((SELECT SUM(COALESCE(m.SkMoney, 0) - "
                                     "COALESCE(m.FkMoney, 0)) FROM FinSyAccountMonth m WHERE m.KemuID = k.KemuID), 0) "
                                     "FROM CanshuInit k WHERE k.KemuID = ?"));
    q.bind(accountId).exec();
    if (!q.next())
        return std::nullopt;
    return q.money(0).value_or(Money());
}

} // namespace finance
