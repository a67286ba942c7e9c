/*
 * Runs pg_dump for one database as a child process and waits for it to finish, returning success
 * or an error text. The command is resolved like any other launched program, and the output file
 * is created owner-only beforehand. The password and SSL mode reach pg_dump through its
 * environment.
 */
#include "platform/PgDump.h"

#include "platform/DataFolder.h"
#include "platform/ProgramLauncher.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>

namespace platform {

PgDumpResult runPgDump(const QString& pgDumpCommand, const PgDumpTarget& target, const QString& file) {
    PgDumpResult result;
    // Empty when no alternative in the command can be found.
    QStringList command = resolveCommand(pgDumpCommand);
    if (command.isEmpty()) {
        result.message = QStringLiteral("找不到备份程序 %1").arg(pgDumpCommand.trimmed());
        return result;
    }
    // The dump holds the whole database: its file is its owner's before pg_dump writes it.
    if (!createOwnerOnlyFile(file, result.message))
        return result;
    const QString program = command.takeFirst();
    // --no-password stops pg_dump from prompting: it fails rather than waiting when a password is
    // needed and PGPASSWORD does not supply it. Empty host and user are omitted so that libpq's
    // defaults apply.
    command << QStringLiteral("--format=custom") << QStringLiteral("--no-password")
            << QStringLiteral("--file=%1").arg(file) << QStringLiteral("--port=%1").arg(target.port);
    if (!target.host.isEmpty())
        command << QStringLiteral("--host=%1").arg(target.host);
    if (!target.user.isEmpty())
        command << QStringLiteral("--username=%1").arg(target.user);
    command << target.database;

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!target.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), target.password);
    if (!target.sslMode.isEmpty())
        env.insert(QStringLiteral("PGSSLMODE"), target.sslMode);
    process.setProcessEnvironment(env);
    // Whatever else pg_dump creates is its owner's only as well.
    process.setChildProcessModifier([] { ::umask(077); });
    process.start(program, command);
    // The process gets ten seconds to start.
    if (!process.waitForStarted(10000)) {
        result.message = process.errorString();
        return result;
    }
    // Standard input is closed so pg_dump can never wait on it.
    process.closeWriteChannel();
    // Waits with no time limit. pg_dump's standard error becomes the message, with Qt's own error
    // text when it printed nothing.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (result.message.isEmpty())
            result.message = process.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace platform
