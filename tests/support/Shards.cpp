/*
 * Keeps every suite of a group in one ctest shard. KeepInOneShard records suite → group in a
 * process-wide map. ChooseShardTests, run before RUN_ALL_TESTS, reads gtest's shard variables and
 * deals the tests that pass the filter out round-robin. A grouped test is instead sent to its
 * group's first shard. The result becomes this shard's explicit filter.
 */
#include "support/Shards.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

namespace {

// Suite -> group.
QHash<QString, QString>& groups() {
    // A function-local static is built on first use, so inserts from other files' static
    // initializers find it ready whatever their order.
    static QHash<QString, QString> all;
    return all;
}

// A pattern of gtest's filter: '*' any text, '?' any one character.
bool matchesPattern(QStringView pattern, QStringView name) {
    // For '*', it tries matching no characters, then eating one name character and retrying the
    // same pattern. For example, "A*.b?" matches "Ab.bc".
    if (pattern.isEmpty())
        return name.isEmpty();
    if (pattern.front() == u'*')
        return matchesPattern(pattern.mid(1), name) || (!name.isEmpty() && matchesPattern(pattern, name.mid(1)));
    return !name.isEmpty() && (pattern.front() == u'?' || pattern.front() == name.front())
        && matchesPattern(pattern.mid(1), name.mid(1));
}

// gtest's filter: patterns separated by ':', those after a '-' excluded.
bool matchesFilter(const QString& filter, const QString& test) {
    // Only the first '-' splits the filter. "A.*:B.*-B.slow" selects A and B tests except B.slow,
    // and an empty positive part selects every test.
    const qsizetype dash = filter.indexOf(u'-');
    const QString positive = dash < 0 ? filter : filter.left(dash);
    const QString negative = dash < 0 ? QString() : filter.mid(dash + 1);
    const auto anyOf = [&test](const QString& patterns) {
        const QStringList list = patterns.split(u':', Qt::SkipEmptyParts);
        return std::any_of(list.begin(), list.end(), [&test](const QString& p) { return matchesPattern(p, test); });
    };
    return (positive.isEmpty() || anyOf(positive)) && !anyOf(negative);
}

} // namespace

bool KeepInOneShard(const QString& group, const QString& suite) {
    groups().insert(suite, group);
    return true;
}

// Not sharded, a bad index or total, or no groups registered: it returns and leaves gtest's own
// sharding in place.
void ChooseShardTests() {
    const char* totalText = std::getenv("GTEST_TOTAL_SHARDS");
    const char* indexText = std::getenv("GTEST_SHARD_INDEX");
    if (!totalText || !indexText || groups().isEmpty())
        return;
    const int total = std::atoi(totalText);
    const int index = std::atoi(indexText);
    if (total <= 1 || index < 0 || index >= total)
        return;
    const QString filter = QString::fromStdString(GTEST_FLAG_GET(filter));
    QHash<QString, int> shardOfGroup;
    QStringList mine;
    int n = 0;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        const QString group = groups().value(QString::fromUtf8(suite.name()));
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const QString name = QString::fromUtf8(suite.name()) + u'.' + QString::fromUtf8(suite.GetTestInfo(t)->name());
            if (!matchesFilter(filter, name))
                continue;
            // With total 3, the filtered tests get shards 0, 1, 2, 0, … A group whose first test
            // drew 1 puts all its tests in 1. n still advances, so the other tests' shards stay
            // unchanged.
            int shard = n++ % total;
            if (!group.isEmpty()) {
                if (!shardOfGroup.contains(group))
                    shardOfGroup.insert(group, shard);
                shard = shardOfGroup.value(group);
            }
            if (shard == index)
                mine << name;
        }
    }
    // An empty filter would run everything: a name no test has runs nothing.
    GTEST_FLAG_SET(filter, mine.isEmpty() ? std::string("-*") : mine.join(u':').toStdString());
    // Cleared so gtest does not shard the chosen list again and run only every n-th of it.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace testsupport
