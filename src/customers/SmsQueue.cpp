/*
 * Reads and writes the SMS queue table dx and the SMS settings row for the queue list, the manual
 * message editor, the promotion sender and the statistics. Every writer inserts dx rows with the
 * operator and the server's time and leaves fsrq NULL, which counts as unsent in CountListedSms
 * and SmsSendText. MarkSms and DeleteSms change one row by its key Recnum. The settings functions
 * keep the seven fixed columns and the template columns of SmsTemplateColumns in one order, so
 * that select positions and update parameters line up. The statistics query is only built here,
 * not run.
 */
#include "customers/SmsQueue.h"

#include "core/base/Scrambler.h"
#include "customers/DayCountQuery.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>

namespace customers {

namespace {

const QString kManual = QStringLiteral("手动添加");
constexpr int kPromotionKind = 10;
const QString kTailToken = QStringLiteral("（尾号）");

} // namespace

// Item n is the name of kind n. SmsKindNameSql and the statistics grouping rely on this order, so
// a new kind must go at the end.
QStringList SmsKindNames() {
    return {kManual,
            QStringLiteral("预约短信"),
            QStringLiteral("预约取消短信"),
            QStringLiteral("租赁用户短信"),
            QStringLiteral("租赁代驾短信"),
            QStringLiteral("租赁结算短信"),
            QStringLiteral("客户群发短信"),
            QStringLiteral("积分兑换短信"),
            QStringLiteral("充值提现短信"),
            QStringLiteral("员工短信"),
            QStringLiteral("短信促销"),
            QStringLiteral("挂靠业务短信"),
            QStringLiteral("挂靠结算短信")};
}

// For a column such as t.dxlx this yields "(CASE COALESCE(t.dxlx, 0) WHEN 1 THEN '预约短信' … WHEN 12
// THEN '挂靠结算短信' ELSE '手动添加' END)". NULL, 0 and any number outside the list all fall to the ELSE
// branch. The names are put into the SQL as literals, so none of them may contain a quote.
QString SmsKindNameSql(const QString& column) {
    const QStringList names = SmsKindNames();
    QString sql = QStringLiteral("(CASE COALESCE(%1, 0)").arg(column);
    for (int n = 1; n < names.size(); ++n)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(n).arg(names[n]);
    return sql + QStringLiteral(" ELSE '%1' END)").arg(kManual);
}

// The row and its number bh are written in one transaction. If no key comes back, the throw leaves
// the transaction uncommitted.
qint64 AddManualSms(db::Connection& conn, const QString& phone, const QString& text, const QString& operatorId) {
    db::Transaction tx(conn);
    const QVariant key = conn.scalar(QStringLiteral("INSERT INTO dx (czy, tjrq, haoma, nr) VALUES (?, ?, ?, ?) RETURNING Recnum"),
                                     {operatorId.trimmed(), conn.serverNow(), phone.trimmed(), text});
    if (!key.isValid() || key.isNull())
        throw db::Error(QStringLiteral("AddManualSms"), QStringLiteral("no key returned"));
    const qint64 recnum = key.toLongLong();
    // bh is set to the row's own key, so it is unique without a separate counter.
    conn.exec(QStringLiteral("UPDATE dx SET bh = Recnum WHERE Recnum = ?"), {recnum});
    tx.commit();
    return recnum;
}

void UpdateManualSms(db::Connection& conn, qint64 recnum, qint64 loadedVersion, const QString& phone,
                     const QString& text) {
    try {
        // The extra condition fsrq IS NULL refuses a message that was sent after it was loaded.
        // COALESCE gives a number to a row that was queued without one and keeps any existing
        // number.
        db::updateLoadedRow(conn, {QStringLiteral("dx"), QStringLiteral("Recnum"), recnum, loadedVersion},
                            QStringLiteral("haoma = ?, nr = ?, bh = COALESCE(bh, Recnum)"), {phone.trimmed(), text},
                            {QStringLiteral("fsrq IS NULL"), {}, QStringLiteral("已发送不能修改!")});
    } catch (const db::RowGone& gone) {
        // The operation name is kept, but the message becomes the one the operator should see.
        throw db::RowGone(gone.operation(), QStringLiteral("短信不存在，可能已被删除！"));
    }
}

bool MarkSms(db::Connection& conn, qint64 recnum, bool sent, const QDateTime& now) {
    // A message delivered already keeps its delivery time.
    if (sent)
        return conn.exec(QStringLiteral("UPDATE dx SET fsrq = COALESCE(fsrq, ?), FsFlag = 1 WHERE Recnum = ?"),
                         {QVariant(db::dateTimeToDb(now)), recnum})
             > 0;
    // Unmarking clears the delivery time, so the message counts as unsent again. The result is
    // false only when no row has this key.
    return conn.exec(QStringLiteral("UPDATE dx SET fsrq = NULL, FsFlag = 0 WHERE Recnum = ?"), {recnum}) > 0;
}

bool DeleteSms(db::Connection& conn, qint64 recnum) {
    db::Transaction tx(conn);
    const int removed = conn.exec(QStringLiteral("DELETE FROM dx WHERE Recnum = ?"), {recnum});
    tx.commit();
    return removed > 0;
}

SmsQueueCounts CountListedSms(db::Connection& conn, const QString& conditions, const QVariantList& params) {
    // COUNT(*) - COUNT(a.fsrq) counts the rows whose fsrq is NULL, that is the unsent ones.
    // `conditions` is appended after "WHERE 1 = 1", so it must begin with " and". Its ?
    // placeholders are bound in the order of `params`.
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) - COUNT(a.fsrq), COUNT(a.fsrq) FROM dx a WHERE 1 = 1") + conditions);
    for (const QVariant& p : params)
        q.bind(p);
    q.exec();
    SmsQueueCounts c;
    // When no row comes back, both counts stay 0.
    if (q.next()) {
        c.unsent = int(q.integer(0));
        c.sent = int(q.integer(1));
    }
    return c;
}

QString SmsSendText(const SmsQueueCounts& c, bool enabled, bool single) {
    // Nothing is unsent. The text says whether the list is empty or fully sent, and is worded for
    // one row when `single` is set.
    if (c.unsent == 0) {
        if (c.sent == 0)
            return QStringLiteral("没有可发送的短信！");
        return single ? QStringLiteral("已发送不能再次发送!") : QStringLiteral("列表中的短信都已发送，没有可发送的短信！");
    }
    QString text;
    if (enabled)
        text = QStringLiteral("%1条未发送的短信在发送队列中，由短信发送程序发送。").arg(c.unsent);
    else
        text = QStringLiteral("%1条未发送的短信在发送队列中，但短信设置中未启用短信发送，启用后才会发送！").arg(c.unsent);
    if (c.sent > 0)
        text += QStringLiteral("\n已发送的%1条不再发送。").arg(c.sent);
    return text;
}

// The column order fixes the index of each template in SmsSettings::templates. ReadSmsSettings and
// WriteSmsSettings both walk this array.
const std::array<const char*, 11>& SmsTemplateColumns() {
    static const std::array<const char*, 11> columns = {
        "YuyueDx",       "YuyueQxoDx",   "ZulinUserDx",   "ZulinSjDx",    "ZulinJieSDx",    "ZulinKehuDx",
        "ZulinJifenDx",  "ZulinTixianDx", "ZulinPensonDx", "GuakaoYewuDx", "GuakaoJiesuanDx",
    };
    return columns;
}

std::optional<SmsSettings> ReadSmsSettings(db::Connection& conn) {
    QString columns = QStringLiteral("DxCode, DxPwr, DxQianzui, DxHouzui, Dxqiyong, Dxshengyu, RowVersion");
    for (const char* c : SmsTemplateColumns())
        columns += QStringLiteral(", ") + QString::fromLatin1(c);
    db::Query q(conn, QStringLiteral("SELECT %1 FROM SysSetInfo WHERE Infocode = 1").arg(columns));
    q.exec();
    if (!q.next())
        return std::nullopt;
    SmsSettings s;
    s.code = q.text(0).trimmed();
    // The password is unscrambled here with argument 1. WriteSmsSettings stores it with argument
    // 0, and the two calls must stay paired.
    s.password = core::ScrambleText(q.text(1).trimmed(), 1);
    s.prefix = q.text(2);
    s.suffix = q.text(3);
    s.enabled = q.integer(4) == 1;
    // A NULL low-balance value becomes empty text. Any other value becomes its integer as text.
    s.lowBalance = q.value(5).isNull() ? QString() : QString::number(q.integer(5));
    s.rowVersion = q.integer(6);
    // The templates start at column 7, right after the seven fixed columns of the select.
    for (size_t i = 0; i < s.templates.size(); ++i)
        s.templates[i] = q.text(int(i) + 7);
    return s;
}

qint64 WriteSmsSettings(db::Connection& conn, const SmsSettings& s) {
    QString sets = QStringLiteral("DxCode = ?, DxPwr = ?, DxQianzui = ?, DxHouzui = ?, Dxqiyong = ?, Dxshengyu = ?");
    for (const char* c : SmsTemplateColumns())
        sets += QStringLiteral(", ") + QString::fromLatin1(c) + QStringLiteral(" = ?");
    bool numeric = false;
    // Empty or non-numeric text is written as a typed NULL integer, which matches how a NULL is
    // read back.
    const int lowBalance = s.lowBalance.trimmed().toInt(&numeric);
    // The parameter order must match `sets`: the six fixed columns first, then the templates in
    // SmsTemplateColumns order.
    QVariantList params{s.code.trimmed(), core::ScrambleText(s.password, 0), s.prefix, s.suffix, s.enabled ? 1 : 0,
                        numeric ? QVariant(lowBalance) : QVariant(QMetaType(QMetaType::Int))};
    for (const QString& t : s.templates)
        params << t;
    return db::updateLoadedRow(conn, {QStringLiteral("SysSetInfo"), QStringLiteral("Infocode"), 1, s.rowVersion}, sets,
                               params);
}

bool IsMobileNumber(const QString& number) {
    static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
    return mobile.match(number).hasMatch();
}

QStringList NumberRange(const QString& prefix, int from, int to) {
    QStringList out;
    for (int tail = from; tail <= to; ++tail)
        out << prefix.trimmed() + QStringLiteral("%1").arg(tail, 4, 10, QLatin1Char('0'));
    return out;
}

PromotionRecipients SortOutRecipients(const QStringList& candidates) {
    PromotionRecipients r;
    QSet<QString> seen;
    for (const QString& raw : candidates) {
        const QString number = raw.trimmed();
        // Blank entries are dropped without being counted.
        if (number.isEmpty())
            continue;
        // Validity is checked before duplicates, so an invalid number that appears twice counts as
        // invalid twice and never as a duplicate.
        if (!IsMobileNumber(number)) {
            ++r.invalid;
            continue;
        }
        if (seen.contains(number)) {
            ++r.duplicates;
            continue;
        }
        seen.insert(number);
        r.numbers << number;
    }
    return r;
}

QString PromotionText(const QString& text, const QString& number) {
    QString out = text;
    // Every occurrence of the token is replaced. A number shorter than four characters is inserted
    // whole.
    return out.replace(kTailToken, number.right(4));
}

int QueuePromotion(db::Connection& conn, const QStringList& numbers, const QStringList& texts,
                   const QString& operatorId, const std::function<int(int count)>& pickVariant) {
    // An empty number list or text list queues nothing and does not touch the database.
    if (numbers.isEmpty() || texts.isEmpty())
        return 0;
    // The server time is read once, so every row of this batch gets the same queue time.
    const QDateTime now = conn.serverNow();
    db::Transaction tx(conn);
    db::Query q(conn, QStringLiteral("INSERT INTO dx (czy, tjrq, haoma, nr, dxlx) VALUES (?, ?, ?, ?, ?)"));
    for (const QString& number : numbers) {
        // pickVariant is called only when there is a choice. Its answer is clamped: with 3 texts,
        // 5 picks index 2 and -1 picks index 0.
        const int pick = texts.size() > 1 ? std::clamp(pickVariant(int(texts.size())), 0, int(texts.size()) - 1) : 0;
        q.bind(operatorId.trimmed()).bind(now).bind(number).bind(PromotionText(texts[pick], number)).bind(kPromotionKind).exec();
    }
    tx.commit();
    return int(numbers.size());
}

QString PromotionResultText(int queued, const PromotionRecipients& r) {
    QString text = QStringLiteral("已提交%1条短信到发送队列！").arg(queued);
    if (r.invalid > 0)
        text += QStringLiteral("\n%1个号码不是有效的手机号码，未提交。").arg(r.invalid);
    if (r.duplicates > 0)
        text += QStringLiteral("\n%1个重复号码只提交一次。").arg(r.duplicates);
    return text;
}

SmsSumQuery SmsStatisticsQuery(const SmsSumFilter& f) {
    QString rows = QStringLiteral("SELECT a.czy AS czy, COALESCE(a.dxlx, 0) AS dxlx, YearMonth(a.tjrq) AS ym, "
                                  "DayOfMonth(a.tjrq) AS dd FROM dx a WHERE 1 = 1");
    QVariantList rowParams;
    // The upper bound is the start of the day after `to` and is exclusive, so every time on `to`
    // is counted.
    if (f.dateChecked && f.from.isValid() && f.to.isValid()) {
        rows += QStringLiteral(" and a.tjrq >= ? and a.tjrq < ?");
        rowParams << db::dateTimeToDb(QDateTime(f.from, QTime(0, 0)))
                  << db::dateTimeToDb(QDateTime(f.to.addDays(1), QTime(0, 0)));
    }
    if (!f.senderCode.trimmed().isEmpty()) {
        rows += QStringLiteral(" and a.czy = ?");
        rowParams << f.senderCode.trimmed();
    }
    // Kind 0 also matches rows with a NULL kind, because the comparison is made on
    // COALESCE(a.dxlx, 0).
    if (f.kind >= 0) {
        rows += QStringLiteral(" and COALESCE(a.dxlx, 0) = ?");
        rowParams << f.kind;
    }

    QString groupHead;
    QString totalHead;
    QString groupBy;
    switch (f.grouping) {
    case SmsGrouping::Sender:
        // Group rows get PXID 0 and the total row gets PXID 1. The label column hj holds the
        // sender's name (the first match in DepartPeson), the kind name or the month.
        groupHead = QStringLiteral("SELECT 0 AS PXID, t.czy AS czy, "
                                   "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = t.czy LIMIT 1) AS hj, ");
        totalHead = QStringLiteral("SELECT 1 AS PXID, NULL AS czy, '合计' AS hj, ");
        groupBy = QStringLiteral(" GROUP BY t.czy");
        break;
    case SmsGrouping::Kind:
        groupHead = QStringLiteral("SELECT 0 AS PXID, t.dxlx AS dxlx, ") + SmsKindNameSql(QStringLiteral("t.dxlx")) +
                    QStringLiteral(" AS hj, ");
        totalHead = QStringLiteral("SELECT 1 AS PXID, NULL AS dxlx, '合计' AS hj, ");
        groupBy = QStringLiteral(" GROUP BY t.dxlx");
        break;
    case SmsGrouping::Month:
        // ym is divided as year × 100 + month, so month 3 is written "3月" with no leading zero.
        groupHead = QStringLiteral(
            "SELECT 0 AS PXID, CAST(t.ym / 100 AS VARCHAR(4)) || '年' || CAST(t.ym % 100 AS VARCHAR(2)) || '月' AS hj, ");
        totalHead = QStringLiteral("SELECT 1 AS PXID, '合计' AS hj, ");
        groupBy = QStringLiteral(" GROUP BY t.ym");
        break;
    }
    SmsSumQuery q;
    q.sql = DayCountStatement(rows, groupHead, totalHead, groupBy);
    // The filter values appear twice, in order. A date range and a sender give [from, to+1,
    // sender, from, to+1, sender].
    q.params = rowParams + rowParams;
    return q;
}

} // namespace customers
