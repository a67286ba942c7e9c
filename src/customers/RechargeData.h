#pragma once

#include "customers/CustomerLedger.h"
#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace customers {

// The two businesses of the recharge dialog.
enum RechargeMode : int {
  RechargeMoney = 1,    // 充值提现: money and points in or out
  RechargeExchange = 2, // 积分兑换: points spent on a gift
};

// Switches the recharge reads.
inline constexpr int kRechargeReceiptSwitch =
    9; // 1: the money goes through the receipt dialog
inline constexpr int kRechargeSmsSwitch =
    14; // 1 both, 2 recharge only, 3 exchange only

// The customer as the recharge dialog shows him.
struct RechargeCustomer {
  qint64 customId = 0;
  QString code, name, typeName, sex, tel, address, notes;
  std::optional<int> departId;
  std::optional<int> customType;
  QDate birthDate; // invalid: none (also a stored date before 1901-01-02)
  std::optional<Money> points;  // DanJifen
  std::optional<Money> balance; // DanMoneys
};

std::optional<RechargeCustomer> LoadRechargeCustomer(db::Connection &conn,
                                                     qint64 customId);

// The customer a typed text names: by customer code first, then by phone;
// stopped customers are never found. core::Refusal when the phone belongs to
// two customers.
std::optional<qint64> FindRechargeCustomer(db::Connection &conn,
                                           const QString &codeOrPhone);

// The points one piece of a gift costs (TypeJifen of the gift); none for an
// unknown gift.
std::optional<Money> GiftPoints(db::Connection &conn, const QString &giftName);

// One movement as the dialog asks for it.
struct RechargeRequest {
  int mode = RechargeMoney;
  qint64 customId = 0;
  std::optional<Money>
      points; // mode 1: points in (negative: out); mode 2: the points needed
  std::optional<Money> amount; // mode 1 only: money in (negative: a withdrawal)
  QString giftName;            // mode 2
  std::optional<int> quantity; // mode 2
  std::optional<int> departId; // the handling store
  QString handler;             // JsrMan
  QString notes;
  QDateTime date; // XFDate
  QString operatorId;
  int smsSwitch = 0; // switch 14 as read at login
};

struct RechargeResult {
  PostedMovement movement;
  bool smsQueued = false;
};

// Whether the money of a request goes through the receipt dialog (switch 9 = 1,
// mode 1 and an amount of more than 0.0001 either way).
bool RechargeTakesReceipt(const RechargeRequest &r, int receiptSwitch);
// Whether a confirmation SMS is queued for the mode under switch 14.
bool RechargeSendsSms(int mode, int smsSwitch);

// Writes the movement (ledger row with its number, the balance and points
// increments) and, when `smsSwitch` asks for it, the confirmation SMS, in one
// transaction (a savepoint inside the caller's). A withdrawal beyond the
// balance and an exchange beyond the points are refused with core::Refusal
// against the values inside the transaction; nothing is then written.
RechargeResult WriteRecharge(db::Connection &conn, const RechargeRequest &r);

// Queues the confirmation SMS of a saved movement (kind 8 recharge, 7 exchange)
// to the customer's phone; false when the customer has no phone or the template
// is empty.
bool QueueRechargeSms(db::Connection &conn, int mode, qint64 xfRecnum,
                      const QString &operatorId);

// The receipt of a recharge: shown for the customer with the amount fixed;
// `write` runs inside the receipt's transaction after its ledger row (SyRecnum
// given) is written, so the receipt, the movement and its SMS commit together
// or not at all. The taker returns true when the receipt was saved. Finance
// supplies it at start-up; without one no receipt can be taken.
struct RechargeReceipt {
  QString customCode;
  QString customName;
  std::optional<int> departId; // the handling store
  Money amount;
  QString summary;
  std::function<void(db::Connection &, qint64 syRecnum)> write;
};
using RechargeReceiptTaker = std::function<bool(const RechargeReceipt &)>;
void SetRechargeReceiptTaker(RechargeReceiptTaker taker);
const RechargeReceiptTaker &GetRechargeReceiptTaker();

// Links the receipt's ledger row to the movement it took the money for (FixNum,
// number).
void LinkRechargeReceipt(db::Connection &conn, qint64 syRecnum,
                         const PostedMovement &movement);

// Points clearing: the share `ratio` (0 < ratio <= 1) of every positive points
// balance in the scope (a customer type and/or a store; none: every customer)
// is removed.
struct PointsClearing {
  Money ratio;
  std::optional<int> customType;
  std::optional<int> departId;
  QString notes;
  QString operatorId;
};

// How many customers the clearing would touch.
int CountPointsClearing(db::Connection &conn, const PointsClearing &c);
// One transaction: one ledger row of kind 3 per customer (OldJifen, the
// negative Jifen), all under one number of series 15, and the points lowered by
// those rows. Returns how many customers were cleared. core::Refusal for a
// ratio outside (0, 1].
int ClearPoints(db::Connection &conn, const PointsClearing &c);

} // namespace customers
