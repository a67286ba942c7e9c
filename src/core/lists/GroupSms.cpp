/*
 * A single opener is kept in a function-local static; setting it replaces the previous one, and
 * OpenGroupSms calls it only when one is set, otherwise returning false.
 */
#include "core/lists/GroupSms.h"

namespace core {

namespace {
GroupSmsOpener& groupSmsOpener() {
    static GroupSmsOpener open;
    return open;
}
} // namespace

void SetGroupSmsOpener(GroupSmsOpener open) {
    groupSmsOpener() = std::move(open);
}

bool HasGroupSmsOpener() {
    return static_cast<bool>(groupSmsOpener());
}

bool OpenGroupSms(ListModel& recipients, int kind) {
    if (!groupSmsOpener())
        return false;
    groupSmsOpener()(recipients, kind);
    return true;
}

} // namespace core
