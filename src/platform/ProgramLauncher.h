#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts other programs and opens documents, for the commands the settings name.
// A command is a list of alternatives separated by ";" (the first one found runs), each a
// program name or path followed by its arguments, split as a shell would (quotes allowed).
struct LaunchResult {
    bool started = false;
    QString program;   // the program that was started, or the first alternative
};

// The first alternative whose program can be found (in PATH or as a path), split into
// program and arguments; empty when none can be found.
QStringList resolveCommand(const QString& command);

// Starts the first available alternative, detached; `extraArguments` follow its own.
LaunchResult startProgram(const QString& command, const QStringList& extraArguments = {});

// Opens a file with the desktop's handler for its kind.
bool openDocument(const QString& path);

// Test seam: replaces the starting of processes and documents (an empty function restores them).
using Starter = bool (*)(const QString& program, const QStringList& arguments);
void setStarterForTests(Starter starter);

} // namespace platform
