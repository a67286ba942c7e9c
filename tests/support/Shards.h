#pragma once

#include <QString>

namespace testsupport {

// A ctest shard of a program runs every n-th of its tests (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX),
// which spreads a suite's tests over every shard. The suites of one group share work each program
// does once (a walk over every window): they run whole, in the shard of the group's first test.
// Returns true, for a file's static.
bool KeepInOneShard(const QString& group, const QString& suite);

// Before RUN_ALL_TESTS: when the program runs as a shard, chooses this shard's tests (gtest's
// every n-th but for the groups above, within the test filter) and runs them as its filter.
void ChooseShardTests();

} // namespace testsupport
