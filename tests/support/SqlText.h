#pragma once

#include <QString>
#include <QVariant>

namespace testsupport {

// A value as SQL's TRIM leaves it: spaces taken from both ends, no other white space.
inline QString SpaceTrimmed(const QVariant& v) {
    QString s = v.toString();
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.mid(begin, end - begin);
}

} // namespace testsupport
