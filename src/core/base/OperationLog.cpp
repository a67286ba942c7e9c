#include "core/base/OperationLog.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "db/Error.h"
#include "platform/DataFolder.h"

#include <QDateTime>
#include <QFile>

namespace core {

void write_sys_log(const QString& userId, const QString& module, const QString& remark) {
    try {
        DM_data->conn().exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {DM_data->conn().serverNow(), userId.trimmed(), module.trimmed(), remark.trimmed(),
                              QStringLiteral("")});
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("Ucommon"), QStringLiteral("write_sys_log"),
                      module + QStringLiteral("模块中写系统操作日志错误！"));
    }
}

QString ErrorLogPath() {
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
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("进入") + caption);
}

void LogFormLeft(const QString& caption) {
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("退出") + caption);
}

void WriteErrorFile(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark) noexcept {
    AppendErrorBlock(error.logText(), QStringLiteral("db::Error"), unit, procedure, remark);
}

void WriteErrorLog(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark) noexcept {
    WriteErrorFile(error, unit, procedure, remark);
    // A refusal (a busy database, an unreadable server clock) is worded for the operator.
    ShowErrorBox(dynamic_cast<const db::Refused*>(&error) ? error.message() : QStringLiteral("数据库操作错误"));
}

void WriteErrorLog(const std::exception& error, const QString& unit, const QString& procedure,
                   const QString& remark) noexcept {
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) {
        WriteErrorLog(*dbError, unit, procedure, remark);
        return;
    }
    try {
        AppendErrorBlock(QString::fromLocal8Bit(error.what()), QStringLiteral("std::exception"), unit, procedure, remark);
    } catch (...) {
    }
    ShowErrorBox(QStringLiteral("数据库操作错误"));
}

void ReportException(const std::exception& error, const QString& unit, const QString& procedure) noexcept {
    try {
        const auto* dbError = dynamic_cast<const db::Error*>(&error);
        const QString text = dbError ? dbError->message() : QString::fromLocal8Bit(error.what());
        AppendErrorBlock(dbError ? dbError->logText() : text, dbError ? QStringLiteral("db::Error") : QStringLiteral("std::exception"), unit,
                         procedure, QString());
        ShowErrorBox(text);
    } catch (...) {
    }
}

} // namespace core
