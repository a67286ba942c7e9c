#pragma once

#include <QString>
#include <exception>

namespace db {
class Error;
}

namespace core {

// One row of the operation log z_sys_log: operator id, module (as a rule the form's caption)
// and what happened, each trimmed. A failed insert is written to the error file and never
// stops the caller's action.
void write_sys_log(const QString& userId, const QString& module, const QString& remark);
// The rows a form writes for the logged-in operator when it opens and when it closes:
// "进入" / "退出" followed by the caption, under the caption.
void LogFormEntered(const QString& caption);
void LogFormLeft(const QString& caption);

// Appends one block to the day's error file ("Error_" + MMdd + ".log" in the data folder),
// resets the cursor and shows "数据库操作错误" (title "错误"). Never re-raises.
void WriteErrorLog(const db::Error& error, const QString& unit, const QString& procedure, const QString& remark);
void WriteErrorLog(const std::exception& error, const QString& unit, const QString& procedure, const QString& remark);

// Only the block, nothing shown (quiet follow-up statements). The file is appended to,
// never rewritten. Throws std::runtime_error when it cannot be written.
void AppendErrorBlock(const QString& message, const QString& errorClass, const QString& unit,
                      const QString& procedure, const QString& remark);
// The path of today's error file.
QString ErrorLogPath();

} // namespace core
