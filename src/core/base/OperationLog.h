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
// resets the cursor and shows "数据库操作错误" (title "错误"), or a db::Refused's own message. Never throws, whatever fails
// inside (a block that cannot be written is lost).
void WriteErrorLog(const db::Error& error, const QString& unit, const QString& procedure,
                   const QString& remark) noexcept;
void WriteErrorLog(const std::exception& error, const QString& unit, const QString& procedure,
                   const QString& remark) noexcept;

// An exception that no handler of the action caught (the event loop's guard): the block goes to
// the error file and the box "错误" shows the exception's text (a database error's engine
// message). Never throws.
void ReportException(const std::exception& error, const QString& unit, const QString& procedure) noexcept;

// Only the block of a database error with the engine's message, nothing shown: for a failure
// the caller tells the operator in a box of its own. Never throws.
void WriteErrorFile(const db::Error& error, const QString& unit, const QString& procedure,
                    const QString& remark) noexcept;
// Only the block, nothing shown (quiet follow-up statements, failures already told in a box of
// their own). The file is appended to, never rewritten. False when it could not be written;
// never throws.
bool AppendErrorBlock(const QString& message, const QString& errorClass, const QString& unit,
                      const QString& procedure, const QString& remark) noexcept;
// The path of today's error file.
QString ErrorLogPath();
// The kind of an error as its block in the error file names it: "db::LockTimeout",
// "db::ConnectionLost", "db::Refused" ... for a database error, "std::exception" for any other.
QString ErrorKind(const std::exception& error);

} // namespace core
