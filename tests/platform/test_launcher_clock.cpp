/*
 * Tests two platform helpers. localToUtc turns a server's local time into UTC by a given zone,
 * using the offset that zone had on that date. The launcher splits a semicolon-separated command
 * list, takes the first candidate that exists and starts it through a starter function. The test
 * replaces that function with recordStart, so nothing is really launched.
 */
#include "platform/ProgramLauncher.h"
#include "platform/SystemClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SystemClock, ServerLocalTimeBecomesUtcByTheWorkstationsZone) {
    const QTimeZone shanghai("Asia/Shanghai");
    // Without zone data for Shanghai, a fixed offset of eight hours, Shanghai's offset all year,
    // is used instead.
    const QTimeZone zone = shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    struct Case {
        QDateTime local;
        QDateTime utc;
    };
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(7, 30)), QDateTime(QDate(2024, 2, 29), QTime(23, 30), Qt::UTC)},
        {QDateTime(QDate(2024, 5, 10), QTime(8, 0)), QDateTime(QDate(2024, 5, 10), QTime(0, 0), Qt::UTC)},
        {QDateTime(QDate(2024, 1, 1), QTime(3, 0)), QDateTime(QDate(2023, 12, 31), QTime(19, 0), Qt::UTC)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::localToUtc(c.local, zone), c.utc) << c.local.toString().toStdString();
    // A zone with daylight saving time: the offset of that date applies.
    const QTimeZone berlin("Europe/Berlin");
    if (berlin.isValid()) {
        // In July Berlin is two hours ahead of UTC, in January one.
        EXPECT_EQ(platform::localToUtc(QDateTime(QDate(2024, 7, 1), QTime(12, 0)), berlin),
                  QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC));
        EXPECT_EQ(platform::localToUtc(QDateTime(QDate(2024, 1, 1), QTime(12, 0)), berlin),
                  QDateTime(QDate(2024, 1, 1), QTime(11, 0), Qt::UTC));
    }
}

QStringList g_started;
// Records the command in g_started and reports success without starting anything.
bool recordStart(const QString& program, const QStringList& arguments) {
    g_started = QStringList{program} + arguments;
    return true;
}

TEST(ProgramLauncher, TakesTheFirstProgramThatExists) {
    QTemporaryDir dir;
    const QString tool = dir.filePath(u"mycalc"_s);
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The script is made executable by its owner so that it can be run as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(platform::resolveCommand(u"no-such-program-x1;no-such-program-x2"_s).isEmpty());
    // The missing first candidate is skipped; the quoted path and the quoted "a b" each stay one
    // argument.
    EXPECT_EQ(platform::resolveCommand(u"no-such-program-x1; \"%1\" --mode \"a b\""_s.arg(tool)),
              QStringList({tool, u"--mode"_s, u"a b"_s}));

    platform::setStarterForTests(&recordStart);
    const platform::LaunchResult missing = platform::startProgram(u"no-such-program-x1;no-such-program-x2"_s);
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.program, u"no-such-program-x1"_s); // named in the message
    const platform::LaunchResult started = platform::startProgram(tool, {u"file.txt"_s});
    EXPECT_TRUE(started.started);
    EXPECT_EQ(g_started, QStringList({tool, u"file.txt"_s}));
    // The hook is cleared so that it does not outlive this test.
    platform::setStarterForTests(nullptr);
}

} // namespace
