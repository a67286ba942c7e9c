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

// The row with the amount alone: no tender yet.
Receipt withoutTenders(const Receipt& r, const QString& comeNote, const Money& amount) {
    Receipt row = r;
    row.refundWithin.reset();
    row.comeNote = comeNote;
    row.sumMoneys = amount;
    row.cash = row.bank = row.bank2 = row.bank3 = AccountTender{};
    row.hyMoney.reset();
    row.couponCodes.clear();
    row.couponMoney.reset();
    row.otherName.clear();
    row.otherMoney.reset();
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
    if (collection.isZero()) {
        Receipt refund = receipt;
        refund.refundWithin.reset();
        refund.comeNote = within.comeNote;
        return {refund};
    }
    Receipt collected = withoutTenders(receipt, receipt.comeNote, collection);
    Receipt refund = withoutTenders(receipt, within.comeNote, -within.refund);
    refund.clientKey = SecondRowKey(receipt.clientKey);
    // The net's tenders go with the side it falls on, less the part the other row settles.
    Receipt& carrier = net < Money() ? refund : collected;
    Receipt& settled = net < Money() ? collected : refund;
    const QString key = carrier.clientKey;
    const QString note = carrier.comeNote;
    const Money amount = *carrier.sumMoneys;
    carrier = receipt;
    carrier.refundWithin.reset();
    carrier.clientKey = key;
    carrier.comeNote = note;
    carrier.sumMoneys = amount;
    addOffset(carrier, within.offsetName, -*settled.sumMoneys);
    addOffset(settled, within.offsetName, *settled.sumMoneys);
    return {collected, refund};
}

QString SecondRowKey(const QString& actionKey) {
    return actionKey.isEmpty() ? QString() : actionKey + QStringLiteral("/2");
}

} // namespace finance
