/*
 * Builds SQL text over a ledger row alias `f` that report queries splice in: the drawer's tender
 * sum, the settled offset, and the two filters that leave out or pick the halves of a transfer.
 */
#include "finance/server/DrawerMoney.h"

#include "finance/server/AccountMonths.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace finance::server {

namespace {
constexpr int kTransfer = 200;
} // namespace

QString DrawerMoney(const QString& f) {
    QStringList tenders;
    // Each tender slot adds its amount column with NULL read as 0, so a row with only cash still
    // sums to its cash.
    for (const auto& [account, amount] : kTenderSlots)
        tenders << u"COALESCE(%1.%2, 0)"_s.arg(f, QString::fromUtf16(amount));
    return u"("_s + tenders.join(u" + "_s) + u")"_s;
}

QString OffsetMoney(const QString& f) {
    // With no ELSE, every other row gives NULL, and a sum over rows skips it.
    return u"CASE WHEN %1.OnthName IN ('押金抵扣', '定金抵扣') THEN %1.OnthMoney END"_s.arg(f);
}

QString LedgerCounted(const QString& f) {
    return u"%1.SyType <> %2"_s.arg(f).arg(kTransfer);
}

QString TransferIncoming(const QString& f) {
    return u"(%1.SyType = %2 AND %1.SyInout = 0)"_s.arg(f).arg(kTransfer);
}

} // namespace finance::server
