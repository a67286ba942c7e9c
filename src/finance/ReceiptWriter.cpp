#include "finance/ReceiptWriter.h"

#include "core/base/Refusal.h"
#include "customers/CustomerLedger.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/CouponRoutines.h"
#include "finance/LedgerRow.h"

namespace finance {

namespace {

const QString kCustomerColumns = QStringLiteral(
    "SELECT CustomID, CustomCode, CustomName, DanMoneys FROM CustomInfo WHERE ");
const QString kActive = QStringLiteral(" AND COALESCE(CustomFlag, 0) & 1 = 0");

BalanceCustomer customerOf(const db::Query& q) {
    return {q.integer(0), q.text(1).trimmed(), q.text(2).trimmed(), q.money(3).value_or(Money())};
}

// The exact text as a LIKE pattern: the phone index is one of leading matches, which serves LIKE
// on both engines; a phone has no letters, so LIKE compares as "=" does.
QString exactPattern(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

// An amount needs an account picked from the account list; an account without an amount is
// simply left out of the row.
void checkAccountTender(const AccountTender& t, const QString& pickText) {
    if (t.amount && (!t.accountId || *t.accountId <= 0))
        throw core::Refusal(pickText);
}

void checkReceipt(const Receipt& r) {
    // A payment names its amount and tenders as payments do.
    const QString word = r.inout == SyPayment ? QStringLiteral("付款") : QStringLiteral("收银");
    if (!r.sumMoneys)
        throw core::Refusal(QStringLiteral("请输入%1金额！").arg(word));
    checkAccountTender(r.cash, QStringLiteral("请选择现金科目！"));
    checkAccountTender(r.bank, QStringLiteral("请选择银行科目！"));
    checkAccountTender(r.bank2, QStringLiteral("请选择银行科目2！"));
    checkAccountTender(r.bank3, QStringLiteral("请选择银行科目3！"));
    if (r.hyMoney && *r.hyMoney < Money())
        throw core::Refusal(QStringLiteral("冲抵余额不能为负数！"));
    if (r.couponMoney && r.couponList().isEmpty())
        throw core::Refusal(QStringLiteral("请输入代金券号，多个代金券用逗号隔开！"));
    if (r.otherMoney && r.otherName.trimmed().isEmpty())
        throw core::Refusal(QStringLiteral("请输入其他项目名称！"));
    if (!TendersBalance(r))
        throw core::Refusal(QStringLiteral("%1明细金额和%1金额不等，请检查后才保存！").arg(word));
}

// The balance use: the customer is looked up again inside the transaction, and the deduction
// is conditional on the balance covering it at that moment.
void deductBalance(db::Connection& conn, const Receipt& r) {
    if (!r.hyMoney || *r.hyMoney == Money())
        return;
    const auto customer = FindBalanceCustomer(conn, r.customCode);
    if (!customer)
        throw core::Refusal(QStringLiteral("客户余额不足！"));
    customers::CustomerMovement m;
    m.customId = customer->customId;
    m.kind = customers::XfRechargeWithdrawal;
    m.money = -*r.hyMoney;
    m.departId = r.departId;
    m.handler = r.inputMan;
    m.operatorId = r.inputMan;
    m.notes = QStringLiteral("抵扣余额");
    m.refuseOverdraw = true;
    customers::PostCustomerMovement(conn, m);
}

void useCoupons(db::Connection& conn, const Receipt& r, const WrittenReceipt& written, const QDateTime& now) {
    const QString list = r.couponList();
    if (list.isEmpty())
        return;
    // Every listed coupon must be usable here and now, and together worth the coupon tender.
    const CouponState state = GetCouponState(conn, list, r.departId, now);
    if (!state.usable())
        throw core::Refusal(state.problem.trimmed());
    if (r.couponMoney && state.faceValue < *r.couponMoney)
        throw core::Refusal(QStringLiteral("代金券面值合计不足代金券金额！"));
    UseCoupons(conn, list, written.danJucode, r.departId, now);
}

// The rows an earlier attempt of this action booked, found by the action's keys: the first row
// and the amount of them all.
std::optional<WrittenReceipt> bookedReceipt(db::Connection& conn, const Receipt& r) {
    if (r.clientKey.isEmpty())
        return std::nullopt;
    // Each key looked up on its own: SQLite reads "ClientKey IN (...) ORDER BY SyRecnum" as a walk
    // of the whole ledger in key order (its statistics count the rows without a key as one value).
    QStringList selects;
    for (int row = 0; row < kMaxLedgerRowsOfAnAction; ++row)
        selects << QStringLiteral("SELECT SyRecnum, DanJucode, SumMoneys FROM FinSyInfo WHERE ClientKey = ?");
    db::Query q(conn, selects.join(QStringLiteral(" UNION ALL ")));
    for (int row = 0; row < kMaxLedgerRowsOfAnAction; ++row)
        q.bind(LedgerRowKey(r.clientKey, row));
    q.exec();
    std::optional<WrittenReceipt> booked;
    Money amount;
    while (q.next()) {
        amount += q.money(2).value_or(Money());
        if (!booked || q.integer(0) < booked->syRecnum)
            booked = WrittenReceipt{q.integer(0), q.text(1), Money(), r.nextCollectionDate};
    }
    if (booked)
        booked->amount = amount;
    return booked;
}

// The receipt naming its document's customer, number and name as the document holds them now,
// under its gate: a customer's code renamed on another desk after the dialog loaded the document
// is the code the row (and the balance used) goes under.
Receipt namingTheDocument(db::Connection& conn, const Receipt& receipt) {
    Receipt named = receipt;
    if (!IsDocumentKind(receipt.kind) || receipt.businessId < 1)
        return named;
    if (const auto party = LoadBookedParty(conn, receipt.inout, receipt.kind, receipt.businessId)) {
        named.carCode = party->business.carCode;
        named.customCode = party->business.customCode;
        named.userName = party->business.userName;
    }
    return named;
}

WrittenReceipt writeOnce(db::Connection& conn, const Receipt& collected, const DocumentUpdate& update) {
    db::Transaction tx(conn, db::Transaction::Plans::ForAnyValues);
    // A retry of an action whose commit went through without its answer books nothing again.
    if (const auto booked = bookedReceipt(conn, collected))
        return *booked;
    // The document first, then the ledger, then the customer's balance (docs/decisions.md "Lock
    // order"): the document's gate refuses before anything is booked.
    if (update.gate)
        update.gate(conn, collected);
    const Receipt receipt = namingTheDocument(conn, collected);
    const QDateTime now = conn.serverNow();
    // A collection and a deposit refund settled in one net are rows of one number.
    const std::vector<Receipt> rows = LedgerRowsOf(receipt);
    WrittenReceipt written = InsertLedgerRow(conn, rows.front(), now);
    for (std::size_t i = 1; i < rows.size(); ++i)
        InsertLedgerRow(conn, rows[i], now, written.danJucode);
    written.amount = receipt.sumMoneys.value_or(Money());
    deductBalance(conn, receipt);
    useCoupons(conn, receipt, written, now);
    if (update.update)
        update.update(conn, written);
    tx.commit();
    return written;
}

} // namespace

std::optional<BookedParty> LoadBookedParty(db::Connection& conn, int inout, int kind, qint64 businessId) {
    const auto business = inout == SyPayment ? LoadLedgerBusiness(conn, kind, businessId)
                                             : LoadReceiptBusiness(conn, kind, businessId);
    if (!business)
        return std::nullopt;
    BookedParty party{*business, std::nullopt, {}};
    if (party.business.customCode.isEmpty())
        return party;
    try {
        party.customer = FindBalanceCustomer(conn, party.business.customCode);
    } catch (const core::Refusal& r) {
        party.problem = r.text();
    }
    if (party.customer) {
        party.business.customCode = party.customer->customCode;
        party.business.userName = party.customer->customName;
    }
    return party;
}

std::optional<BalanceCustomer> FindBalanceCustomer(db::Connection& conn, const QString& codeOrPhone) {
    const QString key = codeOrPhone.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    {
        db::Query q(conn, kCustomerColumns + QStringLiteral("CustomCode = ?") + kActive);
        q.bind(key).exec();
        if (q.next())
            return customerOf(q);
    }
    db::Query q(conn, kCustomerColumns + QStringLiteral("CustomTel LIKE ? ESCAPE '!'") + kActive
                          + QStringLiteral(" ORDER BY CustomID"));
    q.bind(exactPattern(key)).exec();
    if (!q.next())
        return std::nullopt;
    const BalanceCustomer first = customerOf(q);
    if (q.next())
        throw core::Refusal(QStringLiteral("电话 %1 对应多个客户，请使用客户编号！").arg(key));
    return first;
}

WrittenReceipt WriteReceipt(db::Connection& conn, const Receipt& receipt, const DocumentUpdate& update) {
    // Money on a document is booked only through the document's gate, so no path can book on a
    // document that is void, sealed or gone.
    if (IsDocumentKind(receipt.kind) && receipt.businessId > 0 && !update.gate)
        throw db::Error(QStringLiteral("WriteReceipt"),
                        QStringLiteral("the ledger row of document %1 (kind %2) has no gate of the document")
                            .arg(receipt.businessId)
                            .arg(receipt.kind));
    checkReceipt(receipt);
    const bool ownCommit = conn.transactionDepth() == 0;
    try {
        return writeOnce(conn, receipt, update);
    } catch (const db::TransactionLost&) {
        // The action's transaction was lost whole (a deadlock the server broke, another
        // workstation's change of a table under a kept statement): it runs once more, and its
        // client key books it once.
        if (!ownCommit)
            throw;
        return writeOnce(conn, receipt, update);
    } catch (const db::Error&) {
        if (!ownCommit)
            throw;
        // The connection may have dropped with the commit's answer: once it is open again, the
        // action's row tells whether the commit went through.
        std::optional<WrittenReceipt> booked;
        try {
            booked = bookedReceipt(conn, receipt);
        } catch (const db::Error&) {
        }
        if (booked)
            return *booked;
        throw;
    }
}

} // namespace finance
