#pragma once

#include "db/Money.h"
#include "platform/report/ReportRenderer.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// One income or expense document (qtsk) as its editor reads and writes it, its print record
// and the values it prints with. No widgets here.
namespace finance {

struct QtskDocument {
    qint64 id = 0;                       // SkRecnum; 0 for a new document
    int kind = 0;                        // InOutType
    QString number;                      // Skcode
    QDateTime date;                      // InOutDate
    QString title;                       // SKtite
    QString content;                     // SkNote
    std::optional<Money> amount;         // SKMoneys
    std::optional<Money> deduction;      // DikouMoneys
    std::optional<Money> paid;           // SjbxMoneys
    std::optional<int> documentType;     // Danjutype
    std::optional<int> way;              // SKtype
    std::optional<int> departId;
    std::optional<int> clientId;
    QString sellMan;
    QString zdMan;
    QString note;
    int flags = 0;                       // InOutFlags
    QDateTime checkDate;                 // invalid while not approved
    qint64 rowVersion = 0;               // RowVersion as read; a save of a row changed since is refused

    bool approved() const { return (flags & 2) != 0 || checkDate.isValid(); }
};

// The document, nothing when there is no such row. Errors propagate (db::Error).
std::optional<QtskDocument> LoadQtsk(db::Connection& conn, qint64 id);

struct QtskSaved {
    qint64 id = 0;
    QString number;
    qint64 rowVersion = 0; // the stored RowVersion after the save
};

// Inserts (id 0, with InOutFlags 0) or updates the document in one transaction. A new document
// is numbered in the same transaction from its kind's series (its id as text when the series
// gives none); a saved one keeps its number. The update applies only while the document is
// not approved and still carries the version it was read with (db::updateLoadedRow): one
// approved meanwhile is refused with db::Refused ("该单已审核，不能修改！"), one deleted with
// db::RowGone, one whose edited columns were written since with db::ChangedElsewhere, and nothing
// is written. Database errors propagate (db::Error).
QtskSaved SaveQtsk(db::Connection& conn, const QtskDocument& doc);

// Records one print: printed bit, PrintMan = the operator, PrintNum + 1, PrintDate = `now`
// (each print names its own printer and time).
void RecordQtskPrint(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now);

// What the document's sheet prints, from the stored row: COMname and COMtel (the company
// header), SKtite, DanjutypeName, SKtypeName, Skcode, SKMoneys, DikouMoneys, SjbxMoneys (two
// decimals), SkNote, Note, InOutDate ("yyyy-MM-dd"), SellMan (the person's name), ClientName,
// DepartName, ZDName, and InOutType and KindCaption. Nothing when there is no such row. Errors propagate.
std::optional<platform::report::ReportData> QtskPrintData(db::Connection& conn, qint64 id);

} // namespace finance
