#pragma once

#include <QString>

namespace finance::server {

// The money of ledger row `f` (FinSyInfo) that passed the drawer: its cash and bank tenders
// (CashMoney, BankMoney, BankMoney2, BankMoney3; NULL as 0), the amounts that move the cash and
// bank accounts. A balance use (HYMoney), a cash coupon (DJQMoney) and an other tender
// (OnthMoney) move no account and are not in it.
QString DrawerMoney(const QString& f);

// The ledger rows that take or pay money: every row but a transfer between accounts (SyType 200).
QString LedgerCounted(const QString& f);

} // namespace finance::server
