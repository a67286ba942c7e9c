#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Connection;
}

namespace customers {

// One entry of the blacklist CustomInfo_Hmd. CustomID is the entry's own key.
struct BlacklistEntry {
    int CustomID = -1; // -1: not saved yet
    QString CustomName;    // 姓名单位
    QString ZhengjianCode; // 证件号码
    QString FabuMan;       // 发布机构
    QDateTime FabuDate;    // 发布日期
    QString Notes;         // 黑名事由
    QString InputMan;
    QDateTime InputDate;
    qint64 RowVersion = 0; // as read; a save of a row changed or deleted since is refused
};

// The filter panel of the blacklist list; empty texts and an unticked date add nothing.
struct BlacklistFilter {
    QString name;
    QString number;
    QString body;
    QString reason;
    bool dateChecked = false;
    QDate from;
    QDate to;
};

struct BlacklistQuery {
    QString sql;
    QVariantList params;
};

// The data functions of the blacklist. Errors propagate as db::Error.
class BlacklistData {
public:
    static std::optional<BlacklistEntry> load(db::Connection& conn, int id);
    // Another entry with the same name and number: names compared trimmed, numbers as the
    // look-up compares them.
    static bool isDuplicate(db::Connection& conn, const BlacklistEntry& entry);
    // Inserts (CustomID -1, with the operator and the server's time) or updates the entry as
    // loaded (db::updateLoadedRow: one changed or deleted since is refused, nothing written);
    // texts trimmed, the number's comparison key written with it. Returns the entry's id.
    static int save(db::Connection& conn, const BlacklistEntry& entry, const QString& operatorId, const QDateTime& now);
    // True when a row was deleted.
    static bool remove(db::Connection& conn, int id);
    // Whether the identity number is on the list (trimmed, letters in any case); false for an
    // empty number.
    static bool contains(db::Connection& conn, const QString& number);

    // The list: every entry matching the filter, newest publication first. No store filter:
    // the blacklist is the company's.
    static BlacklistQuery listQuery(const BlacklistFilter& filter);
};

} // namespace customers
