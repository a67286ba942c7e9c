/*
 * Fills SMS templates with the values of document rows and queues the results in the dx table. A
 * fixed table of twelve message kinds gives each kind its template column in SysSetInfo and the
 * name and phone fields of its rows. A placeholder table maps each &name& of a template to a
 * column, to the kinds it applies to, and to how its value is formatted. SmsTextFiller replaces
 * the placeholders of one kind with a row's values, caching store and staff lookups across rows.
 * QueueSmsMessages reads the ticked rows of a list anew, skips rows that are gone, changed or
 * without a phone, and inserts one message for each remaining row in one transaction.
 */
#include "customers/SmsMessages.h"

#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "db/Query.h"

#include <array>
#include <map>
#include <optional>

namespace customers {

namespace {

using F = SmsValueForm;

// Kind 10 has no template column, so ReadSmsTemplate returns an empty text for it; its rows still
// name their phone field, ketel.
constexpr std::array<SmsKindInfo, 12> kKinds{{
    {1, u"预约短信", "YuyueDx", "UserName", "MobilePhone", true},
    {2, u"预约取消短信", "YuyueQxoDx", "UserName", "MobilePhone", true},
    {3, u"租赁用户短信", "ZulinUserDx", "UserName", "MobilePhone", true},
    {4, u"租赁代驾短信", "ZulinSjDx", "C_name", "C_addtel", true},
    {5, u"租赁结算短信", "ZulinJieSDx", "UserName", "MobilePhone", true},
    {6, u"客户群发短信", "ZulinKehuDx", "CustomName", "CustomTel", false},
    {7, u"积分兑换短信", "ZulinJifenDx", "CustomName", "CustomTel", true},
    {8, u"充值提现短信", "ZulinTixianDx", "CustomName", "CustomTel", true},
    {9, u"员工短信", "ZulinPensonDx", "C_name", "C_addtel", false},
    {10, u"短信促销", nullptr, "khxm", "ketel", false},
    {11, u"挂靠业务短信", "GuakaoYewuDx", "UserName", "MobilePhone", true},
    {12, u"挂靠结算短信", "GuakaoJiesuanDx", "UserName", "MobilePhone", true},
}};

// Builds a mask with bit k set for each kind k, for example K({6, 8}) = 64 + 256 = 320; kinds must
// stay between 0 and 31 to fit the unsigned shift.
constexpr unsigned K(std::initializer_list<int> kinds) {
    unsigned mask = 0;
    for (int k : kinds)
        mask |= 1u << k;
    return mask;
}

// Reservation (1, 2), rental (3, 4, 5), customers (6, 7, 8), staff (9), affiliation (11, 12).
// The document kinds read the columns of CarRepInfo; names of stores and staff are looked up
// from the ids and codes the row holds.
const SmsPlaceholder kPlaceholders[] = {
    {K({1, 2, 3, 4, 5}), u"单号", "CarCode"},
    {K({1, 2}), u"预约日期", "CarDate", F::DateTime},
    {K({3, 4, 5}), u"租赁日期", "CarDate", F::DateTime},
    {K({1, 2, 3, 4, 5}), u"门店", "DepartID", F::StoreName},
    {K({1, 2, 3, 4, 5}), u"客户名称", "UserName"},
    {K({1, 2, 3, 4, 5}), u"手机号码", "MobilePhone"},
    {K({1, 2, 3, 4, 5}), u"客户地址", "UserAddress"},
    {K({1, 2, 3, 4, 5}), u"信息来源", "InfoCome"},
    {K({1, 2, 3, 4, 5}), u"租赁用途", "Yongtu"},
    {K({1, 2, 3, 4, 5, 11, 12}), u"车牌号", "CarCPH"},
    {K({1, 2, 3, 4, 5, 11, 12}), u"车辆名称", "CarName"},
    {K({1, 2, 3, 4, 5}), u"车辆颜色", "CarYanse"},
    {K({3, 4, 5}), u"代驾员名称", "DaijiaMan", F::StaffName},
    {K({3, 4, 5}), u"代驾员电话", "DaijiaMan", F::StaffPhone},
    {K({1, 2, 3, 4, 5, 11}), u"租赁期限", "CarBeginDate", F::Period, "CarEndDate"},
    {K({1, 2, 3, 4, 5, 11}), u"租赁单价", "CarDayPrice", F::Money},
    {K({3, 4, 5}), u"代驾单价", "DaijiaPrice", F::Money},
    {K({3, 4, 5}), u"应收押金", "YajinMoneys", F::Money},
    {K({3, 4, 5}), u"应收租金", "ZujinMoneys", F::Money},
    {K({3, 4, 5}), u"应收代驾", "DaijiaMoney", F::Money},
    {K({1, 2, 3, 4, 5}), u"业务员名称", "YewuMan", F::StaffName},
    {K({1, 2, 3, 4, 5}), u"业务员电话", "YewuMan", F::StaffPhone},
    {K({1, 2, 3, 4, 5}), u"特殊要求", "TeshuNote"},
    {K({1, 2, 3, 4, 5}), u"备注", "Notes"},
    {K({3, 4, 5}), u"还车日期", "HuanCarDate", F::DateTime},
    {K({3, 4, 5}), u"还车说明", "HuanCarNote"},
    {K({1, 2, 3, 4, 5}), u"总应收", "SumMoneys", F::Money},
    {K({1, 2, 3, 4, 5}), u"总已收金额", "SumShoukMoney", F::Money},
    {K({1, 2, 3, 4, 5}), u"总欠款", "SumQKMoney", F::Money},
    {K({1, 2}), u"已收定金", "SumShoukMoney", F::Money},
    {K({1, 2}), u"已退定金", "YTYajinMoney", F::Money},
    {K({1, 2}), u"剩余定金", "SyYajinMoney", F::Money},
    {K({1, 2}), u"预退定金日期", "YYTuiyajinDate", F::Date},
    {K({1, 2}), u"取消日期", "BaotingDate", F::DateTime},
    {K({1, 2}), u"取消说明", "BaotingNote"},
    {K({3, 4, 5}), u"已退押金", "YTYajinMoney", F::Money},
    {K({3, 4, 5}), u"剩余押金", "SyYajinMoney", F::Money},
    {K({3, 4, 5}), u"预退押日期", "YYTuiyajinDate", F::Date},
    {K({3, 4, 5}), u"结算日期", "JiesuanDate", F::DateTime},
    {K({3, 4, 5}), u"结算说明", "JiesuanNote"},
    {K({1, 2, 3, 4, 5}), u"最后收款金额", "LastShouMoney", F::Money},
    {K({1, 2}), u"最后退定金额", "LastYajinMoney", F::Money},
    {K({3, 4, 5}), u"最后退押金额", "LastYajinMoney", F::Money},

    {K({6, 7, 8}), u"客户编号", "CustomCode"},
    {K({6, 7, 8}), u"客户名称", "CustomName"},
    {K({6}), u"客户生日", "BirthDate", F::Date},
    {K({6, 7, 8}), u"客户积分", "DanJifen", F::Number},
    {K({6, 8}), u"客户余额", "DanMoneys", F::Money},
    {K({7, 8}), u"原积分", "OldJifen", F::Number},
    {K({7}), u"兑换积分", "Jifen", F::Number},
    {K({7}), u"兑换数量", "DhNumber", F::Number},
    {K({7}), u"兑换商品", "DhGoodsName"},
    {K({8}), u"充值积分", "Jifen", F::Number},
    {K({8}), u"原余额", "OldCzMoneys", F::Money},
    {K({8}), u"充值金额", "CzMoneys", F::Money},

    {K({9}), u"员工姓名", "C_name"},
    {K({9}), u"员工生日", "DT_birthday", F::Date},

    {K({11}), u"挂靠单号", "GuakaoCode"},
    {K({12}), u"挂靠单号", "CarCode"},
    {K({11, 12}), u"车主姓名", "UserName"},
    {K({11}), u"租赁单号", "CarCode"},
    {K({11}), u"客户姓名", "RenterName"},
    {K({11}), u"租赁日期", "CarDate", F::DateTime},
    // The contract's own row: its last payment to the owner and the total paid.
    {K({12}), u"结算日期", "JiesuanDate", F::DateTime},
    {K({12}), u"本次结算金额", "LastShouMoney", F::Money},
    {K({12}), u"累计结算金额", "SumShoukMoney", F::Money},
};

// A kind outside 1..31 never matches, so the shift never goes out of range.
bool hasKind(const SmsPlaceholder& p, int kind) {
    return kind > 0 && kind < 32 && (p.kinds & (1u << kind)) != 0;
}

// A null or unreadable value gives an empty text, which leaves its placeholder blank.
QString dateTimeText(const QVariant& v, bool withTime) {
    const QDateTime dt = db::dateTimeFromDb(v);
    if (!dt.isValid())
        return {};
    return dt.toString(withTime ? QStringLiteral("yyyy-MM-dd hh:mm") : QStringLiteral("yyyy-MM-dd"));
}

// An invalid value gives an empty text, as with dateTimeText.
QString longDateText(const QVariant& v) {
    const QDateTime dt = db::dateTimeFromDb(v);
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

// The tables hold Latin-1 C strings; this turns a column name into a QString for field lookups and
// for SQL.
QString field(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

// Linear search of the fixed table; any other number gives null, which callers treat as an unknown
// kind.
const SmsKindInfo* FindSmsKind(int kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// An unknown kind gets a generic caption instead of an empty one.
QString SmsKindCaption(int kind) {
    const SmsKindInfo* info = FindSmsKind(kind);
    return info ? QString::fromUtf16(info->name) : QStringLiteral("短信发送");
}

std::span<const SmsPlaceholder> SmsPlaceholders() {
    return kPlaceholders;
}

SmsTextFiller::SmsTextFiller(db::Connection& conn, int kind, SmsCompany company)
    : SmsTextFiller(conn, kPlaceholders, kind, std::move(company)) {}

// The filler keeps a reference to the connection and a non-owning view of the table, so both must
// outlive it.
SmsTextFiller::SmsTextFiller(db::Connection& conn, std::span<const SmsPlaceholder> placeholders, int kind,
                             SmsCompany company)
    : conn_(conn), placeholders_(placeholders), kind_(kind), company_(std::move(company)) {}

QString SmsTextFiller::storeName(const QVariant& id) {
    // Names are cached by the trimmed id text, so each store is queried at most once per filler,
    // and a blank id never reaches the database.
    const QString key = id.toString().trimmed();
    if (key.isEmpty())
        return {};
    auto it = stores_.constFind(key);
    if (it != stores_.constEnd())
        return *it;
    // The query binds the id as a number while the cache uses its text; whatever the query yields,
    // an empty name included, is cached.
    const QString name = conn_.scalar(QStringLiteral("SELECT DepartName FROM Department WHERE DepartID = ?"),
                                      {id.toLongLong()})
                             .toString()
                             .trimmed();
    stores_.insert(key, name);
    return name;
}

// Name and phone are fetched together by code, so a name and a phone placeholder for the same
// person cost one query; phone picks which half is returned.
QString SmsTextFiller::staffColumn(const QString& rawCode, bool phone) {
    const QString code = rawCode.trimmed();
    if (code.isEmpty())
        return {};
    auto it = staff_.constFind(code);
    if (it == staff_.constEnd()) {
        db::Query q(conn_, QStringLiteral("SELECT C_name, C_addtel FROM DepartPeson WHERE C_code = ?"));
        q.bind(code).exec();
        // A code without a staff row caches an empty pair, so it is not queried again.
        std::pair<QString, QString> found;
        if (q.next())
            found = {q.text(0).trimmed(), q.text(1).trimmed()};
        it = staff_.insert(code, found);
    }
    return phone ? it->second : it->first;
}

// An absent column or a null value yields an empty text, which still replaces the placeholder,
// unlike an unknown name in fill.
QString SmsTextFiller::valueText(const SmsPlaceholder& p, const RowValue& value, const HasField& has) {
    const QString column = field(p.column);
    if (!has(column))
        return {};
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    switch (p.form) {
    case F::Text:
        return v.toString().trimmed();
    // Money and Number differ only in the text form they produce; a value Money::fromDb cannot
    // read gives an empty text.
    case F::Money: {
        const auto m = Money::fromDb(v);
        return m ? m->toText2() : QString();
    }
    case F::Number: {
        const auto m = Money::fromDb(v);
        return m ? m->toPlainText() : QString();
    }
    case F::Date:
        return dateTimeText(v, false);
    case F::DateTime:
        return dateTimeText(v, true);
    // A range from the column to secondColumn, joined by " 至 ": a start without an end gives
    // "start 至 ", and only two empty ends give an empty text.
    case F::Period: {
        const QString from = dateTimeText(v, true);
        const QString end = p.secondColumn && has(field(p.secondColumn)) ? dateTimeText(value(field(p.secondColumn)), true)
                                                                         : QString();
        if (from.isEmpty() && end.isEmpty())
            return {};
        return from + QStringLiteral(" 至 ") + end;
    }
    case F::LongDate:
        return longDateText(v);
    // Same range rule in the long date form, joined without spaces.
    case F::LongPeriod: {
        const QString from = longDateText(v);
        const QString end = p.secondColumn && has(field(p.secondColumn)) ? longDateText(value(field(p.secondColumn)))
                                                                         : QString();
        if (from.isEmpty() && end.isEmpty())
            return {};
        return from + QStringLiteral("至") + end;
    }
    case F::StoreName:
        return storeName(v);
    case F::StaffName:
        return staffColumn(v.toString(), false);
    case F::StaffPhone:
        return staffColumn(v.toString(), true);
    }
    // Reached only for a form value outside the cases listed above.
    return {};
}

// The company name and phone are offered to every kind. For example, for kind 8, "A&客户名称&B" with
// CustomName X becomes "AXB".
QString SmsTextFiller::fill(const QString& text, const RowValue& value, const HasField& has) {
    // One pass over the template, so a value that itself looks like a placeholder stays as it is.
    const auto valueOf = [&](const QString& name) -> std::optional<QString> {
        if (name == u"公司名称")
            return company_.name;
        if (name == u"公司电话")
            return company_.phone;
        // The first entry of this kind with the name wins; names repeat across kinds, for example
        // 租赁日期 for kinds 3 to 5 and for kind 11, so the kind decides the column.
        for (const auto& p : placeholders_)
            if (hasKind(p, kind_) && name == QStringView(p.name))
                return valueText(p, value, has);
        // nullopt marks a name that is not a placeholder, so the text is kept as is.
        return std::nullopt;
    };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('&'), i);
        // Without a closing ampersand, the rest of the text is copied unchanged, a lone "&"
        // included.
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('&'), open + 1);
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        // For example, "a&x&客户名称&" for kind 8: "x" is not a placeholder, so "&x" is kept and the
        // scan restarts at the second "&", which then opens &客户名称&.
        if (const auto v = valueOf(text.mid(open + 1, close - open - 1))) {
            out += *v;
            i = close + 1;
        } else {
            // Not a placeholder of this kind: kept, and its closing "&" may open the next one.
            out += QStringView(text).mid(open, close - open);
            i = close;
        }
    }
    return out;
}

// The text of the kind's column in the SysSetInfo row with Infocode 1; empty for an unknown kind
// or a kind without a column.
QString ReadSmsTemplate(db::Connection& conn, int kind) {
    const SmsKindInfo* info = FindSmsKind(kind);
    if (!info || !info->templateColumn)
        return {};
    // The column name comes from the fixed table above, never from input.
    return conn
        .scalar(QStringLiteral("SELECT %1 FROM SysSetInfo WHERE Infocode = 1").arg(field(info->templateColumn)))
        .toString();
}

SmsCompany ReadSmsCompany(db::Connection& conn) {
    // Only the first sysinfo row by userID is read; with no row both fields stay empty, and the
    // company placeholders fill as empty.
    db::Query q(conn, QStringLiteral("SELECT COMname, tel FROM sysinfo ORDER BY userID LIMIT 1"));
    q.exec();
    SmsCompany c;
    if (q.next()) {
        c.name = q.text(0).trimmed();
        c.phone = q.text(1).trimmed();
    }
    return c;
}

namespace {

// The values of one row read by QueueSmsMessages.
struct RowValues {
    QHash<QString, int> index; // lower-case field -> position
    QVector<QVariant> values;

    // Fields match without regard to case, since the index is built and queried in lower case; a
    // missing field reads as a null QVariant.
    bool has(const QString& f) const { return index.contains(f.toLower()); }
    QVariant value(const QString& f) const {
        const int i = index.value(f.toLower(), -1);
        return i >= 0 && i < values.size() ? values.at(i) : QVariant();
    }
};

// The rows a visit of the list hands over whose tick `ticked` confirms, in the list's order.
std::vector<RowValues> pickRows(const core::ListModel& rows, const std::function<bool(int, const core::RowRecord&)>& ticked) {
    std::vector<RowValues> out;
    const QStringList names = rows.fieldNames();
    QHash<QString, int> index;
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toLower(), i);
    // r counts rows in visiting order; in the keyless case it is the position that isTicked
    // checks.
    int r = 0;
    rows.forEachRow([&](const core::RowRecord& rec) {
        if (ticked(r++, rec)) {
            RowValues v{index, {}};
            for (const QString& n : names)
                v.values.push_back(rec.value(n));
            out.push_back(std::move(v));
        }
        return true;
    });
    return out;
}

// Every ticked row of the list, in the list's order, read anew by its key whether or not the
// list has fetched it; rows deleted, or no longer meeting the list's conditions, since the query
// and rows changed since they were shown are left out, counted and named in `result`. Rows saved
// since the query are none of them.
std::vector<RowValues> tickedRowValues(const core::ListModel& rows, SmsQueueResult& result) {
    std::vector<RowValues> out;
    // A closed list or a list without ticks yields no rows and no report.
    if (!rows.isOpen() || !rows.hasTickedRows())
        return out;
    // Ticks of a list without a key go by row position; such a list is read whole.
    if (rows.keyField().isEmpty())
        return pickRows(rows, [&](int r, const core::RowRecord&) { return rows.isTicked(r); });
    // Built once from the list's field names and copied into every row read.
    const QStringList names = rows.fieldNames();
    QHash<QString, int> index;
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toLower(), i);
    rows.readRows(rows.tickedRows(), [&](const core::ListRow& row, const core::RowRecord* record) {
        // A row is reported by its code, or by its key when it has no code.
        const QString number = row.code.isEmpty() ? row.key.toString() : row.code;
        // A null record means the key no longer gives a row under the list's query.
        if (!record) {
            ++result.gone;
            result.notQueued << number + QStringLiteral("：") + core::ListActionReport::goneText();
            return;
        }
        const QVariant version = record->value(QStringLiteral("RowVersion"));
        // Compared only when the list kept a version and the fresh row has one; for example,
        // version 7 shown and 8 now counts as changed.
        if (row.version != db::KeySnapshot::kNoVersion && !version.isNull() && version.toLongLong() != row.version) {
            ++result.changed;
            result.notQueued << number + QStringLiteral("：") + core::ListActionReport::changedText();
            return;
        }
        RowValues v{index, {}};
        v.values.reserve(names.size());
        for (const QString& n : names)
            v.values.push_back(record->value(n));
        out.push_back(std::move(v));
    });
    return out;
}

} // namespace

// Returns the number of messages queued, the counts of rows skipped, and the named rows that were
// not queued.
SmsQueueResult QueueSmsMessages(db::Connection& conn, const core::ListModel& rows, int kind, const QString& text,
                                const QString& documentNumber, const QString& operatorId) {
    SmsQueueResult result;
    const SmsKindInfo* info = FindSmsKind(kind);
    // An unknown kind reads phones from ketel, the phone field of kind 10.
    const QString phoneField = field(info ? info->phoneField : "ketel");
    const std::vector<RowValues> ticked = tickedRowValues(rows, result);
    // With nothing to queue, no company is read and no transaction is opened.
    if (ticked.empty())
        return result;

    SmsTextFiller filler(conn, kind, ReadSmsCompany(conn));
    // A blank document number is stored as NULL in YewuCode; otherwise it is stored trimmed.
    const QVariant number = documentNumber.trimmed().isEmpty() ? QVariant() : QVariant(documentNumber.trimmed());
    // Every message of one call carries the same server time.
    const QDateTime now = conn.serverNow();
    // Commit runs only after every ticked row has been handled, so the inserts of one call are
    // committed together.
    db::Transaction tx(conn);
    for (const RowValues& row : ticked) {
        const QString phone = row.value(phoneField).toString().trimmed();
        // Rows without a phone are only counted; unlike gone or changed rows, they are not named
        // in notQueued.
        if (phone.isEmpty()) {
            ++result.withoutPhone;
            continue;
        }
        const QString message = filler.fill(
            text, [&](const QString& f) { return row.value(f); }, [&](const QString& f) { return row.has(f); });
        // dxlx stores the kind that produced the message.
        db::Query q(conn, QStringLiteral("INSERT INTO dx (czy, tjrq, haoma, nr, dxlx, YewuCode) VALUES (?, ?, ?, ?, ?, ?)"));
        q.bind(operatorId.trimmed()).bind(now).bind(phone).bind(message).bind(kind).bind(number).exec();
        ++result.queued;
    }
    tx.commit();
    return result;
}

// The queued count always appears, then one line for each non-zero skip count, then each named row
// on its own line.
QString SmsQueueResultText(const SmsQueueResult& result) {
    QString text = QStringLiteral("已提交%1条短信到发送队列！").arg(result.queued);
    if (result.withoutPhone > 0)
        text += QStringLiteral("\n%1位接收人没有手机号码，未提交。").arg(result.withoutPhone);
    if (result.gone > 0)
        text += QStringLiteral("\n%1位接收人已被删除或已不符合查询条件，未提交。").arg(result.gone);
    if (result.changed > 0)
        text += QStringLiteral("\n%1位接收人的单据已被其他用户修改，未提交。").arg(result.changed);
    if (!result.notQueued.isEmpty())
        text += QLatin1Char('\n') + result.notQueued.join(QLatin1Char('\n'));
    return text;
}

} // namespace customers
