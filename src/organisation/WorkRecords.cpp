/*
 * Holds the database side of work plans and overtime and leave records, with no widgets. kKinds
 * gives each kind its table, number column, numbering series, print kind and rights, and workKind
 * picks the entry. SaveWorkRecord, ApproveWorkRecord and DeleteWorkRecord each work inside one
 * db::Transaction and commit only on full success. Approve and delete also write a row to
 * z_sys_log. Column names from callers are checked against fixed lists before they enter SQL text,
 * and LoadWorkRecord uses the same lists to restore their spelling.
 */
#include "organisation/WorkRecords.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QSqlRecord>
#include <QStringList>

namespace organisation {

namespace {

// workKind indexes this array, so Plan must stay at index 0 and Kaohe at 1. The last right of
// Kaohe is 0, which means it has no completion step.
const WorkKindInfo kKinds[] = {
    {WorkKind::Plan, "Workplan", "JihuaCode", 19, 12, u"工作计划", {103071, 103072, 103073, 103074, 103075, 103076}, u"计划单号"},
    {WorkKind::Kaohe, "WorkKaohe", "Danhao", 20, 13, u"加班请假", {103081, 103082, 103083, 103084, 103085, 0}, u"考核单号"},
};

// These are the only column names that SaveWorkRecord splices into its SQL for an edit step.
const QStringList& editColumns(WorkKind kind) {
    static const QStringList plan = {
        QStringLiteral("PlanDate"), QStringLiteral("JihuaType"), QStringLiteral("MailTile"),
        QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("DepartID"),
        QStringLiteral("ZherenMan"), QStringLiteral("Notes"), QStringLiteral("ResultFlag"),
        QStringLiteral("ResultNote"), QStringLiteral("SjWanchengDate"),
    };
    static const QStringList kaohe = {
        QStringLiteral("InoutType"), QStringLiteral("DanDate"), QStringLiteral("WorkDayType"),
        QStringLiteral("WorkTimeDuan"), QStringLiteral("C_code"), QStringLiteral("DepartID"),
        QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("HourAmount"),
        QStringLiteral("BuZhuMoneys"), QStringLiteral("KouMoneys"), QStringLiteral("Notes"),
    };
    return kind == WorkKind::Plan ? plan : kaohe;
}

const QStringList& completionColumns() {
    static const QStringList columns = {QStringLiteral("ResultFlag"), QStringLiteral("ResultNote"),
                                        QStringLiteral("SjWanchengDate")};
    return columns;
}

QString tableOf(WorkKind kind) {
    return QString::fromLatin1(workKind(kind).table);
}

QString numberColumnOf(WorkKind kind) {
    return QString::fromLatin1(workKind(kind).numberColumn);
}

QString captionOf(WorkKind kind) {
    return QString::fromUtf16(workKind(kind).caption);
}

// A null number comes back as an empty string after toString(), which tells the caller that the
// record still needs a number.
QString storedNumber(db::Connection& conn, WorkKind kind, qint64 id) {
    return conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Recnum = ?").arg(numberColumnOf(kind), tableOf(kind)), {id})
        .toString()
        .trimmed();
}

// Numbers a record that has none yet: its series, else the record id.
QString numberRecord(db::Connection& conn, WorkKind kind, qint64 id) {
    // Draws the next number of the kind's series at the server's time. An empty result falls back
    // to the id, so record 57 gets "57". The update runs inside the caller's transaction.
    QString number = core::server::fn_GetDanCode(conn, conn.serverNow(), workKind(kind).series).trimmed();
    if (number.isEmpty())
        number = QString::number(id);
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Recnum = ?").arg(tableOf(kind), numberColumnOf(kind)),
              {number, id});
    return number;
}

void logRow(db::Connection& conn, const QString& operatorId, const QString& module, const QString& remark) {
    // Stamps the row with the server's time and the trimmed operator; c_yylb is left empty.
    conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"),
              {conn.serverNow(), operatorId.trimmed(), module, remark, QString()});
}

} // namespace

const WorkKindInfo& workKind(WorkKind kind) {
    // Any kind other than Plan maps to the Kaohe entry.
    return kKinds[kind == WorkKind::Plan ? 0 : 1];
}

WorkSaveResult SaveWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, qint64 loadedVersion,
                              const WorkValues& values, WorkSaveStep step, const QString& operatorId) {
    const QStringList& allowed = step == WorkSaveStep::Completion ? completionColumns() : editColumns(kind);
    // The completion step changes only an existing work plan. A new record or an overtime and
    // leave record is rejected before any SQL runs.
    if (step == WorkSaveStep::Completion && (kind != WorkKind::Plan || id == 0))
        throw db::Error(QStringLiteral("SaveWorkRecord"), QStringLiteral("a completion step needs a saved work plan"));
    QStringList columns;
    QVariantList params;
    // Every name is checked before the transaction opens, since the names become part of the SQL
    // text. One bad name rejects the whole save.
    for (const auto& [column, value] : values) {
        if (!allowed.contains(column))
            throw db::Error(QStringLiteral("SaveWorkRecord"), QStringLiteral("not an editable column: ") + column);
        columns << column;
        params << value;
    }
    const QString table = tableOf(kind);
    WorkSaveResult result;
    db::Transaction tx(conn);
    if (id == 0) {
        // For example, values PlanDate and Notes give "INSERT INTO Workplan (InputMan, DanjuFlag,
        // PlanDate, Notes) VALUES (?, 0, ?, ?)", with the operator bound first. DanjuFlag 0 means
        // neither printed nor approved.
        QString names = QStringLiteral("InputMan, DanjuFlag");
        QString marks = QStringLiteral("?, 0");
        for (const QString& column : columns) {
            names += QStringLiteral(", ") + column;
            marks += QStringLiteral(", ?");
        }
        const QVariant key = conn.scalar(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING Recnum").arg(table, names, marks),
            QVariantList{QVariant(operatorId.trimmed())} + params);
        if (!key.isValid() || key.isNull())
            throw db::Error(QStringLiteral("SaveWorkRecord"), QStringLiteral("no key returned"));
        result.id = key.toLongLong();
        // Numbering runs in the same transaction, so the number and the row are committed
        // together.
        result.number = numberRecord(conn, kind, result.id);
        tx.commit();
        return result;
    }

    // The state the step needs is part of the update: an edit changes only a record not yet
    // approved, a completion only an approved plan still open, whatever another workstation
    // did since the dialog loaded it.
    result.id = id;
    // Every update also makes the operator the InputMan.
    QString sets = QStringLiteral("InputMan = ?");
    for (const QString& column : columns)
        sets += QStringLiteral(", ") + column + QStringLiteral(" = ?");
    const QString condition = step == WorkSaveStep::Edit
                                  ? QStringLiteral("(DanjuFlag & 2) = 0")
                                  : QStringLiteral("(DanjuFlag & 2) = 2 AND SjWanchengDate IS NULL");
    try {
        // updateLoadedRow checks loadedVersion and the step's condition in the update itself and
        // reports each failure as its own exception. Those paths return a status without calling
        // commit().
        result.rowVersion = db::updateLoadedRow(conn, {table, QStringLiteral("Recnum"), id, loadedVersion}, sets,
                                                QVariantList{QVariant(operatorId.trimmed())} + params,
                                                {condition, {}, QStringLiteral("not in the step's state")});
    } catch (const db::RowGone&) {
        result.status = WorkSaveResult::Missing;
        return result;
    } catch (const db::ChangedElsewhere&) {
        result.status = WorkSaveResult::ChangedElsewhere;
        return result;
    } catch (const db::NoLongerMet&) {
        // An edit fails its condition only when the record has been approved. For a completion
        // step, the record's approval state decides between NotApproved and Completed.
        if (step == WorkSaveStep::Edit)
            result.status = WorkSaveResult::Approved;
        else
            result.status = core::ApprovalState(conn, table, id) == core::ApprovalOutcome::Done ? WorkSaveResult::NotApproved
                                                                                                : WorkSaveResult::Completed;
        return result;
    }
    // An existing record keeps its stored number; one without a number is numbered now, inside the
    // same transaction.
    result.number = storedNumber(conn, kind, id);
    if (result.number.isEmpty())
        result.number = numberRecord(conn, kind, id);
    tx.commit();
    return result;
}

std::optional<QVariantHash> LoadWorkRecord(db::Connection& conn, WorkKind kind, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(tableOf(kind)));
    q.bind(id).exec();
    if (!q.next())
        return std::nullopt;
    // Column names as the schema spells them, whatever case the engine reports.
    QStringList known = editColumns(kind);
    // Columns outside this list keep the spelling the engine reports. For example, "PLANDATE" is
    // stored under "PlanDate", but any other column keeps its reported case.
    known << QStringLiteral("Recnum") << numberColumnOf(kind) << QStringLiteral("InputMan") << QStringLiteral("DanjuFlag")
          << QStringLiteral("CheckMan") << QStringLiteral("CheckDate") << QStringLiteral("PrintMan")
          << QStringLiteral("PrintDate") << QStringLiteral("PrintNum") << QStringLiteral("RowVersion");
    QVariantHash row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        QString name = rec.fieldName(i);
        for (const QString& k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                name = k;
        row.insert(name, q.value(i));
    }
    return row;
}

core::ApprovalOutcome ApproveWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, const QString& operatorId,
                                        const QDateTime& now) {
    db::Transaction tx(conn);
    // The approved bit is set inside the transaction. Any other outcome returns before the log row
    // is written and without commit().
    const core::ApprovalOutcome outcome = core::SetApprovedBit(conn, tableOf(kind), id, operatorId, now);
    if (outcome != core::ApprovalOutcome::Done)
        return outcome;
    logRow(conn, operatorId, captionOf(kind),
           QStringLiteral("审核") + captionOf(kind) + QStringLiteral("单号：") + storedNumber(conn, kind, id));
    tx.commit();
    return outcome;
}

core::ApprovalOutcome DeleteWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, const QString& operatorId) {
    db::Transaction tx(conn);
    // The number is read before the delete, because the row and its number are gone afterwards.
    const QString number = storedNumber(conn, kind, id);
    // Any outcome but Done returns before the log row is written and without commit().
    const core::ApprovalOutcome outcome = core::DeleteUnapprovedRecord(conn, tableOf(kind), id);
    if (outcome != core::ApprovalOutcome::Done)
        return outcome;
    logRow(conn, operatorId, captionOf(kind), QStringLiteral("删除") + captionOf(kind) + QStringLiteral("单号：") + number);
    tx.commit();
    return outcome;
}

QString WorkKaoheSummarySql(const QString& conditions) {
    // Groups the records per person. A null InoutType counts as overtime. ChayiHour is overtime
    // minus leave: 8 hours of overtime and 3 of leave give 5. The inner join leaves out records
    // whose C_code has no DepartPeson row. The conditions follow "WHERE 1 = 1", so each must begin
    // with " and".
    return QStringLiteral(
               "SELECT dep.DepartName AS DepartName, b.C_code AS C_code, b.C_name AS C_name, b.C_addtel AS C_addtel, "
               "SUM(CASE WHEN COALESCE(a.InoutType, 0) = 0 THEN a.HourAmount ELSE 0 END) AS JiabanHour, "
               "SUM(CASE WHEN COALESCE(a.InoutType, 0) = 1 THEN a.HourAmount ELSE 0 END) AS QingjiaHour, "
               "SUM(CASE WHEN COALESCE(a.InoutType, 0) = 0 THEN COALESCE(a.HourAmount, 0) "
               "ELSE -COALESCE(a.HourAmount, 0) END) AS ChayiHour, "
               "SUM(a.BuZhuMoneys) AS BuZhuMoneys, SUM(a.KouMoneys) AS KouMoneys, "
               "SUM(COALESCE(a.BuZhuMoneys, 0) - COALESCE(a.KouMoneys, 0)) AS ChayiMoneys "
               "FROM WorkKaohe a JOIN DepartPeson b ON a.C_code = b.C_code "
               "LEFT JOIN Department dep ON dep.DepartID = b.DepartID WHERE 1 = 1")
         + conditions
         + QStringLiteral(" GROUP BY dep.DepartName, b.C_code, b.C_name, b.C_addtel "
                          "ORDER BY dep.DepartName, b.C_code, b.C_name, b.C_addtel");
}

} // namespace organisation
