/*
 * Turns a command from the settings into a program and its arguments, then starts it detached or
 * opens a document with the desktop's handler. A function pointer set by tests replaces both kinds
 * of starting.
 */
#include "platform/ProgramLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {
// Null means processes and documents are really started.
Starter g_starter = nullptr;
}

void setStarterForTests(Starter starter) {
    g_starter = starter;
}

QStringList resolveCommand(const QString& command) {
    // Alternatives are tried in order. For example, "viewer -x; /opt/v/bin/view" looks for viewer
    // in PATH, then checks the path. Empty pieces such as those from ";;" are skipped.
    for (const QString& alternative : command.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QStringList parts = QProcess::splitCommand(alternative.trimmed());
        if (parts.isEmpty())
            continue;
        const QString& program = parts.first();
        QString found;
        // A name with any '/' is taken as a path and must be an executable file. Anything else is
        // looked up in PATH.
        if (program.contains(QLatin1Char('/'))) {
            const QFileInfo info(program);
            if (info.isFile() && info.isExecutable())
                found = info.absoluteFilePath();
        } else {
            found = QStandardPaths::findExecutable(program);
        }
        if (!found.isEmpty()) {
            parts.first() = found;
            return parts;
        }
    }
    return {};
}

LaunchResult startProgram(const QString& command, const QStringList& extraArguments) {
    LaunchResult result;
    // The first alternative's program is recorded first, so the caller can name it even when
    // nothing is found.
    const QStringList first = QProcess::splitCommand(command.split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed());
    result.program = first.value(0);
    QStringList parts = resolveCommand(command);
    if (parts.isEmpty())
        return result;
    result.program = parts.takeFirst();
    parts << extraArguments;
    result.started = g_starter ? g_starter(result.program, parts) : QProcess::startDetached(result.program, parts);
    return result;
}

bool openDocument(const QString& path) {
    if (g_starter)
        return g_starter(path, {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
