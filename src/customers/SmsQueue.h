#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The SMS queue dx as the queue list, the manual message editor, the promotion, the statistics
// and the settings dialog use it. Delivery outside the program reads the rows whose fsrq is
// NULL and sends them with the account of the settings row. No widgets here.
namespace customers {

// The kind names of dx.dxlx, item n of the kind filters being kind n (0: 手动添加, NULL too).
QStringList SmsKindNames();
// The name of a stored kind as the lists show it, computed in SQL over `column`.
QString SmsKindNameSql(const QString& column);

// Adds a manual message (no kind, no business number) with the operator and the server's time.
// Its number bh is issued in the same transaction as the row: the row's own key, so two
// workstations never get the same number. Returns the number. db::Error on failure.
qint64 AddManualSms(db::Connection& conn, const QString& phone, const QString& text, const QString& operatorId);

// Corrects the phone and text of the message whose key is `recnum`, as loaded with its RowVersion
// (db::updateLoadedRow): a message sent meanwhile is refused ("已发送不能修改!"), one deleted
// with db::RowGone ("短信不存在，可能已被删除！"), one changed with db::ChangedElsewhere, nothing
// written. A message queued without a number gets one (its key) now.
void UpdateManualSms(db::Connection& conn, qint64 recnum, qint64 loadedVersion, const QString& phone,
                     const QString& text);

// Marks the message whose key is `recnum` as sent (delivery time = `now` where it had none,
// FsFlag 1) or as unsent (no delivery time, FsFlag 0), whichever writer queued it. False when it
// is gone.
bool MarkSms(db::Connection& conn, qint64 recnum, bool sent, const QDateTime& now);

// Removes the message whose key is `recnum`, sent or not. False when it is gone already.
bool DeleteSms(db::Connection& conn, qint64 recnum);

// The messages of a list (conditions on alias a) still waiting for delivery and those sent.
struct SmsQueueCounts {
    int unsent = 0;
    int sent = 0;
    int total() const { return unsent + sent; }
};
SmsQueueCounts CountListedSms(db::Connection& conn, const QString& conditions, const QVariantList& params);

// What 发送 / 批量发送 tell the operator. Delivery outside the program sends every unsent
// message by itself; the program hands nothing over and marks nothing. `single`: the current
// row only. `enabled`: sending is switched on in the SMS settings.
QString SmsSendText(const SmsQueueCounts& counts, bool enabled, bool single);

// The SMS account and the templates of the settings row (SysSetInfo, Infocode 1).
struct SmsSettings {
    QString code;      // DxCode
    QString password;  // DxPwr in the clear; stored scrambled
    QString prefix;    // DxQianzui
    QString suffix;    // DxHouzui
    bool enabled = false; // Dxqiyong
    QString lowBalance;   // Dxshengyu as text; empty: NULL
    // The template columns in this order: YuyueDx, YuyueQxoDx, ZulinUserDx, ZulinSjDx,
    // ZulinJieSDx, ZulinKehuDx, ZulinJifenDx, ZulinTixianDx, ZulinPensonDx, GuakaoYewuDx,
    // GuakaoJiesuanDx.
    std::array<QString, 11> templates;
    qint64 rowVersion = 0; // the settings row's RowVersion as read
};
const std::array<const char*, 11>& SmsTemplateColumns();
// Nothing when the settings row is missing; db::Error on failure.
std::optional<SmsSettings> ReadSmsSettings(db::Connection& conn);
// Writes the settings into the row as read (db::updateLoadedRow: a row changed since is refused
// with db::ChangedElsewhere, nothing written). Returns the row's version now.
qint64 WriteSmsSettings(db::Connection& conn, const SmsSettings& settings);

// Promotion: a number a message can go to (a mainland mobile number: 11 digits from 1).
bool IsMobileNumber(const QString& number);
// The numbers of a range: the prefix followed by every tail from `from` to `to`, padded with
// leading zeros to four digits.
QStringList NumberRange(const QString& prefix, int from, int to);

struct PromotionRecipients {
    QStringList numbers; // valid, each once, in the order given
    int invalid = 0;
    int duplicates = 0;
};
PromotionRecipients SortOutRecipients(const QStringList& candidates);
// The message for one number: "（尾号）" replaced by its last four digits.
QString PromotionText(const QString& text, const QString& number);
// Queues one promotion message (kind 10) per number in one transaction; `pickVariant` chooses
// the text of each number from `texts`. Returns how many were queued.
int QueuePromotion(db::Connection& conn, const QStringList& numbers, const QStringList& texts,
                   const QString& operatorId, const std::function<int(int count)>& pickVariant);
// The operator's summary after 发送.
QString PromotionResultText(int queued, const PromotionRecipients& recipients);

// Statistics: the messages queued per month (or sender, or kind) and day of the month, with
// the total row "合计".
enum class SmsGrouping { Month, Sender, Kind };
struct SmsSumFilter {
    bool dateChecked = false;
    QDate from;
    QDate to;
    QString senderCode;
    int kind = -1; // -1: every kind; 0 manual messages (no kind)
    SmsGrouping grouping = SmsGrouping::Month;
};
struct SmsSumQuery {
    QString sql;
    QVariantList params;
};
SmsSumQuery SmsStatisticsQuery(const SmsSumFilter& filter);

} // namespace customers
