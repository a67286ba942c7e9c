#pragma once

class QApplication;

namespace core {

// Brings the user's regional formats into the form every screen expects; each item is written
// only when its trimmed value differs. Errors end the step silently.
void ApplyRegionalFormats();

// The start-up sequence: regional formats, data module and connection, login, then the main
// window and the message loop. Returns the program's exit code.
int runProgram(QApplication& app);

} // namespace core
