#include "finance/LedgerBatch.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/Receipt.h"

#include <QHash>
#include <QMessageBox>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// Statements that name ticked rows take them in slices, within every engine's limit of values.
constexpr int kKeysPerStatement = 500;
// How many numbers the question names before "等".
constexpr int kNumbersNamed = 5;

template <typename Visit>
void forKeySlices(const std::vector<core::ListRow>& rows, Visit visit) {
    for (size_t from = 0; from < rows.size(); from += kKeysPerStatement) {
        const size_t to = std::min(rows.size(), from + kKeysPerStatement);
        QStringList marks;
        QVariantList keys;
        for (size_t i = from; i < to; ++i) {
            marks << u"?"_s;
            keys << rows[i].key;
        }
        visit(marks.join(u", "_s), keys);
    }
}

// Before 批量对账: rows that someone else has reconciled are reconciled again only when the
// operator says so; otherwise they are left out and the rest are reconciled. Returns whether
// rows reconciled by others may be taken over.
bool askAboutOthersReconciled(std::vector<core::ListRow>& rows, const QString& slipName) {
    const QString me = core::DM_data->LoginUserID;
    QHash<QString, QString> others; // key text -> number
    forKeySlices(rows, [&](const QString& marks, QVariantList keys) {
        keys << me;
        db::Query q = core::OpenSQL(u"SELECT SyRecnum, DanJucode FROM FinSyInfo WHERE SyRecnum IN ("_s + marks
                                        + u") AND DuizhangMan IS NOT NULL AND DuizhangMan <> '' AND DuizhangMan <> ?"_s,
                                    keys);
        while (q.next())
            others.insert(q.value(0).toString(), q.text(1).trimmed());
    });
    if (others.isEmpty())
        return false;
    QStringList named;
    for (const auto& row : rows) {
        const auto it = others.constFind(row.key.toString());
        if (it == others.constEnd())
            continue;
        if (named.size() == kNumbersNamed) {
            named << u"等"_s;
            break;
        }
        named << (it->isEmpty() ? row.key.toString() : *it);
    }
    const QString question = u"选中的%1中有 %2 张已由他人对账（%3），是否重新对账？\n"
                             "选“是”全部对账；选“否”不动这些%1，只对账其余的。"_s.arg(slipName)
                                 .arg(others.size())
                                 .arg(named.join(u"、"_s));
    if (core::AskYesNo(question) == QMessageBox::Yes)
        return true;
    std::erase_if(rows, [&](const core::ListRow& row) { return others.contains(row.key.toString()); });
    return false;
}

// One row's reconciliation: the operator and the server's time. Unless the operator agreed to
// take over others' reconciliations, a row someone else reconciled in the meantime is left as
// it is and reported as not done.
bool reconcileRow(const core::ListRow& row, bool takeOverOthers) {
    const QString me = core::DM_data->LoginUserID;
    QString sql = u"UPDATE FinSyInfo SET DuizhangMan = ?, DuizhangDate = ? WHERE SyRecnum = ?"_s;
    QVariantList params{me, db::dateTimeToDb(core::GetServerDateTime()), row.key};
    if (!takeOverOthers) {
        sql += u" AND (DuizhangMan IS NULL OR DuizhangMan = '' OR DuizhangMan = ?)"_s;
        params << me;
    }
    try {
        return core::DM_data->conn().exec(sql, params) == 1;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, u"LedgerBatch"_s, u"reconcileRow"_s, row.code);
        return false;
    }
}

} // namespace

int LedgerPrintKind(int syType, int syInout) {
    if (syType == SyKindAffiliation)
        return 15;
    const bool document = syType == SyKindOtherIncome || syType == SyKindApplication || syType == SyKindReimbursement
                       || syType == SyKindFree || syType == SyKindTransfer;
    return document && syInout == SyPayment ? 15 : 14;
}

QVector<core::BatchItem> LedgerBatchMenu(const LedgerBatchOptions& o) {
    const QString title = o.title;
    const auto logRow = [title](const QString& note) {
        return [title, note](const core::ListRow&) { core::write_sys_log(core::DM_data->LoginUserID, title, note); };
    };

    core::BatchItem print;
    print.caption = u"批量打印"_s;
    print.rightId = o.printRight;
    print.mode = LedgerBatchPrint;
    print.note = u"批量打印"_s;
    print.action = [fixedKind = o.printKind](const core::ListRow& row) {
        int kind = fixedKind;
        if (kind == 0) {
            db::Query q = core::OpenSQL(u"SELECT SyType, SyInout FROM FinSyInfo WHERE SyRecnum = ?"_s, {row.key});
            if (!q.next())
                return false;
            kind = LedgerPrintKind(int(q.integer(0)), q.isNull(1) ? SyReceipt : int(q.integer(1)));
        }
        return core::PrintDanju(QString::number(row.key.toLongLong()), kind);
    };
    print.afterRow = logRow(print.note);
    // The preview and the printer dialog wait for the operator: never inside the row's transaction.
    print.asksWhileActing = true;

    // Whether this run may take over rows others reconciled: the operator's answer.
    auto takeOver = std::make_shared<bool>(false);
    core::BatchItem reconcile;
    reconcile.caption = u"批量对账"_s;
    reconcile.rightId = o.reconcileRight;
    reconcile.mode = LedgerBatchReconcile;
    reconcile.note = u"批量过账"_s;
    reconcile.prepare = [slipName = o.slipName, takeOver](std::vector<core::ListRow>& rows) {
        *takeOver = askAboutOthersReconciled(rows, slipName);
        return true;
    };
    reconcile.action = [takeOver](const core::ListRow& row) { return reconcileRow(row, *takeOver); };
    reconcile.afterRow = logRow(reconcile.note);

    core::BatchItem unreconcile;
    unreconcile.caption = u"批量反对账"_s;
    unreconcile.rightId = o.unreconcileRight;
    unreconcile.mode = LedgerBatchUnreconcile;
    unreconcile.note = u"批量反过账"_s;
    unreconcile.action = [](const core::ListRow& row) {
        return core::ExecSQLQuiet(u"UPDATE FinSyInfo SET DuizhangMan = NULL, DuizhangDate = NULL WHERE SyRecnum = ?"_s,
                                  {row.key});
    };
    unreconcile.afterRow = logRow(unreconcile.note);

    return {print, reconcile, unreconcile};
}

} // namespace finance
