#pragma once

// The project's own files, for the tests that read the sources.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

// The project's folder: DORVANE_SOURCE_DIR as ctest sets it, else beside the build folder.
inline QString projectFolder() {
    const QString set = qEnvironmentVariable("DORVANE_SOURCE_DIR");
    return set.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../..") : set;
}

// Each C++ file (.cpp, .h) under the project's `folders`: its path from the project's folder and
// its text. Returns how many there were.
inline int forEachProjectFile(const QStringList& folders,
                              const std::function<void(const QString& relative, const QString& text)>& visit) {
    const QString root = projectFolder();
    int files = 0;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            ++files;
            visit(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
        }
    }
    return files;
}

} // namespace testsupport
