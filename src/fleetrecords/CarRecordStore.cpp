/*
 * Reads and writes vehicle event records in CarFuzhuInfo. load returns one row, with column names
 * respelled the way the schema has them. save checks the column names, writes the row in one
 * transaction and numbers it when it has none. For internal use it also runs the schedule check.
 * It returns the new RowVersion, which the next save must present. A throw anywhere in save leaves
 * the transaction uncommitted.
 */
#include "fleetrecords/CarRecordStore.h"

#include "core/base/Refusal.h"
#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "documents/server/ScheduleCheck.h"
#include "fleetrecords/CarRecords.h"

#include <QSqlRecord>
#include <QStringList>

namespace fleet {

namespace {

// The only columns a caller may write. load also uses this list to respell the names the engine
// reports.
const QStringList& editableColumns() {
    static const QStringList columns = {
        QStringLiteral("DanDate"),       QStringLiteral("DepartID"),       QStringLiteral("JsMan"),
        QStringLiteral("Notes"),         QStringLiteral("CarCPH"),         QStringLiteral("DanLianxiName"),
        QStringLiteral("DanLianxiAdder"), QStringLiteral("DanLianxiTel"),  QStringLiteral("InfoCode"),
        QStringLiteral("RanyouType"),    QStringLiteral("BeginDate"),      QStringLiteral("EndDate"),
        QStringLiteral("NextDate"),      QStringLiteral("DanjuName"),      QStringLiteral("DanjuName2"),
        QStringLiteral("DanjuName3"),    QStringLiteral("DanjuName4"),     QStringLiteral("DanjuName5"),
        QStringLiteral("DanjuName6"),    QStringLiteral("JiashiYuan"),     QStringLiteral("InfoAdder"),
        QStringLiteral("DanPrice"),      QStringLiteral("DanPrice2"),      QStringLiteral("DanPrice3"),
        QStringLiteral("DanPrice4"),     QStringLiteral("DanMoney"),       QStringLiteral("DanNumber"),
        QStringLiteral("DanNumber2"),
    };
    return columns;
}

// Runs before any database work. Column names are joined into the SQL text, so this keeps that
// text limited to names from the list.
void checkColumns(const CarRecordStore::Values& values) {
    for (const auto& [column, value] : values)
        if (!CarRecordStore::isEditableColumn(column))
            throw db::Error(QStringLiteral("CarRecordStore"), QStringLiteral("not an editable column: ") + column);
}

// Numbers a record that has no number yet: the kind's series, else the record id.
QString numberRecord(db::Connection& conn, int kind, qint64 id) {
    // Uses the server's clock and the kind's series. The UPDATE runs inside the caller's
    // transaction. Example: if the series gives nothing for record 1234, the number becomes
    // "1234".
    QString number = core::server::fn_GetDanCode(conn, conn.serverNow(), carRecordKind(kind).series()).trimmed();
    if (number.isEmpty())
        number = QString::number(id);
    conn.exec(QStringLiteral("UPDATE CarFuzhuInfo SET Danhao = ? WHERE Recnum = ?"), {number, id});
    return number;
}

} // namespace

bool CarRecordStore::isEditableColumn(const QString& column) {
    return editableColumns().contains(column);
}

std::optional<QVariantHash> CarRecordStore::load(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT * FROM CarFuzhuInfo WHERE Recnum = ?"));
    q.bind(id).exec();
    if (!q.next())
        return std::nullopt;
    QVariantHash row;
    const QSqlRecord rec = q.record();
    // Column names as the schema spells them, whatever case the engine reports.
    for (int i = 0; i < rec.count(); ++i) {
        QString name = rec.fieldName(i);
        for (const QString& known : editableColumns())
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                name = known;
        for (const char* other : {"Recnum", "DanjuType", "Danhao", "InputMan", "InPutDate", "PrintNum", "PrintMan",
                                  "PrintDate", "DanjuFlag", "CheckMan", "CheckDate", "RowVersion"})
            if (name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0)
                name = QLatin1String(other);
        row.insert(name, q.value(i));
    }
    return row;
}

namespace {

// The booking an internal-use record holds: its car from BeginDate to NextDate while not back.
struct HeldCar {
    QString plate;
    QVariant begin, due;
    bool back = false;
    // The defaulted comparison covers the plate, both times and back, so a change to any of them
    // counts as a move.
    bool operator==(const HeldCar&) const = default;
};

HeldCar heldCarOf(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT CarCPH, BeginDate, NextDate, EndDate FROM CarFuzhuInfo WHERE Recnum = ?"));
    q.bind(id).exec();
    if (!q.next())
        return {};
    // A filled EndDate marks the car as back. A missing record gives an empty booking.
    return {q.text(0).trimmed(), q.value(1), q.value(2), !q.isNull(3)};
}

} // namespace

CarRecordStore::Saved CarRecordStore::save(db::Connection& conn, int kind, qint64 id, const Values& values,
                                           const QString& operatorId, bool clashAccepted, qint64 loadedVersion) {
    // An unknown column is refused before the transaction opens.
    checkColumns(values);
    QStringList columns;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        // The plate as the register keeps it, whatever the caller typed.
        params << (column.compare(QStringLiteral("CarCPH"), Qt::CaseInsensitive) == 0 && !value.isNull()
                       ? QVariant(core::server::NormalizePlate(value.toString()))
                       : value);
    }
    db::Transaction tx(conn);
    Saved saved;
    // Read inside the transaction and before the write, and only for an existing internal-use
    // record, so the check below can tell whether the booking moved.
    const HeldCar before = kind == CarRecordInternalUse && id != 0 ? heldCarOf(conn, id) : HeldCar{};
    if (id == 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // With values DanDate and Notes this gives (DanjuType, InputMan, DanjuFlag, DanDate,
        // Notes) VALUES (?, ?, 0, ?, ?). With no values the separators are left out. DanjuFlag 0
        // starts the record with no flag set.
        const QString sql = QStringLiteral("INSERT INTO CarFuzhuInfo (DanjuType, InputMan, DanjuFlag%1%2) VALUES (?, ?, 0%3%4) "
                                           "RETURNING Recnum")
                                .arg(columns.isEmpty() ? QString() : QStringLiteral(", "), columns.join(QStringLiteral(", ")),
                                     marks.isEmpty() ? QString() : QStringLiteral(", "), marks.join(QStringLiteral(", ")));
        // The parameters follow the column order: the kind and the trimmed operator first, then
        // the values as listed.
        const QVariant key = conn.scalar(sql, QVariantList{kind, operatorId.trimmed()} + params);
        if (!key.isValid() || key.isNull())
            throw db::Error(QStringLiteral("CarRecordStore"), QStringLiteral("no key returned"));
        saved.id = key.toLongLong();
        saved.number = numberRecord(conn, kind, saved.id);
    } else {
        // DanjuType and InputMan are rewritten on every update, so InputMan becomes whoever saved
        // last.
        QString sets = QStringLiteral("DanjuType = ?, InputMan = ?");
        for (const QString& column : columns)
            sets += QStringLiteral(", ") + column + QStringLiteral(" = ?");
        // Only a record not yet approved and unchanged since the editor loaded it is rewritten:
        // an editor opened before another workstation approved or changed it must not undo that.
        db::updateLoadedRow(conn, {QStringLiteral("CarFuzhuInfo"), QStringLiteral("Recnum"), id, loadedVersion}, sets,
                            QVariantList{kind, operatorId.trimmed()} + params, {QStringLiteral("(DanjuFlag & 2) = 0"), {}, {}});
        saved.id = id;
        // The number is read back from the row, because Danhao is not an editable column. A record
        // that has none is numbered now.
        saved.number =
            conn.scalar(QStringLiteral("SELECT Danhao FROM CarFuzhuInfo WHERE Recnum = ?"), {id}).toString().trimmed();
        if (saved.number.isEmpty())
            saved.number = numberRecord(conn, kind, id);
    }
    if (kind == CarRecordInternalUse) {
        const HeldCar now = heldCarOf(conn, saved.id);
        // A record already back is never checked and a new one always is. An existing one is
        // checked only when its car, times or back state changed, so saving an unchanged booking
        // again does not raise the clash again.
        if (!now.back && (id == 0 || now != before))
            documents::server::RefuseScheduleClash(conn, QStringLiteral("CarRecordStore"),
                                                {documents::server::kScheduleInternalUse, saved.id, now.plate,
                                                 db::dateTimeFromDb(now.begin), db::dateTimeFromDb(now.due), {}},
                                                clashAccepted);
    }
    // Read after every write, numbering included, so this is the version the editor must present
    // at its next save.
    saved.rowVersion = conn.scalar(QStringLiteral("SELECT RowVersion FROM CarFuzhuInfo WHERE Recnum = ?"), {saved.id}).toLongLong();
    // Nothing is committed until the schedule check has passed.
    tx.commit();
    return saved;
}

} // namespace fleet
