#pragma once

#include <QString>

namespace finance::server {

// The money of ledger row `f` (FinSyInfo) that passed the drawer: its cash and bank tenders
// (CashMoney, BankMoney, BankMoney2, BankMoney3; NULL as 0), the amounts that move the cash and
// bank accounts. A balance use (HYMoney), a cash coupon (DJQMoney) and an other tender
// (OnthMoney) move no account and are not in it.
QString DrawerMoney(const QString& f);

// The part of ledger row `f` that a settlement settled against a refund in the same stage: its
// other tender when the other item is the offset "押金抵扣" or "定金抵扣" (NULL otherwise). The
// collection and the refund carry it once plus and once minus, so it nets to nothing over the
// two rows; 账务统计 counts it as received on each row, so the collection reads its amount and
// the refund its own, not only the net that passed the drawer.
QString OffsetMoney(const QString& f);

// The ledger rows that take or pay money: every row but a transfer between accounts (SyType 200).
QString LedgerCounted(const QString& f);

// The incoming half of a transfer between accounts: a transfer books the same amount paid out of
// one account and received into the other, so an amount booked counts it once, by its payment.
QString TransferIncoming(const QString& f);

} // namespace finance::server
