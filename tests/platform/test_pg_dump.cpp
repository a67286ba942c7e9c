// The PostgreSQL backup program is started with the connection's SSL mode and writes a file
// only its owner may read. A stand-in for pg_dump records what it was given.

#include "platform/PgDump.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PgDump, RunsWithTheConnectionsSslModeAndWritesAnOwnerOnlyFile) {
    QTemporaryDir dir;
    const QString program = dir.filePath(u"fake_pg_dump"_s);
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "for a; do case \"$a\" in --file=*) out=\"${a#--file=}\";; esac; done\n"
                "umask 022\n"
                "echo \"sslmode=$PGSSLMODE password=$PGPASSWORD\" > \"$out\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString file = dir.filePath(u"backup.dump"_s);
    {
        // An older backup readable by everyone is written over.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    platform::PgDumpTarget target{u"db.example.local"_s, 5432, u"dorvane"_s, u"dorvane_app"_s, u"secret"_s,
                                  u"verify-full"_s};
    const platform::PgDumpResult result = platform::runPgDump(program, target, file);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QFile dump(file);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll(), QByteArray("sslmode=verify-full password=secret\n"));
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
