/*
 * Records recharges, point exchanges and points clearing against customers. WriteRecharge turns a
 * RechargeRequest into a CustomerMovement, posts it with PostCustomerMovement and, when the SMS
 * switch allows, queues a dx message in the same transaction, filled from the saved movement.
 * Customers are found by code or phone and loaded for the dialog, and gift point values come from
 * CustomInfo_Type. ClearPoints removes all or a share of positive points in one INSERT under a
 * single document code. A registered receipt taker and LinkRechargeReceipt tie a recharge to its
 * FinSyInfo row.
 */
#include "customers/RechargeData.h"

#include "core/base/Numbering.h"
#include "core/base/Refusal.h"
#include "core/server/Numbering.h"
#include "customers/SmsMessages.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/MoneySql.h"
#include "db/Query.h"

#include <QHash>
#include <QSqlRecord>

namespace customers {

namespace {

// SMS kinds, stored in dx.dxlx and passed to ReadSmsTemplate and SmsTextFiller.
constexpr int kSmsExchange = 7;
constexpr int kSmsRecharge = 8;

// Bit mask of the kinds a placeholder serves; every placeholder below serves both messages.
constexpr unsigned kBothKinds = (1u << kSmsExchange) | (1u << kSmsRecharge);

// What a recharge or exchange message can say, filled from the saved movement
// (see smsRowSql).
constexpr SmsPlaceholder kRechargePlaceholders[] = {
    {kBothKinds, u"客户编号", "CustomCode"},
    {kBothKinds, u"客户名称", "CustomName"},
    {kBothKinds, u"原积分", "OldJifen", SmsValueForm::Number},
    {kBothKinds, u"充值积分", "Jifen", SmsValueForm::Number},
    {kBothKinds, u"客户积分", "SumJifen", SmsValueForm::Number},
    {kBothKinds, u"原余额", "OldCzMoneys", SmsValueForm::Money},
    {kBothKinds, u"充值金额", "CzMoneys", SmsValueForm::Money},
    {kBothKinds, u"客户余额", "SumMoneys", SmsValueForm::Money},
    {kBothKinds, u"兑换积分", "SpentJifen", SmsValueForm::Number},
    {kBothKinds, u"兑换数量", "DhNumber", SmsValueForm::Number},
    {kBothKinds, u"兑换商品", "DhGoodsName"},
};

// Its column names are the placeholders' field names, matched case-insensitively in
// QueueRechargeSms; the sums count a NULL side as 0, and SpentJifen negates the negative Jifen of
// an exchange.
const QString kSmsRowSql =
    QStringLiteral("SELECT b.XFCode, b.OldJifen, b.Jifen, COALESCE(b.OldJifen, "
                   "0) + COALESCE(b.Jifen, 0) AS SumJifen, "
                   "b.OldCzMoneys, b.CzMoneys, COALESCE(b.OldCzMoneys, 0) + "
                   "COALESCE(b.CzMoneys, 0) AS SumMoneys, "
                   "-b.Jifen AS SpentJifen, b.DhNumber, b.DhGoodsName, "
                   "a.CustomCode, a.CustomName, a.CustomTel "
                   "FROM CustomInfo_Xf b JOIN CustomInfo a ON a.CustomID = "
                   "b.CustomID WHERE b.XFRecnum = ?");

// Process-wide receipt taker, default-constructed until SetRechargeReceiptTaker replaces it.
RechargeReceiptTaker &taker() {
  static RechargeReceiptTaker t;
  return t;
}

// Shared by CountPointsClearing and ClearPoints so both address the same customers: those with
// DanJifen above zero, narrowed by type and store when given; values are appended to `params` in
// placeholder order.
QString clearingScope(const PointsClearing &c, QVariantList &params) {
  QString sql = QStringLiteral(" WHERE DanJifen > 0");
  if (c.customType) {
    sql += QStringLiteral(" AND CustomType = ?");
    params << *c.customType;
  }
  if (c.departId) {
    sql += QStringLiteral(" AND DepartID = ?");
    params << *c.departId;
  }
  return sql;
}

} // namespace

std::optional<RechargeCustomer> LoadRechargeCustomer(db::Connection &conn,
                                                     qint64 customId) {
  db::Query q(
      conn, QStringLiteral(
                "SELECT a.CustomID, a.CustomCode, a.CustomName, a.CustomSex, "
                "a.CustomTel, a.CustomAdder, "
                "a.Notes, a.DepartID, a.CustomType, a.BirthDate, a.DanJifen, "
                "a.DanMoneys, "
                "(SELECT x.TypeName FROM CustomInfo_Type x WHERE x.CustomType "
                "= a.CustomType AND x.TypeFlag = 0 "
                "LIMIT 1) AS TypeName FROM CustomInfo a WHERE a.CustomID = ?"));
  q.bind(customId).exec();
  if (!q.next())
    return std::nullopt;
  RechargeCustomer c;
  c.customId = q.integer(0);
  c.code = q.text(1).trimmed();
  c.name = q.text(2).trimmed();
  c.sex = q.text(3).trimmed();
  c.tel = q.text(4).trimmed();
  c.address = q.text(5).trimmed();
  c.notes = q.text(6).trimmed();
  // A NULL store or type stays unset rather than becoming 0.
  if (!q.isNull(7))
    c.departId = int(q.integer(7));
  if (!q.isNull(8))
    c.customType = int(q.integer(8));
  const QDate birth = q.date(9);
  // Dates before 1901-01-02 count as no birthday, as in CustomerRecord.
  if (birth.isValid() && birth >= QDate(1901, 1, 2))
    c.birthDate = birth;
  c.points = q.money(10);
  c.balance = q.money(11);
  // Empty when the type matches no CustomInfo_Type row with TypeFlag 0.
  c.typeName = q.text(12).trimmed();
  return c;
}

std::optional<qint64> FindRechargeCustomer(db::Connection &conn,
                                           const QString &codeOrPhone) {
  const QString key = codeOrPhone.trimmed();
  // Blank input finds nobody without querying.
  if (key.isEmpty())
    return std::nullopt;
  // Customers with CustomFlag bit 1 set are never found.
  const QString active = QStringLiteral(" AND COALESCE(CustomFlag, 0) & 1 = 0");
  {
    // A code match wins: phones are searched only when no active customer has this code.
    db::Query q(
        conn,
        QStringLiteral("SELECT CustomID FROM CustomInfo WHERE CustomCode = ?") +
            active);
    q.bind(key).exec();
    if (q.next())
      return q.integer(0);
  }
  // LIMIT 2 is enough to tell one match from several.
  db::Query q(conn, QStringLiteral(
                        "SELECT CustomID FROM CustomInfo WHERE CustomTel = ?") +
                        active + QStringLiteral(" ORDER BY CustomID LIMIT 2"));
  q.bind(key).exec();
  if (!q.next())
    return std::nullopt;
  const qint64 id = q.integer(0);
  // Two active customers on one phone are refused rather than guessed, asking for the code
  // instead.
  if (q.next())
    throw core::Refusal(
        QStringLiteral("电话 %1 对应多个客户，请使用客户编号！").arg(key));
  return id;
}

std::optional<Money> GiftPoints(db::Connection &conn, const QString &giftName) {
  // Only rows with TypeFlag 1 are searched; no match gives std::nullopt.
  db::Query q(conn, QStringLiteral("SELECT TypeJifen FROM CustomInfo_Type "
                                   "WHERE TypeFlag = 1 AND TypeName = ?"));
  q.bind(giftName.trimmed()).exec();
  if (!q.next())
    return std::nullopt;
  return q.money(0);
}

bool RechargeTakesReceipt(const RechargeRequest &r, int receiptSwitch) {
  // The absolute raw value is compared, so a withdrawal qualifies as well as a deposit; exchanges
  // and a missing amount never take a receipt.
  return r.mode == RechargeMoney && receiptSwitch == 1 && r.amount &&
         r.amount->abs().raw() > 1;
}

bool RechargeSendsSms(int mode, int smsSwitch) {
  // Switch 1 sends both kinds, 2 recharges only, 3 exchanges only; any other switch or mode sends
  // nothing.
  if (mode == RechargeMoney)
    return smsSwitch == 1 || smsSwitch == 2;
  if (mode == RechargeExchange)
    return smsSwitch == 1 || smsSwitch == 3;
  return false;
}

RechargeResult WriteRecharge(db::Connection &conn, const RechargeRequest &r) {
  CustomerMovement m;
  m.customId = r.customId;
  m.kind = r.mode == RechargeExchange ? XfPointsExchange : XfRechargeWithdrawal;
  m.date = r.date;
  m.departId = r.departId;
  m.handler = r.handler;
  m.notes = r.notes.trimmed();
  m.operatorId = r.operatorId;
  // Whether points were typed at all is kept apart from their value, which defaults to zero.
  m.pointsGiven = r.points.has_value();
  if (r.mode == RechargeExchange) {
    // Refused before the transaction starts, so nothing is written.
    if (r.points && *r.points < Money())
      throw core::Refusal(QStringLiteral("兑换积分不能为负数!"));
    // Exchanged points are posted negated, 200 points as Jifen -200, and an exchange never moves
    // money.
    m.points = -r.points.value_or(Money());
    m.giftName = r.giftName.trimmed();
    m.giftCount = r.quantity;
    m.moneyGiven = false;
    m.refusePointsOverdraw = true;
  } else {
    m.points = r.points.value_or(Money());
    m.moneyGiven = r.amount.has_value();
    m.money = r.amount.value_or(Money());
    m.refuseOverdraw = true;
  }

  // Posting and queuing the SMS share this transaction and are committed only after both succeed.
  db::Transaction tx(conn);
  RechargeResult out;
  out.movement = PostCustomerMovement(conn, m);
  if (RechargeSendsSms(r.mode, r.smsSwitch))
    out.smsQueued =
        QueueRechargeSms(conn, r.mode, out.movement.recnum, r.operatorId);
  tx.commit();
  return out;
}

bool QueueRechargeSms(db::Connection &conn, int mode, qint64 xfRecnum,
                      const QString &operatorId) {
  const int kind = mode == RechargeExchange ? kSmsExchange : kSmsRecharge;
  const QString text = ReadSmsTemplate(conn, kind);
  QHash<QString, QVariant> values;
  {
    db::Query row(conn, kSmsRowSql);
    row.bind(xfRecnum).exec();
    // A movement not found queues nothing.
    if (!row.next())
      return false;
    const QSqlRecord record = row.record();
    for (int i = 0; i < record.count(); ++i)
      values.insert(record.fieldName(i).toLower(), row.value(i));
  }
  const QString phone =
      values.value(QStringLiteral("customtel")).toString().trimmed();
  // Without a phone or with a blank template nothing is queued and false is returned.
  if (phone.isEmpty() || text.trimmed().isEmpty())
    return false;
  SmsTextFiller filler(conn, kRechargePlaceholders, kind, ReadSmsCompany(conn));
  // The filler gets a value lookup and an existence test, both keyed case-insensitively over the
  // movement row.
  const QString message = filler.fill(
      text, [&](const QString &f) { return values.value(f.toLower()); },
      [&](const QString &f) { return values.contains(f.toLower()); });
  const QString number =
      values.value(QStringLiteral("xfcode")).toString().trimmed();
  db::Query insert(conn,
                   QStringLiteral("INSERT INTO dx (czy, tjrq, haoma, nr, dxlx, "
                                  "YewuCode) VALUES (?, ?, ?, ?, ?, ?)"));
  insert.bind(operatorId.trimmed())
      .bind(conn.serverNow())
      .bind(phone)
      .bind(message)
      .bind(kind)
      .bind(number.isEmpty() ? QVariant() : QVariant(number))
      .exec();
  return true;
}

void SetRechargeReceiptTaker(RechargeReceiptTaker t) { taker() = std::move(t); }

const RechargeReceiptTaker &GetRechargeReceiptTaker() { return taker(); }

void LinkRechargeReceipt(db::Connection &conn, qint64 syRecnum,
                         const PostedMovement &movement) {
  db::SanctionedWrites mark(conn); // a sanctioned writer of the ledger's link
  // The receipt row takes the movement's recnum as FixNum and its code as CarCode, so it names the
  // movement it belongs to.
  conn.exec(
      QStringLiteral(
          "UPDATE FinSyInfo SET FixNum = ?, CarCode = ? WHERE SyRecnum = ?"),
      {movement.recnum, movement.code, syRecnum});
}

int CountPointsClearing(db::Connection &conn, const PointsClearing &c) {
  QVariantList params;
  // Same scope as ClearPoints, so it counts the customers a clearing would touch at this moment.
  const QString scope = clearingScope(c, params);
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo") + scope, params)
      .toInt();
}

int ClearPoints(db::Connection &conn, const PointsClearing &c) {
  // The ratio must lie in (0, 1]: 0.3 takes 30% of each customer's points, 1 takes them all.
  if (c.ratio <= Money() || c.ratio > Money::fromUnits(1))
    throw core::Refusal(QStringLiteral("清理比例必须大于0且不大于1!"));
  QVariantList scopeParams;
  const QString scope = clearingScope(c, scopeParams);
  // A ratio of exactly 1 subtracts DanJifen itself, with no rounding and no ratio parameter.
  const bool all = c.ratio == Money::fromUnits(1);

  db::Transaction tx(conn);
  db::SanctionedWrites mark(conn); // a sanctioned writer of the customers' movements
  const QDateTime now = conn.serverNow();
  // One code for the whole clearing: every inserted row carries this XFCode.
  const QString code =
      core::server::fn_GetDanCode(conn, now, core::XuhaoRecharge);
  // One row per customer: the points found and the share removed, to four
  // decimals with halves to even, as Money rounds.
  QVariantList params{code, db::dateTimeToDb(now), c.operatorId,
                      c.notes.trimmed(), c.operatorId, db::dateTimeToDb(now)};
  QString from = QStringLiteral(" FROM CustomInfo");
  if (!all) {
    // The ratio as a column of its own: the share's SQL reads it twice.
    from += QStringLiteral(", (SELECT CAST(? AS BIGINT) AS RatioRaw) ratio");
    // Bound as Money's raw integer and multiplied with raw DanJifen; e.g. DanJifen 33 and ratio
    // 0.3 give Jifen -9.9, leaving 23.1.
    params << static_cast<qint64>(c.ratio.raw());
  }
  // OldJifen keeps each customer's points before the clearing; the product is rounded to four
  // decimals.
  const int rows = conn.exec(
      QStringLiteral(
          "INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, "
          "OldJifen, Jifen, JsrMan, Notes, "
          "InputMan, Inputdate) SELECT ?, 3, CustomID, ?, DanJifen, ") +
          (all ? QStringLiteral("-DanJifen")
               : QStringLiteral("-") +
                     db::moneysql::amount(db::moneysql::product(
                         db::moneysql::raw(QStringLiteral("DanJifen")),
                         QStringLiteral("ratio.RatioRaw"), 4))) +
          QStringLiteral(", ?, ?, ?, ?") + from + scope,
      params + scopeParams);
  // Each row takes its points off as it is inserted (server/CustomerBalances.h).
  tx.commit();
  // One inserted row per customer in scope, so this is the number of customers cleared, 0 when
  // none qualify.
  return rows;
}

} // namespace customers
