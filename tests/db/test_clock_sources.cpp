// The program reads the date and the time through its own clocks (db/Clock.h, the server's
// Connection::serverNow), and the tests through tests/support/TestClock.h, so a test can fix them:
// a read of Qt's clock anywhere else would make a test depend on the hour or the date it runs at.

#include "support/ProjectSources.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ClockSources, TheDateAndTimeAreReadThroughTheProgramsClocks) {
    static const QRegularExpression clockRead(
        QStringLiteral(R"(\bQ(?:Date|Time|DateTime)\s*::\s*current(?:Date|Time|DateTime|DateTimeUtc)\b)"));
    QStringList found;
    const int files = testsupport::forEachProjectFile(
        {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench")},
        [&](const QString& relative, const QString& text) {
            if (relative == u"src/db/Clock.cpp" || relative.endsWith(u"test_clock_sources.cpp"))
                return;
            for (auto it = clockRead.globalMatch(text); it.hasNext();)
                found << relative + QStringLiteral(": ") + it.next().captured(0);
        });
    EXPECT_GT(files, 500) << "the sources were not found under " << testsupport::projectFolder().toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
