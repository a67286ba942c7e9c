#include "finance/Receipt.h"

#include "core/base/Refusal.h"

namespace finance {

Money Receipt::tenderSum() const {
    Money sum;
    for (const AccountTender* t : {&cash, &bank, &bank2, &bank3})
        if (t->amount)
            sum += *t->amount;
    for (const std::optional<Money>* m : {&hyMoney, &couponMoney, &otherMoney})
        if (*m)
            sum += **m;
    return sum;
}

bool TendersBalance(const Receipt& receipt) {
    return receipt.sumMoneys && !(receipt.tenderSum() - *receipt.sumMoneys).magnitudeAtLeast(2);
}

namespace {

// One row of a receipt: `note` and `amount` under `key`, with the receipt's tenders or with none.
Receipt receiptRow(const Receipt& r, const QString& note, const Money& amount, const QString& key, bool tenders) {
    Receipt row = r;
    if (!tenders) {
        row.cash = row.bank = row.bank2 = row.bank3 = AccountTender{};
        row.hyMoney.reset();
        row.couponCodes.clear();
        row.couponMoney.reset();
        row.otherName.clear();
        row.otherMoney.reset();
    }
    row.refundWithin.reset();
    row.comeNote = note;
    row.sumMoneys = amount;
    row.clientKey = key;
    return row;
}

// The part the two rows settle between them, tendered as the other item.
void addOffset(Receipt& row, const QString& name, const Money& amount) {
    if (row.otherMoney || !row.otherName.trimmed().isEmpty())
        throw core::Refusal(QStringLiteral("本次收款与退款相抵，不能再使用其他项目！"));
    row.otherName = name;
    row.otherMoney = amount;
}

} // namespace

std::vector<Receipt> LedgerRowsOf(const Receipt& receipt) {
    if (!receipt.refundWithin || receipt.refundWithin->refund.isZero() || !receipt.sumMoneys)
        return {receipt};
    const RefundWithin& within = *receipt.refundWithin;
    const Money net = *receipt.sumMoneys;
    const Money collection = net + within.refund;
    if (collection.isZero())
        return {receiptRow(receipt, within.comeNote, net, receipt.clientKey, true)};
    // The net's tenders go with the row on its side.
    const bool refundSide = net < Money();
    Receipt collected = receiptRow(receipt, receipt.comeNote, collection, receipt.clientKey, !refundSide);
    Receipt refund = receiptRow(receipt, within.comeNote, -within.refund, SecondRowKey(receipt.clientKey), refundSide);
    // The other row is settled against it: its whole amount, on both rows as the other item.
    Receipt& carrier = refundSide ? refund : collected;
    Receipt& settled = refundSide ? collected : refund;
    const Money settledAmount = *settled.sumMoneys;
    addOffset(carrier, within.offsetName, -settledAmount);
    addOffset(settled, within.offsetName, settledAmount);
    return {collected, refund};
}

QString SecondRowKey(const QString& actionKey) {
    return actionKey.isEmpty() ? QString() : actionKey + QStringLiteral("/2");
}

} // namespace finance
