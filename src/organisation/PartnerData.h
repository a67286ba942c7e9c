#pragma once

#include "db/Money.h"
#include "core/widgets/TreeRows.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace organisation {

// One partner of ClientInfo.
struct PartnerRecord {
    int ClientID = -1; // -1: not saved yet
    qint64 RowVersion = 0; // as read; a save of a row changed since is refused
    int TypeID = 0;
    QString ClientCode;
    QString ClientName;
    QString Connector;
    QString TelePhone;
    QString MobilePhone;
    QString Fax;
    QString Address;
    QString Email;
    int LeixingFlag = -1; // ClientLeixing; -1 saved without a type
    QString KaihuBank;
    QString KaihuBankCode;
    std::optional<Money> XyMoneys;
    std::optional<Money> Chaoqi;
    QString Notes;
};

// The partner kinds of LeixingFlag, in the order of the dialog's list.
QStringList PartnerKindNames();

// The data functions of partners and their categories. Errors propagate as db::Error; rule
// violations as core::Refusal, before anything changed.
class PartnerData {
public:
    enum class Duplicate { None, Code, Name };

    static std::optional<PartnerRecord> load(db::Connection& conn, int clientId);
    // Another partner with the same trimmed code (checked first) or name.
    static Duplicate findDuplicate(db::Connection& conn, const PartnerRecord& record);
    // Inserts (ClientID -1) or updates the partner; texts trimmed. Returns its id. A partner
    // changed or deleted since the record was read is refused (db::ChangedElsewhere,
    // db::RowGone), nothing written.
    static int save(db::Connection& conn, const PartnerRecord& record);
    // Deletes a partner nothing refers to; refused otherwise.
    static void remove(db::Connection& conn, int clientId);
    // Moves partners (by code) to another category, all or none (db::updateEveryRow: a code
    // that names no partner any more refuses the move). Returns the partners moved.
    static int moveToCategory(db::Connection& conn, const QStringList& codes, int typeId);

    // Categories as tree rows (ParentID 0 or NULL: top level).
    static QVector<core::TreeRow> categories(db::Connection& conn);
    // A new category through TypeInsProc under a parent (0: top level); returns its id.
    static int addCategory(db::Connection& conn, const QString& name, int parentId);
    // Renames the category as the tree loaded it (db::updateLoadedRow: one renamed or deleted
    // since is refused); returns its version now.
    static qint64 renameCategory(db::Connection& conn, int typeId, qint64 loadedVersion, const QString& name);
    // Deletes a category without sub-categories and partners; refused otherwise.
    static void removeCategory(db::Connection& conn, int typeId);
};

} // namespace organisation
