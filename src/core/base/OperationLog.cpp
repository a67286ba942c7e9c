#include "core/base/OperationLog.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "platform/DataFolder.h"

#include <QDateTime>
#include <QFile>
#include <stdexcept>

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
    return platform::dataFile(QStringLiteral("Error_") + QDate::currentDate().toString(QStringLiteral("MMdd"))
                              + QStringLiteral(".log"));
}

void AppendErrorBlock(const QString& message, const QString& errorClass, const QString& unit,
                      const QString& procedure, const QString& remark) {
    const QString nl = QStringLiteral("\r\n");
    const QString block = QStringLiteral("****** 错误发生 : ")
                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                        + QStringLiteral(" ******") + nl + nl
                        + QStringLiteral("错误描述  :  ") + message + nl
                        + QStringLiteral("错误类型  :  ") + errorClass + nl
                        + QStringLiteral("出错模块  :  ") + unit + nl
                        + QStringLiteral("出错过程  :  ") + procedure + nl
                        + QStringLiteral("备注      :  ") + remark + nl + nl + nl;
    QFile f(ErrorLogPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(block.toUtf8()) < 0)
        throw std::runtime_error("cannot write the error log " + f.fileName().toStdString());
}

void LogFormEntered(const QString& caption) {
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("进入") + caption);
}

void LogFormLeft(const QString& caption) {
    write_sys_log(DM_data->LoginUserID, caption, QStringLiteral("退出") + caption);
}

void WriteErrorLog(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark) {
    AppendErrorBlock(error.message(), QStringLiteral("db::Error"), unit, procedure, remark);
    ResetCursor();
    ShowBox(QStringLiteral("错误"), QStringLiteral("数据库操作错误"), ui::Icon::Critical);
}

void WriteErrorLog(const std::exception& error, const QString& unit, const QString& procedure, const QString& remark) {
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) {
        WriteErrorLog(*dbError, unit, procedure, remark);
        return;
    }
    AppendErrorBlock(QString::fromLocal8Bit(error.what()), QStringLiteral("std::exception"), unit, procedure, remark);
    ResetCursor();
    ShowBox(QStringLiteral("错误"), QStringLiteral("数据库操作错误"), ui::Icon::Critical);
}

} // namespace core
