/*
 * Writes operation log rows to z_sys_log and error blocks to a local file named by the day, and
 * reports errors to the operator in a box. write_sys_log never lets a failed log row escape.
 * Inside a transaction it uses a savepoint and logs the error to the file only; outside one it
 * logs to the file and shows a box. The error paths all end in AppendErrorBlock and ShowErrorBox,
 * which swallow their own failures, so the noexcept reporters can be called from catch blocks.
 */
#include "core/base/OperationLog.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "platform/DataFolder.h"

#include <QDateTime>
#include <QFile>
#include <optional>

namespace core {

void write_sys_log(const QString& userId, const QString& module, const QString& remark) {
    db::Connection& conn = DM_data->conn();
    // The depth is read before the savepoint opens, so it tells whether the caller had a
    // transaction.
    const bool insideTransaction = conn.transactionDepth() > 0;
    try {
        // Inside a caller's transaction the row is written in a savepoint, so that its failure
        // takes none of the caller's work with it.
        std::optional<db::Transaction> savepoint;
        // Outside a transaction no savepoint is opened, and the insert runs by itself.
        if (insideTransaction)
            savepoint.emplace(conn);
        conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {conn.serverNow(), userId.trimmed(), module.trimmed(), remark.trimmed(), QStringLiteral("")});
        if (savepoint)
            savepoint->commit();
    } catch (const db::Error& e) {
        const QString note = module + QStringLiteral("模块中写系统操作日志错误！");
        // No box while the caller's transaction waits: the error file only.
        if (insideTransaction)
            WriteErrorFile(e, QStringLiteral("Ucommon"), QStringLiteral("write_sys_log"), note);
        else
            WriteErrorLog(e, QStringLiteral("Ucommon"), QStringLiteral("write_sys_log"), note);
    }
}

QString ErrorLogPath() {
    // The name carries only month and day, for example Error_0315.log, so the same day's file is
    // appended to in every year.
    return platform::dataFile(QStringLiteral("Error_") + db::localToday().toString(QStringLiteral("MMdd"))
                              + QStringLiteral(".log"));
}

bool AppendErrorBlock(const QString& message, const QString& errorClass, const QString& unit,
                      const QString& procedure, const QString& remark) noexcept {
    try {
        const QString nl = QStringLiteral("\r\n");
        const QString block = QStringLiteral("****** 错误发生 : ")
                            + db::localNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                            + QStringLiteral(" ******") + nl + nl
                            + QStringLiteral("错误描述  :  ") + message + nl
                            + QStringLiteral("错误类型  :  ") + errorClass + nl
                            + QStringLiteral("出错模块  :  ") + unit + nl
                            + QStringLiteral("出错过程  :  ") + procedure + nl
                            + QStringLiteral("备注      :  ") + remark + nl + nl + nl;
        QFile f(ErrorLogPath());
        // Append mode keeps earlier blocks. A failed open or write returns false, which the
        // callers here ignore.
        return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(block.toUtf8()) >= 0;
    } catch (...) {
        // Error handling must not fail in turn: the block is lost, the caller goes on.
        return false;
    }
}

namespace {

void ShowErrorBox(const QString& text) noexcept {
    try {
        ResetCursor();
        ShowBox(QStringLiteral("错误"), text, ui::Icon::Critical);
    } catch (...) {
    }
}

} // namespace

void LogFormEntered(const QString& caption) {
    // The caption serves as the module, and the remark is "进入" or "退出" followed by the caption.
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("进入") + caption);
}

void LogFormLeft(const QString& caption) {
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("退出") + caption);
}

QString ErrorKind(const std::exception& error) {
    // The most particular kind first.
    if (dynamic_cast<const db::ConnectionLost*>(&error))
        return QStringLiteral("db::ConnectionLost");
    if (dynamic_cast<const db::LockTimeout*>(&error))
        return QStringLiteral("db::LockTimeout");
    if (dynamic_cast<const db::TablesChanged*>(&error))
        return QStringLiteral("db::TablesChanged");
    if (dynamic_cast<const db::Busy*>(&error))
        return QStringLiteral("db::Busy");
    if (dynamic_cast<const db::ChangedElsewhere*>(&error))
        return QStringLiteral("db::ChangedElsewhere");
    if (dynamic_cast<const db::RowGone*>(&error))
        return QStringLiteral("db::RowGone");
    if (dynamic_cast<const db::NoLongerMet*>(&error))
        return QStringLiteral("db::NoLongerMet");
    if (dynamic_cast<const db::TooLong*>(&error))
        return QStringLiteral("db::TooLong");
    if (dynamic_cast<const db::Refused*>(&error))
        return QStringLiteral("db::Refused");
    // db::Error is tested last of the db kinds: any db error not matched above is named by it.
    if (dynamic_cast<const db::Error*>(&error))
        return QStringLiteral("db::Error");
    return QStringLiteral("std::exception");
}

void WriteErrorFile(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark) noexcept {
    AppendErrorBlock(error.logText(), ErrorKind(error), unit, procedure, remark);
}

void WriteErrorLog(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark) noexcept {
    // The file is written before the box, so the block is kept even while the box waits for the
    // operator.
    WriteErrorFile(error, unit, procedure, remark);
    // A refusal (a busy database, an unreadable server clock) is worded for the operator.
    ShowErrorBox(dynamic_cast<const db::Refused*>(&error) ? error.message() : QStringLiteral("数据库操作错误"));
}

void WriteErrorLog(const std::exception& error, const QString& unit, const QString& procedure,
                   const QString& remark) noexcept {
    // A db::Error goes to its own overload, which shows the refusal's text when it is a
    // db::Refused.
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) {
        WriteErrorLog(*dbError, unit, procedure, remark);
        return;
    }
    try {
        // what() is decoded as local 8-bit text for the file; the box then shows a fixed text
        // instead of it.
        AppendErrorBlock(QString::fromLocal8Bit(error.what()), ErrorKind(error), unit, procedure, remark);
    } catch (...) {
    }
    ShowErrorBox(QStringLiteral("数据库操作错误"));
}

void ReportException(const std::exception& error, const QString& unit, const QString& procedure) noexcept {
    try {
        const auto* dbError = dynamic_cast<const db::Error*>(&error);
        // Unlike WriteErrorLog, the box shows the error's own text for every kind, and the file
        // gets the db log text when there is one.
        const QString text = dbError ? dbError->message() : QString::fromLocal8Bit(error.what());
        AppendErrorBlock(dbError ? dbError->logText() : text, ErrorKind(error), unit,
                         procedure, QString());
        ShowErrorBox(text);
    } catch (...) {
    }
}

} // namespace core
