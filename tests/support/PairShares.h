#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace testsupport {

// Twice each person's share of a document that names `first` and `second` in the two slots of a
// pair: one person (named once or twice) takes it whole, two different persons half each; nobody
// named, nobody's.
inline std::vector<std::pair<QString, int>> TwiceSharesOfPair(const QString& first, const QString& second) {
    if (!first.isEmpty() && !second.isEmpty() && first != second)
        return {{first, 1}, {second, 1}};
    if (!first.isEmpty() || !second.isEmpty())
        return {{first.isEmpty() ? second : first, 2}};
    return {};
}

} // namespace testsupport
