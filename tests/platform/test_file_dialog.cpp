/*
 * Checks that a QFileDialog set up by PrepareFileDialog names a folder's kind 文件夹 in its list
 * while a plain text file gets some other kind, reading each kind as the dialog's list shows it.
 */
#include "platform/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The file list names a folder's kind in Chinese; a file keeps the kind the system gives it.
TEST(FileDialog, FoldersAreCalledInChinese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("照片")));
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QFileDialog dialog;
    platform::PrepareFileDialog(dialog);
    dialog.setDirectory(dir.path());
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    // QFileDialog has no proxy model unless one is set, so a non-null one here comes from
    // PrepareFileDialog.
    QAbstractProxyModel* shown = dialog.proxyModel();
    ASSERT_NE(shown, nullptr);
    const auto kind = [&](const QString& name) {
        // Column 2 of QFileSystemModel holds the kind; the source index is mapped through the
        // proxy to read the text the list displays.
        return shown->mapFromSource(files->index(dir.filePath(name), 2)).data().toString();
    };
    EXPECT_EQ(kind(QStringLiteral("照片")), QStringLiteral("文件夹"));
    EXPECT_NE(kind(QStringLiteral("a.txt")), QStringLiteral("文件夹"));
}
