/*
 * Tests BackupDatabase: a successful copy is readable only by its owner and holds the live data.
 * On PostgreSQL it is a pg_dump custom-format file; otherwise it is a SQLite file that opens as a
 * database. A failed backup reports a message and leaves no file.
 */
#include "core/admin/DatabaseBackup.h"
#include "db/Connection.h"
#include "support/AppTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

class BackupDbTest : public AppDbTest {};

TEST_F(BackupDbTest, CopiesTheWholeDatabaseToTheChosenFile) {
    exec(u"UPDATE SysSetInfo SET TonggaoInfo = '备份前的通告'"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"backup.dat"_s);
    const BackupResult result = BackupDatabase(conn(), file);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    // The copy holds the whole database: only its owner reads it.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (isPostgres()) {
        QFile dump(file);
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        EXPECT_EQ(dump.read(5), QByteArray("PGDMP")); // pg_dump's custom format
        return;
    }
    // Otherwise the backup is a SQLite file; opening it as a database shows the notice written
    // before the copy.
    db::ConnectionSettings settings;
    settings.sqliteFile = file;
    db::Connection copy(settings);
    copy.open();
    EXPECT_EQ(copy.scalar(u"SELECT TonggaoInfo FROM SysSetInfo"_s).toString(), u"备份前的通告"_s);
    EXPECT_EQ(copy.scalar(u"SELECT COUNT(*) FROM Sysbase"_s).toInt(), countRows(u"Sysbase"_s));
}

TEST_F(BackupDbTest, AFailureIsReportedAndLeavesNoFile) {
    QTemporaryDir dir;
    // The parent folder does not exist, so writing the file fails.
    const QString file = dir.filePath(u"missing-folder/backup.dat"_s);
    const BackupResult result = BackupDatabase(conn(), file);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
