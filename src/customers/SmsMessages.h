#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <span>

namespace core {
class ListModel;
}
namespace db {
class Connection;
}

namespace customers {

// One message kind: its caption, the template column of SysSetInfo, the recipient columns of
// the caller's rows and whether the sending dialog starts with every row ticked.
struct SmsKindInfo {
    int kind = 0;
    const char16_t* name = nullptr;
    const char* templateColumn = nullptr; // nullptr: the kind has no template
    const char* nameField = "khxm";
    const char* phoneField = "ketel";
    bool tickAll = false;
};

// The kind's entry, or nullptr for an unknown kind.
const SmsKindInfo* FindSmsKind(int kind);
// "短信发送" when the kind is unknown.
QString SmsKindCaption(int kind);

// How a value of the caller's row is written into a message.
enum class SmsValueForm {
    Text,        // trimmed text
    Money,       // "%0.2f"
    Number,      // shortest exact number (points, counts)
    Date,        // "yyyy-MM-dd"
    DateTime,    // "yyyy-MM-dd hh:mm"
    Period,      // "<column> 至 <second column>", both as date-times
    StoreName,   // the name of the store whose DepartID the column holds
    StaffName,   // the name of the staff member whose code the column holds
    StaffPhone,  // the phone of that staff member
    LongDate,    // "yyyy年MM月dd日"
    LongPeriod,  // "<column>至<second column>", both as LongDate
};

// One placeholder of a group of kinds and the column of the caller's rows that fills it.
struct SmsPlaceholder {
    unsigned kinds;         // bit k set: kind k
    const char16_t* name;   // written "&name&" in a template
    const char* column;
    SmsValueForm form = SmsValueForm::Text;
    const char* secondColumn = nullptr; // Period: the end
};

// The map of every kind's placeholders to the columns of the rows its callers pass. 公司名称
// and 公司电话 are not in it: every kind takes them from the company header.
std::span<const SmsPlaceholder> SmsPlaceholders();

struct SmsCompany {
    QString name;  // sysinfo.COMname
    QString phone; // sysinfo.tel
};

// Fills a message for one recipient. Every placeholder the kind knows is replaced, all its
// occurrences: with the row's value, or with nothing when the row lacks the column or holds
// NULL. Placeholders the kind does not know stay as they are.
class SmsTextFiller {
public:
    using RowValue = std::function<QVariant(const QString& field)>;
    using HasField = std::function<bool(const QString& field)>;

    SmsTextFiller(db::Connection& conn, int kind, SmsCompany company);
    // A filler with a placeholder map of its own, for a writer whose rows are not those of the
    // sending dialog's callers (the owner messages of an affiliated car).
    SmsTextFiller(db::Connection& conn, std::span<const SmsPlaceholder> placeholders, int kind, SmsCompany company);
    QString fill(const QString& text, const RowValue& value, const HasField& has);

private:
    QString valueText(const SmsPlaceholder& p, const RowValue& value, const HasField& has);
    QString storeName(const QVariant& id);
    QString staffColumn(const QString& code, bool phone);

    db::Connection& conn_;
    std::span<const SmsPlaceholder> placeholders_;
    int kind_;
    SmsCompany company_;
    QHash<QString, QString> stores_;
    QHash<QString, std::pair<QString, QString>> staff_;
};

// The kind's template from the settings row (empty when the kind has none or it is NULL).
QString ReadSmsTemplate(db::Connection& conn, int kind);
// The company header's name and phone (first row of sysinfo), trimmed.
SmsCompany ReadSmsCompany(db::Connection& conn);

struct SmsQueueResult {
    int queued = 0;
    int withoutPhone = 0; // ticked recipients skipped for want of a phone number
    int gone = 0;         // ticked recipients deleted, or no longer listed, since the query
    int changed = 0;      // ticked recipients whose row changed since it was shown
    QStringList notQueued; // each of those: "<number>：<why>"
};

// Queues one dx row per ticked row of `rows` that has a phone: the operator, the server's
// time, the trimmed phone, `text` filled from the row, the kind and the document number
// (NULL when empty). The ticked rows are the list's, read anew by key (fetched or not): a row
// saved since the query is none of them, one gone since is counted in `gone`. All rows or none
// (one transaction); db::Error on failure.
SmsQueueResult QueueSmsMessages(db::Connection& conn, const core::ListModel& rows, int kind, const QString& text,
                                const QString& documentNumber, const QString& operatorId);

// The text the operator is shown after 提交.
QString SmsQueueResultText(const SmsQueueResult& result);

} // namespace customers
