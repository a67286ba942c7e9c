#pragma once

#include <functional>

namespace core {

class ListModel;

// The SMS sending dialog over a list's rows, for lists of subsystems below the one that builds
// it (the staff list): registered by the customers subsystem at start-up.
using GroupSmsOpener = std::function<void(ListModel& recipients, int kind)>;
void SetGroupSmsOpener(GroupSmsOpener open);
bool HasGroupSmsOpener();
// Opens the dialog; false when none is registered.
bool OpenGroupSms(ListModel& recipients, int kind);

} // namespace core
