#include "finance/Receipt.h"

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

// One row of a receipt: `note` and `amount`, with the receipt's tenders or with none.
Receipt receiptRow(const Receipt& r, const QString& note, const Money& amount, bool tenders) {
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
    return row;
}

// A row of `note` tendered wholly as the other item `name`: the part two rows settle between them.
Receipt offsetRow(const Receipt& r, const QString& note, const QString& name, const Money& amount) {
    Receipt row = receiptRow(r, note, amount, false);
    row.otherName = name;
    row.otherMoney = amount;
    return row;
}

bool givesOther(const Receipt& r) {
    return r.otherMoney || !r.otherName.trimmed().isEmpty();
}

} // namespace

std::vector<Receipt> LedgerRowsOf(const Receipt& receipt) {
    if (!receipt.refundWithin || receipt.refundWithin->refund.isZero() || !receipt.sumMoneys)
        return {receipt};
    const RefundWithin& within = *receipt.refundWithin;
    const Money net = *receipt.sumMoneys;
    const Money collection = net + within.refund;
    std::vector<Receipt> rows;
    if (collection.isZero()) {
        rows.push_back(receiptRow(receipt, within.comeNote, net, true));
    } else {
        // The net's tenders go with the row on its side, the carrier; the other row is settled
        // against it, its whole amount on both rows as the other item.
        const bool refundSide = net < Money();
        const QString& carrierNote = refundSide ? within.comeNote : receipt.comeNote;
        const QString& settledNote = refundSide ? receipt.comeNote : within.comeNote;
        const Money settled = refundSide ? collection : -within.refund;
        std::vector<Receipt> carrier;
        if (givesOther(receipt)) {
            // The net's own other item (a mobile payment) and the offset cannot share the one slot:
            // the carrier is two rows of its summary, the net with its tenders and the settled part.
            carrier.push_back(receiptRow(receipt, carrierNote, net, true));
            carrier.push_back(offsetRow(receipt, carrierNote, within.offsetName, -settled));
        } else {
            Receipt row = receiptRow(receipt, carrierNote, net - settled, true);
            row.otherName = within.offsetName;
            row.otherMoney = -settled;
            carrier.push_back(row);
        }
        const Receipt settledRow = offsetRow(receipt, settledNote, within.offsetName, settled);
        // The collection first, then the refund.
        if (refundSide)
            rows.push_back(settledRow);
        rows.insert(rows.end(), carrier.begin(), carrier.end());
        if (!refundSide)
            rows.push_back(settledRow);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].clientKey = LedgerRowKey(receipt.clientKey, int(i));
    return rows;
}

QString LedgerRowKey(const QString& actionKey, int row) {
    if (actionKey.isEmpty() || row == 0)
        return actionKey;
    return actionKey + QStringLiteral("/%1").arg(row + 1);
}

} // namespace finance
