/*
 * Lets manual SMS messages be queued from a worksheet through the core's Excel import.
 * RegisterSmsImport hooks WriteImportedSms in as the row writer of table dx. ImportSms makes sure
 * that writer is registered and that the column map is seeded, then opens the import dialog. Each
 * row is checked for add mode, a mobile number and a text before AddManualSms queues it.
 */
#include "customers/SmsImport.h"

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "customers/SmsQueue.h"
#include "db/Connection.h"
#include "db/Error.h"

namespace customers {

namespace {

using core::excelimport::ImportRow;
using core::excelimport::RowRefused;

// The LField values seeded below must equal the names the writer reads, or row.text finds no
// column.
const QString kTable = QStringLiteral("dx");
const QString kPhone = QStringLiteral("haoma");
const QString kText = QStringLiteral("nr");

} // namespace

void WriteImportedSms(db::Connection& conn, const ImportRow& row, const core::excelimport::Options& options) {
    if (options.mode != core::excelimport::ImportMode::Add)
        throw RowRefused(QStringLiteral("短信只能新增导入!"));
    const QString phone = row.text(kPhone);
    const QString text = row.text(kText);
    if (phone.isEmpty())
        throw RowRefused(QStringLiteral("手机号码不能为空！"));
    if (!IsMobileNumber(phone))
        throw RowRefused(QStringLiteral("手机号码无效：") + phone);
    if (text.isEmpty())
        throw RowRefused(QStringLiteral("发送内容不能为空！"));
    AddManualSms(conn, phone, text, options.operatorId);
}

void SeedSmsImportMap(db::Connection& conn) {
    db::Transaction tx(conn);
    // Seeding is skipped when any map row for dx already exists, so existing column rows are never
    // replaced; the return happens before commit.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = ?"), {kTable}).toLongLong() > 0)
        return;
    const QString insert = QStringLiteral("INSERT INTO ExcelInsertList (TableName, LCaption, LField, LExcel, msgflag, LType, "
                                          "LNote, PX, ZDCodeFlag) VALUES (?, ?, ?, ?, 1, 0, ?, ?, 0)");
    conn.exec(insert, {kTable, QStringLiteral("手机号码"), kPhone, QStringLiteral("A"),
                       QStringLiteral("必填；11位手机号码，无效号码不导入"), 1});
    conn.exec(insert, {kTable, QStringLiteral("短信内容"), kText, QStringLiteral("B"), QStringLiteral("必填"), 2});
    tx.commit();
}

void RegisterSmsImport() {
    core::excelimport::registerRowWriter(kTable, &WriteImportedSms);
}

void ImportSms(const core::ActionRight& right) {
    if (!core::excelimport::hasRowWriter(kTable))
        RegisterSmsImport();
    // A database failure while seeding is logged, and the dialog is then not opened.
    try {
        SeedSmsImportMap(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("SmsImport"), QStringLiteral("ImportSms"), kTable);
        return;
    }
    core::ShowExcelInsertList(kTable, QStringLiteral("短信导入"), 0, right);
}

} // namespace customers
