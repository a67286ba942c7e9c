#pragma once

#include "core/base/ApprovalBits.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

// The staff's work records: work plans (Workplan) and overtime and leave records (WorkKaohe).
// Both carry the printed and approved bits of DanjuFlag: they are edited and deleted only before
// approval and approved only after printing; a work plan is then closed by its completion step.
// No widgets here.
namespace organisation {

enum class WorkKind { Plan, Kaohe };

// Rights of the list buttons.
struct WorkRights {
    int add;
    int edit;
    int del;
    int print;
    int approve;
    int finish; // 0: the kind has no completion step
};

struct WorkKindInfo {
    WorkKind kind;
    const char* table;
    const char* numberColumn;
    int series;             // numbering series
    int printKind;          // PrintDanju kind
    const char16_t* caption; // "工作计划", "加班请假"
    WorkRights rights;
    const char16_t* numberCaption; // "计划单号", "考核单号"
};

const WorkKindInfo& workKind(WorkKind kind);

// Column name and value, as the dialog read them.
using WorkValues = std::vector<std::pair<QString, QVariant>>;

enum class WorkSaveStep {
    Edit,       // a new record, or a record not yet approved
    Completion, // the completion step of an approved work plan: 处理结果, 完成日期, 处理说明
};

struct WorkSaveResult {
    enum Status {
        Saved,
        Approved,    // an edit of a record approved meanwhile: nothing changed
        NotApproved, // a completion step of a plan not approved: nothing changed
        Completed,   // a completion step of a plan completed meanwhile: nothing changed
        Missing,     // the record was deleted meanwhile
        ChangedElsewhere, // the record was changed meanwhile: nothing changed
    };
    Status status = Saved;
    qint64 id = 0;
    QString number;
    qint64 rowVersion = 0; // the record's RowVersion after the save
};

// Saves a record in one transaction: a new one (id 0) starts with DanjuFlag 0 and is numbered
// from its series (the record id as text when the series gives none); an existing one is changed
// as loaded with `loadedVersion` (db::updateLoadedRow) and only in the state the step needs,
// tested by the update itself (an edit: not approved; a completion: approved and not completed).
// InputMan becomes the operator.
// Only the kind's editable columns (and in the completion step only its three) are accepted;
// any other column name is a programming error (db::Error). Database errors propagate.
WorkSaveResult SaveWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, qint64 loadedVersion,
                              const WorkValues& values, WorkSaveStep step, const QString& operatorId);

// Every column of a record, or nothing when it is missing.
std::optional<QVariantHash> LoadWorkRecord(db::Connection& conn, WorkKind kind, qint64 id);

// Approves a record in one transaction with its log row ("审核工作计划单号：" + number under
// "工作计划"; "审核加班请假单号：" ... under "加班请假"); the approved bit is read inside it.
core::ApprovalOutcome ApproveWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, const QString& operatorId,
                                        const QDateTime& now);

// Deletes a record that is not approved, in one transaction with its log row ("删除" + caption +
// "单号：" + number).
core::ApprovalOutcome DeleteWorkRecord(db::Connection& conn, WorkKind kind, qint64 id, const QString& operatorId);

// The per-person summary of overtime and leave over the records that meet `conditions` (the
// list's conditions on alias a, with "?" placeholders).
QString WorkKaoheSummarySql(const QString& conditions);

} // namespace organisation
