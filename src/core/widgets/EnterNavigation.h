#pragma once

class QWidget;

namespace core {

// Enter (Return) in a field of the form moves the focus to the next field, as Tab does.
// Multi-line text fields keep Enter for new lines, an open drop-down list takes Enter as its
// choice, and Enter on a focused push or tool button presses it.
void InstallEnterNavigation(QWidget* form);

} // namespace core
